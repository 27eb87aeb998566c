#include "plate/program/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "plate/dial/plane.h"
#include "plate/dial/shadows.h"
#include "plate/face/analemmatic.h"
#include "plate/program/option_texts.h"
#include "plate/sky/places.h"
#include "plate/sky/zones.h"

namespace plate {

namespace {

// The text of the largest PNG side we agree to draw, in pixels across the plate.
constexpr double png_plate_pixels_max = 6000;

template <typename Kind>
std::string read_choice(const std::string& name, const std::string& text,
                        const std::vector<std::pair<const char*, Kind>>& choices, Kind& value) {
  std::string names;
  for (const auto& [word, kind] : choices) {
    if (text == word) {
      value = kind;
      return "";
    }
    names += std::string(names.empty() ? "" : ", ") + word;
  }
  return "--" + name + ": " + quoted(text) + " is not one of " + names;
}


bool given(const reading& r, const char* name) { return r.texts.count(name) != 0; }
const std::string& text_of(const reading& r, const char* name) { return r.texts.at(name); }

// A choice read when it is given and no option before it has failed.
template <typename Kind>
void read_given_choice(const reading& r, const char* name,
                       const std::vector<std::pair<const char*, Kind>>& choices, Kind& value,
                       std::string& error) {
  if (error.empty() && given(r, name)) error = read_choice(name, text_of(r, name), choices, value);
}

std::string read_format(const std::string& path, plate_format& format) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  std::string extension;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    for (char c : path.substr(dot)) extension += static_cast<char>(std::tolower(c));
  static const std::vector<std::pair<const char*, plate_format>> formats = {
      {".svg", FORMAT_SVG},   {".pdf", FORMAT_PDF}, {".png", FORMAT_PNG},
      {".json", FORMAT_JSON}, {".dxf", FORMAT_DXF}, {".csv", FORMAT_CSV}};
  for (const auto& [name, kind] : formats)
    if (extension == name) {
      format = kind;
      return "";
    }
  return "-o: " + quoted(path) + " does not end in .svg, .pdf, .png, .json, .dxf or .csv";
}

// -o FILE: its extension chooses the format.
std::string read_output(const reading& r, plate_options&, output_options& out) {
  if (!given(r, "output")) return "";
  out.path = text_of(r, "output");
  return read_format(out.path, out.format);
}

// The other places a name matched, named in a warning: up to this many.
constexpr std::size_t other_places_named = 4;

// "Munich (München, Germany)" for a city matched by another name than its English one.
std::string place_text(const place& p) {
  return p.name + " (" + (p.matched_name.empty() ? "" : p.matched_name + ", ") + p.country + ")";
}

// --place: the most populous city of that name gives the site and the zone, unless
// --latitude, --longitude, --tz, --zone or --meridian give them.
std::string read_place(const reading& r, plate_options& o, output_options&) {
  if (!given(r, "place")) return "";
  const std::string& text = text_of(r, "place");
  std::vector<place> found = find_places(text, 1 + other_places_named).places;
  if (found.empty())
    return "--place: no city of more than 15,000 people matches " + quoted(text) +
           " (e.g. Paris, 'London, CA'; see --list-places)";
  const place& p = found.front();
  o.place_name = p.name;
  o.place_country = p.country;
  o.latitude_deg = p.latitude_deg;
  o.longitude_deg = p.longitude_deg;
  if (!given(r, "tz") && !given(r, "zone") && !given(r, "meridian")) o.tz_name = p.time_zone;
  // A city taken by its whole name is named along with the others of that whole name
  // (Sydney, Canada), not with the names that merely begin so.
  std::string wanted = fold_name(text.substr(0, text.rfind(',')));
  auto whole = [&](const place& q) {
    return fold_name(q.name) == wanted || fold_name(q.matched_name) == wanted;
  };
  if (whole(p))
    found.erase(std::remove_if(found.begin() + 1, found.end(), [&](const place& q) { return !whole(q); }),
                found.end());
  if (found.size() > 1) {
    std::string others;
    for (std::size_t i = 1; i < found.size(); ++i)
      others += (i == 1 ? "" : ", ") + place_text(found[i]);
    bool country_given = text.find(',') != std::string::npos;
    o.warnings.push_back("--place " + quoted(text) + ": took " + place_text(p) +
                         "; it also matches " + others +
                         (country_given ? "" : " (a country after a comma chooses)"));
  }
  return "";
}

std::string read_site(const reading& r, plate_options& o, output_options&) {
  for (const char* name : {"latitude", "longitude"})
    if (!given(r, name) && !given(r, "place"))
      return std::string("--") + name + " is required (or --place)";
  std::string error;
  if (given(r, "latitude"))
    error = read_degrees("latitude", text_of(r, "latitude"), 'N', 'S', 90, o.latitude_deg);
  if (error.empty() && std::fabs(o.latitude_deg) < 1)
    error = (given(r, "latitude") ? "--latitude: " + text_of(r, "latitude")
                                  : "--place: " + o.place_name + " at latitude " +
                                        number_text(o.latitude_deg)) +
            " is closer than 1 degree to the equator, where the style lies flat";
  if (error.empty() && given(r, "longitude"))
    error = read_degrees("longitude", text_of(r, "longitude"), 'E', 'W', 180, o.longitude_deg);
  return error;
}

// --tz, or the place's zone: the standard offset of the year gives the legal meridian,
// its summer time the second ring's dates.
std::string read_tz(const reading& r, plate_options& o) {
  if (given(r, "tz")) o.tz_name = text_of(r, "tz");
  zone_year zone = zone_year_of(o.tz_name, o.year);
  if (!zone.exists)
    return given(r, "tz") ? "--tz: " + quoted(o.tz_name) +
                                " is not a time zone of this machine's database (e.g. "
                                "Europe/London, America/New_York)"
                          : "--place: its time zone " + o.tz_name + " is not on this machine";
  o.utc_offset_hours = zone.standard_offset_hours;
  o.meridian_deg = 15.0 * o.utc_offset_hours;
  o.summer = zone.summer;
  // The ring shows one summer time: in a year of two (Britain's double summer time of
  // the 1940s), the one kept the longest.
  double longest = 0;
  for (const summer_period& p : o.summer) {
    double days = modified_julian_date(p.to) - modified_julian_date(p.from);
    if (days >= longest) longest = days, o.summer_offset_hours = p.offset_hours;
  }
  return "";
}

std::string read_time(const reading& r, plate_options& o, output_options&) {
  for (const char* other : {"zone", "meridian"})
    if (given(r, "tz") && given(r, other))
      return std::string("--tz: give either --tz or --") + other + ", not both";
  if (given(r, "zone") && given(r, "meridian"))
    return "--meridian: give either --zone or --meridian, not both";
  if (given(r, "tz") || !o.tz_name.empty()) return read_tz(r, o);
  if (given(r, "zone")) {
    std::string error = read_zone(text_of(r, "zone"), o.utc_offset_hours);
    o.meridian_deg = 15.0 * o.utc_offset_hours;
    return error;
  }
  if (given(r, "meridian")) {
    std::string error =
        read_degrees("meridian", text_of(r, "meridian"), 'E', 'W', 180, o.meridian_deg);
    o.utc_offset_hours = o.meridian_deg / 15.0;
    return error;
  }
  o.meridian_automatic = true;
  o.utc_offset_hours = std::round(o.longitude_deg / 15.0) + 0.0;  // never -0
  o.meridian_deg = 15.0 * o.utc_offset_hours;
  return "";
}

// A site more than this many degrees from its legal meridian, or west of Greenwich with a
// meridian east of this one (or the reverse), was most likely given with the wrong sign.
constexpr double meridian_distance_max_deg = 45, slip_meridian_min_deg = 30;

// An angle in (-180, 180].
double wrapped_deg(double angle) {
  double a = std::fmod(angle, 360);
  return a > 180 ? a - 360 : a <= -180 ? a + 360 : a;
}

std::string east_west_text(double longitude_deg) {
  return number_text(std::fabs(longitude_deg)) + "\u00b0 " + (longitude_deg < 0 ? "W" : "E");
}

// Noon falls hours away from 12 on a dial far from its legal meridian: a warning naming
// the longitude, and the other sign when that looks like the slip.
std::string warn_far_from_meridian(const reading& r, plate_options& o, output_options&) {
  if (o.meridian_automatic) return "";
  double meridian = wrapped_deg(o.meridian_deg), longitude = o.longitude_deg;
  double distance = std::fabs(wrapped_deg(longitude - meridian));
  bool slipped = std::fabs(meridian) > slip_meridian_min_deg && longitude != 0 &&
                 (longitude < 0) != (meridian < 0);
  if (distance <= meridian_distance_max_deg && !slipped) return "";
  bool typed = given(r, "longitude");
  std::string source = !o.tz_name.empty() ? o.tz_name
                       : given(r, "zone") ? "--zone " + text_of(r, "zone")
                                          : std::string("--meridian");
  std::string warning = (typed ? "--longitude " + text_of(r, "longitude") + ": "
                               : "--place " + quoted(text_of(r, "place")) + ": its longitude ") +
                        east_west_text(longitude) + " lies " + number_text(std::round(distance)) +
                        "\u00b0 from the legal meridian " + east_west_text(meridian) + " of " +
                        source + ", so noon falls far from 12 on the dial";
  if (slipped)
    warning += typed ? "; a site " + std::string(meridian < 0 ? "west" : "east") +
                           " of Greenwich is --longitude " + number_text(-longitude) + " (or " +
                           east_west_text(-longitude) + ")"
                     : "; is the time zone the site's?";
  o.warnings.push_back(warning);
  return "";
}


// The offset of the site's legal time at a time on its clock: the zone's, summer time
// included (a skipped time refused, a time shown twice taken the first time, with a
// warning), or the fixed offset of --zone, --meridian or the nearest hour.
std::string clock_offset(plate_options& o, const instant_text& when, const std::string& text,
                         int& offset_minutes) {
  offset_minutes = static_cast<int>(std::lround(60 * o.utc_offset_hours));
  if (o.tz_name.empty()) return "";
  local_time_offset local = zone_offset_at_local(o.tz_name, when.date, when.seconds_of_day);
  if (local.kind == LOCAL_SKIPPED)
    return "--at: " + quoted(text) + " never shows on the clocks of " + o.tz_name +
           ", which go forward then";
  offset_minutes = static_cast<int>(std::lround(60 * local.offset_hours));
  if (local.kind == LOCAL_TWICE)
    o.warnings.push_back("--at " + quoted(text) + ": the clocks of " + o.tz_name +
                         " show it twice, going back; took the first, " +
                         utc_offset_text(offset_minutes));
  return "";
}

// --at: the instant in UTC and on the clock it was given in (the zone's at now).
std::string read_at(const reading& r, plate_options& o, output_options&) {
  if (!given(r, "at")) return "";
  const std::string& text = text_of(r, "at");
  instant_text when;
  std::string error = read_instant("at", text, when);
  plate_instant& at = o.at;
  at.given = true;
  if (when.now) {
    split_unix_time(r.now_unix_s, at.utc_date, at.utc_seconds);
    double offset = o.tz_name.empty() ? o.utc_offset_hours
                                      : zone_offset_at_utc(o.tz_name, at.utc_date, at.utc_seconds);
    at.offset_minutes = static_cast<int>(std::lround(60 * offset));
  } else if (when.offset_given) {
    at.offset_minutes = when.offset_minutes, at.zulu = when.zulu;
  } else {
    error = clock_offset(o, when, text, at.offset_minutes);
  }
  if (!error.empty()) return error;
  std::int64_t utc = when.now ? r.now_unix_s
                              : unix_time_of(when.date, when.seconds_of_day) - 60 * at.offset_minutes;
  split_unix_time(utc, at.utc_date, at.utc_seconds);
  split_unix_time(utc + 60 * at.offset_minutes, at.local_date, at.local_seconds);
  return "";
}

// The tilt and facing from --plane, or from --tilt and --facing.
std::string read_tilt_and_facing(const reading& r, const plate_options& o, double& tilt_deg,
                                 double& facing_deg) {
  if (given(r, "plane")) {
    plate_plane plane = PLANE_HORIZONTAL;
    std::string error;
    read_given_choice(r, "plane",
                      {{"horizontal", PLANE_HORIZONTAL}, {"vertical", PLANE_VERTICAL},
                       {"polar", PLANE_POLAR}, {"equatorial", PLANE_EQUATORIAL}},
                      plane, error);
    if (!error.empty()) return error;
    if (given(r, "tilt")) return "--tilt: not with --plane, which sets the tilt";
    if (given(r, "facing") && plane != PLANE_VERTICAL)
      return "--facing: not with --plane " + text_of(r, "plane") + ", which sets the facing";
    if (plane == PLANE_VERTICAL && !given(r, "facing"))
      return "--facing is required with --plane vertical: which way the wall looks";
    double phi = std::fabs(o.latitude_deg);
    bool north = o.latitude_deg >= 0;
    tilt_deg = plane == PLANE_HORIZONTAL ? 0 : plane == PLANE_VERTICAL ? 90
               : plane == PLANE_POLAR    ? phi
                                         : 90 - phi;
    facing_deg = plane == PLANE_POLAR ? (north ? 180 : 0) : (north ? 0 : 180);
  } else if (given(r, "tilt")) {
    double tilt = 0;
    std::string why;
    if (!read_angle_parts(text_of(r, "tilt"), tilt, why) || tilt < 0 || tilt > 90)
      return "--tilt: " + quoted(text_of(r, "tilt")) + " is not an angle from 0 to 90 degrees";
    tilt_deg = tilt;
    if (tilt > 0 && !given(r, "facing"))
      return "--facing is required with --tilt above 0: which way the face looks";
  }
  if (given(r, "facing")) {
    if (tilt_deg == 0)
      return "--facing: a horizontal face looks straight up; give --tilt or --plane vertical";
    if (!read_bearing(text_of(r, "facing"), facing_deg))
      return "--facing: " + quoted(text_of(r, "facing")) +
             " is not a compass bearing (e.g. 200, SW, SSW, S20W, N15E)";
  }
  return "";
}

// The options of a dial on a plane with a style, which an analemmatic dial has no use for.
constexpr const char* plane_dial_options[] = {
    "style-height", "shape", "grid", "gnomon-thickness", "nodus-height", "date-lines",
    "mean-time", "hours", "altitude-lines", "azimuth-lines", "eot-graph", "at"};

// --dial: an analemmatic dial lies on level ground, and a person is its gnomon.
std::string read_dial(const reading& r, plate_options& o, output_options& out) {
  std::string error;
  read_given_choice(r, "dial", {{"plane", DIAL_PLANE}, {"analemmatic", DIAL_ANALEMMATIC}}, o.dial,
                    error);
  if (!error.empty()) return error;
  if (o.dial == DIAL_PLANE)
    return out.format == FORMAT_CSV
               ? "-o: a .csv file holds the marks of an analemmatic dial; give --dial analemmatic"
               : "";
  if (given(r, "plane") && text_of(r, "plane") != "horizontal")
    return "--plane: an analemmatic dial lies on level ground: only --plane horizontal";
  if (given(r, "facing"))
    return "--facing: an analemmatic dial lies on level ground and faces no way";
  for (const char* name : plane_dial_options)
    if (given(r, name))
      return std::string("--") + name +
             ": not with --dial analemmatic, whose gnomon is a person on the date scale";
  return "";
}

// --solid cube: its front faces --facing (by default the equator), tilted --tilt from the
// horizontal (by default 90: the cube rests on its bottom), turned --roll about the
// front's normal. Any tilt from 0 to 180 and any roll: a solid's faces look every way.
std::string read_solid(const reading& r, plate_options& o) {
  if (!given(r, "solid"))
    return given(r, "roll") ? "--roll: only with --solid, which it turns" : "";
  std::string error;
  read_given_choice(r, "solid", {{"cube", SOLID_CUBE}}, o.solid, error);
  if (!error.empty()) return error;
  for (const char* name : {"plane", "dial", "shape", "at"})
    if (given(r, name) && !(std::string(name) == "dial" && text_of(r, name) == "plane"))
      return std::string("--") + name + ": not with --solid, whose faces are its planes";
  cube_orientation& cube = o.cube;
  cube = {o.latitude_deg >= 0 ? 180.0 : 0.0, 90, 0};
  std::string why;
  if (given(r, "tilt") && (!read_angle_parts(text_of(r, "tilt"), cube.tilt_deg, why) ||
                           cube.tilt_deg < 0 || cube.tilt_deg > 180))
    return "--tilt: " + quoted(text_of(r, "tilt")) + " is not an angle from 0 to 180 degrees";
  if (given(r, "facing") && !read_bearing(text_of(r, "facing"), cube.facing_deg))
    return "--facing: " + quoted(text_of(r, "facing")) +
           " is not a compass bearing (e.g. 200, SW, SSW, S20W, N15E)";
  if (given(r, "roll") && !read_angle_parts(text_of(r, "roll"), cube.roll_deg, why))
    return "--roll: " + quoted(text_of(r, "roll")) + " is not an angle in degrees (e.g. 45, -30)";
  if (!given(r, "size")) o.size_mm = cube_edge_default_mm;
  if (given(r, "style-height"))
    error = read_length("style-height", text_of(r, "style-height"), false, o.style_height_mm);
  o.plane = make_dial_plane(cube.tilt_deg, cube.facing_deg, o.latitude_deg, true);
  return error;
}

std::string read_plane(const reading& r, plate_options& o, output_options& out) {
  double tilt = 0, facing = 0;
  std::string error = read_solid(r, o);
  if (!error.empty() || o.solid != SOLID_NONE) return error;
  error = read_dial(r, o, out);
  if (error.empty()) error = read_tilt_and_facing(r, o, tilt, facing);
  if (error.empty() && o.dial == DIAL_ANALEMMATIC && tilt != 0)
    error = "--tilt: an analemmatic dial lies on level ground: only --tilt 0";
  if (!error.empty()) return error;
  o.plane = make_dial_plane(tilt, facing, o.latitude_deg);
  if (!o.plane.lit)
    return std::string(given(r, "facing") ? "--facing" : given(r, "plane") ? "--plane" : "--tilt") +
           ": at latitude " + number_text(o.latitude_deg) +
           " the sun never reaches this face on any day of the year";
  if (given(r, "style-height")) {
    if (!o.plane.faces[0].root_beyond)
      return "--style-height: only for a style that runs along the face (a polar face, a wall "
             "facing due east or west) or nearly so; here the style rises from a root on the plate";
    error = read_length("style-height", text_of(r, "style-height"), false, o.style_height_mm);
  }
  return error;
}

std::string read_drawing(const reading& r, plate_options& o, output_options&) {
  std::string error;
  // A zone that keeps summer time in the year gets both rings unless --dst says otherwise.
  if (!given(r, "dst")) {
    o.dst = o.summer.empty() ? DST_NONE : DST_BOTH;
  } else {
    const std::string& text = text_of(r, "dst");
    if (text != "" && text != "both" && text != "none")
      return "--dst: " + quoted(text) + " is not 'both', 'none' or nothing";
    o.dst = text == "both" ? DST_BOTH : text == "none" ? DST_NONE : DST_SUMMER;
  }
  read_given_choice(r, "lines",
                    {{"hours", LINES_HOURS}, {"half", LINES_HALF}, {"quarter", LINES_QUARTER}},
                    o.lines, error);
  read_given_choice(r, "numerals", {{"arabic", NUMERALS_ARABIC}, {"roman", NUMERALS_ROMAN}},
                    o.numerals, error);
  read_given_choice(r, "shape", {{"square", PLATE_SQUARE}, {"circle", PLATE_CIRCLE}}, o.shape,
                    error);
  read_given_choice(r, "paper",
                    {{"a4", PAPER_A4}, {"letter", PAPER_LETTER}, {"a3", PAPER_A3}, {"plate", PAPER_PLATE}},
                    o.paper, error);
  return error;
}

// --size and --scale of an analemmatic dial: its major axis on the ground, its plan's scale.
std::string read_ground_sizes(const reading& r, plate_options& o) {
  if (o.dial != DIAL_ANALEMMATIC) {
    if (given(r, "scale"))
      return "--scale: only for the plan of an analemmatic dial (--dial analemmatic)";
    return "";
  }
  if (!given(r, "size")) o.size_mm = analemmatic_size_default_mm;
  if (o.size_mm < analemmatic_size_min_mm || o.size_mm > analemmatic_size_max_mm)
    return "--size: " + text_of(r, "size") + " mm is not from " +
           number_text(analemmatic_size_min_mm) + " to " + number_text(analemmatic_size_max_mm) +
           " mm, the major axis of an analemmatic dial";
  if (!given(r, "scale")) return "";
  const std::string& text = text_of(r, "scale");
  double scale = 0;
  if (!read_number(text, scale) || scale != std::trunc(scale) || scale < 1 || scale > 1e6)
    return "--scale: " + quoted(text) + " is not a whole number from 1 (the plan at 1:N)";
  o.scale = static_cast<int>(scale);
  return "";
}

std::string read_sizes(const reading& r, plate_options& o, output_options& out) {
  std::string error;
  if (given(r, "size")) error = read_length("size", text_of(r, "size"), false, o.size_mm);
  if (error.empty()) error = read_ground_sizes(r, o);
  // A cube's faces carry whole dials with their numbers: smaller, nothing would fit.
  if (error.empty() && o.solid != SOLID_NONE && o.size_mm < cube_edge_min_mm)
    error = "--size: " + text_of(r, "size") + " mm is less than " + number_text(cube_edge_min_mm) +
            " mm, the smallest cube's edge";
  if (error.empty() && o.dial == DIAL_PLANE && o.size_mm > 2000)
    error = "--size: " + text_of(r, "size") + " mm is more than 2000 mm";
  if (error.empty() && given(r, "grid"))
    error = read_length("grid", text_of(r, "grid"), false, o.grid_mm);
  if (error.empty() && o.grid_mm > 0 && o.grid_mm < 1)
    error = "--grid: " + text_of(r, "grid") + " mm is finer than 1 mm";
  if (error.empty() && given(r, "gnomon-thickness"))
    error = read_length("gnomon-thickness", text_of(r, "gnomon-thickness"), true,
                        o.gnomon_thickness_mm);
  if (error.empty() && o.gnomon_thickness_mm > 0 && o.plane.name == PLANE_EQUATORIAL)
    error = "--gnomon-thickness: an equatorial dial's style is a rod square to the plate, "
            "not a plate of some thickness";
  if (error.empty() && o.gnomon_thickness_mm > o.size_mm / 10)
    error = "--gnomon-thickness: " + text_of(r, "gnomon-thickness") +
            " mm is more than a tenth of the plate's size";
  if (error.empty() && given(r, "dpi")) {
    double dpi = 0;
    const std::string& text = text_of(r, "dpi");
    if (!read_number(text, dpi) || dpi != std::trunc(dpi) || dpi < 10 || dpi > 2400)
      return "--dpi: " + quoted(text) + " is not a whole number from 10 to 2400";
    out.dpi = static_cast<int>(dpi);
  }
  double drawn_mm = o.dial == DIAL_ANALEMMATIC ? analemmatic_plan_width_mm(o) : o.size_mm;
  if (error.empty() && out.format == FORMAT_PNG && drawn_mm / 25.4 * out.dpi > png_plate_pixels_max)
    error = "--dpi: a " + number_text(std::round(drawn_mm)) + " mm " +
            (o.dial == DIAL_ANALEMMATIC ? "plan" : "plate") + " at " + std::to_string(out.dpi) +
            " dpi is more than " + number_text(png_plate_pixels_max) + " pixels across";
  return error;
}

// --lang: the language of the plate's words, else the one the caller found.
std::string read_language(const reading& r, plate_options& o, output_options&) {
  o.language = r.language;
  if (!given(r, "lang")) return "";
  const std::string& text = text_of(r, "lang");
  for (plate_language language : plate_languages)
    if (text == language_code(language)) return o.language = language, "";
  return "--lang: " + quoted(text) + " is not one of the plate's languages: en, fr, de, it, es";
}

// The year of the equation of time and the dates: --year, else --at's, else this year.
std::string read_year(const reading& r, plate_options& o, output_options&) {
  instant_text when;
  if (given(r, "at")) {
    std::string error = read_instant("at", text_of(r, "at"), when);
    if (!error.empty()) return error;
    if (when.now && r.now_unix_s == 0) return "--at: now is not known here";
  }
  int seconds_of_day = 0;
  calendar_date today{};
  if (r.now_unix_s != 0) split_unix_time(r.now_unix_s, today, seconds_of_day);
  if (given(r, "at") && !when.now) o.year = when.date.year;
  else if (r.now_unix_s != 0) o.year = today.year;
  if (!given(r, "year")) return "";
  const std::string& text = text_of(r, "year");
  double year = 0;
  if (!read_number(text, year) || year != std::trunc(year) || year < 1900 || year > 2100)
    return "--year: " + quoted(text) + " is not a year from 1900 to 2100";
  o.year = static_cast<int>(year);
  return "";
}

std::string read_flag(const reading& r, const char* name, bool& value) {
  if (!given(r, name)) return "";
  if (!text_of(r, name).empty())
    return std::string("--") + name + ": takes no value, not " + quoted(text_of(r, name));
  value = true;
  return "";
}

// --hours: a comma list of the other hours' systems, each at most once.
std::string read_hour_systems(const std::string& text, std::vector<sun_line_kind>& systems) {
  static const std::vector<std::pair<const char*, sun_line_kind>> names = {
      {"italian", SUN_LINE_ITALIAN}, {"babylonian", SUN_LINE_BABYLONIAN}, {"temporal", SUN_LINE_TEMPORAL}};
  if (text.empty()) return "--hours: the list is empty: give italian, babylonian or temporal, with commas between";
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find(',', start), text.size());
    std::string name = text.substr(start, end - start);
    sun_line_kind system{};
    std::string error = read_choice("hours", name, names, system);
    if (!error.empty()) return error;
    if (std::find(systems.begin(), systems.end(), system) != systems.end())
      return "--hours: " + quoted(name) + " is in the list twice";
    systems.push_back(system);
    start = end + 1;
  }
  return "";
}

