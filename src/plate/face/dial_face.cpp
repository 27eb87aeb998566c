// The dial on a face: which clock times get a line, where the style's root (or, over a
// style along the face, the point below it) sits on the plate, each line from where its
// shadow starts to the band of numbers, the noon line, the substyle and the gnomon's size.
// Every plane the same way: the dial's projection gives each line; the face places them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <numbers>

#include "plate/dial/geometry.h"
#include "plate/face/labels.h"
#include "plate/face/layout.h"
#include "plate/dial/angles.h"

namespace plate {

namespace {

// Behind the root, toward the plate's edge, when every line points away from it: room for
// the root's ring and the ends of the summer date lines.
constexpr double behind_foot_share = 0.08;
// A style along the face (or nearly) stands high enough for the lines this many hours
// either side of its substyle to reach the plate.
constexpr double support_hours = 4;
constexpr double strip_stroke_mm = 0.25;
// The noon line is the heaviest line of the face; the substyle is dashed, so that it is
// not taken for an hour line.
constexpr double noon_stroke_mm = 0.8;
constexpr double substyle_stroke_mm = 0.3, substyle_dash_mm = 2.5, substyle_gap_mm = 1.5;
// The summer half of a figure of eight, dashed finer than the substyle.
constexpr double summer_dash_mm = 1.2, summer_gap_mm = 0.8;

double dot2(point a, point b) { return a.x * b.x + a.y * b.y; }

std::string clock_text(int minutes, const char* separator) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%s%02d", minutes / 60, separator, minutes % 60);
  return buffer;
}

hour_line_shape shape_of(const face_layout& l, double hour_angle_deg, double declination_deg) {
  return hour_line_on_face(l.frame, l.style, l.anchor, l.o.latitude_deg, hour_angle_deg,
                           declination_deg);
}

// Where the style's lines this many hours either side of the substyle's reach the dial's
// edge across it, from the dial's centre.
double support_height_mm(const face_layout& l) {
  point q = across_substyle(l);
  double reach = std::min(distance_to_edge(l, l.centre, q, l.band_mm + 2),
                          distance_to_edge(l, l.centre, {-q.x, -q.y}, l.band_mm + 2));
  double height = reach / std::tan(radians(15 * support_hours));
  return height >= 2 ? std::floor(height) : height;
}

// The numbers of a line at that standard time (minutes after midnight): the standard hour
// in the outer ring, the summer clock's hour in the inner one (or alone with --dst), each
// where its clock shows a whole hour.
void number_line(const face_layout& l, int minutes, hour_line& line) {
  int summer = minutes + static_cast<int>(std::lround(60 * l.o.summer_offset_hours));
  std::string standard_label =
      minutes % 60 == 0 ? hour_label(minutes / 60 % 24, false, l.o.numerals) : "";
  std::string summer_label =
      summer % 60 == 0 ? hour_label(summer / 60 % 24, false, l.o.numerals) : "";
  if (l.o.dst == DST_SUMMER) {
    line.label = summer_label;
  } else {
    line.label = standard_label;
    if (l.o.dst == DST_BOTH) line.summer_label = summer_label;
  }
}

}  // namespace

point sheet_direction(const face_layout& l, face_point d) {
  return {d.right_mm * l.face_right.x + d.up_mm * l.face_up.x,
          d.right_mm * l.face_right.y + d.up_mm * l.face_up.y};
}

// To the right of the substyle, on the sheet.
point across_substyle(const face_layout& l) {
  point s = sheet_direction(l, l.style.substyle);
  return {-s.y, s.x};
}

