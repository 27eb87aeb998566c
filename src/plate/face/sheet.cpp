// The sheet around the face: the notes for the maker and the equation-of-time table below
// the plate, then the gnomon's template with its instructions and, with --eot-graph, the
// graph; and how the PDF's pages share them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "plate/dial/shadows.h"
#include "plate/face/layout.h"
#include "plate/face/plate_sun.h"
#include "plate/face/plate_sun_lines.h"
#include "plate/face/text_metrics.h"
#include "plate/sky/zones.h"
#include "plate/dial/angles.h"

namespace plate {

namespace {

double width_of(const std::string& text, double size_mm) {
  text_extent e = text_extent_of(text);
  return (std::max(e.advance, e.ink_right) - std::min(0.0, e.ink_left)) * size_mm;
}

double widest(const std::vector<std::string>& lines, double size_mm) {
  double w = 0;
  for (const std::string& line : lines) w = std::max(w, width_of(line, size_mm));
  return w;
}

shape in_block(shape s, sheet_block block) {
  s.block = block;
  return s;
}

// The line the gnomon stands on: the substyle, drawn dashed, or the noon line where the
// two are one (a wall facing due south, a polar dial).
std::string gnomon_line(const plate_data& d) {
  return d.has_substyle || !d.has_meridian ? "substyle" : "noon line";
}

// The plane as dialists give it, for any face but a horizontal one.
void plane_note_lines(const face_layout& l, std::vector<std::string>& lines) {
  const plane_data& p = l.scene.plane;
  lines.push_back(std::string(plane_name(p.plane)) + format(" face, tilted %.2f\u00b0", p.tilt_deg) +
                  " facing " + bearing_text(p.facing_deg));
  lines.push_back(format("declination %.2f\u00b0 ", std::fabs(p.declination_deg)) +
                  (p.declination_deg < 0 ? "E" : "W") +
                  format(", inclination %.2f\u00b0", p.inclination_deg));
  if (l.style.parallel) {
    lines.push_back(format("style along the face, %.1f mm above it", l.support_height_mm));
  } else {
    if (p.style_height_deg > 90 - 1e-6)
      lines.push_back("style square to the face, through its centre");
    else
      lines.push_back(format("style height %.2f\u00b0", p.style_height_deg) +
                      format(", substyle %.2f\u00b0 ", std::fabs(p.substyle_angle_deg)) +
                      (p.substyle_angle_deg < 0 ? "left" : "right") + " of the vertical");
    if (l.beyond)
      lines.push_back(format("style %.1f mm over the dial's centre, root off the plate",
                             l.support_height_mm));
  }
  lines.push_back(format("difference in longitude %.2f\u00b0 ", std::fabs(p.substyle_longitude_deg)) +
                  (p.substyle_longitude_deg < 0 ? "E" : "W"));
}

// "+1 h", "+30 min": how far summer time runs ahead.
std::string summer_offset_text(double hours) {
  double minutes = std::round(60 * hours);
  return std::fmod(minutes, 60) == 0 ? format("+%g h", minutes / 60) : format("+%g min", minutes);
}

// The year's summer time as the zone keeps it: "summer time 29 Mar to 25 Oct (+1 h)",
// "summer time until 5 Apr and from 4 Oct (+1 h)".
std::string summer_note(const std::vector<summer_period>& summer) {
  std::string text = "summer time";
  bool one_offset = true;
  for (const summer_period& p : summer) one_offset = one_offset && p.offset_hours == summer[0].offset_hours;
  for (std::size_t i = 0; i < summer.size(); ++i) {
    const summer_period& p = summer[i];
    text += i == 0 ? " " : " and ";
    if (p.begins_before_year && p.ends_after_year)
      text += "all year";
    else if (p.begins_before_year)
      text += "until " + day_month_text(p.to);
    else if (p.ends_after_year)
      text += "from " + day_month_text(p.from);
    else
      text += day_month_text(p.from) + " to " + day_month_text(p.to);
    if (!one_offset) text += " (" + summer_offset_text(p.offset_hours) + ")";
  }
  return one_offset ? text + " (" + summer_offset_text(summer[0].offset_hours) + ")" : text;
}

// "2026-06-21 15:00", with its seconds when it has some.
std::string clock_time_text(calendar_date date, int seconds_of_day) {
  char text[32];
  int h = seconds_of_day / 3600, m = seconds_of_day / 60 % 60, s = seconds_of_day % 60;
  if (s == 0)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day, h, m);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                  date.day, h, m, s);
  return text;
}

