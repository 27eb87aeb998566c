#include "plate/face/plate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "plate/dial/geometry.h"
#include "plate/dial/nodus.h"
#include "plate/face/plate_sun.h"

namespace plate {

namespace {

constexpr double sheet_margin_mm = 10;
constexpr double gap_mm = 1.8;  // between a number and the plate's edge or its neighbours

struct box {
  double x0, y0, x1, y1;
};

// Everything the layout steps share.
struct layout {
  const plate_options& o;
  const year_almanac& almanac;
  double sign;  // +1 north of the equator, -1 south: the sheet's x of east
  box plate;
  point centre;
  point foot;
  double label_mm, note_mm;
  std::vector<box> keep_out;  // numbers and notes: hour lines leave a gap there
  plate_scene scene;
};

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

std::string format(const char* pattern, double value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// Width of a text in DejaVu Sans, estimated from its characters' advances (in ems).
double text_width_mm(const std::string& text, double size_mm) {
  double ems = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // continuation bytes of UTF-8
    ems += c == 'I'          ? 0.30
           : c == ' '        ? 0.32
           : std::isdigit(c) ? 0.64
           : std::isupper(c) ? 0.72
                             : 0.60;
  }
  return ems * size_mm;
}

// The box of a text centred on centre: digits and capitals stand 0.73 em high.
box text_box(const std::string& text, point centre, double size_mm) {
  double half_w = text_width_mm(text, size_mm) / 2, half_h = 0.73 * size_mm / 2;
  return {centre.x - half_w, centre.y - half_h, centre.x + half_w, centre.y + half_h};
}

bool overlap(const box& a, const box& b, double pad_mm) {
  return a.x0 < b.x1 + pad_mm && b.x0 < a.x1 + pad_mm && a.y0 < b.y1 + pad_mm &&
         b.y0 < a.y1 + pad_mm;
}

// The part [t0, t1] of the segment a + t (b - a), 0 <= t <= 1, inside the box; false when
// the segment misses it (Liang-Barsky clipping).
bool segment_in_box(point a, point b, const box& k, double& t0, double& t1) {
  t0 = 0, t1 = 1;
  double d[2] = {b.x - a.x, b.y - a.y};
  double lo[2] = {k.x0 - a.x, k.y0 - a.y}, hi[2] = {k.x1 - a.x, k.y1 - a.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (lo[axis] > 0 || hi[axis] < 0) return false;
      continue;
    }
    double ta = lo[axis] / d[axis], tb = hi[axis] / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta), t1 = std::min(t1, tb);
  }
  return t0 < t1;
}

// ---- the plate's frame ------------------------------------------------------------

bool inside_plate(const layout& l, point p, double inset_mm) {
  if (l.o.shape == PLATE_CIRCLE)
    return std::hypot(p.x - l.centre.x, p.y - l.centre.y) <= l.o.size_mm / 2 - inset_mm;
  return p.x >= l.plate.x0 + inset_mm && p.x <= l.plate.x1 - inset_mm &&
         p.y >= l.plate.y0 + inset_mm && p.y <= l.plate.y1 - inset_mm;
}

// Distance along the unit direction u from p (inside) to the plate's edge drawn in by
// inset_x_mm and inset_y_mm (a circle by the larger of the two).
double distance_to_edge(const layout& l, point p, point u, double inset_x_mm, double inset_y_mm) {
  if (l.o.shape == PLATE_CIRCLE) {
    double r = l.o.size_mm / 2 - std::hypot(inset_x_mm, inset_y_mm);
    double dx = p.x - l.centre.x, dy = p.y - l.centre.y;
    double b = dx * u.x + dy * u.y, c = dx * dx + dy * dy - r * r;
    return -b + std::sqrt(std::max(0.0, b * b - c));
  }
  double best = 1e300;
  if (u.x > 0) best = std::min(best, (l.plate.x1 - inset_x_mm - p.x) / u.x);
  if (u.x < 0) best = std::min(best, (l.plate.x0 + inset_x_mm - p.x) / u.x);
  if (u.y > 0) best = std::min(best, (l.plate.y1 - inset_y_mm - p.y) / u.y);
  if (u.y < 0) best = std::min(best, (l.plate.y0 + inset_y_mm - p.y) / u.y);
  return std::max(0.0, best);
}

