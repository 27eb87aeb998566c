// The sun's parts of the plate as shapes in millimetres: the nodus and its date lines, the
// mean-time figures of eight, the equation-of-time table and graph. Pure, like the plate.
#pragma once

#include "plate/dial/shadows.h"
#include "plate/face/layout.h"

namespace plate {

// The dial's outline (inside the band of numbers) on the face.
dial_outline outline_on_face(const face_layout& l);

// The largest nodus height for which the solstices' and equinoxes' shadows, at the hours
// the sun stands squarest to the face (noon on a horizontal face), stay inside the dial
// (within the band of numbers), in whole millimetres when that leaves one; 0 where the
// winter-solstice sun does not reach the face, or over a style along the face.
double largest_nodus_on_plate_mm(const face_layout& l);

// The nodus height of the options, or when the plate chooses it the largest on the plate,
// but not less than a fiftieth of the plate's size; over a style along the face, the
// style's own height.
double nodus_height_for(const face_layout& l);

// The point of the style at that height above the face (over a style along the face, or
// nearly, its point over the dial's centre, whatever the height).
style_point nodus_point(const face_layout& l, double height_mm);

// The date lines' data: each the nodus's shadow through its day, within the dial.
void add_date_lines(face_layout& l, style_point nodus);

// The figure of eight of every clock-time line (into each line's points and dates).
void add_mean_time_points(face_layout& l, style_point nodus);

// The date lines and the nodus foot's mark (layers date-lines and nodus).
void draw_sun_strokes(face_layout& l);

// Each date line's dates beside it, where they cross nothing; left off when no place is
// free.
void place_date_labels(face_layout& l);

// How far along the template's base the nodus stands: from the root, or from the start
// of a support.
double nodus_along_template(const face_layout& l);

// The nodus on the gnomon template, whose foot corner (where the style meets the base) is
// at template_foot: a mark on the style and a thin line down to the base.
void add_nodus_to_template(face_layout& l, point template_foot);

// Width and height of the equation-of-time table.
point eot_table_size(const face_layout& l);

// The equation-of-time table with its top-left corner at corner (layer equation-of-time,
// the notes' block): the 1st, 11th and 21st of each month in minutes and seconds, its
// sense spelled out.
void add_eot_table(face_layout& l, point corner);

// --eot-graph: the graph of the equation of time over the year, its top-left corner at
// corner, on the template's block, at most width_mm wide; returns its bottom's y.
double add_eot_graph(face_layout& l, point corner, double width_mm);

}  // namespace plate