// --at: the instant as given and in UTC, the sun's height and bearing then, and why no
// shadow is drawn when none is.
void shadow_note_lines(const face_layout& l, std::vector<std::string>& lines) {
  const shadow_data& sh = l.scene.shadow;
  if (!sh.given) return;
  const plate_instant& at = l.o.at;
  std::string utc = clock_time_text(at.utc_date, at.utc_seconds) + " UTC";
  bool same_day = at.utc_date.year == at.local_date.year && at.utc_date.month == at.local_date.month &&
                  at.utc_date.day == at.local_date.day;
  if (same_day) utc = utc.substr(11);  // its time alone
  std::string when = at.zulu ? clock_time_text(at.utc_date, at.utc_seconds) + " UTC"
                             : clock_time_text(at.local_date, at.local_seconds) + " (" +
                                   utc_offset_text(at.offset_minutes) + ", " + utc + ")";
  lines.push_back("shadow at " + when + format(": sun %.1f\u00b0 high", sh.sun.altitude_deg) +
                  format(", azimuth %.1f\u00b0", sh.sun.azimuth_deg));
  if (!sh.above_horizon)
    lines.push_back("the sun is below the horizon: no shadow");
  else if (!sh.lit)
    lines.push_back("the sun is behind the face: no shadow");
}

// The notes with an arrow up the sheet beside them, the word at its head (none without a
// word), top-left at corner; returns their width and height.
point add_notes(face_layout& l, point corner, const std::vector<std::string>& lines,
                const std::string& arrow) {
  double size = l.note_mm, leading = 1.45 * size, arrow_w = arrow.empty() ? -0.5 * size : 2.2 * size;
  double text_x = corner.x + arrow_w + 0.5 * size;
  for (std::size_t i = 0; i < lines.size(); ++i)
    draw(l, "notes",
         in_block(text_shape(lines[i], {text_x, corner.y + leading * (i + 1)}, size, ALIGN_LEFT),
                  BLOCK_NOTES));
  double height = leading * lines.size() + 0.6 * size;
  if (arrow.empty()) return {widest(lines, size), height};
  // A compass letter larger than a word.
  double ax = corner.x + arrow_w / 2, letter = 1.3 * size;
  double letter_base = corner.y + 0.3 * size + 0.73 * letter;
  double tip = letter_base + 0.6 * size, tail = std::max(tip + 3 * size, corner.y + height);
  draw(l, "notes",
       in_block(text_shape(arrow, {ax, letter_base}, arrow.size() == 1 ? letter : size, ALIGN_CENTER),
                BLOCK_NOTES));
  draw(l, "notes", in_block(line_shape({ax, tail}, {ax, tip}, 0.35), BLOCK_NOTES));
  draw(l, "notes",
       in_block(polyline_shape({{ax - 0.45 * size, tip + size}, {ax, tip}, {ax + 0.45 * size, tip + size}},
                               false, 0.35),
                BLOCK_NOTES));
  return {arrow_w + 0.5 * size + widest(lines, size), std::max(height, tail - corner.y)};
}

// A bar of length_mm with end ticks, its caption above it, top-left at corner; returns its
// width and height.
point add_bar(face_layout& l, point corner, double length_mm, const std::string& caption) {
  double size = l.note_mm;
  draw(l, "notes", in_block(text_shape(caption, {corner.x, corner.y + size}, size, ALIGN_LEFT),
                            BLOCK_NOTES));
  double y = corner.y + 2.6 * size;
  draw(l, "notes", in_block(line_shape({corner.x, y}, {corner.x + length_mm, y}, 0.3), BLOCK_NOTES));
  for (double end : {corner.x, corner.x + length_mm})
    draw(l, "notes", in_block(line_shape({end, y - 1.5}, {end, y + 1.5}, 0.3), BLOCK_NOTES));
  return {std::max(length_mm, width_of(caption, size)), y + 1.5 - corner.y};
}

