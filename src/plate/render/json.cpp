// The plate's geometry as data, for scripts and CAD.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "plate/render/render.h"

namespace plate {

namespace {

// Turns a scene and the options it was made with into JSON text. Small builders each return one
// value or add keys to an object passed in, and the two public functions assemble them.
// render_json writes the site and zone, then takes one of three routes: a solid with its faces, an
// analemmatic dial, or a plate with perhaps a lower face. The other public function writes a track
// of shadows through add_cast, which the single shadow uses too. The objects keep their keys in
// insertion order, so the order of the assignments is the order in the output.
nlohmann::ordered_json pair(point p) { return nlohmann::ordered_json::array({p.x, p.y}); }

// A value other than the two tested comes out as "both".
const char* dst_name(plate_dst dst) {
  return dst == DST_NONE ? "none" : dst == DST_SUMMER ? "summer" : "both";
}

// Padded to a fixed width, so that dates sort as text: 5 March 2027 gives "2027-03-05".
std::string date_text(calendar_date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

nlohmann::ordered_json points(const std::vector<point>& all) {
  // Starting from array() makes an empty list come out as [] where a default value would give
  // null; the other list builders do the same.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const point& p : all) out.push_back(pair(p));
  return out;
}

nlohmann::ordered_json dates(const std::vector<calendar_date>& all) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const calendar_date& date : all) out.push_back(date_text(date));
  return out;
}

// The zone's summer time in the year: local dates of the changes (see zones.h).
nlohmann::ordered_json summer_time(const std::vector<summer_period>& summer) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  // Braces whose members are all pairs led by a string become an object, so the array gets one
  // object a period.
  for (const summer_period& p : summer)
    out.push_back({{"from", date_text(p.from)}, {"to", date_text(p.to)}, {"offset_hours", p.offset_hours}});
  return out;
}

nlohmann::ordered_json equation_of_time(const plate_data& d) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const eot_row& day : d.equation_of_time)
    out.push_back({{"date", date_text(day.date)}, {"minutes", day.minutes}});
  return out;
}

nlohmann::ordered_json declination_lines(const plate_data& d) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const declination_line_data& line : d.declination_lines) {
    nlohmann::ordered_json entry = {{"name", line.name},
                                    {"declination", line.declination_deg},
                                    {"dates", dates(line.dates)},
                                    {"points", points(line.points)}};
    // Without breaks the key is absent, not an empty list.
    if (!line.breaks.empty()) entry["breaks"] = line.breaks;
    out.push_back(entry);
  }
  return out;
}

// The hour lines; a horizontal face's with their bearings.
nlohmann::ordered_json lines(const plate_data& d, const plate_options& o, bool horizontal) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const hour_line& line : d.lines) {
    nlohmann::ordered_json entry = {{"time", line.time}, {"hour_angle", line.hour_angle_deg}};
    // On other planes the key is missing, not null.
    if (horizontal) entry["bearing"] = line.bearing_deg;
    entry["from"] = pair(line.from);
    entry["to"] = pair(line.to);
    if (!line.label.empty()) entry["label"] = line.label;
    if (!line.summer_label.empty()) entry["summer_label"] = line.summer_label;
    // With mean_time on, the entry also gets its lists of points and dates; from and to stay
    // either way.
    if (o.mean_time) {
      entry["points"] = points(line.points);
      entry["dates"] = dates(line.dates);
      if (!line.breaks.empty()) entry["breaks"] = line.breaks;
      if (!line.run_in_summer.empty()) entry["summer_runs"] = line.run_in_summer;
    }
    out.push_back(entry);
  }
  return out;
}

nlohmann::ordered_json plane(const plane_data& p) {
  return {{"tilt", p.tilt_deg},
          {"facing", p.facing_deg},
          {"name", plane_name(p.plane)},
          {"declination", p.declination_deg},
          {"inclination", p.inclination_deg},
          {"style_height", p.style_height_deg},
          {"substyle_angle", p.substyle_angle_deg},
          {"substyle_longitude", p.substyle_longitude_deg}};
}

