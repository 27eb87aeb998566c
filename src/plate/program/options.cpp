#include "plate/program/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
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

// The language whose code ("fr") the text is.
bool language_named(const std::string& text, plate_language& language) {
  for (plate_language l : plate_languages)
    if (text == language_code(l)) return language = l, true;
  return false;
}

template <typename Kind>
std::string read_choice(plate_language language, const std::string& name, const std::string& text,
                        const std::vector<std::pair<const char*, Kind>>& choices, Kind& value) {
  std::string names;
  for (const auto& [word, kind] : choices) {
    if (text == word) {
      value = kind;
      return "";
    }
    names += std::string(names.empty() ? "" : ", ") + word;
  }
  // TRANSLATORS: %1$s is an option (--lines), %2$s the text given, %3$s the words it takes
  // (hours, half, quarter), which stay as they are.
  return say_as_given(language, "%1$s: %2$s is not one of %3$s", {"--" + name, quoted(text), names});
}


bool given(const reading& r, const char* name) { return r.texts.count(name) != 0; }
const std::string& text_of(const reading& r, const char* name) { return r.texts.at(name); }

// A choice read when it is given and no option before it has failed.
template <typename Kind>
void read_given_choice(const reading& r, const char* name,
                       const std::vector<std::pair<const char*, Kind>>& choices, Kind& value,
                       std::string& error) {
  if (error.empty() && given(r, name))
    error = read_choice(r.language, name, text_of(r, name), choices, value);
}

std::string read_format(plate_language language, const std::string& path, plate_format& format) {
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
  return say_as_given(language, "-o: %s does not end in .svg, .pdf, .png, .json, .dxf or .csv", {quoted(path)});
}

// -o FILE: its extension chooses the format.
std::string read_output(reading& r, plate_options&, output_options& out) {
  if (!given(r, "output")) return "";
  out.path = text_of(r, "output");
  return read_format(r.language, out.path, out.format);
}

// The other places a name matched, named in a warning: up to this many.
constexpr std::size_t other_places_named = 4;

// "Munich (München, Germany)" for a city matched by another name than the one it has in the
// language ("Roma (Italia)" in Italian).
std::string place_text(plate_language language, const place& found) {
  place p = place_in_language(found, language_code(language));
  bool other = !p.matched_name.empty() && fold_name(p.matched_name) != fold_name(p.name);
  return p.name + " (" + (other ? p.matched_name + ", " : "") + p.country + ")";
}

// --place: the most populous city of that name gives the site and the zone, unless
// --latitude, --longitude, --tz, --zone or --meridian give them.
std::string read_place(reading& r, plate_options& o, output_options&) {
  if (!given(r, "place")) return "";
  const std::string& text = text_of(r, "place");
  std::vector<place> found = find_places(text, 1 + other_places_named).places;
  if (found.empty())
    // TRANSLATORS: %s is the name given, quoted; Paris and 'London, CA' are examples to type.
    return say_as_given(r.language, "--place: no city of more than 15,000 people matches %s (e.g. Paris, "
                           "'London, CA'; see --list-places)",
               {quoted(text)});
  const place& p = found.front();
  o.place_name = p.name;
  o.place_country = p.country;
  place shown = place_in_language(p, language_code(r.language));
  o.place_name_shown = shown.name + ", " + shown.country;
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
      others += (i == 1 ? "" : ", ") + place_text(r.language, found[i]);
    std::initializer_list<std::string> values = {quoted(text), place_text(r.language, p), others};
    if (text.find(',') != std::string::npos)
      // TRANSLATORS: %1$s is the name given, quoted; %2$s the city taken, "London (United
      // Kingdom)"; %3$s the others of that name, "London (Canada), ...".
      o.warnings.push_back(say_as_given(r.language, "--place %1$s: took %2$s; it also matches %3$s", values));
    else
      o.warnings.push_back(say_as_given(r.language,
                               "--place %1$s: took %2$s; it also matches %3$s (a country after "
                               "a comma chooses)",
                               values));
  }
  return "";
}

std::string read_site(reading& r, plate_options& o, output_options&) {
  if (!given(r, "latitude") && !given(r, "place"))
    return tr(r.language, "--latitude is required (or --place)");
  if (!given(r, "longitude") && !given(r, "place"))
    return tr(r.language, "--longitude is required (or --place)");
  std::string error;
  if (given(r, "latitude"))
    error = read_degrees(r.language, "latitude", text_of(r, "latitude"), 'N', 'S', 90, o.latitude_deg);
  if (error.empty() && std::fabs(o.latitude_deg) < 1 && given(r, "latitude"))
    error = say_as_given(r.language, "--latitude: %s is closer than 1 degree to the equator, where the "
                            "style lies flat",
                {text_of(r, "latitude")});
  else if (error.empty() && std::fabs(o.latitude_deg) < 1)
    // TRANSLATORS: %1$s is a city, %2$s its latitude in degrees.
    error = say_as_given(r.language, "--place: %1$s at latitude %2$s is closer than 1 degree to the "
                            "equator, where the style lies flat",
                {o.place_name, decimal(r.language, number_text(o.latitude_deg))});
  if (error.empty() && given(r, "longitude"))
    error = read_degrees(r.language, "longitude", text_of(r, "longitude"), 'E', 'W', 180,
                         o.longitude_deg);
  return error;
}

