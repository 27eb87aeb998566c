#include "plate/face/plate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "plate/dial/geometry.h"
#include "plate/dial/shadows.h"
#include "plate/face/layout.h"
#include "plate/face/plate_sun.h"
#include "plate/face/plate_sun_lines.h"
#include "plate/face/text_metrics.h"
#include "plate/dial/angles.h"

namespace plate {

namespace {

// The parts of a grid line that keep clear of every text's box: the grid is a help for
// transferring the lines, and gives way to what is written.
std::vector<point> grid_pieces(const face_layout& l, point a, point b) {
  std::vector<std::pair<double, double>> gaps;
  double length = std::hypot(b.x - a.x, b.y - a.y);
  for (const sheet_box& t : l.index.boxes) {
    sheet_box k{t.x0 - text_pad_mm, t.y0 - text_pad_mm, t.x1 + text_pad_mm, t.y1 + text_pad_mm};
    if (!segment_meets_box(a, b, k)) continue;
    bool vertical = a.x == b.x;
    double lo = vertical ? (k.y0 - a.y) : (k.x0 - a.x), hi = vertical ? (k.y1 - a.y) : (k.x1 - a.x);
    gaps.push_back({lo / length, hi / length});
  }
  std::sort(gaps.begin(), gaps.end());
  std::vector<point> pieces;
  auto at = [&](double t) { return point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; };
  double start = 0;
  for (auto [g0, g1] : gaps) {
    if (g0 > start) pieces.insert(pieces.end(), {at(start), at(g0)});
    start = std::max(start, g1);
  }
  if (start < 1) pieces.insert(pieces.end(), {at(start), b});
  return pieces;
}

// The grid runs through the foot, so that a point is found by measuring from it, over the
// dial inside the band.
void draw_grid(face_layout& l) {
  if (l.o.grid_mm <= 0) return;
  layer& grid = layer_named(l.scene, l.layer_group.empty() ? "grid" : l.layer_group.c_str());
  double g = l.o.grid_mm, r = l.o.size_mm / 2 - l.band_mm;
  sheet_box dial{l.plate.x0 + l.band_mm, l.plate.y0 + l.band_mm, l.plate.x1 - l.band_mm,
                 l.plate.y1 - l.band_mm};
  for (int axis = 0; axis < 2; ++axis) {
    double origin = axis == 0 ? l.foot.x : l.foot.y;
    double lo = axis == 0 ? dial.x0 : dial.y0, hi = axis == 0 ? dial.x1 : dial.y1;
    for (double v = origin - std::floor((origin - lo) / g) * g; v <= hi + 1e-9; v += g) {
      double from = axis == 0 ? dial.y0 : dial.x0, to = axis == 0 ? dial.y1 : dial.x1;
      if (l.o.shape == PLATE_CIRCLE) {
        double off = v - (axis == 0 ? l.centre.x : l.centre.y);
        if (std::fabs(off) >= r) continue;
        double half = std::sqrt(r * r - off * off), mid = axis == 0 ? l.centre.y : l.centre.x;
        from = mid - half, to = mid + half;
      }
      point a = axis == 0 ? point{v, from} : point{from, v};
      point b = axis == 0 ? point{v, to} : point{to, v};
      shape s = line_shape(a, b, 0.1);
      s.points = grid_pieces(l, a, b);
      s.colour = grey(0.55);
      s.block = l.face_block;
      if (!s.points.empty()) grid.shapes.push_back(s);
    }
  }
}

// ---- the sun -----------------------------------------------------------------------

// A nodus above the largest that keeps the winter's shadows on the plate.
std::string nodus_warning(const face_layout& l, double largest_mm) {
  plate_language lang = l.o.language;
  std::string height = format("%g", l.data->nodus_height_mm), largest = format("%g", largest_mm);
  // TRANSLATORS: a warning's start; %s is the nodus's height in millimetres.
  std::string nodus = l.o.nodus_automatic ? say(lang, "a nodus of %s mm, the least of use on this plate", {height})
                      // TRANSLATORS: --nodus-height is the option's name: keep it as it is.
                                          : say(lang, "--nodus-height %s mm", {height});
  if (l.plane->name == PLANE_HORIZONTAL)
    // TRANSLATORS: %1$s is the warning's start above, %2$s a height in millimetres.
    return say(lang, "%1$s: the winter-solstice noon shadow falls off the plate (%2$s mm or less keeps it on)",
               {nodus, largest});
  return say(lang,
             "%1$s: the solstices' shadows fall off the plate at the hours the sun stands squarest to "
             "it (%2$s mm or less keeps them on)",
             {nodus, largest});
}

// The nodus with its date lines and figures of eight, once the root is placed; the
// equation of time of every day for the JSON and the graph.
void add_sun(face_layout& l) {
  plate_data& d = *l.data;
  if (l.data == &l.scene.data && (l.o.daily_equation_of_time || l.o.eot_graph))
    d.equation_of_time = daily_equation_of_time(l.almanac);
  // An equatorial plate's lower face carries the same rod, its nodus as far below.
  d.nodus_height_mm = l.data == &l.scene.lower ? l.scene.data.nodus_height_mm : nodus_height_for(l);
  if (d.nodus_height_mm <= 0) return;
  style_point nodus = nodus_point(l, d.nodus_height_mm);
  d.nodus_foot = to_sheet(l, nodus.foot);
  add_date_lines(l, nodus);
  add_sun_lines(l, nodus);
  if (l.o.mean_time) add_mean_time_points(l, nodus);
  double largest = d.nodus_largest_mm = largest_nodus_on_plate_mm(l);
  bool shadows_drawn = l.o.date_lines != DATE_LINES_NONE || l.o.mean_time;
  // Beyond the polar circles there is no winter-solstice noon shadow to keep.
  if (l.data == &l.scene.data && shadows_drawn && largest > 0 && d.nodus_height_mm > largest)
    l.scene.warnings.push_back(nodus_warning(l, largest));
}

// A point of the style for the data: the nodus, or else the gnomon's tip (over a style
// along the face, its point over the dial's centre).
void note_style_point(face_layout& l) {
  plate_data& d = *l.data;
  style_point p = d.nodus_height_mm > 0 ? nodus_point(l, d.nodus_height_mm)
                  : l.beyond            ? nodus_point(l, l.support_height_mm)
                                        : nodus_point(l, d.gnomon_height_mm);
  d.style_foot = to_sheet(l, p.foot);
  d.style_point_height_mm = p.height_mm;
}

// ---- warnings ----------------------------------------------------------------------

std::string joined(plate_language lang, const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i)
    // TRANSLATORS: the last two of a list of things left off the plate ("11 and 13").
    out = i == 0 ? texts[i] : i + 1 == texts.size() ? say(lang, "%1$s and %2$s", {out, texts[i]})
                                                    : out + ", " + texts[i];
  return out;
}

void add_warnings(face_layout& l) {
  const plate_options& o = l.o;
  plate_language lang = o.language;
  if (o.dial == DIAL_PLANE && std::fabs(o.latitude_deg) < 10)
    l.scene.warnings.push_back(
        say(lang, "latitude %s: below 10 degrees the hour lines crowd together near the noon line",
            {format("%.2f", o.latitude_deg)}));
  if (!l.left_off.empty())
    // TRANSLATORS: %s lists the texts that found no room ("the substyle's name and 11").
    l.scene.warnings.push_back(say(lang, "no room on the plate for %s, left off where the lines crowd",
                                   {joined(lang, l.left_off)}));
  if (o.meridian_automatic)
    // TRANSLATORS: --zone and --meridian are the options' names: keep them. %1$s is a
    // longitude ("15.00\u00b0 E"), %2$s an offset from UTC ("UTC+1:00").
    l.scene.warnings.push_back(
        say(lang, "no --zone or --meridian: using the meridian of the nearest whole hour, %1$s (%2$s)",
            {longitude_text(lang, o.meridian_deg), utc_text(o.utc_offset_hours)}));
}

void name_layers(face_layout& l) {
  bool nodus = l.o.nodus_height_mm > 0 || l.o.nodus_automatic;
  // The shadow under the lines it falls on; the rest in the order they are drawn.
  for (const char* name : {"outline", "grid", "shadow", "hour-lines", "meridian", "substyle",
                           "date-lines", "nodus", "labels", "notes", "equation-of-time",
                           "gnomon-template"}) {
    std::string n = name;
    if (n == "hour-lines") name_sun_line_layers(l);  // under the clock's lines
    if ((n == "grid" && l.o.grid_mm <= 0) || ((n == "date-lines" || n == "nodus") && !nodus) ||
        (n == "substyle" && l.o.plane.name == PLANE_HORIZONTAL) || (n == "shadow" && !l.o.at.given))
      continue;
    layer_named(l.scene, name);
  }
}

}  // namespace