// A point of the style and the root, from which any shadow can be cast.
nlohmann::ordered_json style(const plate_data& d) {
  // A default-constructed json is written as null, so the root key is there even without a root.
  // The other branch is a json too, as ?: needs one type.
  return {{"root", d.has_root ? pair(d.root) : nlohmann::ordered_json()},
          {"foot", pair(d.style_foot)},
          {"height", d.style_point_height_mm}};
}

// A face's own keys: where its plate lies, its lines, its gnomon and its nodus.
void add_face(nlohmann::ordered_json& out, const plate_data& d, const plate_options& o) {
  out["plate"] = {{"shape", o.shape == PLATE_CIRCLE ? "circle" : "square"},
                  {"size", o.size_mm},
                  {"bounds", {d.bounds[0], d.bounds[1], d.bounds[2], d.bounds[3]}},
                  {"band", d.band_mm}};
  out["foot"] = pair(d.foot);
  out["style"] = style(d);
  // The options' plane decides about the bearings, so a lower face added with the same options is
  // treated like the upper one.
  out["lines"] = lines(d, o, o.plane.name == PLANE_HORIZONTAL);
  // A missing meridian is written as null, whereas a missing substyle leaves its key out: readers
  // have to handle both.
  out["meridian"] = d.has_meridian ? nlohmann::ordered_json{{"from", pair(d.meridian_from)},
                                                            {"to", pair(d.meridian_to)}}
                                   : nlohmann::ordered_json();
  if (d.has_substyle)
    out["substyle"] = {{"from", pair(d.substyle_from)}, {"to", pair(d.substyle_to)}};
  out["gnomon"] = {{"style_angle", d.style_angle_deg},
                   {"base", d.gnomon_base_mm},
                   {"height", d.gnomon_height_mm},
                   {"near_height", d.gnomon_near_height_mm},
                   {"thickness", o.gnomon_thickness_mm},
                   {"base_shortened", d.gnomon_shortened}};
}

// The other hours and the lines of the sun's altitude and azimuth the options ask for,
// each entry one continuous piece.
void add_sun_lines(nlohmann::ordered_json& out, const plate_data& d, const plate_options& o) {
  struct key {
    const char* name;
    const char* number;
    bool asked;
  };
  // The order of the rows is tied to the index 0, 1 or 2 worked out for each piece below; change
  // them together.
  const key keys[] = {{"hour_curves", "hour", !o.hour_systems.empty()},
                      {"altitude_lines", "altitude", o.altitude_step_deg > 0},
                      {"azimuth_lines", "azimuth", o.azimuth_step_deg > 0}};
  static const char* const systems[] = {"italian", "babylonian", "temporal"};
  // A family that was asked for but has no piece thus shows as [], while one not asked for gets no
  // key here.
  for (const key& k : keys)
    if (k.asked) out[k.name] = nlohmann::ordered_json::array();
  for (const sun_line_piece& piece : d.sun_lines) {
    // This test and the index into systems both need the enum to number the three hour systems 0
    // to 2, in the order of that table, with altitude and azimuth after them.
    bool hours = piece.kind <= SUN_LINE_TEMPORAL;
    const key& k = keys[hours ? 0 : piece.kind == SUN_LINE_ALTITUDE ? 1 : 2];
    nlohmann::ordered_json entry;
    if (hours) entry["system"] = systems[piece.kind];
    entry[k.number] = piece.value;
    entry["points"] = points(piece.points);
    out[k.name].push_back(entry);
  }
}

// An instant as ISO 8601 writes it, on the clock of that offset: "2026-06-21T15:00:00+01:00",
// or with a Z for UTC.
std::string iso_instant(calendar_date date, int seconds_of_day, int offset_minutes, bool zulu) {
  char text[40];
  // The sign is written on its own and the magnitude divided: -210 gives 210, then "-03:30".
  // Dividing the signed value would lose the sign within the first hour, as -30 / 60 is 0.
  int minutes = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  // For 54030 seconds: 54030 / 3600 = 15, 54030 / 60 % 60 = 0 and 54030 % 60 = 30, so "15:00:30".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month, date.day,
                seconds_of_day / 3600, seconds_of_day / 60 % 60, seconds_of_day % 60);
  // Copied out before text is written again for the offset.
  std::string out = text;
  // The Z stands in place of the offset, so offset_minutes has no effect on this path.
  if (zulu) return out + "Z";
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset_minutes < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return out + text;
}