// --tz, or the place's zone: the standard offset of the year gives the legal meridian,
// its summer time the second ring's dates.
std::string read_tz(const reading& r, plate_options& o) {
  if (given(r, "tz")) o.tz_name = text_of(r, "tz");
  zone_year zone = zone_year_of(o.tz_name, o.year);
  if (!zone.exists)
    return given(r, "tz") ? say_as_given(r.language,
                                "--tz: %s is not a time zone of this machine's database (e.g. "
                                "Europe/London, America/New_York)",
                                {quoted(o.tz_name)})
                          : say_as_given(r.language, "--place: its time zone %s is not on this machine",
                                {o.tz_name});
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

std::string read_time(reading& r, plate_options& o, output_options&) {
  if (given(r, "tz") && given(r, "zone"))
    return tr(r.language, "--tz: give either --tz or --zone, not both");
  if (given(r, "tz") && given(r, "meridian"))
    return tr(r.language, "--tz: give either --tz or --meridian, not both");
  if (given(r, "zone") && given(r, "meridian"))
    return tr(r.language, "--meridian: give either --zone or --meridian, not both");
  if (given(r, "tz") || !o.tz_name.empty()) return read_tz(r, o);
  if (given(r, "zone")) {
    std::string error = read_zone(r.language, text_of(r, "zone"), o.utc_offset_hours);
    o.meridian_deg = 15.0 * o.utc_offset_hours;
    return error;
  }
  if (given(r, "meridian")) {
    std::string error =
        read_degrees(r.language, "meridian", text_of(r, "meridian"), 'E', 'W', 180, o.meridian_deg);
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

// 0.12° W, as the notes write a longitude; as typed, with a point for the decimals.
std::string east_west_text(double longitude_deg) {
  return number_text(std::fabs(longitude_deg)) + "\u00b0 " + (longitude_deg < 0 ? "W" : "E");
}

// The warning of a site far from its legal meridian: its longitude as given (typed, or a
// place's), and the other sign when that looks like the slip.
std::string far_from_meridian(const reading& r, double longitude, double meridian,
                              double distance, bool slipped, const std::string& source) {
  plate_language l = r.language;
  std::initializer_list<std::string> values = {
      given(r, "longitude") ? text_of(r, "longitude") : quoted(text_of(r, "place")),
      decimal(l, east_west_text(longitude)), number_text(std::round(distance)),
      decimal(l, east_west_text(meridian)), source, number_text(-longitude),
      east_west_text(-longitude)};
  if (!given(r, "longitude") && slipped)
    // TRANSLATORS: %1$s is the longitude as typed (74E), or the place (--place 'Tokyo');
    // %2$s the site's longitude, %4$s the legal meridian's (74° E, 75° W); %3$s degrees
    // between them; %5$s what gives the meridian (Europe/Paris, --zone -5, --meridian).
    // %6$s and %7$s are the longitude to type instead: -74 (or 74° W).
    return say_as_given(l, "--place %1$s: its longitude %2$s lies %3$s\u00b0 from the legal meridian %4$s "
                  "of %5$s, so noon falls far from 12 on the dial; is the time zone the site's?",
               values);
  if (!given(r, "longitude"))
    return say_as_given(l, "--place %1$s: its longitude %2$s lies %3$s\u00b0 from the legal meridian %4$s "
                  "of %5$s, so noon falls far from 12 on the dial",
               values);
  if (!slipped)
    return say_as_given(l, "--longitude %1$s: %2$s lies %3$s\u00b0 from the legal meridian %4$s of %5$s, "
                  "so noon falls far from 12 on the dial",
               values);
  if (meridian < 0)
    return say_as_given(l, "--longitude %1$s: %2$s lies %3$s\u00b0 from the legal meridian %4$s of %5$s, "
                  "so noon falls far from 12 on the dial; a site west of Greenwich is "
                  "--longitude %6$s (or %7$s)",
               values);
  return say_as_given(l, "--longitude %1$s: %2$s lies %3$s\u00b0 from the legal meridian %4$s of %5$s, so "
                "noon falls far from 12 on the dial; a site east of Greenwich is --longitude %6$s "
                "(or %7$s)",
             values);
}

// Noon falls hours away from 12 on a dial far from its legal meridian: a warning naming
// the longitude, and the other sign when that looks like the slip.
std::string warn_far_from_meridian(reading& r, plate_options& o, output_options&) {
  if (o.meridian_automatic) return "";
  double meridian = wrapped_deg(o.meridian_deg), longitude = o.longitude_deg;
  double distance = std::fabs(wrapped_deg(longitude - meridian));
  bool slipped = std::fabs(meridian) > slip_meridian_min_deg && longitude != 0 &&
                 (longitude < 0) != (meridian < 0);
  if (distance <= meridian_distance_max_deg && !slipped) return "";
  std::string source = !o.tz_name.empty() ? o.tz_name
                       : given(r, "zone") ? "--zone " + text_of(r, "zone")
                                          : std::string("--meridian");
  o.warnings.push_back(far_from_meridian(r, longitude, meridian, distance, slipped, source));
  return "";
}


// The offset of the site's legal time at a time on its clock: the zone's, summer time
// included (a skipped time refused, a time shown twice taken the first time, with a
// warning), or the fixed offset of --zone, --meridian or the nearest hour.
std::string clock_offset(plate_language language, plate_options& o, const instant_text& when,
                         const std::string& text, int& offset_minutes) {
  offset_minutes = static_cast<int>(std::lround(60 * o.utc_offset_hours));
  if (o.tz_name.empty()) return "";
  local_time_offset local = zone_offset_at_local(o.tz_name, when.date, when.seconds_of_day);
  if (local.kind == LOCAL_SKIPPED)
    // TRANSLATORS: %1$s is the time given, quoted; %2$s a time zone, Europe/London.
    return say_as_given(language, "--at: %1$s never shows on the clocks of %2$s, which go forward then",
               {quoted(text), o.tz_name});
  offset_minutes = static_cast<int>(std::lround(60 * local.offset_hours));
  if (local.kind == LOCAL_TWICE)
    // TRANSLATORS: %1$s is the time given, %2$s a time zone, %3$s an offset, UTC+01:00.
    o.warnings.push_back(say_as_given(language, "--at %1$s: the clocks of %2$s show it twice, going back; "
                                       "took the first, %3$s",
                             {quoted(text), o.tz_name, utc_offset_text(offset_minutes)}));
  return "";
}

// --at: the instant in UTC and on the clock it was given in (the zone's at now).
std::string read_at(reading& r, plate_options& o, output_options&) {
  if (!given(r, "at")) return "";
  const std::string& text = text_of(r, "at");
  instant_text when;
  std::string error = read_instant(r.language, "at", text, when);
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
    error = clock_offset(r.language, o, when, text, at.offset_minutes);
  }
  if (!error.empty()) return error;
  std::int64_t utc = when.now ? r.now_unix_s
                              : unix_time_of(when.date, when.seconds_of_day) - 60 * at.offset_minutes;
  split_unix_time(utc, at.utc_date, at.utc_seconds);
  split_unix_time(utc + 60 * at.offset_minutes, at.local_date, at.local_seconds);
  return "";
}

std::string not_a_bearing(plate_language language, const std::string& text) {
  // TRANSLATORS: %s is the text given, quoted; the examples are bearings as typed: keep
  // their letters (S20W: 20 degrees from south toward west).
  return say_as_given(language, "--facing: %s is not a compass bearing (e.g. 200, SW, SSW, S20W, N15E)",
             {quoted(text)});
}

// The tilt and facing from --plane, or from --tilt and --facing.
std::string read_tilt_and_facing(const reading& r, const plate_options& o, double& tilt_deg,
                                 double& facing_deg) {
  plate_language l = r.language;
  if (given(r, "plane")) {
    plate_plane plane = PLANE_HORIZONTAL;
    std::string error;
    read_given_choice(r, "plane",
                      {{"horizontal", PLANE_HORIZONTAL}, {"vertical", PLANE_VERTICAL},
                       {"polar", PLANE_POLAR}, {"equatorial", PLANE_EQUATORIAL}},
                      plane, error);
    if (!error.empty()) return error;
    if (given(r, "tilt")) return tr(l, "--tilt: not with --plane, which sets the tilt");
    if (given(r, "facing") && plane != PLANE_VERTICAL)
      // TRANSLATORS: %s is the plane given: polar, equatorial or horizontal.
      return say_as_given(l, "--facing: not with --plane %s, which sets the facing", {text_of(r, "plane")});
    if (plane == PLANE_VERTICAL && !given(r, "facing"))
      return tr(l, "--facing is required with --plane vertical: which way the wall looks");
    double phi = std::fabs(o.latitude_deg);
    bool north = o.latitude_deg >= 0;
    tilt_deg = plane == PLANE_HORIZONTAL ? 0 : plane == PLANE_VERTICAL ? 90
               : plane == PLANE_POLAR    ? phi
                                         : 90 - phi;
    facing_deg = plane == PLANE_POLAR ? (north ? 180 : 0) : (north ? 0 : 180);
  } else if (given(r, "tilt")) {
    double tilt = 0;
    std::string why;
    if (!read_angle_parts(l, text_of(r, "tilt"), tilt, why) || tilt < 0 || tilt > 90)
      return say_as_given(l, "--tilt: %s is not an angle from 0 to 90 degrees", {quoted(text_of(r, "tilt"))});
    tilt_deg = tilt;
    if (tilt > 0 && !given(r, "facing"))
      return tr(l, "--facing is required with --tilt above 0: which way the face looks");
  }
  if (given(r, "facing")) {
    if (tilt_deg == 0)
      return tr(l, "--facing: a horizontal face looks straight up; give --tilt or --plane vertical");
    if (!read_bearing(text_of(r, "facing"), facing_deg))
      return not_a_bearing(l, text_of(r, "facing"));
  }
  return "";
}

// The options of a dial on a plane with a style, which an analemmatic dial has no use for.
constexpr const char* plane_dial_options[] = {
    "style-height", "shape", "grid", "gnomon-thickness", "nodus-height", "date-lines",
    "mean-time", "hours", "altitude-lines", "azimuth-lines", "eot-graph", "at"};

// --dial: an analemmatic dial lies on level ground, and a person is its gnomon.
std::string read_dial(const reading& r, plate_options& o, output_options& out) {
  plate_language l = r.language;
  std::string error;
  read_given_choice(r, "dial", {{"plane", DIAL_PLANE}, {"analemmatic", DIAL_ANALEMMATIC}}, o.dial,
                    error);
  if (!error.empty()) return error;
  if (o.dial == DIAL_PLANE && out.format == FORMAT_CSV)
    return tr(l, "-o: a .csv file holds the marks of an analemmatic dial; give --dial analemmatic");
  if (o.dial == DIAL_PLANE) return "";
  if (given(r, "plane") && text_of(r, "plane") != "horizontal")
    return tr(l, "--plane: an analemmatic dial lies on level ground: only --plane horizontal");
  if (given(r, "facing"))
    return tr(l, "--facing: an analemmatic dial lies on level ground and faces no way");
  for (const char* name : plane_dial_options)
    if (given(r, name))
      // TRANSLATORS: %s is an option of a dial with a style (--nodus-height, --at).
      return say_as_given(l, "%s: not with --dial analemmatic, whose gnomon is a person on the date scale",
                 {std::string("--") + name});
  return "";
}

// --solid cube: its front faces --facing (by default the equator), tilted --tilt from the
// horizontal (by default 90: the cube rests on its bottom), turned --roll about the
// front's normal. Any tilt from 0 to 180 and any roll: a solid's faces look every way.
std::string read_solid(const reading& r, plate_options& o) {
  plate_language l = r.language;
  if (!given(r, "solid"))
    return given(r, "roll") ? tr(l, "--roll: only with --solid, which it turns") : "";
  std::string error;
  read_given_choice(r, "solid", {{"cube", SOLID_CUBE}}, o.solid, error);
  if (!error.empty()) return error;
  for (const char* name : {"plane", "dial", "shape", "at"})
    if (given(r, name) && !(std::string(name) == "dial" && text_of(r, name) == "plane"))
      // TRANSLATORS: %s is an option of a single face (--plane, --shape, --at).
      return say_as_given(l, "%s: not with --solid, whose faces are its planes", {std::string("--") + name});
  cube_orientation& cube = o.cube;
  cube = {o.latitude_deg >= 0 ? 180.0 : 0.0, 90, 0};
  std::string why;
  if (given(r, "tilt") && (!read_angle_parts(l, text_of(r, "tilt"), cube.tilt_deg, why) ||
                           cube.tilt_deg < 0 || cube.tilt_deg > 180))
    return say_as_given(l, "--tilt: %s is not an angle from 0 to 180 degrees", {quoted(text_of(r, "tilt"))});
  if (given(r, "facing") && !read_bearing(text_of(r, "facing"), cube.facing_deg))
    return not_a_bearing(l, text_of(r, "facing"));
  if (given(r, "roll") && !read_angle_parts(l, text_of(r, "roll"), cube.roll_deg, why))
    // TRANSLATORS: %s is the text given, quoted; 45 and -30 are examples to type.
    return say_as_given(l, "--roll: %s is not an angle in degrees (e.g. 45, -30)", {quoted(text_of(r, "roll"))});
  if (!given(r, "size")) o.size_mm = cube_edge_default_mm;
  if (given(r, "style-height"))
    error = read_length(l, "style-height", text_of(r, "style-height"), false, o.style_height_mm);
  o.plane = make_dial_plane(cube.tilt_deg, cube.facing_deg, o.latitude_deg, true);
  return error;
}

std::string read_plane(reading& r, plate_options& o, output_options& out) {
  plate_language l = r.language;
  double tilt = 0, facing = 0;
  std::string error = read_solid(r, o);
  if (!error.empty() || o.solid != SOLID_NONE) return error;
  error = read_dial(r, o, out);
  if (error.empty()) error = read_tilt_and_facing(r, o, tilt, facing);
  if (error.empty() && o.dial == DIAL_ANALEMMATIC && tilt != 0)
    error = tr(l, "--tilt: an analemmatic dial lies on level ground: only --tilt 0");
  if (!error.empty()) return error;
  o.plane = make_dial_plane(tilt, facing, o.latitude_deg);
  if (!o.plane.lit)
    // TRANSLATORS: %1$s is the option that set the face (--facing), %2$s a latitude.
    return say_as_given(l, "%1$s: at latitude %2$s the sun never reaches this face on any day of the year",
               {given(r, "facing") ? "--facing" : given(r, "plane") ? "--plane" : "--tilt",
                decimal(l, number_text(o.latitude_deg))});
  if (given(r, "style-height")) {
    if (!o.plane.faces[0].root_beyond) {
      r.unused_option = "style-height";
      return tr(l, "--style-height: only for a style that runs along the face (a polar face, a "
                   "wall facing due east or west) or nearly so; here the style rises from a root "
                   "on the plate");
    }
    error = read_length(l, "style-height", text_of(r, "style-height"), false, o.style_height_mm);
  }
  return error;
}

std::string read_drawing(reading& r, plate_options& o, output_options&) {
  std::string error;
  // A zone that keeps summer time in the year gets both rings unless --dst says otherwise.
  if (!given(r, "dst")) {
    o.dst = o.summer.empty() ? DST_NONE : DST_BOTH;
  } else {
    const std::string& text = text_of(r, "dst");
    if (text != "" && text != "both" && text != "none")
      // TRANSLATORS: %s is the text given, quoted; 'both' and 'none' are values to type.
      return say_as_given(r.language, "--dst: %s is not 'both', 'none' or nothing", {quoted(text)});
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
  plate_language l = r.language;
  if (o.dial != DIAL_ANALEMMATIC) {
    if (given(r, "scale"))
      return tr(l, "--scale: only for the plan of an analemmatic dial (--dial analemmatic)");
    return "";
  }
  if (!given(r, "size")) o.size_mm = analemmatic_size_default_mm;
  if (o.size_mm < analemmatic_size_min_mm || o.size_mm > analemmatic_size_max_mm)
    // TRANSLATORS: %1$s is the size given, %2$s and %3$s the least and the most, in mm.
    return say_as_given(l, "--size: %1$s mm is not from %2$s to %3$s mm, the major axis of an analemmatic dial",
               {text_of(r, "size"), number_text(analemmatic_size_min_mm),
                number_text(analemmatic_size_max_mm)});
  if (!given(r, "scale")) return "";
  const std::string& text = text_of(r, "scale");
  double scale = 0;
  if (!read_number(text, scale) || scale != std::trunc(scale) || scale < 1 || scale > 1e6)
    return say_as_given(l, "--scale: %s is not a whole number from 1 (the plan at 1:N)", {quoted(text)});
  o.scale = static_cast<int>(scale);
  return "";
}

// --dpi: a whole number, and not so many pixels that the PNG would not be drawn.
std::string read_dpi(const reading& r, const plate_options& o, output_options& out) {
  plate_language l = r.language;
  if (given(r, "dpi")) {
    double dpi = 0;
    const std::string& text = text_of(r, "dpi");
    if (!read_number(text, dpi) || dpi != std::trunc(dpi) || dpi < 10 || dpi > 2400)
      return say_as_given(l, "--dpi: %s is not a whole number from 10 to 2400", {quoted(text)});
    out.dpi = static_cast<int>(dpi);
  }
  double drawn_mm = o.dial == DIAL_ANALEMMATIC ? analemmatic_plan_width_mm(o) : o.size_mm;
  if (out.format != FORMAT_PNG || drawn_mm / 25.4 * out.dpi <= png_plate_pixels_max) return "";
  std::initializer_list<std::string> values = {number_text(std::round(drawn_mm)),
                                               std::to_string(out.dpi),
                                               number_text(png_plate_pixels_max)};
  if (o.dial == DIAL_ANALEMMATIC)
    // TRANSLATORS: %1$s is a width in mm, %2$s the dpi given, %3$s the most pixels.
    return say_as_given(l, "--dpi: a %1$s mm plan at %2$s dpi is more than %3$s pixels across", values);
  return say_as_given(l, "--dpi: a %1$s mm plate at %2$s dpi is more than %3$s pixels across", values);
}

std::string read_sizes(reading& r, plate_options& o, output_options& out) {
  plate_language l = r.language;
  std::string error;
  if (given(r, "size")) error = read_length(l, "size", text_of(r, "size"), false, o.size_mm);
  if (error.empty()) error = read_ground_sizes(r, o);
  // A cube's faces carry whole dials with their numbers: smaller, nothing would fit.
  if (error.empty() && o.solid != SOLID_NONE && o.size_mm < cube_edge_min_mm)
    error = say_as_given(l, "--size: %1$s mm is less than %2$s mm, the smallest cube's edge",
                {text_of(r, "size"), number_text(cube_edge_min_mm)});
  if (error.empty() && o.dial == DIAL_PLANE && o.size_mm > 2000)
    error = say_as_given(l, "--size: %s mm is more than 2000 mm", {text_of(r, "size")});
  if (error.empty() && given(r, "grid"))
    error = read_length(l, "grid", text_of(r, "grid"), false, o.grid_mm);
  if (error.empty() && o.grid_mm > 0 && o.grid_mm < 1)
    error = say_as_given(l, "--grid: %s mm is finer than 1 mm", {text_of(r, "grid")});
  if (error.empty() && given(r, "gnomon-thickness"))
    error = read_length(l, "gnomon-thickness", text_of(r, "gnomon-thickness"), true,
                        o.gnomon_thickness_mm);
  if (error.empty() && o.gnomon_thickness_mm > 0 && o.plane.name == PLANE_EQUATORIAL) {
    r.unused_option = "gnomon-thickness";
    error = tr(l, "--gnomon-thickness: an equatorial dial's style is a rod square to the plate, "
                  "not a plate of some thickness");
  }
  if (error.empty() && o.gnomon_thickness_mm > o.size_mm / 10)
    error = say_as_given(l, "--gnomon-thickness: %s mm is more than a tenth of the plate's size",
                {text_of(r, "gnomon-thickness")});
  return error.empty() ? read_dpi(r, o, out) : error;
}

// --lang: the language of the plate's words, else the one the caller found. The reading
// has taken it already, for its refusals.
std::string read_language(reading& r, plate_options& o, output_options&) {
  o.language = r.language;
  plate_language named{};
  if (!given(r, "lang") || language_named(text_of(r, "lang"), named)) return "";
  return unknown_language(r.language, "--lang", text_of(r, "lang"));
}

// The year of the equation of time and the dates: --year, else --at's, else this year.
std::string read_year(reading& r, plate_options& o, output_options&) {
  instant_text when;
  if (given(r, "at")) {
    std::string error = read_instant(r.language, "at", text_of(r, "at"), when);
    if (!error.empty()) return error;
    if (when.now && r.now_unix_s == 0) return tr(r.language, "--at: now is not known here");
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
    return say_as_given(r.language, "--year: %s is not a year from 1900 to 2100", {quoted(text)});
  o.year = static_cast<int>(year);
  return "";
}

std::string read_flag(const reading& r, const char* name, bool& value) {
  if (!given(r, name)) return "";
  if (!text_of(r, name).empty())
    return takes_no_value(r.language, std::string("--") + name, text_of(r, name));
  value = true;
  return "";
}

// --hours: a comma list of the other hours' systems, each at most once.
std::string read_hour_systems(plate_language language, const std::string& text,
                              std::vector<sun_line_kind>& systems) {
  static const std::vector<std::pair<const char*, sun_line_kind>> names = {
      {"italian", SUN_LINE_ITALIAN}, {"babylonian", SUN_LINE_BABYLONIAN}, {"temporal", SUN_LINE_TEMPORAL}};
  if (text.empty())
    // TRANSLATORS: italian, babylonian and temporal are the words to type: keep them.
    return tr(language, "--hours: the list is empty: give italian, babylonian or temporal, with "
                        "commas between");
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find(',', start), text.size());
    std::string name = text.substr(start, end - start);
    sun_line_kind system{};
    std::string error = read_choice(language, "hours", name, names, system);
    if (!error.empty()) return error;
    if (std::find(systems.begin(), systems.end(), system) != systems.end())
      return say_as_given(language, "--hours: %s is in the list twice", {quoted(name)});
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
    // TRANSLATORS: %1$s is an option (--altitude-lines), %2$s the text given, %3$s the most.
    return say_as_given(r.language, "%1$s: %2$s is not a whole number of degrees from 1 to %3$s",
               {std::string("--") + name, quoted(text), std::to_string(most)});
  step_deg = static_cast<int>(step);
  return "";
}

// The other hours and the lines of the sun's altitude and azimuth: shadows of a nodus.
std::string read_sun_lines(reading& r, plate_options& o, output_options&) {
  std::string error;
  if (given(r, "hours")) error = read_hour_systems(r.language, text_of(r, "hours"), o.hour_systems);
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

// Why no nodus can be chosen for what wants one: the winter-solstice noon shadow.
std::string no_nodus_height(plate_language language, const char* wants, const plate_options& o) {
  std::initializer_list<std::string> values = {std::string("--") + wants,
                                               decimal(language, number_text(o.latitude_deg))};
  if (o.plane.name == PLANE_HORIZONTAL)
    // TRANSLATORS: %1$s is the option that wants a nodus (--date-lines), %2$s a latitude.
    return say_as_given(language, "%1$s: at latitude %2$s the winter-solstice sun stays below the horizon "
                         "at noon, so no nodus height can be chosen: give --nodus-height",
               values);
  return say_as_given(language,
             "%1$s: at latitude %2$s the winter-solstice sun never reaches this face, so no nodus "
             "height can be chosen: give --nodus-height",
             values);
}

// A nodus is wanted with --nodus-height, --mean-time or date lines; without a height the
// plate chooses one from the winter-solstice noon shadow, which needs that sun to rise.
std::string read_nodus(reading& r, plate_options& o, output_options&) {
  plate_language l = r.language;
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
    error = read_length(l, "nodus-height", text_of(r, "nodus-height"), false, o.nodus_height_mm);
  if (error.empty() && o.nodus_height_mm > o.size_mm)
    error = say_as_given(l, "--nodus-height: %s mm is more than the plate's size", {text_of(r, "nodus-height")});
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
      return tr(l, "--nodus-height: the nodus here is the style's point over the dial's centre; "
                   "give its height once, as --style-height");
    o.style_height_mm = o.nodus_height_mm;
  }
  if (o.nodus_height_mm == 0 && wants) {
    if (!solid && !nodus_can_be_chosen(o.plane)) return no_nodus_height(l, wants, o);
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

// Every option of the command line and the routes, its help in the language given.
std::vector<option_row> make_option_table(plate_language l) {
  return {
      {"help", "h", OPTION_FLAG, "", tr(l, "Print this help message and exit"), SCOPE_PROGRAM,
       nullptr},
      {"version", "", OPTION_FLAG, "", tr(l, "Display program version information and exit"),
       SCOPE_PROGRAM, nullptr},
      {"latitude", "", OPTION_VALUE, "TEXT",
       // TRANSLATORS: the options' help, in --help and beside the designer's fields. Values
       // to type (51.5, 0.12W, +5:30, both, quarter, a4, S20W, now) stay as they are, and
       // so do the options' names (--zone).
       tr(l, "degrees, north positive, or with N/S: 51.5, 33.92S, 51\u00b030'15\"N, 51 30 15 N"),
       SCOPE_PLATE, read_site},
      {"longitude", "", OPTION_VALUE, "TEXT",
       tr(l, "degrees, east positive, or with E/W: -0.12, 0.12W, 151.2E, 0\u00b07'W"),
       SCOPE_PLATE, read_site},
      {"zone", "", OPTION_VALUE, "TEXT",
       tr(l, "legal time as hours from UTC: +1, -5, +5:30, +5.75"), SCOPE_PLATE, read_time},
      {"meridian", "", OPTION_VALUE, "TEXT",
       tr(l, "legal meridian in degrees, east positive or with E/W (instead of --zone)"),
       SCOPE_PLATE, read_time},
      {"dst", "", OPTION_OPTIONAL_VALUE, "[both|none]",
       tr(l, "numbers in summer time (clock one hour ahead); 'both' for two rings, 'none' for "
             "none (default: both when --tz keeps summer time)"),
       SCOPE_PLATE, read_drawing},
      {"lines", "", OPTION_VALUE, "TEXT", tr(l, "hours, half or quarter (default half)"),
       SCOPE_PLATE, read_drawing},
      {"numerals", "", OPTION_VALUE, "TEXT", tr(l, "arabic or roman (default arabic)"),
       SCOPE_PLATE, read_drawing},
      {"shape", "", OPTION_VALUE, "TEXT", tr(l, "square or circle (default square)"),
       SCOPE_PLATE, read_drawing},
      {"size", "", OPTION_VALUE, "TEXT",
       // TRANSLATORS: %1$s is the analemmatic dial's size by default, %2$s and %3$s the
       // least and the most, in mm.
       say_as_given(l, "side or diameter of the plate in mm (default 180); an analemmatic dial's major "
              "axis, east to west (default %1$s, %2$s to %3$s)",
           {number_text(analemmatic_size_default_mm), number_text(analemmatic_size_min_mm),
            number_text(analemmatic_size_max_mm)}),
       SCOPE_PLATE, read_sizes},
      {"paper", "", OPTION_VALUE, "TEXT",
       tr(l, "a4, letter or a3, for the PDF (default a4): a larger sheet goes across pages at "
             "true scale; plate: one page the sheet's size"),
       SCOPE_PLATE, read_drawing},
      {"dial", "", OPTION_VALUE, "TEXT",
       tr(l, "plane (default: a plate on any plane with a style) or analemmatic (on level "
             "ground, a person the gnomon)"),
       SCOPE_PLATE, read_plane},
      {"scale", "", OPTION_VALUE, "N",
       tr(l, "the analemmatic plan at 1:N (default: the first of 1, 2, 5, 10, 20, 25, 50 ... "
             "500 that fits the paper)"),
       SCOPE_PLATE, read_sizes},
      {"grid", "", OPTION_VALUE, "TEXT", tr(l, "a square grid of this pitch in mm over the plate"),
       SCOPE_PLATE, read_sizes},
      {"gnomon-thickness", "", OPTION_VALUE, "TEXT",
       tr(l, "thickness of the gnomon in mm (default 0)"), SCOPE_PLATE, read_sizes},
      {"output", "o", OPTION_VALUE, "TEXT",
       tr(l, "the file to write: .svg, .pdf, .png, .json, .dxf, or .csv (an analemmatic dial's "
             "marks)"),
       SCOPE_FILE, read_output},
      {"dpi", "", OPTION_VALUE, "TEXT", tr(l, "resolution of a PNG in dots per inch (default 150)"),
       SCOPE_PLATE, read_sizes},
      {"year", "", OPTION_VALUE, "TEXT",
       tr(l, "year of the equation of time and the dates, 1900..2100 (default: this year)"),
       SCOPE_PLATE, read_year},
      {"eot-table", "", OPTION_VALUE, "TEXT",
       tr(l, "the table: apparent (sundial fast/slow), clock (what to add) or none (default: "
             "clock; none with --mean-time)"),
       SCOPE_PLATE, read_nodus},
      {"eot-graph", "", OPTION_FLAG, "",
       tr(l, "a graph of the equation of time over the year, below the template"), SCOPE_PLATE,
       read_nodus},
      {"nodus-height", "", OPTION_VALUE, "TEXT",
       tr(l, "height of the nodus above the plate in mm (default: the largest that keeps the "
             "winter solstice on the plate, with date lines or --mean-time)"),
       SCOPE_PLATE, read_nodus},
      {"date-lines", "", OPTION_VALUE, "TEXT",
       tr(l, "none, solstices or zodiac (default solstices with a nodus)"), SCOPE_PLATE,
       read_nodus},
      {"mean-time", "", OPTION_FLAG, "",
       tr(l, "clock-time lines as the nodus's figures of eight (legal time directly)"),
       SCOPE_PLATE, read_nodus},
      {"hours", "", OPTION_VALUE, "LIST",
       tr(l, "other hours beside the clock's, as the nodus's shadow: a comma list of italian "
             "(from sunset), babylonian (from sunrise) and temporal (twelfths of the daylight)"),
       SCOPE_PLATE, read_sun_lines},
      {"altitude-lines", "", OPTION_VALUE, "STEP",
       // TRANSLATORS: STEP is the value's name in --help: keep it.
       tr(l, "lines of the sun's altitude every STEP degrees, 1..45, as the nodus's shadow"),
       SCOPE_PLATE, read_sun_lines},
      {"azimuth-lines", "", OPTION_VALUE, "STEP",
       tr(l, "lines of the sun's azimuth from true north every STEP degrees, 1..90, as the "
             "nodus's shadow"),
       SCOPE_PLATE, read_sun_lines},
      {"tilt", "", OPTION_VALUE, "TEXT",
       tr(l, "the face's angle from the horizontal, 0 (default) to 90 (vertical)"), SCOPE_PLATE,
       read_plane},
      {"facing", "", OPTION_VALUE, "TEXT",
       tr(l, "which way the face looks: bearing 0..360, a point of the compass (N NNE NE ... "
             "NNW), or S20W"),
       SCOPE_PLATE, read_plane},
      {"plane", "", OPTION_VALUE, "TEXT",
       tr(l, "horizontal, vertical (with --facing), polar or equatorial"), SCOPE_PLATE,
       read_plane},
      {"style-height", "", OPTION_VALUE, "TEXT",
       tr(l, "height of a style that runs along the face (polar, east or west walls)"),
       SCOPE_PLATE, read_plane},
      {"place", "", OPTION_VALUE, "TEXT",
       tr(l, "the site by a city's name in any language, a country may follow after a comma: "
             "'Roma, Italy', 'London, CA' (brings its time zone)"),
       SCOPE_PLATE, read_place},
      {"at", "", OPTION_VALUE, "WHEN",
       tr(l, "the shadow at this instant, in the site's legal time: 2026-06-21T15:00, "
             "2026-06-21T15:00:30, with +02:00 or Z for another clock, or now"),
       SCOPE_PLATE, read_at},
      {"lang", "", OPTION_VALUE, "CODE",
       tr(l, "the language of the plate's words: en, fr, de, it or es (default: the "
             "environment's, from LANGUAGE, LC_ALL, LC_MESSAGES or LANG)"),
       SCOPE_PLATE, read_language},
      {"solid", "", OPTION_VALUE, "NAME",
       tr(l, "a solid with a dial on every face the sun reaches, as a net to cut and fold: cube "
             "(its edge --size, default 50 mm; --facing, --tilt 0..180 and --roll turn it)"),
       SCOPE_PLATE, read_plane},
      {"roll", "", OPTION_VALUE, "DEG",
       tr(l, "with --solid: a turn about its front face's normal, clockwise as seen from in "
             "front (default 0)"),
       SCOPE_PLATE, read_plane},
      {"tz", "", OPTION_VALUE, "TEXT",
       tr(l, "legal time by a time zone's name: Europe/London (its meridian and that year's "
             "summer time)"),
       SCOPE_PLATE, read_time},
      {"serve", "", OPTION_FLAG, "",
       tr(l, "serve the dial designer page instead of writing a file"), SCOPE_PROGRAM, nullptr},
      {"port", "", OPTION_VALUE, "INT",
       // TRANSLATORS: %s is the port by default, 8080.
       say_as_given(l, "with --serve: the port (default %s; 0 takes a free one)",
           {std::to_string(designer_port_default)}),
       SCOPE_PROGRAM, nullptr, 65535},
      {"host", "", OPTION_VALUE, "TEXT",
       // TRANSLATORS: %s is the address by default, 127.0.0.1.
       say_as_given(l, "with --serve: the address to listen on (default %s)", {designer_host_default}),
       SCOPE_PROGRAM, nullptr},
      {"list-places", "", OPTION_VALUE, "TEXT",
       tr(l, "print the cities that match a name, one a line: name, country, latitude, "
             "longitude, time zone (instead of writing a file)"),
       SCOPE_PROGRAM, nullptr},
      {"limit", "", OPTION_VALUE, "N",
       // TRANSLATORS: %s is the number by default, 50.
       say_as_given(l, "with --list-places: the most cities to print (default %s)",
           {std::to_string(places_listed_by_default)}),
       SCOPE_PROGRAM, nullptr},
  };
}

// Every option's reader is a step of the reading: an option whose step never runs would
// be taken and ignored.
bool readers_in_order(const std::vector<option_row>& table) {
  for (const option_row& row : table)
    if (row.reader && std::find(std::begin(reading_order), std::end(reading_order), row.reader) ==
                           std::end(reading_order))
      return false;
  return true;
}

}  // namespace

std::span<const option_row> option_table(plate_language language) {
  // Each language's table is made the first time it is asked for: a program that speaks
  // English never opens a catalog.
  static std::once_flag made[std::size(plate_languages)];
  static std::vector<option_row> tables[std::size(plate_languages)];
  std::call_once(made[language], [language] {
    tables[language] = make_option_table(language);
    if (!readers_in_order(tables[language])) std::abort();
  });
  return tables[language];
}

const option_row* find_option(std::string_view name) {
  for (const option_row& row : option_table())
    if (name == row.name) return &row;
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

bool language_asked(const std::vector<option_text>& texts, plate_language& language) {
  const std::string* last = nullptr;
  for (const auto& [name, text] : texts)
    if (name == "lang") last = &text;
  return last && language_named(*last, language);
}

plate_language language_given(const std::vector<option_text>& texts, plate_language otherwise) {
  language_asked(texts, otherwise);
  return otherwise;
}

std::string unknown_language(plate_language language, const std::string& name,
                             const std::string& text) {
  std::string codes;
  for (plate_language l : plate_languages) codes += (codes.empty() ? "" : ", ") + std::string(language_code(l));
  // TRANSLATORS: %1$s is --lang (or a route's lang), %2$s the text given, quoted, %3$s the
  // codes of the languages (en, fr, de, it, es), which stay as they are.
  return say_as_given(language, "%1$s: %2$s is not one of the plate's languages: %3$s",
             {name, quoted(text), codes});
}

options_result read_plate_options(const std::vector<option_text>& texts, std::int64_t now_unix_s,
                                  plate_language default_language) {
  reading r;
  r.now_unix_s = now_unix_s;
  r.language = language_given(texts, default_language);
  options_result result;
  for (const auto& [name, text] : texts) {
    const option_row* row = find_option(name);
    if (!row || row->scope == SCOPE_PROGRAM)
      return {result.options, result.output, say_as_given(r.language, "%s: no such option", {"--" + name}), ""};
    r.texts[name] = text;
  }
  std::string error;
  for (option_reader step : reading_order)
    if (error.empty()) error = step(r, result.options, result.output);
  result.error = error;
  if (!error.empty()) result.unused_option = r.unused_option;
  return result;
}

}  // namespace plate
