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
bool on_substyle(const plate_data& d) { return d.has_substyle || !d.has_meridian; }

// "a number with its decimals": the language's separator.
std::string number(const face_layout& l, const char* pattern, double value) {
  return decimal(l.o.language, format(pattern, value));
}

// The plane's name before its figures: "vertical face".
std::string face_name(plate_language lang, plate_plane plane) {
  switch (plane) {
    // TRANSLATORS: the kind of face a dial is on, at the start of the plate's notes
    // ("vertical face, tilted 90.00\u00b0 facing 180.0\u00b0 (S)").
    case PLANE_HORIZONTAL: return tr(lang, "horizontal face");
    case PLANE_VERTICAL: return tr(lang, "vertical face");
    case PLANE_POLAR: return tr(lang, "polar face");
    case PLANE_EQUATORIAL: return tr(lang, "equatorial face");
    case PLANE_RECLINING: return tr(lang, "reclining face");
    default: return tr(lang, "inclining face");
  }
}

// The plane as dialists give it, for any face but a horizontal one.
void plane_note_lines(const face_layout& l, std::vector<std::string>& lines) {
  const plane_data& p = l.scene.plane;
  plate_language lang = l.o.language;
  // TRANSLATORS: %1$s is the face's kind ("vertical face"), %2$s its tilt from the level in
  // degrees ("90.00\u00b0"), %3$s the bearing it faces ("210.0\u00b0 (S30W)").
  lines.push_back(say(lang, "%1$s, tilted %2$s facing %3$s",
                      {face_name(lang, p.plane), format("%.2f\u00b0", p.tilt_deg), bearing_text(lang, p.facing_deg)}));
  // TRANSLATORS: the dialists' declination (in degrees, with E or W) and inclination of the face.
  lines.push_back(say(lang, "declination %1$s %2$s, inclination %3$s",
                      {format("%.2f\u00b0", std::fabs(p.declination_deg)),
                       p.declination_deg < 0 ? tr(lang, "E") : tr(lang, "W"), format("%.2f\u00b0", p.inclination_deg)}));
  if (l.style.parallel) {
    lines.push_back(say(lang, "style along the face, %s mm above it", {format("%.1f", l.support_height_mm)}));
  } else {
    if (p.style_height_deg > 90 - 1e-6)
      lines.push_back(tr(lang, "style square to the face, through its centre"));
    else if (p.substyle_angle_deg < 0)
      // TRANSLATORS: the style's height over the face and the substyle's angle from the
      // vertical line through the root, to its left.
      lines.push_back(say(lang, "style height %1$s, substyle %2$s left of the vertical",
                          {format("%.2f\u00b0", p.style_height_deg), format("%.2f\u00b0", std::fabs(p.substyle_angle_deg))}));
    else
      lines.push_back(say(lang, "style height %1$s, substyle %2$s right of the vertical",
                          {format("%.2f\u00b0", p.style_height_deg), format("%.2f\u00b0", std::fabs(p.substyle_angle_deg))}));
    if (l.beyond)
      lines.push_back(say(lang, "style %s mm over the dial's centre, root off the plate",
                          {format("%.1f", l.support_height_mm)}));
  }
  // TRANSLATORS: the difference in longitude between the substyle and the meridian, E or W.
  lines.push_back(say(lang, "difference in longitude %1$s %2$s",
                      {format("%.2f\u00b0", std::fabs(p.substyle_longitude_deg)),
                       p.substyle_longitude_deg < 0 ? tr(lang, "E") : tr(lang, "W")}));
}

// "+1 h", "+30 min": how far summer time runs ahead.
std::string summer_offset_text(plate_language lang, double hours) {
  double minutes = std::round(60 * hours);
  // TRANSLATORS: how far summer time runs ahead of standard time, in hours or minutes.
  return std::fmod(minutes, 60) == 0 ? say(lang, "+%s h", {format("%g", minutes / 60)})
                                     : say(lang, "+%s min", {format("%g", minutes)});
}