point along(point p, point u, double distance_mm) {
  return {p.x + u.x * distance_mm, p.y + u.y * distance_mm};
}

// The sheet direction of a bearing.
point direction(const layout& l, double bearing_deg) {
  double b = radians(bearing_deg);
  return {l.sign * std::sin(b), -l.sign * std::cos(b)};
}

// What the sun's parts need of the layout.
sun_frame frame_of(const layout& l) {
  const double* b = l.scene.data.bounds;
  return {l.o, l.almanac, l.sign, l.foot, {b[0], b[1], b[2], b[3]},
          l.centre, l.label_mm, l.note_mm};
}

// ---- lines ------------------------------------------------------------------------

std::string clock_text(int minutes, const char* separator) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%s%02d", minutes / 60, separator, minutes % 60);
  return buffer;
}

// The standard times that get a line: every one at which the sun can be up.
void find_lines(layout& l) {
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

// The foot sits low on a square plate when every line points up, and rises toward the
// middle as lines turn south of it (high latitudes); on a circle it is the centre.
void place_foot(layout& l) {
  if (l.o.shape == PLATE_CIRCLE) {
    l.foot = l.centre;
    return;
  }
  double down = 0;
  for (const hour_line& line : l.scene.data.lines)
    down = std::max(down, direction(l, line.bearing_deg).y);
  l.foot = {l.centre.x, l.plate.y1 - l.o.size_mm * (0.3 + 0.2 * down)};
}

// Morning shadows fall from the gnomon's western face, afternoon ones from its eastern.
point line_origin(const layout& l, double hour_angle_deg) {
  double half = l.o.gnomon_thickness_mm / 2;
  double east = hour_angle_deg >= 0 ? 1 : -1;
  return {l.foot.x + l.sign * east * half, l.foot.y};
}

void end_lines(layout& l) {
  for (hour_line& line : l.scene.data.lines) {
    point u = direction(l, line.bearing_deg);
    line.from = line_origin(l, line.hour_angle_deg);
    line.to = along(line.from, u, distance_to_edge(l, line.from, u, 0, 0));
  }
  l.scene.data.foot = l.foot;
  l.scene.data.meridian_from = l.foot;
  l.scene.data.meridian_to = along(l.foot, {0, -1}, distance_to_edge(l, l.foot, {0, -1}, 0, 0));
}

// ---- numbers ----------------------------------------------------------------------

// Puts one number on its line, inside the edge; when it would touch a number already
// placed it moves inward, step by step.
void place_number(layout& l, const hour_line& line, const std::string& text, double size_mm,
                  std::vector<box>& placed) {
  point u = direction(l, line.bearing_deg);
  double half_w = text_width_mm(text, size_mm) / 2, half_h = 0.73 * size_mm / 2;
  double reach = std::hypot(line.to.x - line.from.x, line.to.y - line.from.y);
  point centre{};
  box b{};
  for (int step = 0; step < 8; ++step) {
    double inward = step * 1.5 * half_h * 2;
    double d =
        distance_to_edge(l, line.from, u, half_w + gap_mm + inward, half_h + gap_mm + inward);
    point c = along(line.from, u, d);
    box candidate = text_box(text, c, size_mm);
    bool clear = d > reach * 0.3;
    for (const box& other : placed) clear = clear && !overlap(candidate, other, gap_mm / 2);
    if (step == 0 || clear) centre = c, b = candidate;
    if (clear) break;
  }
  placed.push_back(b);
  l.keep_out.push_back({b.x0 - 0.6, b.y0 - 0.6, b.x1 + 0.6, b.y1 + 0.6});
  shape s = text_shape(text, {centre.x, centre.y + 0.73 * size_mm / 2}, size_mm, ALIGN_CENTER);
  layer_named(l.scene, "labels").shapes.push_back(s);
}

// Numbers nearest noon first, so that crowded ones near the noon line keep their order
// outward; with both times the summer ring goes inside the standard one.
void place_numbers(layout& l) {
  std::vector<const hour_line*> numbered;
  for (const hour_line& line : l.scene.data.lines)
    if (!line.label.empty()) numbered.push_back(&line);
  std::stable_sort(numbered.begin(), numbered.end(), [](const hour_line* a, const hour_line* b) {
    return std::fabs(a->hour_angle_deg) < std::fabs(b->hour_angle_deg);
  });
  double size = l.o.numerals == NUMERALS_ROMAN ? 0.8 * l.label_mm : l.label_mm;
  std::vector<box> placed;
  for (const hour_line* line : numbered) place_number(l, *line, line->label, size, placed);
  for (const hour_line* line : numbered)
    if (!line->summer_label.empty()) place_number(l, *line, line->summer_label, 0.8 * size, placed);
}

// ---- meridian, foot and notes on the plate ----------------------------------------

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

void draw_meridian(layout& l) {
  layer& m = layer_named(l.scene, "meridian");
  const plate_data& d = l.scene.data;
  double half = l.o.gnomon_thickness_mm / 2;
  double length = d.meridian_from.y - d.meridian_to.y;
  // Written along the meridian, reading upward, a little beyond the gnomon.
  double size = l.note_mm;
  std::string word = "meridian (local noon)";
  double width = text_width_mm(word, size);
  point middle{l.foot.x, l.foot.y - std::max(0.62 * length, d.gnomon_base_mm + width / 2 + 3)};
  if (middle.y - width / 2 < d.meridian_to.y + 3 * l.label_mm) middle.y = l.foot.y - 0.5 * length;
  box word_box{middle.x - 0.5 * size - half, middle.y - width / 2 - 1, middle.x + 0.5 * size + half,
               middle.y + width / 2 + 1};
  l.keep_out.push_back(word_box);
  for (double x : half > 0 ? std::vector<double>{l.foot.x - half, l.foot.x + half}
                           : std::vector<double>{l.foot.x}) {
    shape s = line_shape({x, l.foot.y}, {x, d.meridian_to.y}, 0.45);
    s.points = {{x, l.foot.y}, {x, word_box.y1}, {x, word_box.y0}, {x, d.meridian_to.y}};
    m.shapes.push_back(s);
  }
  shape word_shape = text_shape(word, {middle.x + 0.36 * size, middle.y}, size, ALIGN_CENTER);
  word_shape.rotate_deg = -90;
  m.shapes.push_back(word_shape);
  // The gnomon's foot: a ring, or the footprint of a gnomon of some thickness.
  if (half > 0)
    m.shapes.push_back(polyline_shape({{l.foot.x - half, l.foot.y},
                                       {l.foot.x + half, l.foot.y},
                                       {l.foot.x + half, l.foot.y - d.gnomon_base_mm},
                                       {l.foot.x - half, l.foot.y - d.gnomon_base_mm}},
                                      true, 0.25));
  else
    m.shapes.push_back(circle_shape(l.foot, 1.2, 0.3));
}

std::vector<std::string> plate_note_lines(const layout& l) {
  const plate_options& o = l.o;
  std::vector<std::string> lines = {
      degrees_text(o.latitude_deg, 'N', 'S') + "   " + degrees_text(o.longitude_deg, 'E', 'W'),
      utc_text(o.utc_offset_hours) + ", meridian " + degrees_text(o.meridian_deg, 'E', 'W') +
          (o.meridian_automatic ? " (nearest hour)" : "")};
  if (o.dst == DST_SUMMER)
    lines.push_back("numbers: summer time, " + utc_text(o.utc_offset_hours + 1));
  if (o.dst == DST_BOTH) {
    lines.push_back("outer numbers: standard time");
    lines.push_back("inner numbers: summer time");
  }
  lines.push_back(format("style angle %.2f\u00b0", std::fabs(o.latitude_deg)));
  double nodus = l.scene.data.nodus_height_mm;
  bool winter_on = nodus <= largest_nodus_on_plate_mm(frame_of(l));
  if (nodus > 0)
    lines.push_back(format("nodus %.1f mm high", nodus) +
                    (!o.nodus_automatic ? ""
                     : winter_on        ? " (winter solstice on the plate)"
                                        : " (winter solstice off the plate)"));
  if (o.mean_time) lines.push_back("figures of eight: clock time");
  lines.push_back(o.latitude_deg >= 0 ? "noon line to true north," : "noon line to true south,");
  lines.push_back(o.gnomon_thickness_mm > 0 ? "not magnetic; gnomon on the strip"
                                            : "not magnetic; gnomon on the ring");
  return lines;
}

bool box_clear(const layout& l, const box& b) {
  for (point corner : {point{b.x0, b.y0}, point{b.x1, b.y0}, point{b.x0, b.y1}, point{b.x1, b.y1}})
    if (!inside_plate(l, corner, 2)) return false;
  double t0, t1;
  for (const hour_line& line : l.scene.data.lines)
    if (segment_in_box(line.from, line.to, b, t0, t1)) return false;
  for (const box& k : l.keep_out)
    if (overlap(b, k, 0.5)) return false;
  return true;
}

// The notes go in a box below the foot, as close to it as the lines allow; where lines
// fill every direction (near the poles) just below the foot, the lines broken around it.
void draw_plate_notes(layout& l) {
  std::vector<std::string> lines = plate_note_lines(l);
  double size = l.note_mm, leading = 1.45 * size, arrow_w = 2.2 * size;
  double width = 0;
  for (const std::string& line : lines) width = std::max(width, text_width_mm(line, size));
  width += arrow_w + size;
  double height = leading * lines.size() + 0.6 * size;
  double top0 = l.foot.y + 2.5 + size;
  box b{l.foot.x - width / 2, top0, l.foot.x + width / 2, top0 + height};
  for (double top = top0; top + height < l.plate.y1; top += 1) {
    box candidate{b.x0, top, b.x1, top + height};
    if (box_clear(l, candidate)) {
      b = candidate;
      break;
    }
  }
  l.keep_out.push_back(b);
  layer& notes = layer_named(l.scene, "notes");
  double text_x = b.x0 + arrow_w + 0.5 * size;
  for (std::size_t i = 0; i < lines.size(); ++i)
    notes.shapes.push_back(
        text_shape(lines[i], {text_x, b.y0 + leading * (i + 1)}, size, ALIGN_LEFT));
  // The arrow points up the sheet: north, or south in the southern hemisphere.
  double ax = b.x0 + arrow_w / 2, tip = b.y0 + 2.2 * size, tail = b.y1 - 0.3 * size;
  notes.shapes.push_back(text_shape(l.o.latitude_deg >= 0 ? "N" : "S",
                                    {ax, b.y0 + 0.3 * size + 0.73 * 1.3 * size}, 1.3 * size,
                                    ALIGN_CENTER));
  notes.shapes.push_back(line_shape({ax, tail}, {ax, tip}, 0.35));
  notes.shapes.push_back(polyline_shape(
      {{ax - 0.45 * size, tip + size}, {ax, tip}, {ax + 0.45 * size, tip + size}}, false, 0.35));
}

// ---- outline, grid and the broken hour lines --------------------------------------

void draw_outline(layout& l) {
  layer& outline = layer_named(l.scene, "outline");
  if (l.o.shape == PLATE_CIRCLE)
    outline.shapes.push_back(circle_shape(l.centre, l.o.size_mm / 2, 0.5));
  else
    outline.shapes.push_back(polyline_shape({{l.plate.x0, l.plate.y0},
                                             {l.plate.x1, l.plate.y0},
                                             {l.plate.x1, l.plate.y1},
                                             {l.plate.x0, l.plate.y1}},
                                            true, 0.5));
}

// The grid runs through the foot, so that a point is found by measuring from it.
void draw_grid(layout& l) {
  if (l.o.grid_mm <= 0) return;
  layer& grid = layer_named(l.scene, "grid");
  double g = l.o.grid_mm, r = l.o.size_mm / 2;
  for (int axis = 0; axis < 2; ++axis) {
    double origin = axis == 0 ? l.foot.x : l.foot.y;
    double lo = axis == 0 ? l.plate.x0 : l.plate.y0, hi = axis == 0 ? l.plate.x1 : l.plate.y1;
    for (double v = origin - std::floor((origin - lo) / g) * g; v <= hi + 1e-9; v += g) {
      double from = axis == 0 ? l.plate.y0 : l.plate.x0, to = axis == 0 ? l.plate.y1 : l.plate.x1;
      if (l.o.shape == PLATE_CIRCLE) {
        double off = v - (axis == 0 ? l.centre.x : l.centre.y);
        if (std::fabs(off) >= r) continue;
        double half = std::sqrt(r * r - off * off), mid = axis == 0 ? l.centre.y : l.centre.x;
        from = mid - half, to = mid + half;
      }
      shape s =
          axis == 0 ? line_shape({v, from}, {v, to}, 0.1) : line_shape({from, v}, {to, v}, 0.1);
      s.gray = 0.55;
      grid.shapes.push_back(s);
    }
  }
}

// With --mean-time a clock time's line is the nodus's figure of eight through the year.
shape figure_of_eight(const hour_line& line) {
  shape s = polyline_shape(line.points, false, line.time.substr(3) == "00" ? 0.45 : 0.25);
  s.breaks = line.breaks;
  s.id = "line-" + line.time.substr(0, 2) + line.time.substr(3);
  return s;
}

// Each hour line from its origin to the edge, broken where numbers and notes stand.
void draw_hour_lines(layout& l) {
  layer& lines = layer_named(l.scene, "hour-lines");
  for (const hour_line& line : l.scene.data.lines) {
    if (l.o.mean_time) {
      if (!line.points.empty()) lines.shapes.push_back(figure_of_eight(line));
      continue;
    }
    std::vector<std::pair<double, double>> gaps;
    double t0, t1;
    for (const box& k : l.keep_out)
      if (segment_in_box(line.from, line.to, k, t0, t1)) gaps.push_back({t0, t1});
    std::sort(gaps.begin(), gaps.end());
    shape s = line_shape(line.from, line.to, 0.2);
    s.points.clear();
    double start = 0;
    auto at = [&](double t) {
      return point{line.from.x + t * (line.to.x - line.from.x),
                   line.from.y + t * (line.to.y - line.from.y)};
    };
    for (auto [g0, g1] : gaps) {
      if (g0 > start) s.points.insert(s.points.end(), {at(start), at(g0)});
      start = std::max(start, g1);
    }
    if (start < 1) s.points.insert(s.points.end(), {at(start), line.to});
    s.id = "line-" +
           clock_text(std::stoi(line.time.substr(0, 2)) * 60 + std::stoi(line.time.substr(3)), "");
    bool whole = line.time.substr(3) == "00", half = line.time.substr(3) == "30";
    s.stroke_mm = whole ? 0.6 : half ? 0.3 : 0.2;
    lines.shapes.push_back(s);
  }
}

// ---- the gnomon ---------------------------------------------------------------------

// Half the noon line's length, unless the gnomon would then stand higher than 0.4 of the
// plate's size (high latitudes): then the base is shortened.
void size_gnomon(layout& l) {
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

std::vector<std::string> template_note_lines(const layout& l) {
  const plate_data& d = l.scene.data;
  bool north = l.o.latitude_deg >= 0;
  std::vector<std::string> lines = {
      "Cut out the gnomon. Stand it upright on the noon line, the",
      "marked angle at the foot and the style rising toward the",
      std::string(north ? "north" : "south") + " pole (the top of the plate).",
      format("Base %.1f mm, ", d.gnomon_base_mm) + format("height %.1f mm, ", d.gnomon_height_mm) +
          format("style angle %.2f\u00b0.", d.style_angle_deg)};
  if (d.gnomon_shortened)
    lines.push_back(
        format("The base is shortened to keep the gnomon %.0f mm high.", d.gnomon_height_mm));
  if (l.o.gnomon_thickness_mm > 0)
    lines.push_back(
        format("Cut it %.1f mm thick: it covers the marked strip.", l.o.gnomon_thickness_mm));
  if (d.nodus_height_mm > 0) {
    lines.push_back("The nodus: a notch or a bead on the style,");
    lines.push_back(format("%.1f mm high, ", d.nodus_height_mm) +
                    format("%.1f mm along the base from the foot.",
                           nodus_foot_distance_mm(l.o.latitude_deg, d.nodus_height_mm)));
  }
  lines.push_back("Printed at true scale, the bar below is 50 mm long:");
  return lines;
}

// Below the plate: the triangle, its angle marked, then the instructions and a scale bar.
void draw_template(layout& l) {
  const plate_data& d = l.scene.data;
  layer& t = layer_named(l.scene, "gnomon-template");
  double size = l.note_mm, top = l.plate.y1 + sheet_margin_mm + 2 * size;
  point a{l.plate.x0 + 4 * size, top + d.gnomon_height_mm};
  point b{a.x + d.gnomon_base_mm, a.y}, c{b.x, top};
  auto add = [&](shape s, layer& into) {
    s.block = BLOCK_TEMPLATE;
    into.shapes.push_back(std::move(s));
  };
  add(text_shape("Gnomon template", {l.plate.x0, top - 0.8 * size}, 1.2 * size, ALIGN_LEFT), t);
  add(polyline_shape({a, b, c}, true, 0.4), t);
  double r = std::min({0.6 * d.gnomon_base_mm, 12.0, 4 * size});
  std::vector<point> arc;
  for (int i = 0; i <= 24; ++i) {
    double angle = radians(d.style_angle_deg) * i / 24;
    arc.push_back({a.x + r * std::cos(angle), a.y - r * std::sin(angle)});
  }
  add(polyline_shape(arc, false, 0.25), t);
  double mid = radians(d.style_angle_deg / 2);
  add(text_shape(format("%.2f\u00b0", d.style_angle_deg),
                 {a.x + (r + 1.5) * std::cos(mid), a.y - (r + 1.5) * std::sin(mid) + 0.36 * size},
                 size, ALIGN_LEFT),
      t);
  double corner = std::min(3.0, d.gnomon_height_mm / 3);
  add(polyline_shape({{b.x - corner, b.y}, {b.x - corner, b.y - corner}, {b.x, b.y - corner}},
                     false, 0.2),
      t);
  add(text_shape("foot", {a.x - 1, a.y + 0.36 * size}, size, ALIGN_RIGHT), t);
  add_nodus_to_template(frame_of(l), a, l.scene);
  const char* caption = "base: on the noon line, from the foot";
  add(text_shape(caption, {a.x, a.y + 1.4 * size}, size, ALIGN_LEFT), t);
  layer& notes = layer_named(l.scene, "notes");
  std::vector<std::string> lines = template_note_lines(l);
  // The instructions beside the triangle when they fit there, else below it.
  double widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, text_width_mm(line, size));
  double x = b.x + 4 * size, y = top - 0.45 * size;  // first line just below the title's
  if (x + widest > l.plate.x1) x = l.plate.x0, y = a.y + 3 * size;
  for (const std::string& line : lines)
    add(text_shape(line, {x, y += 1.45 * size}, size, ALIGN_LEFT), notes);
  y += 1.2 * size;
  // A short gnomon's caption can reach under the instructions: the bar goes below it then.
  double caption_y = a.y + 1.4 * size;
  if (x < a.x + text_width_mm(caption, size) + size && y + 1.5 > caption_y - size)
    y = std::max(y, caption_y + 2.5);
  add(line_shape({x, y}, {x + 50, y}, 0.3), notes);
  for (double end : {x, x + 50}) add(line_shape({end, y - 1.5}, {end, y + 1.5}, 0.3), notes);
  l.scene.height_mm = std::max(y + 1.5, a.y + 1.4 * size) + sheet_margin_mm;
}

// ---- the sun -----------------------------------------------------------------------

// The equation of time of every day for the JSON and the graph, then the nodus with its
// date lines and figures of eight, once the foot is placed.
void add_sun(layout& l) {
  plate_data& d = l.scene.data;
  if (l.o.format == FORMAT_JSON || l.o.eot_graph)
    d.equation_of_time = daily_equation_of_time(l.almanac);
  sun_frame f = frame_of(l);
  d.nodus_height_mm = nodus_height_for(f);
  if (d.nodus_height_mm <= 0) return;
  d.nodus_foot = {l.foot.x, l.foot.y - nodus_foot_distance_mm(l.o.latitude_deg, d.nodus_height_mm)};
  add_date_lines(f, l.scene);
  if (l.o.mean_time) add_mean_time_points(f, l.scene);
  double largest = largest_nodus_on_plate_mm(f);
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

// The table goes as low on the plate as the numbers and the meridian's word leave room,
// centred under the foot; the hour lines break around it and the notes keep clear of it.
void place_eot_table(layout& l) {
  sun_frame f = frame_of(l);
  point size = eot_table_size(f);
  box b{l.foot.x - size.x / 2, 0, l.foot.x + size.x / 2, 0};
  for (double bottom = l.plate.y1 - 2; bottom - size.y > l.plate.y0; bottom -= 1) {
    b.y0 = bottom - size.y, b.y1 = bottom;
    bool clear = true;
    for (point corner :
         {point{b.x0, b.y0}, point{b.x1, b.y0}, point{b.x0, b.y1}, point{b.x1, b.y1}})
      clear = clear && inside_plate(l, corner, 1);
    for (const box& k : l.keep_out) clear = clear && !overlap(b, k, 0.5);
    if (clear) break;
  }
  add_eot_table(f, {b.x0, b.y0}, l.scene);
  l.keep_out.push_back(b);
}

// ---- the PDF's pages ----------------------------------------------------------------

void plan_pdf(layout& l) {
  double w = paper_width_mm(l.o.paper), h = paper_height_mm(l.o.paper);
  plate_scene& s = l.scene;
  pdf_plan& plan = s.pdf;
  if (s.width_mm <= w && s.height_mm <= h) {
    plan.pages.push_back({w, h, {true, true}, {{0, 0}, {0, 0}}});
    return;
  }
  double plate_extent = l.plate.y1 + sheet_margin_mm;
  if (plate_extent <= w && plate_extent <= h) {
    plan.pages.push_back({w, h, {true, false}, {{0, 0}, {0, 0}}});
  } else {
    plan.pages.push_back({plate_extent, plate_extent, {true, false}, {{0, 0}, {0, 0}}});
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "the plate does not fit on %s paper: the PDF's first page is %.0f x %.0f mm",
                  paper_name(l.o.paper), plate_extent, plate_extent);
    plan.warning = buffer;
  }
  // The template's block moved to the top of a page of its own.
  double shift = l.plate.y1 + sheet_margin_mm - sheet_margin_mm;
  double tw = std::max(w, s.width_mm), th = std::max(h, s.height_mm - shift);
  plan.pages.push_back({tw, th, {false, true}, {{0, 0}, {0, -shift}}});
}

}  // namespace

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