nlohmann::ordered_json segment(point from, point to) {
  return {{"from", pair(from)}, {"to", pair(to)}};
}

// Where a sun's shadows fall on the lit face, added to out.
void add_cast(nlohmann::ordered_json& out, const plate_scene& scene, const shadow_data& sh) {
  out["lit"] = sh.lit;
  // The key exists only in a scene with a lower face, and is null when the shadow is not lit.
  if (scene.has_lower_face)
    out["face"] = !sh.lit ? nlohmann::ordered_json() : sh.on_lower_face ? "lower" : "upper";
  out["style"] = sh.lit ? segment(sh.from, sh.to) : nlohmann::ordered_json();
  // The first edge repeats the style's segment. The two segments are objects, not pairs led by a
  // string, so these braces make an array.
  if (sh.two_edges)
    out["edges"] = {segment(sh.from, sh.to), segment(sh.other_from, sh.other_to)};
  // Both flags are needed: a lit face may still have no nodus shadow, and then the key holds null.
  out["nodus"] = sh.lit && sh.has_nodus ? pair(sh.nodus) : nlohmann::ordered_json();
}

// --at: the instant, the sun then, and where its shadows fall on the lit face.
nlohmann::ordered_json shadow(const plate_scene& scene, const plate_options& o) {
  const shadow_data& sh = scene.shadow;
  const plate_instant& at = o.at;
  // The UTC text takes its own date as well as its own seconds, since the day can differ: 00:30 at
  // +01:00 is 23:30Z the day before.
  nlohmann::ordered_json out = {
      {"at", iso_instant(at.local_date, at.local_seconds, at.offset_minutes, at.zulu)},
      {"utc", iso_instant(at.utc_date, at.utc_seconds, 0, true)},
      {"altitude", sh.sun.altitude_deg},
      {"azimuth", sh.sun.azimuth_deg},
      {"declination", sh.sun.declination_deg},
      {"hour_angle", sh.sun.hour_angle_deg}};
  add_cast(out, scene, sh);
  return out;
}

// Every text on the sheet with the box its ink and advance take, in sheet millimetres.
nlohmann::ordered_json texts(const plate_scene& scene) {
  // Entries follow the order of the layers and of the shapes in them; shapes of other kinds are
  // passed over.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes)
      if (s.kind == SHAPE_TEXT)
        out.push_back({{"layer", l.name},
                       {"text", s.text},
                       {"box", {s.box.x0, s.box.y0, s.box.x1, s.box.y1}}});
  return out;
}

// An analemmatic dial: its axes, scale and centre on the sheet, its hour points and date
// marks on the ground (millimetres east and north of the centre), the ellipse's ends.
nlohmann::ordered_json analemmatic(const analemmatic_data& g) {
  // Here an empty text is written as null, so the entries of a list all have the same keys; a
  // plate's hour lines leave the key out instead.
  auto text_or_null = [](const std::string& t) {
    return t.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(t);
  };
  // days and ends copy the still empty array, so each of the three stays a list when nothing is
  // added.
  nlohmann::ordered_json hours = nlohmann::ordered_json::array(), days = hours, ends = hours;
  for (const analemmatic_hour& h : g.hours)
    hours.push_back({{"time", h.time}, {"hour_angle", h.hour_angle_deg}, {"east", h.east_mm},
                     {"north", h.north_mm}, {"label", text_or_null(h.label)},
                     {"summer_label", text_or_null(h.summer_label)}});
  for (const analemmatic_date& d : g.dates)
    days.push_back({{"date", date_text(d.date)}, {"declination", d.declination_deg},
                    {"north", d.north_mm}, {"name", text_or_null(d.name)}});
  // The ellipse's ends must be the last four marks, and the list must hold at least four, or the
  // loop would start before its beginning.
  for (auto end = g.marks.end() - 4; end != g.marks.end(); ++end)
    ends.push_back({{"mark", end->mark}, {"east", end->east_mm}, {"north", end->north_mm}});
  // The axes are rounded to whole millimetres, 1499.6 to 1500, while the marks' east and north
  // keep their fractions.
  return {{"major_axis", std::lround(g.major_axis_mm)}, {"minor_axis", std::lround(g.minor_axis_mm)},
          {"scale", g.scale}, {"centre", pair(g.centre)}, {"hours", hours}, {"dates", days},
          {"ends", ends}};
}