// One period of summer time: "29 Mar to 25 Oct", "until 5 Apr".
std::string summer_period_text(plate_language lang, const summer_period& p) {
  if (p.begins_before_year && p.ends_after_year) return tr(lang, "all year");
  // TRANSLATORS: when summer time runs: %s is a date ("5 Apr").
  if (p.begins_before_year) return say(lang, "until %s", {day_month_words(lang, p.to)});
  if (p.ends_after_year) return say(lang, "from %s", {day_month_words(lang, p.from)});
  // TRANSLATORS: when summer time runs: from the first date to the second.
  return say(lang, "%1$s to %2$s", {day_month_words(lang, p.from), day_month_words(lang, p.to)});
}

// "text (+1 h)".
std::string with_offset(plate_language lang, const std::string& text, double hours) {
  // TRANSLATORS: %1$s is a period of summer time, %2$s how far it runs ahead ("+1 h").
  return say(lang, "%1$s (%2$s)", {text, summer_offset_text(lang, hours)});
}

// The year's summer time as the zone keeps it: "summer time 29 Mar to 25 Oct (+1 h)",
// "summer time until 5 Apr and from 4 Oct (+1 h)".
std::string summer_note(plate_language lang, const std::vector<summer_period>& summer) {
  bool one_offset = true;
  for (const summer_period& p : summer) one_offset = one_offset && p.offset_hours == summer[0].offset_hours;
  std::string periods;
  for (std::size_t i = 0; i < summer.size(); ++i) {
    std::string period = summer_period_text(lang, summer[i]);
    if (!one_offset) period = with_offset(lang, period, summer[i].offset_hours);
    periods = i == 0 ? period : say(lang, "%1$s and %2$s", {periods, period});
  }
  // TRANSLATORS: %s is when summer time runs ("29 Mar to 25 Oct").
  std::string text = say(lang, "summer time %s", {periods});
  return one_offset ? with_offset(lang, text, summer[0].offset_hours) : text;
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
  plate_language lang = l.o.language;
  const plate_instant& at = l.o.at;
  std::string utc = clock_time_text(at.utc_date, at.utc_seconds) + " UTC";
  bool same_day = at.utc_date.year == at.local_date.year && at.utc_date.month == at.local_date.month &&
                  at.utc_date.day == at.local_date.day;
  if (same_day) utc = utc.substr(11);  // its time alone
  std::string when = at.zulu ? clock_time_text(at.utc_date, at.utc_seconds) + " UTC"
                             : clock_time_text(at.local_date, at.local_seconds) + " (" +
                                   utc_offset_text(at.offset_minutes) + ", " + utc + ")";
  // TRANSLATORS: %1$s is the instant of the shadow drawn ("2026-06-21 15:00 (UTC+2:00,
  // 13:00 UTC)"), %2$s the sun's altitude, %3$s its azimuth ("45.0\u00b0").
  lines.push_back(say(lang, "shadow at %1$s: sun %2$s high, azimuth %3$s",
                      {when, format("%.1f\u00b0", sh.sun.altitude_deg), format("%.1f\u00b0", sh.sun.azimuth_deg)}));
  if (!sh.above_horizon)
    lines.push_back(tr(lang, "the sun is below the horizon: no shadow"));
  else if (!sh.lit)
    lines.push_back(tr(lang, "the sun is behind the face: no shadow"));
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

void add_wrapped(std::vector<std::string>& lines, std::string_view paragraph, double width_mm,
                 double size_mm) {
  for (std::string& line : wrapped_lines(paragraph, width_mm, size_mm)) lines.push_back(std::move(line));
}

// How the gnomon goes on: the trade's words for each kind of style, a paragraph with its
// line breaks.
std::string mounting_text(const face_layout& l) {
  const plate_data& d = *l.data;
  plate_language lang = l.o.language;
  bool substyle = on_substyle(d);
  if (l.plane->name == PLANE_HORIZONTAL) {
    // TRANSLATORS: the gnomon's template's instructions: each \n ends a line on the plate;
    // keep the lines about as long as these. The style is the gnomon's edge that casts the
    // shadow; the noon line is the meridian line of the dial.
    std::string text = l.o.latitude_deg >= 0
                           ? tr(lang, "Cut out the gnomon. Stand it upright on the noon line, the\n"
                                      "marked angle at the foot and the style rising toward the\n"
                                      "north pole (the top of the plate).")
                           : tr(lang, "Cut out the gnomon. Stand it upright on the noon line, the\n"
                                      "marked angle at the foot and the style rising toward the\n"
                                      "south pole (the top of the plate).");
    // TRANSLATORS: the gnomon's base and height in millimetres, the style's angle ("51.50\u00b0").
    return text + "\n" + say(lang, "Base %1$s mm, height %2$s mm, style angle %3$s.",
                             {format("%.1f", d.gnomon_base_mm), format("%.1f", d.gnomon_height_mm),
                              format("%.2f\u00b0", d.style_angle_deg)});
  }
  if (l.plane->name == PLANE_EQUATORIAL)
    // TRANSLATORS: each \n ends a line on the plate; %s is a length in millimetres.
    return say(lang,
               "The style is a rod square to the plate through a hole at its\n"
               "centre, the centre of both faces (the lower drawn as seen\n"
               "from below), pointing at the celestial poles,\n"
               "%s mm out from either face.",
               {format("%.1f", d.gnomon_height_mm)});
  if (l.style.parallel)
    // TRANSLATORS: each \n ends a line on the plate; %s is a height in millimetres. The
    // support is the plate that carries a style parallel to the face.
    return substyle ? say(lang,
                          "Cut out the support. Stand it square to the face on the\n"
                          "substyle line; its top edge is the style, parallel to the\n"
                          "Earth's axis, %s mm above the face.",
                          {format("%.1f", d.gnomon_height_mm)})
                    : say(lang,
                          "Cut out the support. Stand it square to the face on the\n"
                          "noon line; its top edge is the style, parallel to the\n"
                          "Earth's axis, %s mm above the face.",
                          {format("%.1f", d.gnomon_height_mm)});
  if (l.beyond) {
    std::string near = format("%.1f", d.gnomon_near_height_mm), far = format("%.1f", d.gnomon_height_mm);
    // TRANSLATORS: each \n ends a line on the plate; %1$s and %2$s are heights in
    // millimetres. The root is where the style meets the face's plane, off the plate here.
    return substyle ? say(lang,
                          "Cut out the support. Stand it square to the face on the\n"
                          "substyle line, the lower end toward the root; its top edge\n"
                          "is the style, %1$s mm above the face at that end, %2$s mm at the other.",
                          {near, far})
                    : say(lang,
                          "Cut out the support. Stand it square to the face on the\n"
                          "noon line, the lower end toward the root; its top edge\n"
                          "is the style, %1$s mm above the face at that end, %2$s mm at the other.",
                          {near, far});
  }
  // TRANSLATORS: each \n ends a line on the plate. The root is where the style meets the
  // face; the marked angle is the style's height, marked on the template.
  std::string text = substyle ? tr(lang, "Cut out the gnomon. Stand it square to the face on the\n"
                                         "substyle line, the marked angle at the root: the style then\n"
                                         "lies parallel to the Earth's axis.")
                              : tr(lang, "Cut out the gnomon. Stand it square to the face on the\n"
                                         "noon line, the marked angle at the root: the style then\n"
                                         "lies parallel to the Earth's axis.");
  // TRANSLATORS: the gnomon's base and height in millimetres, the style's height ("34.05\u00b0").
  return text + "\n" + say(lang, "Base %1$s mm, height %2$s mm, style height %3$s.",
                           {format("%.1f", d.gnomon_base_mm), format("%.1f", d.gnomon_height_mm),
                            format("%.2f\u00b0", d.style_angle_deg)});
}

// Where the nodus stands along the template's base, a line of its own.
std::string nodus_text(const face_layout& l) {
  const plate_data& d = *l.data;
  plate_language lang = l.o.language;
  std::string height = format("%.1f", d.nodus_height_mm), along = format("%.1f", nodus_along_template(l));
  if (l.plane->name == PLANE_EQUATORIAL)
    // TRANSLATORS: %s is a length in millimetres.
    return say(lang, "The nodus: a bead on the rod %s mm out from either face.", {height});
  // TRANSLATORS: each \n ends a line on the plate; %1$s is the nodus's height, %2$s its
  // distance along the gnomon's base from its corner, in millimetres.
  if (l.plane->name == PLANE_HORIZONTAL)
    return say(lang, "The nodus: a notch or a bead on the style,\n%1$s mm high, %2$s mm along the base from the foot.",
               {height, along});
  if (l.beyond)
    return say(lang,
               "The nodus: a notch or a bead on the style,\n%1$s mm high, %2$s mm along the base from the "
               "support's start.",
               {height, along});
  return say(lang, "The nodus: a notch or a bead on the style,\n%1$s mm high, %2$s mm along the base from the root.",
             {height, along});
}

// The template's instructions, none wider than width_mm.
std::vector<std::string> template_note_lines(const face_layout& l, double width_mm) {
  const plate_data& d = *l.data;
  plate_language lang = l.o.language;
  double size = l.note_mm;
  std::vector<std::string> lines;
  add_wrapped(lines, mounting_text(l), width_mm, size);
  if (d.gnomon_shortened)
    // TRANSLATORS: %s is a height in millimetres.
    add_wrapped(lines, say(lang, "The base is shortened to keep the gnomon %s mm high.",
                           {format("%.0f", d.gnomon_height_mm)}), width_mm, size);
  if (l.o.gnomon_thickness_mm > 0)
    // TRANSLATORS: %s is the gnomon's thickness in millimetres; the strip is drawn on the face.
    add_wrapped(lines, say(lang, "Cut it %s mm thick: it covers the marked strip.",
                           {format("%.1f", l.o.gnomon_thickness_mm)}), width_mm, size);
  if (d.nodus_height_mm > 0) add_wrapped(lines, nodus_text(l), width_mm, size);
  add_wrapped(lines, tr(lang, "Printed at true scale, the bar below is 50 mm long:"), width_mm, size);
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
  std::string text = number(l, "%.2f\u00b0", d.style_angle_deg);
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
  plate_language lang = l.o.language;
  // TRANSLATORS: the names of the gnomon's corners on its template: the foot of a
  // horizontal dial's gnomon, the start of a support (its lower end), the root of a style.
  if (l.plane->name == PLANE_HORIZONTAL) return tr(lang, "foot");
  return l.data->gnomon_near_height_mm > 0 ? tr(lang, "start") : tr(lang, "root");
}

std::string base_caption(const face_layout& l) {
  plate_language lang = l.o.language;
  // TRANSLATORS: the caption under the gnomon's base on its template: where it stands on
  // the face, measured from which corner (the foot, the root, the support's start).
  if (l.plane->name == PLANE_HORIZONTAL) return tr(lang, "base: on the noon line, from the foot");
  bool start = l.data->gnomon_near_height_mm > 0;
  if (on_substyle(*l.data))
    return start ? tr(lang, "base: on the substyle, from the start") : tr(lang, "base: on the substyle, from the root");
  return start ? tr(lang, "base: on the noon line, from the start") : tr(lang, "base: on the noon line, from the root");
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
  // TRANSLATORS: on the equatorial dial's rod drawn at true scale, where the plate crosses it.
  put(text_shape(tr(l.o.language, "plate"), {x + 7.5, middle.y + 0.36 * size}, size, ALIGN_LEFT));
  if (d.nodus_height_mm > 0)
    for (double side : {-1.0, 1.0}) {
      point nodus{x, middle.y + side * d.nodus_height_mm};
      put(circle_shape(nodus, 1.0, 0.3));
      // TRANSLATORS: the nodus's mark on the gnomon's template.
      put(text_shape(tr(l.o.language, "nodus"), {x + 2.5, nodus.y + 0.36 * size}, size, ALIGN_LEFT));
    }
  return top + 2 * half + 0.5 * size;
}

// The instructions and the 50 mm bar with its top-left at (x, y); returns the bar's
// lowest y.
double add_instructions(face_layout& l, double x, double y, const std::vector<std::string>& lines) {
  double size = l.note_mm;
  for (const std::string& line : lines)
    draw(l, "notes", in_block(text_shape(line, {x, y += 1.45 * size}, size, ALIGN_LEFT), BLOCK_TEMPLATE));
  y += 1.2 * size;
  draw(l, "notes", in_block(line_shape({x, y}, {x + 50, y}, 0.3), BLOCK_TEMPLATE));
  for (double end : {x, x + 50})
    draw(l, "notes", in_block(line_shape({end, y - 1.5}, {end, y + 1.5}, 0.3), BLOCK_TEMPLATE));
  return y + 1.5;
}

// The nodus's height, and whether the solstices' shadows stay on the plate when the plate
// chose it.
std::string nodus_note(const face_layout& l) {
  const plate_data& d = l.scene.data;
  plate_language lang = l.o.language;
  bool horizontal = l.plane->name == PLANE_HORIZONTAL;
  std::string height = format("%.1f", d.nodus_height_mm);
  // TRANSLATORS: the nodus's height over the face in millimetres; in brackets, whether the
  // shadow of the winter solstice (or of both solstices) falls on the plate.
  if (!l.o.nodus_automatic || l.beyond) return say(lang, "nodus %s mm high", {height});
  bool on = d.nodus_height_mm <= d.nodus_largest_mm;
  if (horizontal)
    return on ? say(lang, "nodus %s mm high (winter solstice on the plate)", {height})
              : say(lang, "nodus %s mm high (winter solstice off the plate)", {height});
  return on ? say(lang, "nodus %s mm high (solstices on the plate)", {height})
            : say(lang, "nodus %s mm high (solstices off the plate)", {height});
}

}  // namespace

