// The hour numbers: in a band along the plate's edge (a chapter ring on a circle, a
// border on a square), each straight across the band from where its line stops, drawn in
// to the band's inner edge (or the summer ring's) so that it stands at the line's end
// whatever its width. Where lines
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
// Between a number and its neighbours, so that two numbers never read as one.
constexpr double number_pad_em = 0.2;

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

// Straight out of the dial across the band at p, a point of the band's inner edge.
point outward_at(const face_layout& l, point p) {
  double dx = p.x - l.centre.x, dy = p.y - l.centre.y;
  if (l.o.shape == PLATE_CIRCLE) {
    double r = std::hypot(dx, dy);
    return r > 0 ? point{dx / r, dy / r} : point{0, -1};
  }
  if (std::fabs(dx) >= std::fabs(dy)) return {dx < 0 ? -1.0 : 1.0, 0};
  return {0, dy < 0 ? -1.0 : 1.0};
}

// Across the band from where the line stops, at the row's middle.
point target_of(const face_layout& l, const hour_line& line, double middle_mm) {
  return along(line.to, outward_at(l, line.to), l.band_mm - middle_mm);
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

// The number's text moved in from c, as far as its ring's inner edge allows, so that the
// number stands at the end of its line whatever its width.
shape drawn_in(const face_layout& l, const std::string& text, point c, point inward,
               double size_mm, double inner_inset_mm, double reach_mm) {
  shape best = centred_text(text, c, size_mm);
  double gap = text_pad_mm + edge_strokes_mm;
  if (!box_outside_inset(l, best.box, inner_inset_mm, gap)) return best;
  double lo = 0, hi = reach_mm;
  for (int i = 0; i < 20; ++i) {
    double t = (lo + hi) / 2;
    shape s = centred_text(text, along(c, inward, t), size_mm);
    if (box_outside_inset(l, s.box, inner_inset_mm, gap))
      lo = t, best = s;
    else
      hi = t;
  }
  return best;
}

// The number at the first free place in order of preference: full size on the line, then
// slid along the band, then smaller; each drawn in to its ring's inner edge. Each place is
// measured only when the ones before it were taken: quarter hours try a few hundred.
bool place_number(face_layout& l, const numbered& n, double size_mm,
                  const std::vector<point>& targets, std::size_t own, double inner_inset_mm,
                  double reach_mm) {
  point p = targets[own], tangent = band_tangent(l, p), out = outward_at(l, n.line->to);
  point inward{-out.x, -out.y};
  for (double shrink : shrink_steps) {
    double size = size_mm * shrink;
    for (int step = 0; step <= 12; ++step) {
      double slide = (step + 1) / 2 * 0.2 * size * (step % 2 == 1 ? 1 : -1);
      point c = along(p, tangent, slide);
      if (!nearest_is_own(c, targets, own)) continue;
      shape s = drawn_in(l, n.text, c, inward, size, inner_inset_mm, reach_mm);
      if (box_on_plate(l, s.box, text_pad_mm + edge_strokes_mm) &&
          box_off_dial(l, s.box, text_pad_mm + edge_strokes_mm) &&
          place_if_free(l, "labels", s, std::max(text_pad_mm, number_pad_em * size)))
        return true;
    }
  }
  return false;
}

// Whether a figure of eight has points of the season: of the summer clock, or the others.
bool has_season(const hour_line& line, bool summer) {
  if (line.run_in_summer.empty()) return !line.points.empty();
  for (bool in_summer : line.run_in_summer)
    if (in_summer == summer) return true;
  return false;
}

int minutes_of(const std::string& time) {
  return std::stoi(time.substr(0, 2)) * 60 + std::stoi(time.substr(3));
}

// With --mean-time a number names a figure of eight, and stands only where one is: the
// outer (or only) number the figure of its line, the inner one the summer half of the
// figure of its own clock time, which stands by this line.
bool names_a_figure(const face_layout& l, const numbered& n) {
  const hour_line& line = *n.line;
  if (n.row == 0 || line.run_in_summer.empty()) return has_season(line, false);
  int clock = minutes_of(line.time) + static_cast<int>(std::lround(60 * l.o.summer_offset_hours));
  for (const hour_line& other : l.data->lines)
    if (minutes_of(other.time) == clock % (24 * 60)) return has_season(other, true);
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
      if (l.o.mean_time && !names_a_figure(l, n)) {
        hour_line& unnamed = l.data->lines[own];
        (row == 0 ? unnamed.label : unnamed.summer_label).clear();
        continue;
      }
      double inner = rows[0] + (row == 1 ? rows[1] : 0);
      if (!place_number(l, n, size_of_row(l, row), targets, own, inner, rows[row]))
        l.left_off.push_back(n.text);
    }
  }
}

}  // namespace plate
