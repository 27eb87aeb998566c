// The shadow of a nodus on a horizontal dial: date (declination) lines and mean-time points.
//
// The nodus frame: origin at the nodus foot (the point of the plate straight below the
// nodus), pole_mm along the noon line toward the elevated pole (north in the northern
// hemisphere, south in the southern), east_mm toward true east. On the sheet the elevated
// pole is up, so y = foot_y - pole_mm, and x = foot_x + east_mm north of the equator,
// foot_x - east_mm south of it.
//
// Angles in degrees at this interface: latitude north positive, declination north positive,
// hour angle positive in the afternoon (west of the meridian). Lengths in millimetres.
#pragma once

#include <vector>

#include "plate/sky/almanac.h"

namespace plate {

struct dial_point {
  double pole_mm;  // toward the elevated pole
  double east_mm;  // toward east
};

// A plate outline in the nodus frame: a rectangle with sides along the frame's axes, or a
// circle.
enum outline_kind { OUTLINE_RECTANGLE, OUTLINE_CIRCLE };

struct dial_outline {
  outline_kind kind;
  double pole_min_mm, pole_max_mm, east_min_mm, east_max_mm;  // OUTLINE_RECTANGLE
  dial_point centre;                                          // OUTLINE_CIRCLE
  double radius_mm;                                           // OUTLINE_CIRCLE
};

// The sun's direction as seen from a shadow point through the nodus.
struct sun_direction {
  double hour_angle_deg;
  double declination_deg;
};

// nodus_foot_distance_mm
//   Given:  latitude_deg (|latitude| > 0), nodus_height_mm.
//   Returns the distance from the gnomon's foot to the nodus foot along the noon line,
//   toward the elevated pole: h / tan|phi|, where a style rising at the style angle |phi|
//   from the gnomon's foot reaches the height h.
double nodus_foot_distance_mm(double latitude_deg, double nodus_height_mm);

// nodus_shadow_point
//   Given:  latitude_deg, hour_angle_deg, declination_deg, nodus_height_mm.
//   Returns false when the sun is not above the horizon (no shadow); otherwise true with the
//   shadow of the nodus in the nodus frame in *point.
//   Notes:  With the sun's direction (east, toward the pole, up) and the nodus at height h,
//           the shadow lies at -h (east, pole) / up. At noon it lies h tan(|phi| - d) beyond
//           the nodus foot, d the declination counted toward the elevated pole.
//   Reference: J. Meeus, Astronomical Algorithms, 2nd ed. (1998), ch. 58.
bool nodus_shadow_point(double latitude_deg, double hour_angle_deg, double declination_deg,
                        double nodus_height_mm, dial_point* point);

// nodus_shadow_sun
//   Given:  latitude_deg, nodus_height_mm, point  a shadow point in the nodus frame.
//   Returns the hour angle and declination of the sun whose ray through the nodus falls on
//   that point: the inverse of nodus_shadow_point.
sun_direction nodus_shadow_sun(double latitude_deg, double nodus_height_mm, dial_point point);

// sunrise_hour_angle_deg
//   Given:  latitude_deg, declination_deg.
//   Returns the hour angle of sunrise (the sun's centre on the geometric horizon) as a
//   positive number: the sun is up for hour angles within plus or minus it. 0 when the sun
//   stays below the horizon all day, 180 when it stays above.
double sunrise_hour_angle_deg(double latitude_deg, double declination_deg);

// outline_contains: true when the point lies on or inside the outline.
bool outline_contains(const dial_outline& outline, dial_point point);

// declination_line
//   Given:  latitude_deg, declination_deg, nodus_height_mm, outline.
//   Returns the shadow of the nodus through the day at that declination, over the hours the
//   sun is up, cut to the outline: one polyline per stretch inside it (none when it never
//   falls on the plate). A stretch that meets the outline ends exactly on it.
//   Notes:  Sampled every half degree of hour angle (two minutes of time); the crossings of
//           the outline are found by bisection on the hour angle.
std::vector<std::vector<dial_point>> declination_line(double latitude_deg,
                                                      double declination_deg,
                                                      double nodus_height_mm,
                                                      const dial_outline& outline);

// The site and legal time of a dial.
struct dial_site {
  double latitude_deg;   // north positive
  double longitude_deg;  // east positive
  double meridian_deg;   // legal meridian, east positive: 15 degrees per hour of zone
};

// A point of a mean-time line.
struct mean_time_point {
  bool lit;               // false when the sun is down at that clock time on that date
  dial_point point;       // the nodus shadow when lit
  double hour_angle_deg;  // the sun's at that instant, -180..180
  double declination_deg;
};

// mean_time_shadow
//   Given:  almanac  of the date's year; site; clock_hours  the clock time 0..24;
//           dst_hours  1 when the clock runs on summer time (one hour ahead of standard
//           time), else 0; date  a valid calendar day of the clock; nodus_height_mm.
//   Returns where the nodus shadow falls at that clock time on that day, with the sun's
//   hour angle and declination then.
//   Notes:  The standard time T = clock - dst is the UTC instant T - meridian / 15 h; the
//           sun's hour angle there is H = 15 (T - 12) + (longitude - meridian) + 15 EoT / 60,
//           EoT from the almanac at that very instant, as is the declination. Over a year
//           the points trace the figure of eight of that clock time.
mean_time_point mean_time_shadow(const year_almanac& almanac, const dial_site& site,
                                 double clock_hours, int dst_hours, calendar_date date,
                                 double nodus_height_mm);

struct mean_time_sample {
  calendar_date date;
  dial_point point;
};

// mean_time_line
//   Given:  almanac  of the year; site, clock_hours, dst_hours (as for mean_time_shadow),
//           nodus_height_mm, outline.
//   Returns the figure of eight of that clock time: the nodus shadow at that clock time
//   on every day of the almanac's year, kept where the sun is up and the shadow on the
//   plate, as runs of consecutive days. A run that holds the year's last day and one that
//   holds its first are joined, so a figure cut only elsewhere stays one run.
std::vector<std::vector<mean_time_sample>> mean_time_line(const year_almanac& almanac,
                                                          const dial_site& site,
                                                          double clock_hours, int dst_hours,
                                                          double nodus_height_mm,
                                                          const dial_outline& outline);

// largest_nodus_height_mm
//   Given:  latitude_deg; reach_mm  how far the plate reaches from the gnomon's foot along
//           the noon line toward the elevated pole.
//   Returns the largest nodus height whose winter-solstice shadow at noon still falls
//   within that reach: reach / (1 / tan|phi| + tan(|phi| + 23.44)). 0 when the winter
//   solstice sun does not rise at noon (|phi| + 23.44 >= 90), where no height will do.
double largest_nodus_height_mm(double latitude_deg, double reach_mm);

}  // namespace plate