std::vector<std::string> wrapped_lines(std::string_view paragraph, double width_mm, double size_mm) {
  std::vector<std::string> lines;
  for (std::string line : text_lines(paragraph)) {
    while (width_of(line, size_mm) > width_mm) {
      std::size_t cut = line.rfind(' ');
      while (cut != std::string::npos && cut > 0 && width_of(line.substr(0, cut), size_mm) > width_mm)
        cut = line.rfind(' ', cut - 1);
      if (cut == std::string::npos || cut == 0) break;  // one word wider than the room
      lines.push_back(line.substr(0, cut));
      line.erase(0, cut + 1);
    }
    lines.push_back(line);
  }
  return lines;
}

// "180.0° (S)", "200.0° (S20W)": a bearing and, as a dialist reads it, its quadrant.
std::string bearing_text(plate_language lang, double bearing_deg) {
  const char* const points[] = {tr(lang, "N"),
                                // TRANSLATORS: the points of the compass between the four,
                                // after a bearing ("225.0\u00b0 (SW)"): fr, it, es SO, NO.
                                tr(lang, "NE"), tr(lang, "E"), tr(lang, "SE"), tr(lang, "S"),
                                // TRANSLATORS: south-west after a bearing: fr, it, es SO.
                                tr(lang, "SW"), tr(lang, "W"),
                                // TRANSLATORS: north-west after a bearing: fr, it, es NO.
                                tr(lang, "NW")};
  double nearest = std::round(bearing_deg / 45);
  std::string degrees = decimal(lang, format("%.1f\u00b0 (", bearing_deg));
  if (std::fabs(bearing_deg - 45 * nearest) < 1e-9)
    return degrees + points[static_cast<int>(nearest) % 8] + ")";
  // As a quadrant bearing: from north or south, toward east or west.
  bool north = bearing_deg < 90 || bearing_deg > 270;
  double from = north ? (bearing_deg > 270 ? 360 - bearing_deg : bearing_deg)
                      : std::fabs(bearing_deg - 180);
  bool east = bearing_deg > 0 && bearing_deg < 180;
  return degrees + (north ? tr(lang, "N") : tr(lang, "S")) + decimal(lang, format("%g", from)) +
         (east ? tr(lang, "E") : tr(lang, "W")) + ")";
}