// The part [t0, t1] of p + t u (t >= 0 for a ray) within the dial, inside the band.
bool clip_to_dial(const face_layout& l, point p, point u, bool ray, double& t0, double& t1) {
  double b = l.band_mm;
  t0 = ray ? 0 : -1e300, t1 = 1e300;
  if (l.o.shape == PLATE_CIRCLE) {
    double r = l.o.size_mm / 2 - b, dx = p.x - l.centre.x, dy = p.y - l.centre.y;
    double half_b = dx * u.x + dy * u.y, c = dx * dx + dy * dy - r * r;
    double disc = half_b * half_b - c;
    if (disc <= 0) return false;
    t0 = std::max(t0, -half_b - std::sqrt(disc)), t1 = std::min(t1, -half_b + std::sqrt(disc));
    return t0 < t1;
  }
  sheet_box dial{l.plate.x0 + b, l.plate.y0 + b, l.plate.x1 - b, l.plate.y1 - b};
  return clip_to_box(p, u, dial, t0, t1) && t0 < t1;
}

// Which side of the gnomon casts the line's shadow: +1 to the substyle's right, -1 left;
// a line along the substyle goes with the hours after the substyle's.
double side_of(const face_layout& l, const hour_line_shape& shape, double hour_angle_deg) {
  point q = across_substyle(l);
  double along = l.style.parallel ? dot2(sheet_direction(l, shape.through), q)
                                  : dot2(sheet_direction(l, shape.direction), q);
  if (std::fabs(along) > 1e-9) return along > 0 ? 1 : -1;
  hour_line_shape later = hour_line_on_face(l.frame, l.style, l.anchor, l.o.latitude_deg,
                                            l.style.substyle_hour_angle_deg + 15, 0);
  double later_along = l.style.parallel ? dot2(sheet_direction(l, later.through), q)
                                        : dot2(sheet_direction(l, later.direction), q);
  double afternoon = later_along >= 0 ? 1 : -1;
  return hour_angle_deg >= l.style.substyle_hour_angle_deg ? afternoon : -afternoon;
}

// A line of the face clipped to the dial; false when it misses it.
bool segment_of(const face_layout& l, const hour_line_shape& shape, point offset, point& from,
                point& to) {
  point p = to_sheet(l, shape.through), u = sheet_direction(l, shape.direction);
  p = {p.x + offset.x, p.y + offset.y};
  double t0 = 0, t1 = 0;
  if (!clip_to_dial(l, p, u, shape.ray, t0, t1)) return false;
  from = along(p, u, t0), to = along(p, u, t1);
  return true;
}


// The standard times that get a line: every one at which the sun lights the face on some
// day of the year. Half-hour summer time numbers the half-hour lines, so they are drawn.
void find_lines(face_layout& l) {
  int step = l.o.lines == LINES_HOURS ? 60 : l.o.lines == LINES_HALF ? 30 : 15;
  int summer_step = l.o.dst == DST_NONE ? step : std::gcd(step, static_cast<int>(std::lround(
                                                                    60 * l.o.summer_offset_hours)));
  for (int minutes = 0; minutes < 24 * 60; minutes += summer_step) {
    hour_line line{};
    number_line(l, minutes, line);
    if (minutes % step != 0 && line.label.empty() && line.summer_label.empty()) continue;
    double h = hour_angle_deg(minutes / 60.0, l.o.longitude_deg, l.o.meridian_deg);
    double lit = 0;
    if (!lit_declination(l.o.latitude_deg, l.frame, h, sun_declination_max_deg, &lit)) continue;
    line.summer_only = minutes % step != 0;
    line.time = clock_text(minutes, ":");
    line.hour_angle_deg = h;
    line.lit_declination_deg = lit;
    if (l.plane->name == PLANE_HORIZONTAL) line.bearing_deg = shadow_bearing_deg(l.o.latitude_deg, h);
    l.data->lines.push_back(line);
  }
}