// ---- the face's outline ------------------------------------------------------------

bool inside_plate(const face_layout& l, point p, double inset_mm) {
  if (l.o.shape == PLATE_CIRCLE)
    return std::hypot(p.x - l.centre.x, p.y - l.centre.y) <= l.o.size_mm / 2 - inset_mm;
  return p.x >= l.plate.x0 + inset_mm && p.x <= l.plate.x1 - inset_mm &&
         p.y >= l.plate.y0 + inset_mm && p.y <= l.plate.y1 - inset_mm;
}

bool inside_dial(const face_layout& l, point p, double inset_mm) {
  return inside_plate(l, p, l.band_mm + inset_mm);
}

double distance_to_edge(const face_layout& l, point p, point u, double inset_mm) {
  if (l.o.shape == PLATE_CIRCLE) {
    double r = l.o.size_mm / 2 - inset_mm;
    double dx = p.x - l.centre.x, dy = p.y - l.centre.y;
    double b = dx * u.x + dy * u.y, c = dx * dx + dy * dy - r * r;
    return -b + std::sqrt(std::max(0.0, b * b - c));
  }
  double best = 1e300;
  if (u.x > 0) best = std::min(best, (l.plate.x1 - inset_mm - p.x) / u.x);
  if (u.x < 0) best = std::min(best, (l.plate.x0 + inset_mm - p.x) / u.x);
  if (u.y > 0) best = std::min(best, (l.plate.y1 - inset_mm - p.y) / u.y);
  if (u.y < 0) best = std::min(best, (l.plate.y0 + inset_mm - p.y) / u.y);
  return std::max(0.0, best);
}