// The site and its legal time: the place, the coordinates, the zone, which numbers are
// which and, from the zone, the year's summer time.
std::vector<std::string> site_note_lines(const plate_options& o) {
  std::vector<std::string> lines;
  plate_language lang = o.language;
  if (!o.place_name.empty())
    lines.push_back(o.place_name_shown.empty() ? o.place_name + ", " + o.place_country
                                               : o.place_name_shown);
  lines.push_back(latitude_text(lang, o.latitude_deg) + "   " + longitude_text(lang, o.longitude_deg));
  std::string zone = o.tz_name.empty() ? "" : o.tz_name + ": ";
  // TRANSLATORS: %1$s is the legal time's offset ("UTC+1:00"), %2$s the longitude of its
  // meridian ("15.00\u00b0 E"); the nearest hour's meridian when none was given.
  lines.push_back(zone + (o.meridian_automatic
                              ? say(lang, "%1$s, meridian %2$s (nearest hour)",
                                    {utc_text(o.utc_offset_hours), longitude_text(lang, o.meridian_deg)})
                              : say(lang, "%1$s, meridian %2$s",
                                    {utc_text(o.utc_offset_hours), longitude_text(lang, o.meridian_deg)})));
  if (o.dst == DST_SUMMER)
    // TRANSLATORS: the hour numbers show summer time, at this offset ("UTC+2:00").
    lines.push_back(say(lang, "numbers: summer time, %s", {utc_text(o.utc_offset_hours + o.summer_offset_hours)}));
  if (o.dst == DST_BOTH) {
    // TRANSLATORS: the two rings of hour numbers.
    lines.push_back(tr(lang, "outer numbers: standard time"));
    lines.push_back(tr(lang, "inner numbers: summer time"));
    if (!o.summer.empty()) lines.push_back(summer_note(lang, o.summer));
  }
  return lines;
}