// How the gnomon goes on: the trade's words for each kind of style.
std::vector<std::string> mounting_lines(const face_layout& l) {
  const plate_data& d = *l.data;
  const std::string on = gnomon_line(d) == "substyle" ? "substyle line" : "noon line";
  std::string pole = std::string(l.o.latitude_deg >= 0 ? "north" : "south");
  if (l.plane->name == PLANE_HORIZONTAL)
    return {"Cut out the gnomon. Stand it upright on the noon line, the",
            "marked angle at the foot and the style rising toward the",
            pole + " pole (the top of the plate).",
            format("Base %.1f mm, ", d.gnomon_base_mm) + format("height %.1f mm, ", d.gnomon_height_mm) +
                format("style angle %.2f\u00b0.", d.style_angle_deg)};
  if (l.plane->name == PLANE_EQUATORIAL)
    return {"The style is a rod square to the plate through a hole at its",
            "centre, the centre of both faces (the lower drawn as seen",
            "from below), pointing at the celestial poles,",
            format("%.1f mm out from either face.", d.gnomon_height_mm)};
  if (l.style.parallel)
    return {"Cut out the support. Stand it square to the face on the",
            on + "; its top edge is the style, parallel to the",
            format("Earth's axis, %.1f mm above the face.", d.gnomon_height_mm)};
  if (l.beyond)
    return {"Cut out the support. Stand it square to the face on the",
            on + ", the lower end toward the root; its top edge",
            format("is the style, %.1f mm above the face at that end, ", d.gnomon_near_height_mm) +
                format("%.1f mm at the other.", d.gnomon_height_mm)};
  return {"Cut out the gnomon. Stand it square to the face on the",
          on + ", the marked angle at the root: the style then",
          "lies parallel to the Earth's axis.",
          format("Base %.1f mm, ", d.gnomon_base_mm) + format("height %.1f mm, ", d.gnomon_height_mm) +
              format("style height %.2f\u00b0.", d.style_angle_deg)};
}

std::vector<std::string> template_note_lines(const face_layout& l) {
  const plate_data& d = *l.data;
  std::vector<std::string> lines = mounting_lines(l);
  if (d.gnomon_shortened)
    lines.push_back(
        format("The base is shortened to keep the gnomon %.0f mm high.", d.gnomon_height_mm));
  if (l.o.gnomon_thickness_mm > 0)
    lines.push_back(
        format("Cut it %.1f mm thick: it covers the marked strip.", l.o.gnomon_thickness_mm));
  if (d.nodus_height_mm > 0 && l.plane->name == PLANE_EQUATORIAL) {
    lines.push_back(format("The nodus: a bead on the rod %.1f mm out from either face.",
                           d.nodus_height_mm));
  } else if (d.nodus_height_mm > 0) {
    lines.push_back("The nodus: a notch or a bead on the style,");
    lines.push_back(format("%.1f mm high, ", d.nodus_height_mm) +
                    format("%.1f mm along the base from the ", nodus_along_template(l)) +
                    (l.plane->name == PLANE_HORIZONTAL ? "foot."
                     : l.beyond                    ? "support's start."
                                                   : "root."));
  }
  lines.push_back("Printed at true scale, the bar below is 50 mm long:");
  return lines;
}

// The arc that marks the style angle at the foot.
double arc_radius_mm(const face_layout& l) {
  return std::min({0.6 * l.data->gnomon_base_mm, 12.0, 4 * l.note_mm});
}

// A template's label beside p in the direction angle_deg (counterclockwise from the
// base, as the style rises), its ink centred across that direction.
shape label_toward(const std::string& text, point p, double angle_deg, double size_mm) {
  double t = radians(angle_deg);
  text_extent e = text_extent_of(text);
  double lift = (e.ink_top + e.ink_bottom) / 2 * size_mm;
  text_align align = std::cos(t) > 0.2 ? ALIGN_LEFT : std::cos(t) < -0.2 ? ALIGN_RIGHT : ALIGN_CENTER;
  return in_block(text_shape(text, {p.x, p.y - lift}, size_mm, align), BLOCK_TEMPLATE);
}

// The style angle's value near the foot corner a: on the bisector beyond the arc when the
// triangle has room there, else outside it, above the style or left of it.
void add_angle_value(face_layout& l, point a, double arc_mm) {
  const plate_data& d = *l.data;
  std::string text = format("%.2f\u00b0", d.style_angle_deg);
  std::vector<shape> tries;
  double phi = d.style_angle_deg;
  for (double angle : {phi / 2, phi / 3, 2 * phi / 3, phi + 12, phi + 30, 120.0, 150.0})
    for (double distance : {arc_mm + 1.5, arc_mm + 4, arc_mm + 9, arc_mm + 15}) {
      double t = radians(angle);
      tries.push_back(label_toward(text, {a.x + distance * std::cos(t), a.y - distance * std::sin(t)},
                                   angle, l.note_mm));
    }
  if (!place_first_free(l, "gnomon-template", tries)) l.left_off.push_back(text);
}

