// The shadow of a nodus on any face: date (declination) lines, mean-time figures of eight,
// and the nodus a plate chooses. Pure functions over the plane's geometry and the year's
// almanac.
//
// Points are on the face (plane.h): millimetres right and up from the face's origin, which
// is the style's root, or for a style along the face the point below it.
#pragma once

#include <vector>

#include "plate/dial/plane.h"
#include "plate/sky/almanac.h"

namespace plate {

// The part of a face a dial may use: a rectangle or a circle, in face coordinates.
enum outline_kind { OUTLINE_RECTANGLE, OUTLINE_CIRCLE };

struct dial_outline {
  outline_kind kind;
  // OUTLINE_RECTANGLE: its bounds along its own axes (below).
  double right_min_mm, right_max_mm, up_min_mm, up_max_mm;
  face_point centre;  // OUTLINE_CIRCLE
  double radius_mm;   // OUTLINE_CIRCLE
  // OUTLINE_RECTANGLE: its axes, unit directions on the face: the face's right and up,
  // unless the face is drawn turned on the sheet.
  face_point axis_right{1, 0}, axis_up{0, 1};
};

bool outline_contains(const dial_outline& outline, face_point p);

// outline_reach_mm: the distance from p (inside) along the unit direction u to the
// outline drawn in by inset_mm.
double outline_reach_mm(const dial_outline& outline, face_point p, face_point u, double inset_mm);

// What a shadow needs of a dial: its site, its face and the style's point that casts it.
struct shadow_caster {
  double latitude_deg;
  face_frame face;
  style_point nodus;
};

// nodus_shadow
//   Given:  caster, hour_angle_deg, declination_deg.
//   Returns false when the sun is below the horizon or behind the face (no shadow there);
//   otherwise true with the nodus's shadow in *shadow. At noon on a horizontal face it
//   lies h tan(|phi| - d) beyond the nodus foot, d counted toward the elevated pole.
bool nodus_shadow(const shadow_caster& caster, double hour_angle_deg, double declination_deg,
                  face_point* shadow);

// sunrise_hour_angle_deg
//   Given:  latitude_deg, declination_deg.
//   Returns the hour angle of sunrise (the sun's centre on the geometric horizon) as a
//   positive number: the sun is up for hour angles within plus or minus it. 0 when the sun
//   stays below the horizon all day, 180 when it stays above.
double sunrise_hour_angle_deg(double latitude_deg, double declination_deg);

// declination_line
//   Given:  caster, declination_deg, outline.
//   Returns the nodus's shadow through the day at that declination, over the hours the sun
//   is up and in front of the face, cut to the outline: one run per stretch inside it.
//   A run that meets the outline ends exactly on it.
//   Notes:  Sampled every half degree of hour angle (two minutes of time); the crossings
//           of the outline are found by bisection on the hour angle.
std::vector<std::vector<face_point>> declination_line(const shadow_caster& caster,
                                                      double declination_deg,
                                                      const dial_outline& outline);

// The site and legal time of a dial.
struct dial_site {
  double latitude_deg;   // north positive
  double longitude_deg;  // east positive
  double meridian_deg;   // legal meridian, east positive: 15 degrees per hour of zone
};

// A point of a mean-time line.
struct mean_time_point {
  bool lit;               // false when the sun is down or behind the face then
  face_point point;       // the nodus's shadow when lit
  double hour_angle_deg;  // the sun's at that instant, -180..180
  double declination_deg;
};

// mean_time_shadow
//   Given:  almanac  of the date's year; site; clock_hours  the clock time 0..24;
//           dst_hours  the hours the clock runs ahead of standard time that day (0, or 1,
//           or 0.5); date  a valid calendar day of the clock; caster.
//   Returns where the nodus's shadow falls at that clock time on that day, with the sun's
//   hour angle and declination then.
//   Notes:  The standard time T = clock - dst is the UTC instant T - meridian / 15 h; the
//           sun's hour angle there is H = 15 (T - 12) + (longitude - meridian) + 15 EoT / 60,
//           EoT from the almanac at that very instant, as is the declination.
mean_time_point mean_time_shadow(const year_almanac& almanac, const dial_site& site,
                                 double clock_hours, double dst_hours, calendar_date date,
                                 const shadow_caster& caster);

struct mean_time_sample {
  calendar_date date;
  face_point point;
};

// mean_time_line
//   Given:  almanac  of the year; site, clock_hours, caster, outline; summer  for each day
//           of the year, the hours the clock runs ahead of standard time (empty: none).
//   Returns the figure of eight of that clock time: the nodus's shadow at that clock time
//   on every day of the year, kept where it falls on the face within the outline, as runs
//   of consecutive days. A day on which the clock's offset changes starts a run. A run
//   that holds the year's last day and one that holds its first are joined, so a figure
//   cut only elsewhere stays one run.
std::vector<std::vector<mean_time_sample>> mean_time_line(const year_almanac& almanac,
                                                          const dial_site& site,
                                                          double clock_hours,
                                                          const std::vector<double>& summer,
                                                          const shadow_caster& caster,
                                                          const dial_outline& outline);

// The declinations whose shadows a chosen nodus must keep on the dial: the solstices and
// the equinoxes.
inline constexpr double reference_declinations_deg[] = {-sun_declination_max_deg, 0,
                                                        sun_declination_max_deg};

// reference_shadow
//   Given:  latitude_deg, face, declination_deg.
//   Returns false when on that day the sun never lights the face; otherwise true with the
//   hour angle at which it stands most squarely to the face (on a horizontal face, noon)
//   in *hour_angle_deg, if the sun is up then.
bool reference_hour(double latitude_deg, const face_frame& face, double declination_deg,
                    double* hour_angle_deg);

// largest_nodus_scale
//   Given:  caster_unit  a caster whose nodus lies at scale 1 (one millimetre along the
//           style from the root, or for a style along the face at 1 mm height), outline,
//           inset_mm.
//   Returns the largest scale at which the shadows of the reference days at their
//   reference hours lie within the outline drawn in by inset_mm: shadows grow in
//   proportion to the scale from the point below the anchor. 0 when no reference day's
//   sun lights the face.
double largest_nodus_scale(const shadow_caster& caster_unit, const dial_outline& outline,
                           double inset_mm);

}  // namespace plate