bool box_on_plate(const face_layout& l, const sheet_box& b, double inset_mm) {
  for (point corner : {point{b.x0, b.y0}, point{b.x1, b.y0}, point{b.x0, b.y1}, point{b.x1, b.y1}})
    if (!inside_plate(l, corner, inset_mm)) return false;
  return true;
}

bool box_off_dial(const face_layout& l, const sheet_box& b, double pad_mm) {
  return box_outside_inset(l, b, l.band_mm, pad_mm);
}

bool box_outside_inset(const face_layout& l, const sheet_box& b, double inset_mm, double pad_mm) {
  if (l.o.shape == PLATE_CIRCLE) {
    // The box's point nearest the centre lies outside the inset circle.
    double x = std::clamp(l.centre.x, b.x0, b.x1), y = std::clamp(l.centre.y, b.y0, b.y1);
    return std::hypot(x - l.centre.x, y - l.centre.y) >= l.o.size_mm / 2 - inset_mm + pad_mm;
  }
  sheet_box inner{l.plate.x0 + inset_mm, l.plate.y0 + inset_mm, l.plate.x1 - inset_mm,
                  l.plate.y1 - inset_mm};
  return !boxes_overlap(b, inner, pad_mm);
}

point along(point p, point u, double distance_mm) {
  return {p.x + u.x * distance_mm, p.y + u.y * distance_mm};
}

// ---- texts and their boxes ---------------------------------------------------------