// The root sits toward the edge the lines turn away from, as far as the lines that turn
// back toward that edge allow: low on a horizontal plate where every line points up,
// high on a south wall where they fan downward, in the middle where lines leave it in
// every direction. A style along the face, or nearly, stands over the dial's centre at
// the height that brings the lines four hours either side of its substyle onto the plate;
// a low style's root then lies beyond the plate.
void place_origin(face_layout& l) {
  point s = sheet_direction(l, l.style.substyle);
  l.anchor = {{0, 0}, 0};
  // A rod square to the face goes through the plate's centre, so that one hole serves
  // both faces of an equatorial plate.
  if (s.x == 0 && s.y == 0) {
    l.foot = l.centre;
    return;
  }
  if (l.beyond) {
    double height = l.o.style_height_mm > 0 ? l.o.style_height_mm : support_height_mm(l);
    if (l.style.parallel) {
      l.foot = l.centre;
      l.anchor.height_mm = height;
    } else {
      l.foot = along(l.centre, s, -height / std::tan(radians(l.style.style_height_deg)));
    }
    l.support_height_mm = height;
    return;
  }
  double back = 0;  // how far the lines point back, against the substyle
  for (const hour_line& line : l.data->lines) {
    hour_line_shape shape = shape_of(l, line.hour_angle_deg, line.lit_declination_deg);
    back = std::max(back, -dot2(sheet_direction(l, shape.direction), s));
  }
  double reach = l.o.size_mm / 2 - l.band_mm - behind_foot_share * l.o.size_mm;
  l.foot = along(l.centre, s, -std::max(0.0, reach) * (1 - std::min(1.0, back)));
}

// Every line from where its shadow starts (the root, or the gnomon's side that casts it)
// to the band's inner edge; the noon line and the substyle likewise.
void end_lines(face_layout& l) {
  plate_data& d = *l.data;
  point q = across_substyle(l);
  double half = l.o.gnomon_thickness_mm / 2;
  std::vector<hour_line> kept;
  for (hour_line& line : d.lines) {
    hour_line_shape shape = shape_of(l, line.hour_angle_deg, line.lit_declination_deg);
    double side = side_of(l, shape, line.hour_angle_deg);
    if (segment_of(l, shape, {side * half * q.x, side * half * q.y}, line.from, line.to))
      kept.push_back(line);
  }
  d.lines = kept;
  d.foot = l.foot;
  d.has_root = !l.style.parallel;
  d.root = l.foot;
  double noon_declination = 0;
  d.has_meridian = lit_declination(l.o.latitude_deg, l.frame, 0, sun_declination_max_deg,
                                   &noon_declination) &&
                   segment_of(l, shape_of(l, 0, noon_declination), {0, 0}, d.meridian_from,
                              d.meridian_to);
  // The substyle where it is not the noon line: the gnomon stands on it.
  point s = sheet_direction(l, l.style.substyle);
  if (s.x == 0 && s.y == 0) return;
  point noon = d.has_meridian ? point{d.meridian_to.x - d.meridian_from.x,
                                      d.meridian_to.y - d.meridian_from.y}
                              : point{0, 0};
  double noon_length = std::hypot(noon.x, noon.y);
  bool on_noon = noon_length > 0 && std::fabs(dot2(noon, q)) / noon_length < 1e-4;
  hour_line_shape substyle{{0, 0}, l.style.substyle, !l.style.parallel};
  point from{}, to{};
  if (!on_noon && segment_of(l, substyle, {0, 0}, from, to)) {
    d.has_substyle = true;
    d.substyle_from = from, d.substyle_to = to;
  }
}

// The gnomon stands on the substyle. From a root on the plate: half the substyle's length
// within the dial, unless the gnomon would then stand higher than 0.4 of the plate's size
// (high latitudes, steep styles), and at least to the nodus. From a root beyond the plate
// (or along the face): a support the substyle's length within the dial, the style along
// its top. Square to the face (equatorial): a rod.
void size_gnomon(face_layout& l) {
  plate_data& d = *l.data;
  double slope = std::tan(radians(l.style.style_height_deg));
  d.style_angle_deg = l.style.style_height_deg;
  d.gnomon_shortened = false;
  d.gnomon_near_height_mm = 0;
  point s = sheet_direction(l, l.style.substyle);
  if (s.x == 0 && s.y == 0) {
    d.gnomon_base_mm = 0;
    d.gnomon_height_mm = std::max(1.5 * d.nodus_height_mm, 0.25 * l.o.size_mm);
    return;
  }
  double t0 = 0, t1 = 0;
  clip_to_dial(l, l.foot, s, !l.style.parallel, t0, t1);
  if (l.beyond) {
    d.gnomon_base_mm = t1 - t0;
    d.gnomon_near_height_mm = l.style.parallel ? l.anchor.height_mm : t0 * slope;
    d.gnomon_height_mm = l.style.parallel ? l.anchor.height_mm : t1 * slope;
    return;
  }
  double longest = 0.4 * l.o.size_mm;
  d.gnomon_base_mm = 0.5 * t1;
  d.gnomon_shortened = d.gnomon_base_mm * slope > longest;
  if (d.gnomon_shortened) d.gnomon_base_mm = longest / slope;
  // The nodus is a point of the style: the gnomon reaches at least that far.
  double nodus_along = d.nodus_height_mm / slope;
  if (d.nodus_height_mm > 0 && d.gnomon_base_mm < nodus_along) {
    d.gnomon_base_mm = nodus_along;
    d.gnomon_shortened = false;
  }
  d.gnomon_height_mm = d.gnomon_base_mm * slope;
}