// The name of the gnomon's corner that stands at the root (or the support's start).
std::string start_word(const face_layout& l) {
  if (l.plane->name == PLANE_HORIZONTAL) return "foot";
  return l.data->gnomon_near_height_mm > 0 ? "start" : "root";
}

std::string base_caption(const face_layout& l) {
  if (l.plane->name == PLANE_HORIZONTAL) return "base: on the noon line, from the foot";
  return "base: on the " + gnomon_line(*l.data) + ", from the " + start_word(l);
}

// The gnomon at true scale, its base along the substyle with its corner at a (the root,
// or the support's start), the style along its top; its angle marked at a root. Returns
// the lowest y its captions reach.
double add_triangle(face_layout& l, point a) {
  const plate_data& d = *l.data;
  double size = l.note_mm;
  point b{a.x + d.gnomon_base_mm, a.y}, c{b.x, a.y - d.gnomon_height_mm};
  point e{a.x, a.y - d.gnomon_near_height_mm};  // the support's near top corner
  auto put = [&](shape s) { draw(l, "gnomon-template", in_block(std::move(s), BLOCK_TEMPLATE)); };
  if (d.gnomon_near_height_mm > 0)
    put(polyline_shape({a, b, c, e}, true, 0.4));
  else
    put(polyline_shape({a, b, c}, true, 0.4));
  if (d.gnomon_near_height_mm == 0) {
    double r = arc_radius_mm(l);
    std::vector<point> arc;
    for (int i = 0; i <= 24; ++i) {
      double angle = radians(d.style_angle_deg) * i / 24;
      arc.push_back({a.x + r * std::cos(angle), a.y - r * std::sin(angle)});
    }
    put(polyline_shape(arc, false, 0.25));
  }
  // The right angle's mark, inside the gnomon however narrow or low it is.
  double corner = std::min({3.0, d.gnomon_height_mm / 3, d.gnomon_base_mm / 3});
  put(polyline_shape({{b.x - corner, b.y}, {b.x - corner, b.y - corner}, {b.x, b.y - corner}},
                     false, 0.2));
  add_nodus_to_template(l, a);
  put(text_shape(start_word(l), {a.x - 1.5, a.y + 0.36 * size}, size, ALIGN_RIGHT));
  put(text_shape(base_caption(l), {a.x, a.y + 1.4 * size}, size, ALIGN_LEFT));
  return a.y + 1.4 * size + 0.3 * size;
}

// An equatorial dial's rod at true scale, upright at x from top: the plate across its
// middle, its nodus marked either side. Returns the lowest y it reaches.
double add_rod(face_layout& l, double x, double top) {
  const plate_data& d = *l.data;
  double size = l.note_mm, half = d.gnomon_height_mm;
  point middle{x, top + half};
  auto put = [&](shape s) { draw(l, "gnomon-template", in_block(std::move(s), BLOCK_TEMPLATE)); };
  put(line_shape({x, top}, {x, top + 2 * half}, 0.6));
  put(line_shape({x - 6, middle.y}, {x + 6, middle.y}, 0.4));
  put(text_shape("plate", {x + 7.5, middle.y + 0.36 * size}, size, ALIGN_LEFT));
  if (d.nodus_height_mm > 0)
    for (double side : {-1.0, 1.0}) {
      point nodus{x, middle.y + side * d.nodus_height_mm};
      put(circle_shape(nodus, 1.0, 0.3));
      put(text_shape("nodus", {x + 2.5, nodus.y + 0.36 * size}, size, ALIGN_LEFT));
    }
  return top + 2 * half + 0.5 * size;
}

// The instructions and the 50 mm bar with its top-left at (x, y); returns the bar's
// lowest y.
double add_instructions(face_layout& l, double x, double y) {
  double size = l.note_mm;
  for (const std::string& line : template_note_lines(l))
    draw(l, "notes", in_block(text_shape(line, {x, y += 1.45 * size}, size, ALIGN_LEFT), BLOCK_TEMPLATE));
  y += 1.2 * size;
  draw(l, "notes", in_block(line_shape({x, y}, {x + 50, y}, 0.3), BLOCK_TEMPLATE));
  for (double end : {x, x + 50})
    draw(l, "notes", in_block(line_shape({end, y - 1.5}, {end, y + 1.5}, 0.3), BLOCK_TEMPLATE));
  return y + 1.5;
}

}  // namespace