sheet_box box_of_text(const shape& text) {
  text_extent e = text_extent_of(text.text);
  double s = text.text_size_mm;
  double shift = text.align == ALIGN_LEFT     ? 0
                 : text.align == ALIGN_CENTER ? e.advance / 2
                                              : e.advance;
  double x0 = (e.ink_left - shift) * s, x1 = (e.ink_right - shift) * s;
  double y0 = e.ink_top * s, y1 = e.ink_bottom * s;
  double r = radians(text.rotate_deg);
  double c = std::cos(r), n = std::sin(r);
  // A quarter turn exactly, so that an upright or sideways box stays tight.
  if (std::fmod(std::fabs(text.rotate_deg), 90.0) == 0) c = std::round(c), n = std::round(n);
  sheet_box box{1e300, 1e300, -1e300, -1e300};
  const point& a = text.points[0];
  for (point p : {point{x0, y0}, point{x1, y0}, point{x0, y1}, point{x1, y1}}) {
    double x = a.x + p.x * c - p.y * n, y = a.y + p.x * n + p.y * c;
    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
  }
  return box;
}

void draw(face_layout& l, const char* layer_name, shape s) {
  if (s.block == BLOCK_PLATE) s.block = l.face_block;
  if (s.kind == SHAPE_TEXT)
    add_text_box(l.index, s.box);
  else
    add_shape_strokes(l.index, s);
  bool grouped = !l.layer_group.empty() && s.block == l.face_block;
  layer_named(l.scene, grouped ? l.layer_group.c_str() : layer_name).shapes.push_back(std::move(s));
}

bool place_if_free(face_layout& l, const char* layer_name, const shape& text, double apart_mm) {
  if (!box_is_free(l.index, text.box, text_pad_mm, apart_mm)) return false;
  draw(l, layer_name, text);
  return true;
}

bool place_first_free(face_layout& l, const char* layer_name,
                      const std::vector<shape>& candidates) {
  for (const shape& s : candidates)
    if (place_if_free(l, layer_name, s)) return true;
  return false;
}

std::string format(const char* pattern, double value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

const char* east_west(plate_language language, double value_deg) {
  // TRANSLATORS: the compass letter of west after an angle ("15.00\u00b0 W"), in the
  // notes, bearings and warnings: one letter (fr, it, es: O).
  if (value_deg < 0) return tr(language, "W");
  // TRANSLATORS: the compass letter of east after an angle ("15.00\u00b0 E"): one letter.
  return tr(language, "E");
}

std::string latitude_text(plate_language language, double value_deg) {
  // TRANSLATORS: the compass letter of south after a latitude, and at the arrow of a
  // horizontal dial in the south: one letter.
  const char* letter = value_deg < 0 ? tr(language, "S")
                                     // TRANSLATORS: the compass letter of north after a
                                     // latitude, and at the north arrows: one letter.
                                     : tr(language, "N");
  return decimal(language, format("%.2f\u00b0 ", std::fabs(value_deg))) + letter;
}

std::string longitude_text(plate_language language, double value_deg) {
  return decimal(language, format("%.2f\u00b0 ", std::fabs(value_deg))) + east_west(language, value_deg);
}

std::string utc_text(double hours) {
  int minutes = static_cast<int>(std::lround(std::fabs(hours) * 60));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "UTC%c%d:%02d", hours < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return buffer;
}

// ---- shapes -----------------------------------------------------------------------

shape line_shape(point a, point b, double stroke_mm) {
  shape s;
  s.kind = SHAPE_LINE;
  s.points = {a, b};
  s.stroke_mm = stroke_mm;
  return s;
}

shape dashed_line_shape(point a, point b, double stroke_mm, double dash_mm, double gap_mm) {
  double length = std::hypot(b.x - a.x, b.y - a.y);
  shape s = line_shape(a, b, stroke_mm);
  if (length <= dash_mm) return s;
  // The gaps stretched a little so that the line ends on a dash.
  int gaps = std::max(1, static_cast<int>(std::round((length - dash_mm) / (dash_mm + gap_mm))));
  double period = (length - dash_mm) / gaps;
  point u{(b.x - a.x) / length, (b.y - a.y) / length};
  s.points.clear();
  for (int i = 0; i <= gaps; ++i) {
    double start = i * period;
    s.points.push_back(along(a, u, start));
    s.points.push_back(along(a, u, std::min(length, start + dash_mm)));
  }
  return s;
}

shape dashed_polyline_shape(const std::vector<point>& points, const std::vector<std::size_t>& breaks,
                            double stroke_mm, double dash_mm, double gap_mm) {
  shape s = line_shape({0, 0}, {0, 0}, stroke_mm);
  s.points.clear();
  double period = dash_mm + gap_mm, travelled = 0;
  std::size_t next = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    while (next < breaks.size() && breaks[next] < i) ++next;
    if (next < breaks.size() && breaks[next] == i) {
      travelled = 0;  // each run starts on a dash
      continue;
    }
    point a = points[i - 1], b = points[i];
    double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) continue;
    point u{(b.x - a.x) / length, (b.y - a.y) / length};
    // The dashes that fall on this piece, from where the pattern stands at its start.
    for (double at = -std::fmod(travelled, period); at < length; at += period) {
      double from = std::max(0.0, at), to = std::min(length, at + dash_mm);
      if (to > from) s.points.insert(s.points.end(), {along(a, u, from), along(a, u, to)});
    }
    travelled += length;
  }
  return s;
}