// ---- strokes of the face --------------------------------------------------------------

std::string line_id(const face_layout& l, const hour_line& line) {
  return l.id_prefix + "line-" + line.time.substr(0, 2) + line.time.substr(3);
}

void draw_outline(face_layout& l) {
  const sheet_box& p = l.plate;
  double b = l.band_mm;
  // On a plate of a few millimetres the band of numbers fills it: no inner edge then.
  bool inner_edge = 2 * b < l.o.size_mm;
  // A solid's face: the net's folds and cuts are its edges.
  if (!l.layer_group.empty()) {
    if (inner_edge)
      draw(l, "outline", polyline_shape({{p.x0 + b, p.y0 + b}, {p.x1 - b, p.y0 + b},
                                         {p.x1 - b, p.y1 - b}, {p.x0 + b, p.y1 - b}},
                                        true, 0.25));
    return;
  }
  if (l.o.shape == PLATE_CIRCLE) {
    draw(l, "outline", circle_shape(l.centre, l.o.size_mm / 2, 0.5));
    if (inner_edge) draw(l, "outline", circle_shape(l.centre, l.o.size_mm / 2 - b, 0.25));
    return;
  }
  auto square = [](double x0, double y0, double x1, double y1) {
    return std::vector<point>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  draw(l, "outline", polyline_shape(square(p.x0, p.y0, p.x1, p.y1), true, 0.5));
  if (inner_edge)
    draw(l, "outline",
         polyline_shape(square(p.x0 + b, p.y0 + b, p.x1 - b, p.y1 - b), true, 0.25));
}

// The runs of a figure of eight of one season: those of the summer clock, or the others.
void runs_of_season(const hour_line& line, bool summer, std::vector<point>& points,
                    std::vector<std::size_t>& breaks) {
  for (std::size_t run = 0; run < line.run_in_summer.size(); ++run) {
    if (line.run_in_summer[run] != summer) continue;
    std::size_t first = run == 0 ? 0 : line.breaks[run - 1];
    std::size_t end = run < line.breaks.size() ? line.breaks[run] : line.points.size();
    if (!points.empty()) breaks.push_back(points.size());
    points.insert(points.end(), line.points.begin() + first, line.points.begin() + end);
  }
}

// A figure of eight, its summer half dashed: split by the zone's summer time, the half
// read on the summer clock stands by the neighbouring line's inner number.
void draw_figure(face_layout& l, const hour_line& line, double stroke_mm) {
  if (line.run_in_summer.empty()) {
    shape s = polyline_shape(line.points, false, stroke_mm);
    s.breaks = line.breaks;
    s.id = line_id(l, line);
    draw(l, "hour-lines", s);
    return;
  }
  for (bool summer : {false, true}) {
    std::vector<point> points;
    std::vector<std::size_t> breaks;
    runs_of_season(line, summer, points, breaks);
    if (points.empty()) continue;
    shape s = summer ? dashed_polyline_shape(points, breaks, stroke_mm, summer_dash_mm, summer_gap_mm)
                     : polyline_shape(points, false, stroke_mm);
    if (!summer) s.breaks = breaks;
    s.id = line_id(l, line) + (summer ? "-summer" : "");
    draw(l, "hour-lines", s);
  }
}

// With --mean-time a clock time's line is the nodus's figure of eight through the year.
void draw_hour_lines(face_layout& l) {
  for (const hour_line& line : l.data->lines) {
    bool whole = line.time.substr(3) == "00", half = line.time.substr(3) == "30";
    if (l.o.mean_time) {
      if (!line.points.empty()) draw_figure(l, line, whole ? 0.45 : 0.25);
      continue;
    }
    shape s = line_shape(line.from, line.to, whole ? 0.6 : half ? 0.3 : 0.2);
    s.id = line_id(l, line);
    draw(l, "hour-lines", s);
  }
}

// The noon line heavier than any other; the substyle, where it runs apart from it, dashed;
// the gnomon's foot: a ring at the root on the plate, or the footprint of a gnomon of some
// thickness. A gnomon on the noon line splits it into the two edges of its footprint.
void draw_meridian(face_layout& l) {
  const plate_data& d = *l.data;
  double half = l.o.gnomon_thickness_mm / 2;
  point q = across_substyle(l), s = sheet_direction(l, l.style.substyle);
  bool strip_on_noon = half > 0 && !d.has_substyle;
  if (d.has_meridian)
    for (double side : strip_on_noon ? std::vector<double>{-1, 1} : std::vector<double>{0}) {
      point a = along(d.meridian_from, q, side * half), b = along(d.meridian_to, q, side * half);
      draw(l, "meridian", line_shape(a, b, noon_stroke_mm));
    }
  const char* foot_layer = d.has_substyle ? "substyle" : "meridian";
  if (d.has_substyle)
    draw(l, "substyle", dashed_line_shape(d.substyle_from, d.substyle_to, substyle_stroke_mm,
                                          substyle_dash_mm, substyle_gap_mm));
  if (half > 0 && (s.x != 0 || s.y != 0)) {
    point start = l.beyond ? d.substyle_from : l.foot;
    if (l.beyond && !d.has_substyle) start = d.meridian_from;
    // Cut at the band: a gnomon grown to reach a high nodus may run past the plate.
    double t0 = 0, t1 = 0;
    clip_to_dial(l, start, s, true, t0, t1);
    point end = along(start, s, std::min(d.gnomon_base_mm, t1));
    draw(l, foot_layer,
         polyline_shape({along(start, q, -half), along(start, q, half), along(end, q, half),
                         along(end, q, -half)},
                        true, strip_stroke_mm));
  } else if (!l.beyond) {
    draw(l, foot_layer, circle_shape(l.foot, 1.2, 0.3));
  }
}

// The substyle named where it meets the dial's edge: beside it, reading along it, nearest
// the edge first, or in the band there.
void place_substyle_label(face_layout& l) {
  plate_data& d = *l.data;
  if (!d.has_substyle) return;
  // TRANSLATORS: the name written along the substyle line on the face: one short word.
  const std::string name = tr(l.o.language, "substyle");
  point from = d.substyle_from, to = d.substyle_to;
  double length = std::hypot(to.x - from.x, to.y - from.y);
  point u{(to.x - from.x) / length, (to.y - from.y) / length};
  std::vector<point> ends = {to};
  if (l.beyond) ends.push_back(from);  // a style off the plate: both ends meet the edge
  for (double shrink : {1.0, 0.85}) {
    double size = shrink * std::max(0.45 * l.label_mm, 1.6);
    for (point end : ends) {
      point inward = end.x == to.x && end.y == to.y ? point{-u.x, -u.y} : u;
      for (double back = 0.5 * size; back < length / 2; back += 0.6 * size)
        if (label_beside(l, "substyle", along(end, inward, back + 3 * size), u, name, size)) {
          d.substyle_named = true;
          return;
        }
      if (label_in_band(l, "substyle", end, name, size)) {
        d.substyle_named = true;
        return;
      }
    }
  }
  // TRANSLATORS: in the list of texts left off the plate.
  l.left_off.push_back(tr(l.o.language, "the substyle's name"));
}

}  // namespace plate