// height_chosen comes from the options, not from the face, so the faces of a solid that have a
// nodus all report the same value.
nlohmann::ordered_json nodus(const plate_data& d, const plate_options& o) {
  return {{"height", d.nodus_height_mm}, {"foot", pair(d.nodus_foot)}, {"height_chosen", o.nodus_automatic}};
}

// A solid's face on the net: its plane, its square and frame on the sheet and, when the
// sun reaches it, its dial in sheet millimetres as a plate's.
nlohmann::ordered_json solid_face(const solid_face_data& f, const plate_options& o) {
  nlohmann::ordered_json polygon = nlohmann::ordered_json::array();
  for (point p : f.polygon) polygon.push_back(pair(p));
  nlohmann::ordered_json out = {
      {"name", f.name},
      {"normal", {f.normal.x, f.normal.y, f.normal.z}},
      {"plane", plane(f.plane)},
      {"lit", f.lit},
      {"polygon", polygon},
      {"frame", {{"origin", pair(f.frame_origin)}, {"right", pair(f.frame_right)}, {"up", pair(f.frame_up)}}}};
  // Written only when true; a face without the key is not the resting one.
  if (f.resting) out["rests_on_it"] = true;
  // An unlit face ends here, without the keys from style on, so a reader has to look at lit first.
  if (!f.lit) return out;
  const plate_data& d = f.data;
  out["style"] = style(d);
  // Each face has its own plane, and that one decides about the bearings, not the options' plane
  // as for a plate.
  out["lines"] = lines(d, o, f.plane.plane == PLANE_HORIZONTAL);
  out["meridian"] = d.has_meridian ? nlohmann::ordered_json{{"from", pair(d.meridian_from)},
                                                            {"to", pair(d.meridian_to)}}
                                   : nlohmann::ordered_json();
  if (d.has_substyle) out["substyle"] = {{"from", pair(d.substyle_from)}, {"to", pair(d.substyle_to)}};
  out["gnomon"] = {{"style_angle", d.style_angle_deg},
                   {"base", d.gnomon_base_mm},
                   {"height", d.gnomon_height_mm},
                   {"near_height", d.gnomon_near_height_mm}};
  // The declination lines go with the nodus: at height zero both keys are left out.
  if (d.nodus_height_mm > 0) {
    out["nodus"] = nodus(d, o);
    out["declination_lines"] = declination_lines(d);
  }
  add_sun_lines(out, d, o);
  return out;
}

// A solid: how it stands and each face on its net.
void add_solid(nlohmann::ordered_json& out, const plate_scene& scene, const plate_options& o) {
  // The options' size_mm serves as the cube's edge here; for a plate it is the plate's size.
  out["solid"] = {{"name", "cube"},
                  {"edge", o.size_mm},
                  {"facing", o.cube.facing_deg},
                  {"tilt", o.cube.tilt_deg},
                  {"roll", o.cube.roll_deg}};
  nlohmann::ordered_json faces = nlohmann::ordered_json::array();
  for (const solid_face_data& f : scene.solid_faces) faces.push_back(solid_face(f, o));
  out["faces"] = faces;
}

}  // namespace