// A whole number of degrees from 1 to most.
std::string read_step(const reading& r, const char* name, int most, int& step_deg) {
  if (!given(r, name)) return "";
  const std::string& text = text_of(r, name);
  double step = 0;
  if (!read_number(text, step) || step != std::trunc(step) || step < 1 || step > most)
    return std::string("--") + name + ": " + quoted(text) + " is not a whole number of degrees from 1 to " +
           std::to_string(most);
  step_deg = static_cast<int>(step);
  return "";
}

// The other hours and the lines of the sun's altitude and azimuth: shadows of a nodus.
std::string read_sun_lines(const reading& r, plate_options& o, output_options&) {
  std::string error;
  if (given(r, "hours")) error = read_hour_systems(text_of(r, "hours"), o.hour_systems);
  if (error.empty()) error = read_step(r, "altitude-lines", 45, o.altitude_step_deg);
  if (error.empty()) error = read_step(r, "azimuth-lines", 90, o.azimuth_step_deg);
  return error;
}

// Whether the plate can choose a nodus: over a style along the face it is the style's own
// point; elsewhere the winter solstice's shadow must fall on a face of the plane.
bool nodus_can_be_chosen(const dial_plane& plane) {
  for (int i = 0; i < plane.face_count; ++i)
    if (plane.faces[i].root_beyond || plane.faces[i].winter_lit) return true;
  return false;
}

