// An analemmatic dial: on level ground, a person standing on the date scale is the
// gnomon, and the time is read where the shadow crosses an ellipse of hour points. Pure:
// the ground's geometry from the options and the year's sun, and the plan's scale.
//
// Ground coordinates: millimetres east and north of the ellipse's centre. M is half the
// major axis (east to west), phi the latitude (south negative), H the hour angle of a
// clock time as for the hour lines (longitude and legal meridian included, afternoon
// positive), delta the sun's declination at the site's apparent noon of a day:
//   hour point   east = M sin H,  north = M sin(phi) cos H
//   date scale   east = 0,        north = M tan(delta) cos(phi)
//   minor axis   M |sin phi| either side of the centre.
#pragma once

#include "plate/face/plate.h"

namespace plate {

inline constexpr double analemmatic_size_default_mm = 4000;
inline constexpr double analemmatic_size_min_mm = 500, analemmatic_size_max_mm = 50000;
// The plan's usual scales, 1:N: the first that fits the paper is taken.
inline constexpr int analemmatic_scales[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500};
// Around the ellipse on the plan, room for the hour numbers.
inline constexpr double analemmatic_label_room_mm = 14;

// analemmatic_ground
//   Given:  o  the options (site, zone, --lines, --dst, --numerals, size_mm the major
//           axis, year); almanac  of o.year.
//   Returns the dial on the ground: its axes, an hour point for every clock time of
//   --lines at which the sun is up on some day of the year (numbered as the hour lines
//   are), the date scale's marks for the first of every month and the year's solstices
//   and equinoxes (each on the local date of its instant), and the table of marks. The
//   plan's scale and centre are left at 0.
analemmatic_data analemmatic_ground(const plate_options& o, const year_almanac& almanac);

// The plan's size on the sheet at 1:scale, the room for its labels included: width and
// height in millimetres.
point analemmatic_plan_size_mm(const plate_options& o, int scale);

// The plan's scale: --scale, or the first usual one at which the plan fits the paper's
// printable area (10 mm margins) either way round; A4's with --paper plate.
int analemmatic_scale(const plate_options& o);

// The plan's width on the sheet at its scale.
double analemmatic_plan_width_mm(const plate_options& o);

}  // namespace plate