shape polyline_shape(std::vector<point> points, bool closed, double stroke_mm) {
  shape s;
  s.kind = SHAPE_POLYLINE;
  s.points = std::move(points);
  s.closed = closed;
  s.stroke_mm = stroke_mm;
  return s;
}

shape circle_shape(point centre, double radius_mm, double stroke_mm) {
  shape s;
  s.kind = SHAPE_CIRCLE;
  s.points = {centre};
  s.radius_mm = radius_mm;
  s.stroke_mm = stroke_mm;
  return s;
}

shape text_shape(std::string text, point anchor, double size_mm, text_align align,
                 double rotate_deg) {
  shape s;
  s.kind = SHAPE_TEXT;
  s.text = std::move(text);
  s.points = {anchor};
  s.text_size_mm = size_mm;
  s.align = align;
  s.rotate_deg = rotate_deg;
  s.box = box_of_text(s);
  return s;
}

layer& layer_named(plate_scene& scene, const char* name) {
  for (layer& l : scene.layers)
    if (l.name == name) return l;
  scene.layers.push_back({name, {}});
  return scene.layers.back();
}

std::string hour_label(int standard_hour, bool summer, plate_numerals numerals) {
  int hour = (standard_hour + (summer ? 1 : 0)) % 24;
  if (hour == 0) hour = 24;
  if (numerals == NUMERALS_ARABIC) return std::to_string(hour);
  static const char* const tens[] = {"", "X", "XX"};
  static const char* const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
  return std::string(tens[hour / 10]) + units[hour % 10];
}

// ---- the whole sheet ----------------------------------------------------------------

plane_data figures_of(const dial_plane& p) {
  const dialist_figures& f = p.figures;
  return {p.tilt_deg, p.tilt_deg == 0 ? 0 : p.facing_deg, p.name, f.declination_deg,
          f.inclination_deg, f.style_height_deg, f.substyle_angle_deg, f.substyle_longitude_deg};
}

// One face of the plane: the plate at its corner, its lines, numbers, the sun's curves.
void lay_out_face(face_layout& l, const plane_face& face, plate_data* data, point corner,
                  const std::string& id_prefix) {
  double s = l.o.size_mm;
  l.frame = face.frame;
  l.style = face.style;
  l.beyond = face.root_beyond;
  l.data = data;
  l.id_prefix = id_prefix;
  l.face_block = data == &l.scene.lower ? BLOCK_LOWER_FACE : BLOCK_PLATE;
  l.plate = {corner.x, corner.y, corner.x + s, corner.y + s};
  l.centre = {corner.x + s / 2, corner.y + s / 2};
  find_lines(l);
  l.band_mm = numbers_band_mm(l);
  data->band_mm = l.band_mm;
  data->bounds[0] = l.plate.x0, data->bounds[1] = l.plate.y0, data->bounds[2] = l.plate.x1,
  data->bounds[3] = l.plate.y1;
  place_origin(l);
  end_lines(l);
  add_sun(l);
  size_gnomon(l);
  note_style_point(l);
  draw_outline(l);
  draw_hour_lines(l);
  draw_meridian(l);
  draw_sun_strokes(l);
  draw_sun_lines(l);
  draw_shadow(l);
  place_numbers(l);
  place_substyle_label(l);
  place_date_labels(l);
  place_sun_line_labels(l);
  draw_grid(l);
}

