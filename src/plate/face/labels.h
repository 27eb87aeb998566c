// Texts that name a line of the face (a date line, the substyle): beside the line,
// reading along it, or in the band of numbers where the line meets it. Private to the
// face.
#pragma once

#include <string>
#include <vector>

#include "plate/face/layout.h"

namespace plate {

// A label's text with its ink's middle at the sheet's origin, along the sheet
// (rotate_deg 0) or up it (-90): moved to a place, it keeps its box, so that thousands of
// places cost no measuring.
shape label_at_origin(const std::string& text, double size_mm, double rotate_deg);
shape moved(shape s, point by);

// Draws the label beside the line that passes through at with the unit direction tangent,
// on either side, clear of it, in the colour given and apart_mm from other texts; false
// when neither side is free.
bool label_beside(face_layout& l, const char* layer_name, point at, point tangent,
                  const std::string& text, double size_mm, ink colour = {0, 0, 0},
                  double apart_mm = text_pad_mm);

// Draws the label in the band of numbers outside end (a point where a line meets the
// dial's edge), reading along the band, slid a little either way if need be; false when
// no place there is free.
bool label_in_band(face_layout& l, const char* layer_name, point end, const std::string& text,
                   double size_mm, ink colour = {0, 0, 0}, double apart_mm = text_pad_mm);

// The first and last point of each run of a polyline cut into runs at breaks.
std::vector<point> run_ends(const std::vector<point>& points,
                            const std::vector<std::size_t>& breaks);

// The unit direction of the polyline at its point i, within i's run.
point tangent_at(const std::vector<point>& points, const std::vector<std::size_t>& breaks,
                 std::size_t i);

}  // namespace plate
