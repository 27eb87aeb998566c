#include "plate/face/plate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "plate/dial/geometry.h"
#include "plate/dial/nodus.h"
#include "plate/face/layout.h"
#include "plate/face/plate_sun.h"
#include "plate/face/text_metrics.h"

namespace plate {

namespace {

// Behind the foot, toward the plate's edge, when every line points away from it: room
// for the foot's ring and the ends of the summer date lines.
constexpr double behind_foot_share = 0.08;
constexpr double band_edge_stroke_mm = 0.25;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// ---- lines ------------------------------------------------------------------------

std::string clock_text(int minutes, const char* separator) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%s%02d", minutes / 60, separator, minutes % 60);
  return buffer;
}

// The sheet direction of a bearing.
point direction(const face_layout& l, double bearing_deg) {
  double b = radians(bearing_deg);
  return {l.sign * std::sin(b), -l.sign * std::cos(b)};
}

// The standard times that get a line: every one at which the sun can be up.
void find_lines(face_layout& l) {
  int step = l.o.lines == LINES_HOURS ? 60 : l.o.lines == LINES_HALF ? 30 : 15;
  for (int minutes = 0; minutes < 24 * 60; minutes += step) {
    double h = hour_angle_deg(minutes / 60.0, l.o.longitude_deg, l.o.meridian_deg);
    if (!sun_up_some_day(l.o.latitude_deg, h)) continue;
    hour_line line{};
    line.time = clock_text(minutes, ":");
    line.hour_angle_deg = h;
    line.bearing_deg = shadow_bearing_deg(l.o.latitude_deg, h);
    if (minutes % 60 == 0) {
      int hour = minutes / 60;
      line.label = hour_label(hour, l.o.dst == DST_SUMMER, l.o.numerals);
      if (l.o.dst == DST_BOTH) line.summer_label = hour_label(hour, true, l.o.numerals);
    }
    l.scene.data.lines.push_back(line);
  }
}

// The foot sits toward the edge the lines turn away from, as far as the lines that turn
// back toward that edge allow: low on the plate where every line points up, in the middle
// where lines leave it in every direction (beyond the polar circles).
void place_foot(face_layout& l) {
  double back = 0;  // how far the lines point back, down the sheet
  for (const hour_line& line : l.scene.data.lines)
    back = std::max(back, direction(l, line.bearing_deg).y);
  double reach = l.o.size_mm / 2 - l.band_mm - behind_foot_share * l.o.size_mm;
  l.foot = {l.centre.x, l.centre.y + std::max(0.0, reach) * (1 - std::min(1.0, back))};
}

// Morning shadows fall from the gnomon's western face, afternoon ones from its eastern.
point line_origin(const face_layout& l, double hour_angle_deg) {
  double half = l.o.gnomon_thickness_mm / 2;
  double east = hour_angle_deg >= 0 ? 1 : -1;
  return {l.foot.x + l.sign * east * half, l.foot.y};
}

// Every line from its origin to the band's inner edge.
void end_lines(face_layout& l) {
  for (hour_line& line : l.scene.data.lines) {
    point u = direction(l, line.bearing_deg);
    line.from = line_origin(l, line.hour_angle_deg);
    line.to = along(line.from, u, distance_to_edge(l, line.from, u, l.band_mm));
  }
  plate_data& d = l.scene.data;
  d.foot = l.foot;
  d.meridian_from = l.foot;
  d.meridian_to = along(l.foot, {0, -1}, distance_to_edge(l, l.foot, {0, -1}, l.band_mm));
}

// ---- the gnomon ---------------------------------------------------------------------

// Half the noon line's length, unless the gnomon would then stand higher than 0.4 of the
// plate's size (high latitudes): then the base is shortened.
void size_gnomon(face_layout& l) {
  plate_data& d = l.scene.data;
  double slope = std::tan(radians(std::fabs(l.o.latitude_deg)));
  double longest = 0.4 * l.o.size_mm;
  d.style_angle_deg = std::fabs(l.o.latitude_deg);
  d.gnomon_base_mm = 0.5 * (d.meridian_from.y - d.meridian_to.y);
  d.gnomon_shortened = d.gnomon_base_mm * slope > longest;
  if (d.gnomon_shortened) d.gnomon_base_mm = longest / slope;
  // The nodus is a point of the style: the gnomon reaches at least that far.
  double nodus_along = nodus_foot_distance_mm(l.o.latitude_deg, d.nodus_height_mm);
  if (d.nodus_height_mm > 0 && d.gnomon_base_mm < nodus_along) {
    d.gnomon_base_mm = nodus_along;
    d.gnomon_shortened = false;
  }
  d.gnomon_height_mm = d.gnomon_base_mm * slope;
}

// ---- strokes of the face --------------------------------------------------------------

void draw_outline(face_layout& l) {
  const sheet_box& p = l.plate;
  double b = l.band_mm;
  if (l.o.shape == PLATE_CIRCLE) {
    draw(l, "outline", circle_shape(l.centre, l.o.size_mm / 2, 0.5));
    draw(l, "outline", circle_shape(l.centre, l.o.size_mm / 2 - b, band_edge_stroke_mm));
    return;
  }
  auto square = [](double x0, double y0, double x1, double y1) {
    return std::vector<point>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  draw(l, "outline", polyline_shape(square(p.x0, p.y0, p.x1, p.y1), true, 0.5));
  draw(l, "outline", polyline_shape(square(p.x0 + b, p.y0 + b, p.x1 - b, p.y1 - b), true,
                                    band_edge_stroke_mm));
}

std::string line_id(const hour_line& line) {
  return "line-" + line.time.substr(0, 2) + line.time.substr(3);
}

// With --mean-time a clock time's line is the nodus's figure of eight through the year.
void draw_hour_lines(face_layout& l) {
  for (const hour_line& line : l.scene.data.lines) {
    bool whole = line.time.substr(3) == "00", half = line.time.substr(3) == "30";
    shape s;
    if (l.o.mean_time) {
      if (line.points.empty()) continue;
      s = polyline_shape(line.points, false, whole ? 0.45 : 0.25);
      s.breaks = line.breaks;
    } else {
      s = line_shape(line.from, line.to, whole ? 0.6 : half ? 0.3 : 0.2);
    }
    s.id = line_id(line);
    draw(l, "hour-lines", s);
  }
}

void draw_meridian(face_layout& l) {
  const plate_data& d = l.scene.data;
  double half = l.o.gnomon_thickness_mm / 2;
  for (double x : half > 0 ? std::vector<double>{l.foot.x - half, l.foot.x + half}
                           : std::vector<double>{l.foot.x})
    draw(l, "meridian", line_shape({x, l.foot.y}, {x, d.meridian_to.y}, 0.45));
  // The gnomon's foot: a ring, or the footprint of a gnomon of some thickness, cut where
  // the meridian ends (a gnomon grown to reach a high nodus may run past the plate).
  double far_end = std::max(l.foot.y - d.gnomon_base_mm, d.meridian_to.y);
  if (half > 0)
    draw(l, "meridian",
         polyline_shape({{l.foot.x - half, l.foot.y},
                         {l.foot.x + half, l.foot.y},
                         {l.foot.x + half, far_end},
                         {l.foot.x - half, far_end}},
                        true, 0.25));
  else
    draw(l, "meridian", circle_shape(l.foot, 1.2, 0.3));
}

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
  layer& grid = layer_named(l.scene, "grid");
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
      s.gray = 0.55;
      if (!s.points.empty()) grid.shapes.push_back(s);
    }
  }
}