// A nodus is wanted with --nodus-height, --mean-time or date lines; without a height the
// plate chooses one from the winter-solstice noon shadow, which needs that sun to rise.
std::string read_nodus(const reading& r, plate_options& o, output_options&) {
  std::string error;
  read_given_choice(r, "eot-table",
                    {{"apparent", EOT_TABLE_APPARENT}, {"clock", EOT_TABLE_CLOCK}, {"none", EOT_TABLE_NONE}},
                    o.eot_table, error);
  read_given_choice(r, "date-lines",
                    {{"none", DATE_LINES_NONE},
                     {"solstices", DATE_LINES_SOLSTICES},
                     {"zodiac", DATE_LINES_ZODIAC}},
                    o.date_lines, error);
  if (error.empty()) error = read_flag(r, "eot-graph", o.eot_graph);
  if (error.empty()) error = read_flag(r, "mean-time", o.mean_time);
  if (error.empty() && given(r, "nodus-height"))
    error = read_length("nodus-height", text_of(r, "nodus-height"), false, o.nodus_height_mm);
  if (error.empty() && o.nodus_height_mm > o.size_mm)
    error = "--nodus-height: " + text_of(r, "nodus-height") + " mm is more than the plate's size";
  if (!error.empty()) return error;
  const char* wants = o.mean_time ? "mean-time" : o.date_lines != DATE_LINES_NONE ? "date-lines"
                                                                                   : nullptr;
  if (!wants) wants = !o.hour_systems.empty()  ? "hours"
                      : o.altitude_step_deg > 0 ? "altitude-lines"
                      : o.azimuth_step_deg > 0  ? "azimuth-lines"
                                                : nullptr;
  // Over a style along the face the nodus is the style's point over the dial's centre, and
  // its height the style's.
  bool solid = o.solid != SOLID_NONE;  // each face's style and nodus are the face's own
  if (!solid && o.plane.faces[0].root_beyond && o.nodus_height_mm > 0) {
    if (o.style_height_mm > 0 && o.style_height_mm != o.nodus_height_mm)
      return "--nodus-height: the nodus here is the style's point over the dial's centre; give "
             "its height once, as --style-height";
    o.style_height_mm = o.nodus_height_mm;
  }
  if (o.nodus_height_mm == 0 && wants) {
    if (!solid && !nodus_can_be_chosen(o.plane))
      return std::string("--") + wants + ": at latitude " + number_text(o.latitude_deg) +
             (o.plane.name == PLANE_HORIZONTAL
                  ? " the winter-solstice sun stays below the horizon at noon"
                  : " the winter-solstice sun never reaches this face") +
             ", so no nodus height can be chosen: give --nodus-height";
    o.nodus_automatic = true;
  }
  bool nodus = o.nodus_height_mm > 0 || o.nodus_automatic;
  if (nodus && !given(r, "date-lines")) o.date_lines = DATE_LINES_SOLSTICES;
  // Figures of eight half an hour apart run into one another: whole hours unless asked.
  if (o.mean_time && !given(r, "lines")) o.lines = LINES_HOURS;
  // Figures of eight read clock time: a table of what to add would correct twice.
  if (o.mean_time && !given(r, "eot-table")) o.eot_table = EOT_TABLE_NONE;
  return "";
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' without two hexadecimal digits after it stays as it is, as browsers leave it.
std::string decode_query_text(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int high = text[i] == '%' && i + 2 < text.size() ? hex_digit_value(text[i + 1]) : -1;
    int low = high >= 0 ? hex_digit_value(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

// The steps in the order their facts depend on one another: the language first (every
// refusal after it is in that language), the output's format before
// the sizes (a PNG's pixels), the place before the site, the year before the zone (its
// offset and summer time are the year's), the site and zone before the plane, the plane
// before the nodus.
constexpr option_reader reading_order[] = {
    read_language, read_output,  read_place, read_site,      read_year, read_time,
    warn_far_from_meridian,      read_at,    read_plane,     read_drawing,
    read_sizes,    read_sun_lines, read_nodus};

std::vector<option_spec> make_option_table() {
  return {
      {"help", "h", OPTION_FLAG, "", "Print this help message and exit", SCOPE_PROGRAM, nullptr},
      {"version", "", OPTION_FLAG, "", "Display program version information and exit",
       SCOPE_PROGRAM, nullptr},
      {"latitude", "", OPTION_VALUE, "TEXT",
       "degrees, north positive, or with N/S: 51.5, 33.92S, 51\u00b030'15\"N, 51 30 15 N",
       SCOPE_PLATE, read_site},
      {"longitude", "", OPTION_VALUE, "TEXT",
       "degrees, east positive, or with E/W: -0.12, 0.12W, 151.2E, 0\u00b07'W", SCOPE_PLATE,
       read_site},
      {"zone", "", OPTION_VALUE, "TEXT", "legal time as hours from UTC: +1, -5, +5:30, +5.75",
       SCOPE_PLATE, read_time},
      {"meridian", "", OPTION_VALUE, "TEXT",
       "legal meridian in degrees, east positive or with E/W (instead of --zone)", SCOPE_PLATE,
       read_time},
      {"dst", "", OPTION_OPTIONAL_VALUE, "[both|none]",
       "numbers in summer time (clock one hour ahead); 'both' for two rings, 'none' for none "
       "(default: both when --tz keeps summer time)",
       SCOPE_PLATE, read_drawing},
      {"lines", "", OPTION_VALUE, "TEXT", "hours, half or quarter (default half)", SCOPE_PLATE,
       read_drawing},
      {"numerals", "", OPTION_VALUE, "TEXT", "arabic or roman (default arabic)", SCOPE_PLATE,
       read_drawing},
      {"shape", "", OPTION_VALUE, "TEXT", "square or circle (default square)", SCOPE_PLATE,
       read_drawing},
      {"size", "", OPTION_VALUE, "TEXT",
       "side or diameter of the plate in mm (default 180); an analemmatic dial's major axis, "
       "east to west (default " + number_text(analemmatic_size_default_mm) + ", " +
           number_text(analemmatic_size_min_mm) + " to " + number_text(analemmatic_size_max_mm) + ")",
       SCOPE_PLATE, read_sizes},
      {"paper", "", OPTION_VALUE, "TEXT",
       "a4, letter or a3, for the PDF (default a4): a larger sheet goes across pages at true "
       "scale; plate: one page the sheet's size",
       SCOPE_PLATE, read_drawing},
      {"dial", "", OPTION_VALUE, "TEXT",
       "plane (default: a plate on any plane with a style) or analemmatic (on level ground, "
       "a person the gnomon)",
       SCOPE_PLATE, read_plane},
      {"scale", "", OPTION_VALUE, "N",
       "the analemmatic plan at 1:N (default: the first of 1, 2, 5, 10, 20, 25, 50 ... 500 "
       "that fits the paper)",
       SCOPE_PLATE, read_sizes},
      {"grid", "", OPTION_VALUE, "TEXT", "a square grid of this pitch in mm over the plate",
       SCOPE_PLATE, read_sizes},
      {"gnomon-thickness", "", OPTION_VALUE, "TEXT", "thickness of the gnomon in mm (default 0)",
       SCOPE_PLATE, read_sizes},
      {"output", "o", OPTION_VALUE, "TEXT",
       "the file to write: .svg, .pdf, .png, .json, .dxf, or .csv (an analemmatic dial's marks)",
       SCOPE_FILE, read_output},
      {"dpi", "", OPTION_VALUE, "TEXT", "resolution of a PNG in dots per inch (default 150)",
       SCOPE_PLATE, read_sizes},
      {"year", "", OPTION_VALUE, "TEXT",
       "year of the equation of time and the dates, 1900..2100 (default: this year)",
       SCOPE_PLATE, read_year},
      {"eot-table", "", OPTION_VALUE, "TEXT",
       "the table: apparent (sundial fast/slow), clock (what to add) or none (default: clock; "
       "none with --mean-time)",
       SCOPE_PLATE, read_nodus},
      {"eot-graph", "", OPTION_FLAG, "",
       "a graph of the equation of time over the year, below the template", SCOPE_PLATE,
       read_nodus},
      {"nodus-height", "", OPTION_VALUE, "TEXT",
       "height of the nodus above the plate in mm (default: the largest that keeps the winter "
       "solstice on the plate, with date lines or --mean-time)",
       SCOPE_PLATE, read_nodus},
      {"date-lines", "", OPTION_VALUE, "TEXT",
       "none, solstices or zodiac (default solstices with a nodus)", SCOPE_PLATE, read_nodus},
      {"mean-time", "", OPTION_FLAG, "",
       "clock-time lines as the nodus's figures of eight (legal time directly)", SCOPE_PLATE,
       read_nodus},
      {"hours", "", OPTION_VALUE, "LIST",
       "other hours beside the clock's, as the nodus's shadow: a comma list of italian (from "
       "sunset), babylonian (from sunrise) and temporal (twelfths of the daylight)",
       SCOPE_PLATE, read_sun_lines},
      {"altitude-lines", "", OPTION_VALUE, "STEP",
       "lines of the sun's altitude every STEP degrees, 1..45, as the nodus's shadow",
       SCOPE_PLATE, read_sun_lines},
      {"azimuth-lines", "", OPTION_VALUE, "STEP",
       "lines of the sun's azimuth from true north every STEP degrees, 1..90, as the nodus's "
       "shadow",
       SCOPE_PLATE, read_sun_lines},
      {"tilt", "", OPTION_VALUE, "TEXT",
       "the face's angle from the horizontal, 0 (default) to 90 (vertical)", SCOPE_PLATE,
       read_plane},
      {"facing", "", OPTION_VALUE, "TEXT",
       "which way the face looks: bearing 0..360, a point of the compass (N NNE NE ... NNW), "
       "or S20W",
       SCOPE_PLATE, read_plane},
      {"plane", "", OPTION_VALUE, "TEXT", "horizontal, vertical (with --facing), polar or equatorial",
       SCOPE_PLATE, read_plane},
      {"style-height", "", OPTION_VALUE, "TEXT",
       "height of a style that runs along the face (polar, east or west walls)", SCOPE_PLATE,
       read_plane},
      {"place", "", OPTION_VALUE, "TEXT",
       "the site by a city's name in any language, a country may follow after a comma: 'Roma, "
       "Italy', 'London, CA' (brings its time zone)",
       SCOPE_PLATE, read_place},
      {"at", "", OPTION_VALUE, "WHEN",
       "the shadow at this instant, in the site's legal time: 2026-06-21T15:00, "
       "2026-06-21T15:00:30, with +02:00 or Z for another clock, or now",
       SCOPE_PLATE, read_at},
      {"lang", "", OPTION_VALUE, "CODE",
       "the language of the plate's words: en, fr, de, it or es (default: the environment's, "
       "from LANGUAGE, LC_ALL, LC_MESSAGES or LANG)",
       SCOPE_PLATE, read_language},
      {"solid", "", OPTION_VALUE, "NAME",
       "a solid with a dial on every face the sun reaches, as a net to cut and fold: cube "
       "(its edge --size, default 50 mm; --facing, --tilt 0..180 and --roll turn it)",
       SCOPE_PLATE, read_plane},
      {"roll", "", OPTION_VALUE, "DEG",
       "with --solid: a turn about its front face's normal, clockwise as seen from in front "
       "(default 0)",
       SCOPE_PLATE, read_plane},
      {"tz", "", OPTION_VALUE, "TEXT",
       "legal time by a time zone's name: Europe/London (its meridian and that year's summer "
       "time)",
       SCOPE_PLATE, read_time},
      {"serve", "", OPTION_FLAG, "", "serve the dial designer page instead of writing a file",
       SCOPE_PROGRAM, nullptr},
      {"port", "", OPTION_VALUE, "INT",
       "with --serve: the port (default " + std::to_string(designer_port_default) +
           "; 0 takes a free one)",
       SCOPE_PROGRAM, nullptr, 65535},
      {"host", "", OPTION_VALUE, "TEXT",
       std::string("with --serve: the address to listen on (default ") + designer_host_default +
           ")",
       SCOPE_PROGRAM, nullptr},
      {"list-places", "", OPTION_VALUE, "TEXT",
       "print the cities that match a name, one a line: name, country, latitude, longitude, "
       "time zone (instead of writing a file)",
       SCOPE_PROGRAM, nullptr},
      {"limit", "", OPTION_VALUE, "N",
       "with --list-places: the most cities to print (default " +
           std::to_string(places_listed_by_default) + ")",
       SCOPE_PROGRAM, nullptr},
  };
}

// Every option's reader is a step of the reading: an option whose step never runs would
// be taken and ignored.
bool readers_in_order(const std::vector<option_spec>& table) {
  for (const option_spec& spec : table)
    if (spec.reader && std::find(std::begin(reading_order), std::end(reading_order), spec.reader) ==
                           std::end(reading_order))
      return false;
  return true;
}

}  // namespace

std::span<const option_spec> option_table() {
  static const std::vector<option_spec> table = make_option_table();
  static const bool sound = readers_in_order(table);
  if (!sound) std::abort();
  return table;
}

const option_spec* find_option(std::string_view name) {
  for (const option_spec& spec : option_table())
    if (name == spec.name) return &spec;
  return nullptr;
}

std::vector<option_text> read_query_texts(std::string_view query) {
  std::vector<option_text> texts;
  while (!query.empty()) {
    std::size_t end = std::min(query.find('&'), query.size());
    std::string_view pair = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (pair.empty()) continue;
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos)
      texts.push_back({decode_query_text(pair), ""});
    else
      texts.push_back({decode_query_text(pair.substr(0, equals)),
                       decode_query_text(pair.substr(equals + 1))});
  }
  return texts;
}

options_result read_plate_options(const std::vector<option_text>& texts, std::int64_t now_unix_s,
                                  plate_language default_language) {
  reading r;
  r.now_unix_s = now_unix_s;
  r.language = default_language;
  options_result result;
  for (const auto& [name, text] : texts) {
    const option_spec* spec = find_option(name);
    if (!spec || spec->scope == SCOPE_PROGRAM)
      return {result.options, result.output, "--" + name + ": no such option"};
    r.texts[name] = text;
  }
  std::string error;
  for (option_reader step : reading_order)
    if (error.empty()) error = step(r, result.options, result.output);
  result.error = error;
  return result;
}

}  // namespace plate