std::vector<std::string> note_lines(const face_layout& l) {
  const plate_options& o = l.o;
  const plate_data& d = l.scene.data;
  plate_language lang = o.language;
  bool horizontal = l.plane->name == PLANE_HORIZONTAL;
  std::vector<std::string> lines = site_note_lines(o);
  auto add = [&](std::string_view paragraph) {
    for (std::string& line : text_lines(paragraph)) lines.push_back(std::move(line));
  };
  shadow_note_lines(l, lines);
  if (horizontal) {
    // TRANSLATORS: the angle of a horizontal dial's style with the plate ("51.50\u00b0").
    lines.push_back(say(lang, "style angle %s", {format("%.2f\u00b0", std::fabs(o.latitude_deg))}));
    lines.push_back(tr(lang, "heavy line from the foot: the meridian (local noon)"));
  } else {
    plane_note_lines(l, lines);
    // Of what the faces draw: a west wall has no noon line, a south wall's substyle may be
    // the noon line itself.
    bool noon = d.has_meridian || (l.scene.has_lower_face && l.scene.lower.has_meridian);
    if (noon) lines.push_back(tr(lang, "heavy line: local noon"));
    if (d.has_substyle) lines.push_back(tr(lang, "dashed line: the substyle, the gnomon's foot line"));
  }
  if (d.nodus_height_mm > 0) lines.push_back(nodus_note(l));
  if (d.nodus_height_mm > 0 && d.nodus_foot_marked)
    // TRANSLATORS: where the point below the nodus is marked on the face.
    lines.push_back(horizontal ? tr(lang, "nodus foot: the ringed cross on the meridian")
                               : tr(lang, "nodus foot: the ringed cross"));
  add_sun_line_notes(l, lines);
  if (o.mean_time) {
    bool split = false;
    for (const hour_line& line : d.lines)
      for (bool summer : line.run_in_summer) split = split || summer;
    // TRANSLATORS: the figures of eight are the mean-time lines; \n ends a line.
    add(split ? tr(lang, "figures of eight: clock time; the dashed halves in summer\ntime, read on the inner numbers")
              : tr(lang, "figures of eight: clock time"));
  }
  // TRANSLATORS: how to set the dial: each \n ends a line. The facing is the bearing the
  // face looks to, true (from the true north), not magnetic.
  if (horizontal && o.latitude_deg >= 0)
    add(o.gnomon_thickness_mm > 0 ? tr(lang, "noon line to true north,\nnot magnetic; gnomon on the strip")
                                  : tr(lang, "noon line to true north,\nnot magnetic; gnomon on the ring"));
  else if (horizontal)
    add(o.gnomon_thickness_mm > 0 ? tr(lang, "noon line to true south,\nnot magnetic; gnomon on the strip")
                                  : tr(lang, "noon line to true south,\nnot magnetic; gnomon on the ring"));
  else if (l.plane->name == PLANE_EQUATORIAL)
    add(tr(lang, "the arrow up the face; the facing true,\nnot magnetic; the style a rod through the centre"));
  else
    add(on_substyle(d) ? tr(lang, "the arrow up the face; the facing true,\nnot magnetic; gnomon on the substyle")
                       : tr(lang, "the arrow up the face; the facing true,\nnot magnetic; gnomon on the noon line"));
  return lines;
}