// ---- the sun -----------------------------------------------------------------------

// The equation of time of every day for the JSON and the graph, then the nodus with its
// date lines and figures of eight, once the foot is placed.
void add_sun(face_layout& l) {
  plate_data& d = l.scene.data;
  if (l.o.format == FORMAT_JSON || l.o.eot_graph)
    d.equation_of_time = daily_equation_of_time(l.almanac);
  d.nodus_height_mm = nodus_height_for(l);
  if (d.nodus_height_mm <= 0) return;
  d.nodus_foot = {l.foot.x, l.foot.y - nodus_foot_distance_mm(l.o.latitude_deg, d.nodus_height_mm)};
  add_date_lines(l);
  if (l.o.mean_time) add_mean_time_points(l);
  double largest = largest_nodus_on_plate_mm(l);
  bool shadows_drawn = l.o.date_lines != DATE_LINES_NONE || l.o.mean_time;
  // Beyond the polar circles there is no winter-solstice noon shadow to keep.
  if (shadows_drawn && largest > 0 && d.nodus_height_mm > largest)
    l.scene.warnings.push_back(
        format(l.o.nodus_automatic ? "a nodus of %g mm, the least of use on this plate"
                                   : "--nodus-height %g mm",
               d.nodus_height_mm) +
        format(": the winter-solstice noon shadow falls off the plate (%g mm or less keeps it on)",
               largest));
}

// ---- warnings ----------------------------------------------------------------------

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i)
    out += (i == 0 ? "" : i + 1 == texts.size() ? " and " : ", ") + texts[i];
  return out;
}