point to_sheet(const face_layout& l, face_point p) {
  point d = sheet_direction(l, p);
  return {l.foot.x + d.x, l.foot.y + d.y};
}

face_point to_face(const face_layout& l, point p) {
  point d{p.x - l.foot.x, p.y - l.foot.y};
  return {d.x * l.face_right.x + d.y * l.face_right.y, d.x * l.face_up.x + d.y * l.face_up.y};
}

plate_scene make_plate(const plate_options& options) {
  return make_plate(options, make_year_almanac(options.year));
}

namespace {

// A dial on a plane: its face (an equatorial plate's two), the notes below, the gnomon's
// template.
void lay_out_plane_dial(face_layout& l) {
  const plate_options& options = l.o;
  double s = options.size_mm;
  l.label_mm = 0.03 * s;
  l.note_mm = std::clamp(0.017 * s, 2.5, 6.0);
  l.scene.width_mm = s + 2 * sheet_margin_mm;
  // The index covers the plates and, below them, room for the notes and the template; a
  // stroke beyond falls in its last row of cells, still found.
  l.index = make_collision_index(l.scene.width_mm, 4 * s + 200, std::max(4.0, s / 45));
  name_layers(l);
  find_shadow_sun(l.scene, options, l.almanac);
  const dial_plane& plane = options.plane;
  l.plane = &plane;
  l.scene.plane = figures_of(plane);
  lay_out_face(l, plane.faces[0], &l.scene.data, {sheet_margin_mm, sheet_margin_mm}, "");
  l.block_top[BLOCK_PLATE] = 0;
  l.block_bottom[BLOCK_PLATE] = l.plate.y1 + sheet_margin_mm;
  l.block_right[BLOCK_PLATE] = l.plate.x1 + sheet_margin_mm;
  l.block_top[BLOCK_LOWER_FACE] = l.block_bottom[BLOCK_LOWER_FACE] = l.block_bottom[BLOCK_PLATE];
  if (plane.face_count == 2) {
    // The plate's other side, seen from below, under the first.
    // TRANSLATORS: the captions under an equatorial plate's two faces.
    add_face_caption(l, tr(l.o.language, "upper face, seen from above: spring and summer"), BLOCK_PLATE);
    double top = l.plate.y1 + 2 * sheet_margin_mm;
    l.scene.has_lower_face = true;
    lay_out_face(l, plane.faces[1], &l.scene.lower, {sheet_margin_mm, top}, "lower-");
    add_face_caption(l, tr(l.o.language, "lower face, seen from below: autumn and winter"), BLOCK_LOWER_FACE);
    l.block_bottom[BLOCK_PLATE] = top - sheet_margin_mm / 2;
    l.block_top[BLOCK_LOWER_FACE] = l.block_bottom[BLOCK_PLATE];
    l.block_bottom[BLOCK_LOWER_FACE] = l.plate.y1 + 2 * sheet_margin_mm;
  }
  l.data = &l.scene.data;
  l.face_block = BLOCK_PLATE;
  l.face_width_mm = s;
  place_notes(l, note_lines(l), arrow_word(l));
  place_template(l);
  add_sun_line_warnings(l);
}

}  // namespace

plate_scene make_plate(const plate_options& options, const year_almanac& almanac) {
  if (almanac.year != options.year) return make_plate(options);
  face_layout l{.o = options, .almanac = almanac};
  l.scene.warnings = options.warnings;  // from reading the options, first
  if (options.dial == DIAL_ANALEMMATIC)
    lay_out_analemmatic(l);
  else if (options.solid == SOLID_CUBE)
    lay_out_cube(l);
  else
    lay_out_plane_dial(l);
  plan_pdf(l);
  add_warnings(l);
  return l.scene;
}

}  // namespace plate
