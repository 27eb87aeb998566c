// Texts that name a line of the face: beside the line, reading along it, or in the band
// of numbers where the line meets it. A label stands along the sheet or up it, whichever
// lies nearer the line's own direction there, so that its box stays tight and a label
// never stands a quarter turn away from what it names.
#include <algorithm>
#include <cmath>

#include "plate/face/labels.h"
#include "plate/face/text_metrics.h"

namespace plate {

namespace {

// Between a label and the line it names.
constexpr double label_gap_mm = 0.5;

// The label reads up the sheet (turned a quarter counterclockwise) where the line runs
// more up than across.
bool runs_up(point tangent) { return std::fabs(tangent.y) > std::fabs(tangent.x); }

double half_width(const shape& s) { return (s.box.x1 - s.box.x0) / 2; }
double half_height(const shape& s) { return (s.box.y1 - s.box.y0) / 2; }

}  // namespace

shape label_at_origin(const std::string& text, double size_mm, double rotate_deg) {
  text_extent e = text_extent_of(text);
  double lift = (e.ink_top + e.ink_bottom) / 2 * size_mm;  // negative: the ink is above
  double middle = (e.ink_left + e.ink_right) / 2 - e.advance / 2;
  // The anchor lies below the ink's middle along the text's own up.
  point anchor = rotate_deg == 0 ? point{-middle * size_mm, -lift} : point{-lift, middle * size_mm};
  return text_shape(text, anchor, size_mm, ALIGN_CENTER, rotate_deg);
}

shape moved(shape s, point by) {
  s.points[0] = {s.points[0].x + by.x, s.points[0].y + by.y};
  s.box = {s.box.x0 + by.x, s.box.y0 + by.y, s.box.x1 + by.x, s.box.y1 + by.y};
  return s;
}

bool label_beside(face_layout& l, const char* layer_name, point at, point tangent,
                  const std::string& text, double size_mm, ink colour, double apart_mm) {
  bool up = runs_up(tangent);
  shape label = label_at_origin(text, size_mm, up ? -90 : 0);
  label.colour = colour;
  // Clear of the line over the label's length, the line taken as straight there.
  double along = up ? half_height(label) : half_width(label);
  double across = up ? half_width(label) : half_height(label);
  double slope = up ? tangent.x / tangent.y : tangent.y / tangent.x;
  double off = across + label_gap_mm + text_pad_mm + along * std::fabs(slope);
  // Close beside the line, else a little further off, across a neighbouring line's gap.
  for (double further : {0.0, across})
    for (double side : {-1.0, 1.0}) {
      double d = side * (off + further);
      shape s = moved(label, up ? point{at.x + d, at.y} : point{at.x, at.y + d});
      if (box_on_plate(l, s.box, l.band_mm + text_pad_mm) && place_if_free(l, layer_name, s, apart_mm))
        return true;
    }
  return false;
}

bool label_in_band(face_layout& l, const char* layer_name, point end, const std::string& text,
                   double size_mm, ink colour, double apart_mm) {
  double middle = l.o.size_mm / 2 - l.band_mm / 2;
  double dx = end.x - l.centre.x, dy = end.y - l.centre.y, r = std::hypot(dx, dy);
  if (r == 0) return false;
  bool side = std::fabs(dx) > std::fabs(dy);
  point c = l.o.shape == PLATE_CIRCLE ? along(l.centre, {dx / r, dy / r}, middle)
            : side                     ? point{l.centre.x + (dx < 0 ? -middle : middle), end.y}
                                       : point{end.x, l.centre.y + (dy < 0 ? -middle : middle)};
  point tangent = side ? point{0, 1} : point{1, 0};
  shape label = label_at_origin(text, size_mm, side ? -90 : 0);
  label.colour = colour;
  // Slid along the band up to twice the label's length, nearest first: where numbers fill
  // the band at the line's end, the gap beside the nearest number serves.
  double length = std::max(label.box.x1 - label.box.x0, label.box.y1 - label.box.y0);
  int steps = 2 * static_cast<int>(std::ceil(2 * length / (0.25 * size_mm)));
  for (int step = 0; step <= steps; ++step) {
    double slide = (step + 1) / 2 * 0.25 * size_mm * (step % 2 == 1 ? 1 : -1);
    shape s = moved(label, along(c, tangent, slide));
    if (box_on_plate(l, s.box, text_pad_mm + 0.5) && box_off_dial(l, s.box, text_pad_mm + 0.5) &&
        place_if_free(l, layer_name, s, apart_mm))
      return true;
  }
  return false;
}

std::vector<point> run_ends(const std::vector<point>& points,
                            const std::vector<std::size_t>& breaks) {
  std::vector<point> ends;
  if (points.empty()) return ends;
  for (std::size_t run = 0; run <= breaks.size(); ++run) {
    std::size_t first = run == 0 ? 0 : breaks[run - 1];
    std::size_t last = run == breaks.size() ? points.size() - 1 : breaks[run] - 1;
    ends.push_back(points[first]);
    ends.push_back(points[last]);
  }
  return ends;
}

point tangent_at(const std::vector<point>& points, const std::vector<std::size_t>& breaks,
                 std::size_t i) {
  std::size_t first = 0, last = points.size() - 1;
  for (std::size_t b : breaks) {
    if (b <= i) first = b;
    if (b > i) {
      last = b - 1;
      break;
    }
  }
  std::size_t a = i > first ? i - 1 : i, b = i < last ? i + 1 : i;
  point t{points[b].x - points[a].x, points[b].y - points[a].y};
  double n = std::hypot(t.x, t.y);
  return n > 0 ? point{t.x / n, t.y / n} : point{1, 0};
}

}  // namespace plate
