#include "plate/program/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "plate/dial/plane.h"
#include "plate/dial/shadows.h"
#include "plate/sky/places.h"

namespace plate {

namespace {

// The text of the largest PNG side we agree to draw, in pixels across the plate.
constexpr double png_plate_pixels_max = 6000;

struct reading {
  std::map<std::string, std::string> texts;
  std::string error;
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string number_text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// A decimal number, optionally signed; the whole text must be the number.
bool read_number(const std::string& text, double& value) {
  std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (start == text.size() ||
      !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.'))
    return false;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data() + start, end, value);
  if (status != std::errc() || stop != end || !std::isfinite(value)) return false;
  if (text[0] == '-') value = -value;
  return true;
}

// ---- angles as people write them ------------------------------------------------------

std::string_view trimmed_view(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The marks after degrees, minutes and seconds: a symbol or a letter. A capital S is
// south, never seconds.
const std::vector<std::string_view> angle_marks[3] = {
    {"\u00b0", "\u00ba", "\u02da", "d", "D"},
    {"'", "\u2032", "\u2019", "m", "M"},
    {"''", "\"", "\u2033", "\u201d", "s"}};

// An angle without a letter, as decimal degrees ("51.5", "-0.12", "210") or degrees,
// minutes and seconds ("51°30'15\"", "51d30m", "51 30 15", "-0°7'"): a mark after every
// number, or after none, or after all but the last; decimals in the last number only.
// Whether it is one; if not, why says what is wrong with it, or stays "" for a text that
// is no angle at all.
bool read_angle_parts(std::string_view text, double& degrees, std::string& why) {
  std::string_view t = trimmed_view(text);
  bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
  double parts[3] = {0, 0, 0};
  int count = 0, marked = 0;
  bool decimals = false;
  while (!(t = trimmed_view(t)).empty()) {
    std::size_t digits = 0;
    while (digits < t.size() &&
           (std::isdigit(static_cast<unsigned char>(t[digits])) || t[digits] == '.'))
      ++digits;
    if (digits == 0 || count == 3 || decimals) return false;
    auto [stop, status] = std::from_chars(t.data(), t.data() + digits, parts[count]);
    if (status != std::errc() || stop != t.data() + digits) return false;
    decimals = t.substr(0, digits).find('.') != std::string_view::npos;
    t = trimmed_view(t.substr(digits));
    for (std::string_view mark : angle_marks[count])
      if (t.starts_with(mark)) {
        if (marked++ != count) return false;  // a mark after a number without one
        t.remove_prefix(mark.size());
        break;
      }
    ++count;
  }
  if (count == 0 || (marked > 0 && marked < count - 1)) return false;
  for (int i = 1; i < count; ++i)
    if (parts[i] >= 60) {
      why = number_text(parts[i]) + (i == 1 ? " minutes" : " seconds") +
            ": minutes and seconds are below 60";
      return false;
    }
  degrees = parts[0] + parts[1] / 60 + parts[2] / 3600;
  if (negative) degrees = -degrees;
  return true;
}

bool is_compass_letter(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c == 'N' || c == 'S' || c == 'E' || c == 'W';
}

std::string angle_refused(const std::string& name, const std::string& text,
                          const std::string& why, char positive) {
  if (!why.empty()) return "--" + name + ": " + quoted(text) + ": " + why;
  return "--" + name + ": " + quoted(text) + " is not an angle (e.g. " +
         (positive == 'N' ? "51.5, -33.92, 51.5N, 51\u00b030'N, 33 52 S)"
                          : "-0.12, 151.2, 0.12W, 0\u00b07'W, 151 12 E)");
}

std::string within_limit(const std::string& name, double value, double limit) {
  if (std::fabs(value) <= limit) return "";
  return "--" + name + ": " + number_text(std::fabs(value)) + " is beyond " +
         number_text(limit) + " degrees";
}

// An angle with a sign, or a hemisphere letter before or after it: "51.5", "-0.12",
// "51.5N", "0.12w", "51°30'N", "N 51 30 15", "0°7'W". positive and negative are the
// letters for north/east and south/west.
std::string read_degrees(const std::string& name, const std::string& text, char positive,
                         char negative, double limit, double& value) {
  std::string_view t = trimmed_view(text);
  std::string why;
  if (read_angle_parts(t, value, why)) return within_limit(name, value, limit);
  bool last = t.size() > 1 && is_compass_letter(t.back());
  if (!why.empty() || !(last || (t.size() > 1 && is_compass_letter(t.front()))))
    return angle_refused(name, text, why, positive);
  char letter =
      static_cast<char>(std::toupper(static_cast<unsigned char>(last ? t.back() : t.front())));
  std::string_view angle = trimmed_view(last ? t.substr(0, t.size() - 1) : t.substr(1));
  if (letter != positive && letter != negative)
    return "--" + name + ": " + quoted(text) + ": the letter is " + positive + " or " + negative +
           ", not " + letter;
  if (!angle.empty() && (angle[0] == '-' || angle[0] == '+'))
    return "--" + name + ": " + quoted(text) + " has both a sign and a letter";
  if (!read_angle_parts(angle, value, why)) return angle_refused(name, text, why, positive);
  if (letter == negative) value = -value;
  return within_limit(name, value, limit);
}

// "+1", "-5", "+5:30", "+5.75", "0".
std::string read_zone(const std::string& text, double& hours) {
  std::string bad = "--zone: " + quoted(text) + " is not an offset from UTC in hours" +
                    " (e.g. +1, -5, +5:30, +5.75)";
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (!read_number(text, hours)) return bad;
  } else {
    double whole = 0, minutes = 0;
    std::string head = text.substr(0, colon), tail = text.substr(colon + 1);
    if (!read_number(head, whole) || whole != std::trunc(whole) || tail.size() != 2 ||
        !std::isdigit(static_cast<unsigned char>(tail[0])) || !read_number(tail, minutes) ||
        minutes >= 60)
      return bad;
    hours = std::fabs(whole) + minutes / 60.0;
    if (head[0] == '-') hours = -hours;
  }
  if (hours < -12 || hours > 14) return "--zone: " + text + " is beyond -12..+14 hours";
  return "";
}

std::string read_length(const std::string& name, const std::string& text, bool zero_allowed,
                        double& value) {
  if (!read_number(text, value))
    return "--" + name + ": " + quoted(text) + " is not a number of millimetres";
  if (value < 0 || (value == 0 && !zero_allowed))
    return "--" + name + ": " + text + " is not " + (zero_allowed ? "zero or " : "") + "positive";
  return "";
}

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

std::string read_format(const std::string& path, plate_format& format) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  std::string extension;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    for (char c : path.substr(dot)) extension += static_cast<char>(std::tolower(c));
  static const std::vector<std::pair<const char*, plate_format>> formats = {
      {".svg", FORMAT_SVG},   {".pdf", FORMAT_PDF}, {".png", FORMAT_PNG},
      {".json", FORMAT_JSON}, {".dxf", FORMAT_DXF}};
  for (const auto& [name, kind] : formats)
    if (extension == name) {
      format = kind;
      return "";
    }
  return "-o: " + quoted(path) + " does not end in .svg, .pdf, .png, .json or .dxf";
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

// The other places a name matched, named in a warning: up to this many.
constexpr std::size_t other_places_named = 4;

// "Munich (München, Germany)" for a city matched by another name than its English one.
std::string place_text(const place& p) {
  return p.name + " (" + (p.matched_name.empty() ? "" : p.matched_name + ", ") + p.country + ")";
}

// --place: the most populous city of that name gives the site and the zone, unless
// --latitude, --longitude, --tz, --zone or --meridian give them.
std::string read_place(const reading& r, plate_options& o) {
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

std::string read_site(const reading& r, plate_options& o) {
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

std::string read_time(const reading& r, plate_options& o) {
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

// The sixteen points of the compass, 22.5 degrees apart clockwise from north.
constexpr const char* compass_points[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                          "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};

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
std::string warn_far_from_meridian(const reading& r, plate_options& o) {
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

// A compass bearing: degrees (0..360: "210", "210°"), a point of the compass ("SSW"), or a
// quadrant bearing such as S20W (20 degrees from south toward west), N15E or S 30°15' W.
bool read_bearing(const std::string& text, double& bearing) {
  std::string_view t = trimmed_view(text);
  std::string upper, why;
  for (char c : t) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < std::size(compass_points); ++i)
    if (upper == compass_points[i]) return bearing = 22.5 * static_cast<double>(i), true;
  double angle = 0;
  if (upper.size() >= 3 && (upper[0] == 'N' || upper[0] == 'S') &&
      (upper.back() == 'E' || upper.back() == 'W')) {
    std::string_view between = trimmed_view(t.substr(1, t.size() - 2));
    if (between.empty() || between[0] == '-' || between[0] == '+' ||
        !read_angle_parts(between, angle, why) || angle > 90)
      return false;
    double from = upper[0] == 'N' ? 0 : 180;
    double toward = (upper[0] == 'N') == (upper.back() == 'E') ? 1 : -1;
    bearing = std::fmod(from + toward * angle + 360, 360);
    return true;
  }
  if (t.empty() || t[0] == '-' || t[0] == '+' || !read_angle_parts(t, angle, why) || angle > 360)
    return false;
  bearing = std::fmod(angle, 360);
  return true;
}

// The plane from --plane, or from --tilt and --facing.
std::string read_tilt_and_facing(const reading& r, plate_options& o) {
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
    o.tilt_deg = plane == PLANE_HORIZONTAL ? 0 : plane == PLANE_VERTICAL ? 90
                 : plane == PLANE_POLAR    ? phi
                                           : 90 - phi;
    o.facing_deg = plane == PLANE_POLAR ? (north ? 180 : 0) : (north ? 0 : 180);
  } else if (given(r, "tilt")) {
    double tilt = 0;
    std::string why;
    if (!read_angle_parts(text_of(r, "tilt"), tilt, why) || tilt < 0 || tilt > 90)
      return "--tilt: " + quoted(text_of(r, "tilt")) + " is not an angle from 0 to 90 degrees";
    o.tilt_deg = tilt;
    if (tilt > 0 && !given(r, "facing"))
      return "--facing is required with --tilt above 0: which way the face looks";
  }
  if (given(r, "facing")) {
    if (o.tilt_deg == 0)
      return "--facing: a horizontal face looks straight up; give --tilt or --plane vertical";
    if (!read_bearing(text_of(r, "facing"), o.facing_deg))
      return "--facing: " + quoted(text_of(r, "facing")) +
             " is not a compass bearing (e.g. 200, SW, SSW, S20W, N15E)";
  }
  return "";
}

// The faces of the plane: one, or for an equatorial plate both, the lower seen from below.
std::vector<face_frame> faces_of(const plate_options& o) {
  face_frame upper = make_face_frame(o.tilt_deg, o.facing_deg, o.latitude_deg);
  if (o.plane == PLANE_EQUATORIAL) return {upper, other_side(upper)};
  return {upper};
}

// The plane's name from its geometry: a face tilted to hold the Earth's axis is polar,
// one square to it equatorial, whether named so or given by tilt and facing.
plate_plane plane_of(const plate_options& o) {
  face_frame face = make_face_frame(o.tilt_deg, o.facing_deg, o.latitude_deg);
  dial_style style = make_dial_style(face, o.latitude_deg);
  if (o.tilt_deg == 0) return PLANE_HORIZONTAL;
  if (style.style_height_deg > 90 - 1e-6) return PLANE_EQUATORIAL;
  if (style.style_height_deg < 1e-6 && o.tilt_deg < 90) return PLANE_POLAR;
  return o.tilt_deg == 90 ? PLANE_VERTICAL : PLANE_RECLINING;
}

std::string read_plane(const reading& r, plate_options& o) {
  std::string error = read_tilt_and_facing(r, o);
  if (!error.empty()) return error;
  o.plane = plane_of(o);
  bool lit = false;
  for (const face_frame& face : faces_of(o))
    lit = lit || lit_some_hour(o.latitude_deg, face, sun_declination_max_deg);
  if (!lit)
    return std::string(given(r, "facing") ? "--facing" : given(r, "plane") ? "--plane" : "--tilt") +
           ": at latitude " + number_text(o.latitude_deg) +
           " the sun never reaches this face on any day of the year";
  if (given(r, "style-height")) {
    face_frame face = faces_of(o).front();
    if (!root_beyond_plate(face, make_dial_style(face, o.latitude_deg)))
      return "--style-height: only for a style that runs along the face (a polar face, a wall "
             "facing due east or west) or nearly so; here the style rises from a root on the plate";
    error = read_length("style-height", text_of(r, "style-height"), false, o.style_height_mm);
  }
  return error;
}

std::string read_drawing(const reading& r, plate_options& o) {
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
  read_given_choice(r, "paper", {{"a4", PAPER_A4}, {"letter", PAPER_LETTER}, {"a3", PAPER_A3}},
                    o.paper, error);
  return error;
}

std::string read_sizes(const reading& r, plate_options& o) {
  std::string error;
  if (given(r, "size")) error = read_length("size", text_of(r, "size"), false, o.size_mm);
  if (error.empty() && o.size_mm > 2000)
    error = "--size: " + text_of(r, "size") + " mm is more than 2000 mm";
  if (error.empty() && given(r, "grid"))
    error = read_length("grid", text_of(r, "grid"), false, o.grid_mm);
  if (error.empty() && o.grid_mm > 0 && o.grid_mm < 1)
    error = "--grid: " + text_of(r, "grid") + " mm is finer than 1 mm";
  if (error.empty() && given(r, "gnomon-thickness"))
    error = read_length("gnomon-thickness", text_of(r, "gnomon-thickness"), true,
                        o.gnomon_thickness_mm);
  if (error.empty() && o.gnomon_thickness_mm > 0 && o.plane == PLANE_EQUATORIAL)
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
    o.dpi = static_cast<int>(dpi);
  }
  if (error.empty() && o.format == FORMAT_PNG && o.size_mm / 25.4 * o.dpi > png_plate_pixels_max)
    error = "--dpi: a " + number_text(o.size_mm) + " mm plate at " + std::to_string(o.dpi) +
            " dpi is more than " + number_text(png_plate_pixels_max) + " pixels across";
  return error;
}

std::string read_year(const reading& r, plate_options& o) {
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

// Whether the plate can choose a nodus: over a style along the face it is the style's own
// point; elsewhere the winter solstice's shadow must fall on a face of the plane.
bool nodus_can_be_chosen(const plate_options& o) {
  double winter = o.latitude_deg >= 0 ? -sun_declination_max_deg : sun_declination_max_deg;
  for (const face_frame& face : faces_of(o)) {
    double hour = 0;
    if (root_beyond_plate(face, make_dial_style(face, o.latitude_deg)) ||
        reference_hour(o.latitude_deg, face, winter, &hour))
      return true;
  }
  return false;
}

// A nodus is wanted with --nodus-height, --mean-time or date lines; without a height the
// plate chooses one from the winter-solstice noon shadow, which needs that sun to rise.
std::string read_nodus(const reading& r, plate_options& o) {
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
  // Over a style along the face the nodus is the style's point over the dial's centre, and
  // its height the style's.
  face_frame face = faces_of(o).front();
  if (root_beyond_plate(face, make_dial_style(face, o.latitude_deg)) && o.nodus_height_mm > 0) {
    if (o.style_height_mm > 0 && o.style_height_mm != o.nodus_height_mm)
      return "--nodus-height: the nodus here is the style's point over the dial's centre; give "
             "its height once, as --style-height";
    o.style_height_mm = o.nodus_height_mm;
  }
  if (o.nodus_height_mm == 0 && wants) {
    if (!nodus_can_be_chosen(o))
      return std::string("--") + wants + ": at latitude " + number_text(o.latitude_deg) +
             (o.plane == PLANE_HORIZONTAL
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

}  // namespace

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

options_result read_plate_options(const std::vector<option_text>& texts) {
  static const char* const known[] = {"latitude", "longitude",        "zone",   "meridian", "dst",
                                      "lines",    "numerals",         "shape",  "size",     "paper",
                                      "grid",     "gnomon-thickness", "output", "dpi",
                                      "year",     "eot-table",        "eot-graph", "nodus-height",
                                      "date-lines", "mean-time", "tilt",    "facing",
                                      "plane",    "style-height", "place",  "tz"};
  reading r;
  options_result result;
  for (const auto& [name, text] : texts) {
    bool is_known = false;
    for (const char* k : known) is_known = is_known || name == k;
    if (!is_known) return {result.options, "--" + name + ": no such option"};
    r.texts[name] = text;
  }
  plate_options& o = result.options;
  std::string error;
  if (given(r, "output")) {
    o.output_path = text_of(r, "output");
    error = read_format(o.output_path, o.format);
  }
  // The year before the time: a zone's offset and summer time are the year's.
  for (auto step : {read_place, read_site, read_year, read_time, warn_far_from_meridian,
                    read_plane, read_drawing, read_sizes, read_nodus})
    if (error.empty()) error = step(r, o);
  result.error = error;
  return result;
}

}  // namespace plate
