// The hour numbers: in a band along the plate's edge (a chapter ring on a circle, a
// border on a square), each where its line, carried on, crosses the band. Where lines
// crowd, a number may slide along the band while it stays nearest its own line, or
// shrink to a floor; a number that still finds no free place is left off and named in
// the warnings, never drawn over another.
#include <algorithm>
#include <cmath>

#include "plate/face/layout.h"
#include "plate/face/text_metrics.h"

namespace plate {

namespace {

// The outline and the band's inner edge, which a number keeps clear of.
constexpr double edge_strokes_mm = 0.5;
constexpr double shrink_steps[] = {1.0, 0.86, 0.74};

struct numbered {
  const hour_line* line;
  std::string text;
  int row;  // 0 the outer ring (standard time, or the only one), 1 the inner (summer)
};

double size_of_row(const face_layout& l, int row) {
  double size = l.o.numerals == NUMERALS_ROMAN ? 0.8 * l.label_mm : l.label_mm;
  return row == 0 ? size : 0.8 * size;
}

// The band a number of that text and size needs across it. Numbers stand upright (a 6
// turned on its side reads as a 9): a square's border holds their width on its sides and
// their height above and below; a circle's ring, at worst, their box's diagonal.
double thickness_for(const face_layout& l, const std::string& text, double size_mm) {
  text_extent e = text_extent_of(text);
  double height = (e.ink_bottom - e.ink_top) * size_mm;
  double width = (std::max(e.advance, e.ink_right) - std::min(0.0, e.ink_left)) * size_mm;
  double across = l.o.shape == PLATE_CIRCLE ? std::hypot(width, height) : std::max(width, height);
  return across + 2 * (text_pad_mm + edge_strokes_mm);
}

std::vector<numbered> numbers_of(const face_layout& l) {
  std::vector<numbered> out;
  for (const hour_line& line : l.data->lines) {
    if (!line.label.empty()) out.push_back({&line, line.label, 0});
    if (!line.summer_label.empty()) out.push_back({&line, line.summer_label, 1});
  }
  // Nearest noon first: where lines crowd, the noon numbers keep their places.
  std::stable_sort(out.begin(), out.end(), [](const numbered& a, const numbered& b) {
    if (a.row != b.row) return a.row < b.row;
    return std::fabs(a.line->hour_angle_deg) < std::fabs(b.line->hour_angle_deg);
  });
  return out;
}

// How far in from the plate's edge a row's middle lies.
double row_middle_mm(const std::vector<double>& rows, int row) {
  double inset = 0;
  for (int r = 0; r < row; ++r) inset += rows[r];
  return inset + rows[row] / 2;
}

point direction_of(const hour_line& line) {
  double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y, n = std::hypot(dx, dy);
  return {dx / n, dy / n};
}

// Where the line, carried on, meets the row's middle.
point target_of(const face_layout& l, const hour_line& line, double middle_mm) {
  point u = direction_of(line);
  return along(line.from, u, distance_to_edge(l, line.from, u, middle_mm));
}

// The band's direction at p.
point band_tangent(const face_layout& l, point p) {
  double dx = p.x - l.centre.x, dy = p.y - l.centre.y;
  if (l.o.shape == PLATE_CIRCLE) {
    double r = std::hypot(dx, dy);
    return r > 0 ? point{-dy / r, dx / r} : point{1, 0};
  }
  return std::fabs(dx) > std::fabs(dy) ? point{0, 1} : point{1, 0};
}

// A text whose ink's middle lies at c.
shape centred_text(const std::string& text, point c, double size_mm) {
  text_extent e = text_extent_of(text);
  double lift = (e.ink_top + e.ink_bottom) / 2 * size_mm;  // negative: the ink is above
  return text_shape(text, {c.x, c.y - lift}, size_mm, ALIGN_CENTER);
}

double squared_distance(point a, point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool nearest_is_own(point c, const std::vector<point>& targets, std::size_t own) {
  double mine = squared_distance(c, targets[own]);
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (i != own && squared_distance(c, targets[i]) < mine) return false;
  return true;
}

// The number at the first free place in order of preference: full size on the line, then
// slid along the band, then smaller. Each place is measured only when the ones before it
// were taken: quarter hours try a few hundred.
bool place_number(face_layout& l, const numbered& n, double size_mm,
                  const std::vector<point>& targets, std::size_t own) {
  point p = targets[own], tangent = band_tangent(l, p);
  for (double shrink : shrink_steps) {
    double size = size_mm * shrink;
    for (int step = 0; step <= 12; ++step) {
      double slide = (step + 1) / 2 * 0.2 * size * (step % 2 == 1 ? 1 : -1);
      point c = along(p, tangent, slide);
      if (!nearest_is_own(c, targets, own)) continue;
      shape s = centred_text(n.text, c, size);
      if (box_on_plate(l, s.box, text_pad_mm + edge_strokes_mm) &&
          box_off_dial(l, s.box, text_pad_mm + edge_strokes_mm) && place_if_free(l, "labels", s))
        return true;
    }
  }
  return false;
}

}  // namespace

double numbers_band_mm(const face_layout& l) {
  std::vector<double> rows = {0, 0};
  for (const numbered& n : numbers_of(l))
    rows[n.row] = std::max(rows[n.row], thickness_for(l, n.text, size_of_row(l, n.row)));
  return rows[0] + rows[1];
}

void place_numbers(face_layout& l) {
  std::vector<numbered> all = numbers_of(l);
  std::vector<double> rows = {0, 0};
  for (const numbered& n : all)
    rows[n.row] = std::max(rows[n.row], thickness_for(l, n.text, size_of_row(l, n.row)));
  const std::vector<hour_line>& lines = l.data->lines;
  for (int row = 0; row < 2; ++row) {
    if (rows[row] == 0) continue;
    double middle = row_middle_mm(rows, row);
    std::vector<point> targets;
    for (const hour_line& line : lines) targets.push_back(target_of(l, line, middle));
    for (const numbered& n : all) {
      if (n.row != row) continue;
      std::size_t own = static_cast<std::size_t>(n.line - lines.data());
      if (!place_number(l, n, size_of_row(l, row), targets, own)) l.left_off.push_back(n.text);
    }
  }
}

}  // namespace plate