shape text_shape(std::string text, point anchor, double size_mm, text_align align) {
  shape s;
  s.kind = SHAPE_TEXT;
  s.text = std::move(text);
  s.points = {anchor};
  s.text_size_mm = size_mm;
  s.align = align;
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

plate_scene make_plate(const plate_options& options) {
  return make_plate(options, make_year_almanac(options.year));
}

plate_scene make_plate(const plate_options& options, const year_almanac& almanac) {
  if (almanac.year != options.year) return make_plate(options);
  layout l{options, almanac, options.latitude_deg >= 0 ? 1.0 : -1.0, {}, {}, {}, 0, 0, {}, {}};
  double s = options.size_mm;
  l.plate = {sheet_margin_mm, sheet_margin_mm, sheet_margin_mm + s, sheet_margin_mm + s};
  l.centre = {sheet_margin_mm + s / 2, sheet_margin_mm + s / 2};
  l.label_mm = 0.03 * s;
  l.note_mm = 0.017 * s;
  l.scene.width_mm = s + 2 * sheet_margin_mm;
  bool nodus = options.nodus_height_mm > 0 || options.nodus_automatic;
  for (const char* name : {"outline", "grid", "hour-lines", "meridian", "date-lines", "nodus",
                           "labels", "notes", "equation-of-time", "gnomon-template"}) {
    std::string n = name;
    if ((n == "grid" && options.grid_mm <= 0) || ((n == "date-lines" || n == "nodus") && !nodus))
      continue;
    layer_named(l.scene, name);
  }
  find_lines(l);
  place_foot(l);
  end_lines(l);
  plate_data& d = l.scene.data;
  d.bounds[0] = l.plate.x0, d.bounds[1] = l.plate.y0, d.bounds[2] = l.plate.x1,
  d.bounds[3] = l.plate.y1;
  add_sun(l);
  size_gnomon(l);
  draw_outline(l);
  draw_grid(l);
  place_numbers(l);
  draw_meridian(l);
  place_eot_table(l);
  draw_plate_notes(l);
  draw_hour_lines(l);
  draw_template(l);
  if (options.eot_graph) {
    double top = l.scene.height_mm - sheet_margin_mm + 2 * l.note_mm;
    double bottom = add_eot_graph(frame_of(l), {l.plate.x0, top}, l.scene);
    l.scene.height_mm = bottom + sheet_margin_mm;
  }
  plan_pdf(l);
  if (std::fabs(options.latitude_deg) < 10)
    l.scene.warnings.push_back(
        format("latitude %.2f: below 10 degrees the hour lines crowd together near the noon line",
               options.latitude_deg));
  if (options.meridian_automatic)
    l.scene.warnings.push_back(
        "no --zone or --meridian: using the meridian of the nearest whole hour, " +
        degrees_text(options.meridian_deg, 'E', 'W') + " (" + utc_text(options.utc_offset_hours) +
        ")");
  return l.scene;
}

}  // namespace plate