std::string render_json(const plate_scene& scene, const plate_options& o) {
  const plate_data& d = scene.data;
  nlohmann::ordered_json out;
  // Without a name the whole place is null, even if a country is set.
  out["site"] = {{"latitude", o.latitude_deg},
                 {"longitude", o.longitude_deg},
                 {"place", o.place_name.empty() ? nlohmann::ordered_json()
                                                : nlohmann::ordered_json{{"name", o.place_name},
                                                                         {"country", o.place_country}}}};
  out["zone"] = {{"utc_offset_hours", o.utc_offset_hours},
                 {"meridian", o.meridian_deg},
                 {"dst", dst_name(o.dst)},
                 {"meridian_automatic", o.meridian_automatic},
                 {"tz", o.tz_name.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(o.tz_name)},
                 {"summer_time", summer_time(o.summer)}};
  // Tested first, so solid faces win over the analemmatic flag. Both of these routes return before
  // the plate's own keys and the shadow.
  if (!scene.solid_faces.empty()) {
    out["sheet"] = {{"width", scene.width_mm}, {"height", scene.height_mm}};
    out["year"] = o.year;
    // Of the scene's plate data this route reads only the equation of time; the dials come from
    // the faces' own data.
    out["equation_of_time"] = equation_of_time(d);
    add_solid(out, scene, o);
    out["texts"] = texts(scene);
    // dump throws on a string that is not valid UTF-8 and writes a number that is not finite as
    // null.
    return out.dump(2) + "\n";
  }
  if (scene.analemmatic) {
    out["sheet"] = {{"width", scene.width_mm}, {"height", scene.height_mm}};
    out["year"] = o.year;
    out["equation_of_time"] = equation_of_time(d);
    out["analemmatic"] = analemmatic(scene.ground);
    out["texts"] = texts(scene);
    return out.dump(2) + "\n";
  }
  out["style_angle"] = d.style_angle_deg;
  out["plane"] = plane(scene.plane);
  out["sheet"] = {{"width", scene.width_mm}, {"height", scene.height_mm}};
  add_face(out, d, o);
  out["year"] = o.year;
  out["equation_of_time"] = equation_of_time(d);
  // As on a solid's face, a height of zero leaves out the nodus and its declination lines
  // together.
  if (d.nodus_height_mm > 0) {
    out["nodus"] = nodus(d, o);
    out["declination_lines"] = declination_lines(d);
  }
  add_sun_lines(out, d, o);
  if (scene.has_lower_face) {
    // Built in an object of its own by the same helpers, so its keys do not overwrite the upper
    // face's.
    nlohmann::ordered_json lower;
    add_face(lower, scene.lower, o);
    if (scene.lower.nodus_height_mm > 0) {
      // No height_chosen here, unlike the upper face's nodus.
      lower["nodus"] = {{"height", scene.lower.nodus_height_mm}, {"foot", pair(scene.lower.nodus_foot)}};
      lower["declination_lines"] = declination_lines(scene.lower);
    }
    add_sun_lines(lower, scene.lower, o);
    out["lower_face"] = lower;
  }
  if (scene.shadow.given) out["shadow"] = shadow(scene, o);
  out["texts"] = texts(scene);
  return out.dump(2) + "\n";
}

// Reads the scene's shadow_track in order, one object an entry; an empty track gives an empty
// minutes list.
std::string render_shadow_track_json(const plate_scene& scene, const plate_options& o) {
  nlohmann::ordered_json minutes = nlohmann::ordered_json::array();
  for (const shadow_data& sh : scene.shadow_track) {
    char time[16];
    // % 24 wraps a minute past midnight: 1505 / 60 = 25 becomes 1, and 1505 % 60 = 5, so "01:05".
    std::snprintf(time, sizeof time, "%02d:%02d", sh.minute_of_day / 60 % 24, sh.minute_of_day % 60);
    nlohmann::ordered_json minute = {{"time", time},
                                     {"altitude", sh.sun.altitude_deg},
                                     {"azimuth", sh.sun.azimuth_deg}};
    add_cast(minute, scene, sh);
    // Moved to spare a copy for every entry of the track; minute is not read again.
    minutes.push_back(std::move(minute));
  }
  // at_minute drops the seconds: 54030 / 60 = 900, which is 15:00.
  nlohmann::ordered_json out = {{"day", date_text(o.at.local_date)},
                                {"at_minute", o.at.local_seconds / 60},
                                {"minutes", std::move(minutes)}};
  // Without an indent the document is a single line, unlike render_json's.
  return out.dump() + "\n";
}

}  // namespace plate
