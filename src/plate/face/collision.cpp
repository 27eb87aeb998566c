/*
 * Keeps track of the ink already on the sheet and answers whether a new text's box can stand
 * there. Strokes are cut into straight segments and filed in a grid of square cells, while text
 * boxes go into a plain list. A query checks the list first, then walks only the cells under the
 * box and tests their segments exactly. The grid's size is fixed when the index is made, before
 * any stroke is added. A query sees only what was added before it, so whatever is placed later
 * gives way.
 */
#include "plate/face/collision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plate {

namespace {

// Clamping puts positions beyond the grid into its border cells, for filing and querying alike, so
// ink off the grid is still found. With 25 columns of 4 mm, x = 103 gives 25 and is held to 24.
int cell_of(double value, double origin, double cell, int count) {
  int i = static_cast<int>(std::floor((value - origin) / cell));
  return std::clamp(i, 0, count - 1);
}

// Files the segment under every cell of its bounding box, widened by half the stroke. A slanting
// segment also lands in cells it never crosses, which the exact test in box_is_free sorts out.
void add_segment(collision_index& index, point a, point b, double half_width_mm) {
  int id = static_cast<int>(index.segments.size());
  index.segments.push_back({a, b, half_width_mm});
  double r = half_width_mm;
  int c0 = cell_of(std::min(a.x, b.x) - r, index.x0_mm, index.cell_mm, index.columns);
  int c1 = cell_of(std::max(a.x, b.x) + r, index.x0_mm, index.cell_mm, index.columns);
  int r0 = cell_of(std::min(a.y, b.y) - r, index.y0_mm, index.cell_mm, index.rows);
  int r1 = cell_of(std::max(a.y, b.y) + r, index.y0_mm, index.cell_mm, index.rows);
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column) {
      // The new entry links to the cell's former head and takes its place. Links are indices, so
      // they survive entries being reallocated.
      int& first = index.cell_first[row * index.columns + column];
      index.entries.push_back({id, first});
      first = static_cast<int>(index.entries.size()) - 1;
    }
}

sheet_box grown(const sheet_box& b, double by) {
  return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}

}  // namespace

// Narrows t0..t1 to the part of p + t d inside the box. True does not yet mean a hit: the caller
// must still check t0 <= t1.
bool clip_to_box(point p, point d, const sheet_box& box, double& t0, double& t1) {
  // Liang-Barsky, one axis at a time.
  double lo[2] = {box.x0 - p.x, box.y0 - p.y}, hi[2] = {box.x1 - p.x, box.y1 - p.y};
  double step[2] = {d.x, d.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A line parallel to this axis's edges would divide by zero; only its position decides, and
    // lying on an edge counts as inside.
    if (step[axis] == 0) {
      if (lo[axis] > 0 || hi[axis] < 0) return false;
      continue;
    }
    double ta = lo[axis] / step[axis], tb = hi[axis] / step[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta), t1 = std::min(t1, tb);
  }
  return true;
}

bool segment_meets_box(point a, point b, const sheet_box& box) {
  double t0 = 0, t1 = 1;
  return clip_to_box(a, {b.x - a.x, b.y - a.y}, box, t0, t1) && t0 <= t1;
}

bool boxes_overlap(const sheet_box& a, const sheet_box& b, double pad_mm) {
  return a.x0 < b.x1 + pad_mm && b.x0 < a.x1 + pad_mm && a.y0 < b.y1 + pad_mm &&
         b.y0 < a.y1 + pad_mm;
}

collision_index make_collision_index(double width_mm, double height_mm, double cell_mm) {
  collision_index index{0, 0, cell_mm, 0, 0, {}, {}, {}, {}};
  index.columns = std::max(1, static_cast<int>(std::ceil(width_mm / cell_mm)));
  index.rows = std::max(1, static_cast<int>(std::ceil(height_mm / cell_mm)));
  // -1 marks an empty cell and ends each chain.
  index.cell_first.assign(static_cast<std::size_t>(index.columns) * index.rows, -1);
  return index;
}