void add_warnings(face_layout& l) {
  const plate_options& o = l.o;
  if (std::fabs(o.latitude_deg) < 10)
    l.scene.warnings.push_back(
        format("latitude %.2f: below 10 degrees the hour lines crowd together near the noon line",
               o.latitude_deg));
  if (!l.left_off.empty())
    l.scene.warnings.push_back("no room on the plate for " + joined(l.left_off) +
                               ", left off where the lines crowd");
  if (o.meridian_automatic)
    l.scene.warnings.push_back(
        "no --zone or --meridian: using the meridian of the nearest whole hour, " +
        degrees_text(o.meridian_deg, 'E', 'W') + " (" + utc_text(o.utc_offset_hours) + ")");
}

void name_layers(face_layout& l) {
  bool nodus = l.o.nodus_height_mm > 0 || l.o.nodus_automatic;
  for (const char* name : {"outline", "grid", "hour-lines", "meridian", "date-lines", "nodus",
                           "labels", "notes", "equation-of-time", "gnomon-template"}) {
    std::string n = name;
    if ((n == "grid" && l.o.grid_mm <= 0) || ((n == "date-lines" || n == "nodus") && !nodus))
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
  if (l.o.shape == PLATE_CIRCLE) {
    // The box's point nearest the centre lies outside the dial's circle.
    double x = std::clamp(l.centre.x, b.x0, b.x1), y = std::clamp(l.centre.y, b.y0, b.y1);
    return std::hypot(x - l.centre.x, y - l.centre.y) >= l.o.size_mm / 2 - l.band_mm + pad_mm;
  }
  sheet_box dial{l.plate.x0 + l.band_mm, l.plate.y0 + l.band_mm, l.plate.x1 - l.band_mm,
                 l.plate.y1 - l.band_mm};
  return !boxes_overlap(b, dial, pad_mm);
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
  double x0 = (std::min(0.0, e.ink_left) - shift) * s;
  double x1 = (std::max(e.advance, e.ink_right) - shift) * s;
  double y0 = e.ink_top * s, y1 = e.ink_bottom * s;
  double r = text.rotate_deg * std::numbers::pi / 180;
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
  if (s.kind == SHAPE_TEXT)
    add_text_box(l.index, s.box);
  else
    add_shape_strokes(l.index, s);
  layer_named(l.scene, layer_name).shapes.push_back(std::move(s));
}

bool place_first_free(face_layout& l, const char* layer_name,
                      const std::vector<shape>& candidates) {
  for (const shape& s : candidates)
    if (box_is_free(l.index, s.box, text_pad_mm)) {
      draw(l, layer_name, s);
      return true;
    }
  return false;
}

std::string format(const char* pattern, double value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

std::string degrees_text(double value_deg, char positive, char negative) {
  return format("%.2f\u00b0 ", std::fabs(value_deg)) + (value_deg < 0 ? negative : positive);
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

plate_scene make_plate(const plate_options& options) {
  return make_plate(options, make_year_almanac(options.year));
}

plate_scene make_plate(const plate_options& options, const year_almanac& almanac) {
  double s = options.size_mm;
  face_layout l{options, almanac, options.latitude_deg >= 0 ? 1.0 : -1.0, {}, {}, 0, {}, 0, 0, {}, {}, {},
                {}, {}, 0};
  l.plate = {sheet_margin_mm, sheet_margin_mm, sheet_margin_mm + s, sheet_margin_mm + s};
  l.centre = {sheet_margin_mm + s / 2, sheet_margin_mm + s / 2};
  l.label_mm = 0.03 * s;
  l.note_mm = std::clamp(0.017 * s, 2.5, 6.0);
  l.scene.width_mm = s + 2 * sheet_margin_mm;
  // The index covers the plate and, below it, room for the notes and the template; a
  // stroke beyond falls in its last row of cells, still found.
  l.index = make_collision_index(l.scene.width_mm, 3 * s + 200, std::max(4.0, s / 45));
  name_layers(l);
  find_lines(l);
  l.band_mm = numbers_band_mm(l);
  plate_data& d = l.scene.data;
  d.band_mm = l.band_mm;
  d.bounds[0] = l.plate.x0, d.bounds[1] = l.plate.y0, d.bounds[2] = l.plate.x1,
  d.bounds[3] = l.plate.y1;
  place_foot(l);
  end_lines(l);
  add_sun(l);
  size_gnomon(l);
  draw_outline(l);
  draw_hour_lines(l);
  draw_meridian(l);
  draw_sun_strokes(l);
  place_numbers(l);
  place_date_labels(l);
  draw_grid(l);
  place_notes(l);
  place_template(l);
  plan_pdf(l);
  add_warnings(l);
  return l.scene;
}

}  // namespace plate