std::string arrow_word(const face_layout& l) {
  // On a horizontal face the noon line points north (south in the south); on any other
  // face the arrow points up it.
  plate_language lang = l.o.language;
  // TRANSLATORS: the word at an arrow that points up the face (a wall's top), one short word.
  return l.plane->name != PLANE_HORIZONTAL ? tr(lang, "up") : l.o.latitude_deg >= 0 ? tr(lang, "N") : tr(lang, "S");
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
  // Room at the left for the corner's name, which a language may write longer.
  double left = rod ? 4 * size : std::max(4 * size, width_of(start_word(l), size) + 1.5 + 0.5 * size);
  point a{x0 + left, top + d.gnomon_height_mm};
  // A long gnomon (a low style carrying a nodus far out) widens the sheet.
  l.content_width_mm = std::max(l.content_width_mm, x0 - l.plate.x0 + left + d.gnomon_base_mm + size);
  width_mm = std::max(width_mm, left + d.gnomon_base_mm + size);
  double gnomon_bottom = rod ? add_rod(l, a.x, top) : add_triangle(l, a);
  std::vector<std::string> lines = template_note_lines(l, HUGE_VAL);
  // The instructions beside the gnomon when they fit there, else below it, broken to its
  // width where a line is wider.
  // Clear of the base's caption, which a short gnomon outruns, and of the rod's nodus.
  double x = a.x + (rod ? std::max(6 * size, 2.5 + width_of(tr(l.o.language, "nodus"), size) + 0.5 * size)
                        : std::max(d.gnomon_base_mm + 4 * size, widest({base_caption(l)}, size) + 2 * size));
  double y = top - 0.45 * size;
  bool beside = x + widest(lines, size) <= x0 + width_mm;
  if (!beside) x = x0, y = gnomon_bottom + 1.5 * size, lines = template_note_lines(l, width_mm);
  double bottom = std::max(add_instructions(l, x, y, lines), gnomon_bottom);
  // The angle's value last, where nothing fixed of the template stands.
  if (!rod && d.gnomon_near_height_mm == 0) add_angle_value(l, a, arc_radius_mm(l));
  return bottom;
}

void place_template(face_layout& l) {
  double size = l.note_mm, x0 = l.plate.x0;
  double top = l.block_bottom[BLOCK_NOTES] + sheet_margin_mm / 2;
  l.block_top[BLOCK_TEMPLATE] = top - sheet_margin_mm / 2;
  // TRANSLATORS: the title over the gnomon drawn at true scale, to cut out.
  double bottom = add_gnomon_template(l, {x0, top}, l.content_width_mm, tr(l.o.language, "Gnomon template"));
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
