// The sun's parts of the plate as shapes in millimetres: the nodus and its date lines, the
// mean-time figures of eight, the equation-of-time table and graph. Pure, like the plate.
#pragma once

#include "plate/face/plate.h"

namespace plate {

// What these parts need to know of the plate's layout.
struct sun_frame {
  const plate_options& o;
  const year_almanac& almanac;  // of o.year
  double sign;       // +1 north of the equator, -1 south: the sheet's x of east
  point foot;        // the gnomon's foot
  double bounds[4];  // the plate's xmin, ymin, xmax, ymax
  point centre;      // the plate's centre
  double label_mm, note_mm;
};

// The largest nodus height for which the winter-solstice noon shadow stays inside the ring
// of hour numbers, in whole millimetres when that leaves one; 0 where the winter-solstice
// sun does not rise at noon.
double largest_nodus_on_plate_mm(const sun_frame& f);

// The nodus height of the options, or when the plate chooses it the largest on the plate,
// but not less than a fiftieth of the plate's size.
double nodus_height_for(const sun_frame& f);

// The date lines and the nodus foot's mark (layers date-lines and nodus), and their data.
void add_date_lines(const sun_frame& f, plate_scene& scene);

// The figure of eight of every clock-time line (into each line's points and dates).
void add_mean_time_points(const sun_frame& f, plate_scene& scene);

// The nodus on the gnomon template, whose foot corner (where the style meets the base) is
// at template_foot: a mark on the style and a thin line down to the base.
void add_nodus_to_template(const sun_frame& f, point template_foot, plate_scene& scene);

// Width and height of the equation-of-time table.
point eot_table_size(const sun_frame& f);

// The equation-of-time table with its top-left corner at corner (layer equation-of-time):
// the 1st, 11th and 21st of each month in minutes and seconds, its sense spelled out.
void add_eot_table(const sun_frame& f, point corner, plate_scene& scene);

// --eot-graph: the graph of the equation of time over the year, its top-left corner at
// corner, on the template's block; returns its bottom's y.
double add_eot_graph(const sun_frame& f, point corner, plate_scene& scene);

}  // namespace plate
