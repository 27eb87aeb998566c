// What is already drawn on the sheet, for placing texts where they touch nothing: the
// strokes (as straight segments with their half widths) and the boxes of the texts placed.
// A grid of cells keeps a query to the strokes near the box asked about.
#pragma once

#include <vector>

#include "plate/face/plate.h"

namespace plate {

struct stroke_segment {
  point a, b;
  double half_width_mm;
};

// A cell's segments as a list threaded through one array: a sheet has some ten thousand
// cells, most of them empty, and a vector each cost more to make and free than a plate's
// whole layout.
struct cell_entry {
  int segment, next;  // next: the cell's following entry, or -1
};

struct collision_index {
  double x0_mm, y0_mm, cell_mm;
  int columns, rows;
  std::vector<stroke_segment> segments;
  std::vector<int> cell_first;      // a cell's first entry, or -1; row-major
  std::vector<cell_entry> entries;
  std::vector<sheet_box> boxes;     // texts placed
};

// An empty index over the sheet's rectangle [0, width] x [0, height].
collision_index make_collision_index(double width_mm, double height_mm, double cell_mm);

// Every stroke of the shape (a text adds nothing: its box is added when it is placed).
void add_shape_strokes(collision_index& index, const shape& s);
void add_text_box(collision_index& index, const sheet_box& b);

// True when no stroke comes within pad_mm of the box (strokes counted with their widths)
// and no placed text's box within pad_mm of it.
bool box_is_free(const collision_index& index, const sheet_box& b, double pad_mm);
// The same with a pad of its own against the texts.
bool box_is_free(const collision_index& index, const sheet_box& b, double pad_mm,
                 double text_pad_mm);

// clip_to_box: narrows [t0, t1] to the part of p + t d within the box; false when the
// line runs beside the box, parallel to a side. The part is empty when t0 > t1 after.
bool clip_to_box(point p, point d, const sheet_box& box, double& t0, double& t1);

// Whether the segment ab crosses or touches the box.
bool segment_meets_box(point a, point b, const sheet_box& box);

bool boxes_overlap(const sheet_box& a, const sheet_box& b, double pad_mm);

}  // namespace plate