// "180.0° (S)", "200.0° (S20W)": a bearing and, as a dialist reads it, its quadrant.
std::string bearing_text(double bearing_deg) {
  static const char* const points[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  double nearest = std::round(bearing_deg / 45);
  if (std::fabs(bearing_deg - 45 * nearest) < 1e-9)
    return format("%.1f\u00b0 (", bearing_deg) + points[static_cast<int>(nearest) % 8] + ")";
  // As a quadrant bearing: from north or south, toward east or west.
  bool north = bearing_deg < 90 || bearing_deg > 270;
  double from = north ? (bearing_deg > 270 ? 360 - bearing_deg : bearing_deg)
                      : std::fabs(bearing_deg - 180);
  bool east = bearing_deg > 0 && bearing_deg < 180;
  return format("%.1f\u00b0 (", bearing_deg) + (north ? "N" : "S") + format("%g", from) +
         (east ? "E" : "W") + ")";
}

// The site and its legal time: the place, the coordinates, the zone, which numbers are
// which and, from the zone, the year's summer time.
std::vector<std::string> site_note_lines(const plate_options& o) {
  std::vector<std::string> lines;
  if (!o.place_name.empty()) lines.push_back(o.place_name + ", " + o.place_country);
  lines.push_back(degrees_text(o.latitude_deg, 'N', 'S') + "   " +
                  degrees_text(o.longitude_deg, 'E', 'W'));
  lines.push_back((o.tz_name.empty() ? "" : o.tz_name + ": ") + utc_text(o.utc_offset_hours) +
                  ", meridian " + degrees_text(o.meridian_deg, 'E', 'W') +
                  (o.meridian_automatic ? " (nearest hour)" : ""));
  if (o.dst == DST_SUMMER)
    lines.push_back("numbers: summer time, " + utc_text(o.utc_offset_hours + o.summer_offset_hours));
  if (o.dst == DST_BOTH) {
    lines.push_back("outer numbers: standard time");
    lines.push_back("inner numbers: summer time");
    if (!o.summer.empty()) lines.push_back(summer_note(o.summer));
  }
  return lines;
}

std::vector<std::string> note_lines(const face_layout& l) {
  const plate_options& o = l.o;
  const plate_data& d = l.scene.data;
  bool horizontal = l.plane->name == PLANE_HORIZONTAL;
  std::vector<std::string> lines = site_note_lines(o);
  shadow_note_lines(l, lines);
  if (horizontal) {
    lines.push_back(format("style angle %.2f\u00b0", std::fabs(o.latitude_deg)));
    lines.push_back("heavy line from the foot: the meridian (local noon)");
  } else {
    plane_note_lines(l, lines);
    // Of what the faces draw: a west wall has no noon line, a south wall's substyle may be
    // the noon line itself.
    bool noon = d.has_meridian || (l.scene.has_lower_face && l.scene.lower.has_meridian);
    if (noon) lines.push_back("heavy line: local noon");
    if (d.has_substyle) lines.push_back("dashed line: the substyle, the gnomon's foot line");
  }
  if (d.nodus_height_mm > 0) {
    bool on = d.nodus_height_mm <= d.nodus_largest_mm;
    const char* kept = horizontal ? " (winter solstice on the plate)" : " (solstices on the plate)";
    const char* lost = horizontal ? " (winter solstice off the plate)" : " (solstices off the plate)";
    lines.push_back(format("nodus %.1f mm high", d.nodus_height_mm) +
                    (!o.nodus_automatic || l.beyond ? "" : on ? kept : lost));
    if (d.nodus_foot_marked)
      lines.push_back(horizontal ? "nodus foot: the ringed cross on the meridian"
                                 : "nodus foot: the ringed cross");
  }
  add_sun_line_notes(l, lines);
  if (o.mean_time) {
    bool split = false;
    for (const hour_line& line : d.lines)
      for (bool summer : line.run_in_summer) split = split || summer;
    lines.push_back(split ? "figures of eight: clock time; the dashed halves in summer"
                          : "figures of eight: clock time");
    if (split) lines.push_back("time, read on the inner numbers");
  }
  if (horizontal) {
    lines.push_back(o.latitude_deg >= 0 ? "noon line to true north," : "noon line to true south,");
    lines.push_back(o.gnomon_thickness_mm > 0 ? "not magnetic; gnomon on the strip"
                                              : "not magnetic; gnomon on the ring");
  } else {
    lines.push_back("the arrow up the face; the facing true,");
    lines.push_back(l.plane->name == PLANE_EQUATORIAL ? "not magnetic; the style a rod through the centre"
                                                  : "not magnetic; gnomon on the " + gnomon_line(d));
  }
  return lines;
}

std::string arrow_word(const face_layout& l) {
  // On a horizontal face the noon line points north (south in the south); on any other
  // face the arrow points up it.
  return l.plane->name != PLANE_HORIZONTAL ? "up" : l.o.latitude_deg >= 0 ? "N" : "S";
}

void place_notes(face_layout& l, const std::vector<std::string>& lines, const std::string& arrow,
                 double bar_mm, const std::string& bar_caption) {
  double x = l.plate.x0, top = l.block_bottom[BLOCK_LOWER_FACE];
  l.block_top[BLOCK_NOTES] = top - sheet_margin_mm / 2;
  point notes = add_notes(l, {x, top}, lines, arrow);
  if (bar_mm > 0) {
    point bar = add_bar(l, {x, top + notes.y + 0.5 * l.note_mm}, bar_mm, bar_caption);
    notes = {std::max(notes.x, bar.x), notes.y + 0.5 * l.note_mm + bar.y};
  }
  point table = eot_table_size(l);
  double gap = 3 * l.note_mm;
  // The table beside the notes when both fit across the plate's width, else below them.
  bool beside = notes.x + gap + table.x <= l.face_width_mm;
  point corner = beside ? point{x + notes.x + gap, top} : point{x, top + notes.y + l.note_mm};
  add_eot_table(l, corner);
  double bottom = std::max(top + notes.y, corner.y + table.y);
  l.content_width_mm = std::max({l.face_width_mm, notes.x, table.x, beside ? notes.x + gap + table.x : 0});
  l.block_bottom[BLOCK_NOTES] = bottom + sheet_margin_mm / 2;
}

double add_gnomon_template(face_layout& l, point corner, double width_mm, const std::string& title) {
  const plate_data& d = *l.data;
  double size = l.note_mm, x0 = corner.x, top = corner.y + 2 * size;
  draw(l, "gnomon-template",
       in_block(text_shape(title, {x0, top - 0.8 * size}, 1.2 * size, ALIGN_LEFT), BLOCK_TEMPLATE));
  bool rod = l.plane->name == PLANE_EQUATORIAL;
  point a{x0 + 4 * size, top + d.gnomon_height_mm};
  // A long gnomon (a low style carrying a nodus far out) widens the sheet.
  l.content_width_mm = std::max(l.content_width_mm, x0 - l.plate.x0 + 4 * size + d.gnomon_base_mm + size);
  width_mm = std::max(width_mm, 4 * size + d.gnomon_base_mm + size);
  double gnomon_bottom = rod ? add_rod(l, a.x, top) : add_triangle(l, a);
  std::vector<std::string> lines = template_note_lines(l);
  // The instructions beside the gnomon when they fit there, else below it.
  // Clear of the base's caption, which a short gnomon outruns.
  double x = a.x + (rod ? 6 * size
                            : std::max(d.gnomon_base_mm + 4 * size, widest({base_caption(l)}, size) + 2 * size));
  double y = top - 0.45 * size;
  bool beside = x + widest(lines, size) <= x0 + width_mm;
  if (!beside) x = x0, y = gnomon_bottom + 1.5 * size;
  double bottom = std::max(add_instructions(l, x, y), gnomon_bottom);
  // The angle's value last, where nothing fixed of the template stands.
  if (!rod && d.gnomon_near_height_mm == 0) add_angle_value(l, a, arc_radius_mm(l));
  return bottom;
}

void place_template(face_layout& l) {
  double size = l.note_mm, x0 = l.plate.x0;
  double top = l.block_bottom[BLOCK_NOTES] + sheet_margin_mm / 2;
  l.block_top[BLOCK_TEMPLATE] = top - sheet_margin_mm / 2;
  double bottom = add_gnomon_template(l, {x0, top}, l.content_width_mm, "Gnomon template");
  if (l.o.eot_graph) bottom = add_eot_graph(l, {x0, bottom + 3 * size}, l.content_width_mm);
  l.block_bottom[BLOCK_TEMPLATE] = bottom + sheet_margin_mm;
  l.scene.height_mm = bottom + sheet_margin_mm;
  l.scene.width_mm = l.content_width_mm + 2 * sheet_margin_mm;
}

void add_face_caption(face_layout& l, const std::string& text, sheet_block block) {
  draw(l, "notes",
       in_block(text_shape(text, {l.plate.x0, l.plate.y1 + 0.4 * sheet_margin_mm + 0.73 * l.note_mm},
                           l.note_mm, ALIGN_LEFT),
                block));
}

}  // namespace plate
