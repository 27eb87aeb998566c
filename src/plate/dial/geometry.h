// The clock's hour angle, and the horizontal dial's own formulas, which the trade's
// tables print. Pure functions of double values.
//
// Conventions throughout: latitude north positive, longitude east positive, both in
// degrees; hour angle in degrees, positive in the afternoon (west of the meridian);
// bearing in degrees clockwise from true north, 0 <= bearing < 360.
#pragma once

#include "plate/dial/plane.h"

namespace plate {

// Hour angle of the sun, in degrees in (-180, 180], when a clock keeping the time of the
// legal meridian shows clock_hours (0 <= clock_hours < 24, standard time, not summer
// time). longitude_deg and meridian_deg are east positive. Mean time: the equation of
// time is left out, as a dial's hour lines leave it out.
//   H = 15 (T - 12) + (longitude - meridian)
double hour_angle_deg(double clock_hours, double longitude_deg, double meridian_deg);

// Bearing of the style's shadow on a horizontal dial at latitude_deg when the sun stands
// at hour_angle_deg: the direction in which the shadow leaves the gnomon's foot,
// clockwise from true north, in [0, 360).
//   bearing = atan2(sin phi sin H, cos H), plus 180 south of the equator.
// North of the equator the noon shadow points north (0), south of it south (180).
double shadow_bearing_deg(double latitude_deg, double hour_angle_deg);

// Angle between the hour line of hour_angle_deg and the noon line, degrees in
// (-180, 180], positive for afternoon lines; tan theta = sin |phi| tan H. It is what
// hour-line tables print (11 deg 51 min for 1 p.m. at London).
double noon_line_angle_deg(double latitude_deg, double hour_angle_deg);

}  // namespace plate