void add_shape_strokes(collision_index& index, const shape& s) {
  const std::vector<point>& p = s.points;
  double half = s.stroke_mm / 2;
  switch (s.kind) {
    case SHAPE_LINE:
      for (std::size_t i = 0; i + 1 < p.size(); i += 2) add_segment(index, p[i], p[i + 1], half);
      break;
    case SHAPE_POLYLINE: {
      std::size_t next = 0;
      for (std::size_t i = 1; i < p.size(); ++i) {
        while (next < s.breaks.size() && s.breaks[next] < i) ++next;
        // A break names the first point of a new run: five points with a break at 3 give segments
        // 0-1, 1-2 and 3-4. Breaks must ascend, since next never goes back.
        if (next < s.breaks.size() && s.breaks[next] == i) continue;  // a new run starts
        add_segment(index, p[i - 1], p[i], half);
      }
      if (s.closed && p.size() > 2) add_segment(index, p.back(), p.front(), half);
      break;
    }
    case SHAPE_CIRCLE: {
      // A polygon around the circle: its sides lie outside it, never inside, and never
      // further out than a twentieth of a millimetre, so that a text may stand close.
      double sag = std::acos(1 / (1 + 0.05 / std::max(s.radius_mm, 0.05)));
      // A 10 mm radius gives 32 sides with corners about 0.048 mm outside the circle; small
      // circles get the minimum of 24.
      const int sides = std::max(24, static_cast<int>(std::ceil(std::numbers::pi / sag)));
      double r = s.radius_mm / std::cos(std::numbers::pi / sides);
      for (int i = 0; i < sides; ++i) {
        double a0 = 2 * std::numbers::pi * i / sides, a1 = 2 * std::numbers::pi * (i + 1) / sides;
        add_segment(index, {p[0].x + r * std::cos(a0), p[0].y + r * std::sin(a0)},
                    {p[0].x + r * std::cos(a1), p[0].y + r * std::sin(a1)}, half);
      }
      // A disc is ink within: a cross through it meets any text that would stand inside.
      if (s.filled) {
        add_segment(index, {p[0].x - r, p[0].y}, {p[0].x + r, p[0].y}, half);
        add_segment(index, {p[0].x, p[0].y - r}, {p[0].x, p[0].y + r}, half);
      }
      break;
    }
    // Text leaves no strokes here; its box enters through add_text_box.
    case SHAPE_TEXT:
      break;
  }
}

void add_text_box(collision_index& index, const sheet_box& b) { index.boxes.push_back(b); }

bool box_is_free(const collision_index& index, const sheet_box& b, double pad_mm) {
  return box_is_free(index, b, pad_mm, pad_mm);
}

// Keeps text_pad_mm from placed texts and pad_mm from the edges of strokes.
bool box_is_free(const collision_index& index, const sheet_box& b, double pad_mm,
                 double text_pad_mm) {
  for (const sheet_box& placed : index.boxes)
    if (boxes_overlap(b, placed, text_pad_mm)) return false;
  sheet_box near = grown(b, pad_mm);
  int c0 = cell_of(near.x0, index.x0_mm, index.cell_mm, index.columns);
  int c1 = cell_of(near.x1, index.x0_mm, index.cell_mm, index.columns);
  int r0 = cell_of(near.y0, index.y0_mm, index.cell_mm, index.rows);
  int r1 = cell_of(near.y1, index.y0_mm, index.cell_mm, index.rows);
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column)
      for (int e = index.cell_first[row * index.columns + column]; e >= 0;
           e = index.entries[e].next) {
        const stroke_segment& s = index.segments[index.entries[e].segment];
        // Growing the box by half the stroke lets the segment be tested as a line without width.
        if (segment_meets_box(s.a, s.b, grown(near, s.half_width_mm))) return false;
      }
  return true;
}

}  // namespace plate
