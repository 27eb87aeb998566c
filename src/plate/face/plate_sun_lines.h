// The other hours (Italian, Babylonian, temporal) and the lines of the sun's altitude and
// azimuth on the face: their data, their strokes, each set in its own layer and colour,
// their numbers and their notes. Pure, like the plate.
#pragma once

#include <string>
#include <vector>

#include "plate/face/layout.h"

namespace plate {

// The layers of the sets the options ask for, in drawing order (under the clock's lines).
void name_sun_line_layers(face_layout& l);

// Each line of those sets: the nodus's shadow within the dial, one piece per run.
void add_sun_lines(face_layout& l, style_point nodus);

// The lines as strokes in their sets' layers, thinner than the clock's whole hours.
void draw_sun_lines(face_layout& l);

// Each line's number beside it near one of its ends, or in the band where it meets the
// edge; left off, and named, when no place is free.
void place_sun_line_labels(face_layout& l);

// A note for each set that has a line on the plate, saying what its lines are.
void add_sun_line_notes(const face_layout& l, std::vector<std::string>& lines);

// A warning for each set asked for that has no line on the plate.
void add_sun_line_warnings(face_layout& l);

}  // namespace plate
