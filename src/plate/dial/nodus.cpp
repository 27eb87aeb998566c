/*
 * Casts the sun's ray through a nodus onto a horizontal plate, works back from a shadow to the
 * sun, and strings such shadows into curves cut to the plate's outline. nodus_shadow_point does
 * the projection for both kinds of curve: declination_line holds the declination and sweeps the
 * hour angle, while mean_time_line holds the clock time and steps through the year with the
 * almanac's sun. Southern declinations change sign on the way in and out, so one set of formulas
 * serves both hemispheres.
 */
#include "plate/dial/geometry.h"
#include "plate/dial/nodus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plate {

namespace {

constexpr double rad_per_deg = std::numbers::pi / 180;
constexpr double sample_step_deg = 0.5;

// The frame below works with |phi| and the declination counted toward the elevated pole,
// which makes the southern dial the mirror of the northern one.
double toward_pole(double latitude_deg, double declination_deg) {
  return latitude_deg < 0 ? -declination_deg : declination_deg;
}

// On false, *point may still have been written, with a shadow that falls outside the outline, so
// callers use it only on true.
bool lit_and_inside(double latitude_deg, double hour_angle_deg, double declination_deg,
                    double height_mm, const dial_outline& outline, dial_point* point) {
  return nodus_shadow_point(latitude_deg, hour_angle_deg, declination_deg, height_mm, point) &&
         outline_contains(outline, *point);
}

// Where the line leaves (or enters) the outline between an hour angle inside and one outside.
dial_point crossing(double latitude_deg, double inside_deg, double outside_deg,
                    double declination_deg, double height_mm, const dial_outline& outline) {
  dial_point point{}, last_inside{};
  // inside_deg has to be lit and inside: this first point is the answer if no midpoint turns out
  // inside.
  lit_and_inside(latitude_deg, inside_deg, declination_deg, height_mm, outline, &last_inside);
  // Sixty halvings shrink a half-degree gap to the limit of a double. The two angles may come in
  // either order, so the same loop serves entering and leaving.
  for (int i = 0; i < 60; i++) {
    double middle = (inside_deg + outside_deg) / 2;
    if (lit_and_inside(latitude_deg, middle, declination_deg, height_mm, outline, &point)) {
      inside_deg = middle;
      last_inside = point;
    } else {
      outside_deg = middle;
    }
  }
  // The last point found inside, not the final midpoint, so the end of a line passes
  // outline_contains.
  return last_inside;
}

// The day after: every month has 28 days, so most days need no calendar.
calendar_date next_day(calendar_date date) {
  if (date.day < 28) return {date.year, date.month, date.day + 1};
  return calendar_date_add_days(date, 1);
}

}  // namespace

double nodus_foot_distance_mm(double latitude_deg, double nodus_height_mm) {
  // The latitude must not be 0, where the tangent is 0 and the style never climbs to the nodus. At
  // 45 degrees the distance equals the height.
  return nodus_height_mm / std::tan(std::abs(latitude_deg) * rad_per_deg);
}

bool nodus_shadow_point(double latitude_deg, double hour_angle_deg, double declination_deg,
                        double nodus_height_mm, dial_point* point) {
  double phi = std::abs(latitude_deg) * rad_per_deg;
  double d = toward_pole(latitude_deg, declination_deg) * rad_per_deg;
  double h = hour_angle_deg * rad_per_deg;
  double east = -std::cos(d) * std::sin(h);
  double pole = std::cos(phi) * std::sin(d) - std::sin(phi) * std::cos(d) * std::cos(h);
  double up = std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(h);
  // Tested before the division by up: at the horizon the shadow runs off to infinity, and below it
  // the formula would give a point on the wrong side. *point is left untouched.
  if (up <= 0) return false;
  *point = {-nodus_height_mm * pole / up, -nodus_height_mm * east / up};
  return true;
}

sun_direction nodus_shadow_sun(double latitude_deg, double nodus_height_mm, dial_point point) {
  double phi = std::abs(latitude_deg) * rad_per_deg;
  // From the shadow through the nodus: (pole, east, up) = (-pole_mm, -east_mm, h).
  double pole = -point.pole_mm, east = -point.east_mm, up = nodus_height_mm;
  // Onto the equatorial frame: the polar axis is (cos phi, 0, sin phi) in (pole, east, up).
  double along_axis = pole * std::cos(phi) + up * std::sin(phi);
  // Both angles below come from ratios of components, so the ray need not be scaled to unit length
  // first.
  double toward_meridian = up * std::cos(phi) - pole * std::sin(phi);
  double declination = std::atan2(along_axis, std::hypot(toward_meridian, east));
  double hour_angle = std::atan2(-east, toward_meridian);
  double declination_deg = declination / rad_per_deg;
  return {hour_angle / rad_per_deg, latitude_deg < 0 ? -declination_deg : declination_deg};
}

double sunrise_hour_angle_deg(double latitude_deg, double declination_deg) {
  // At latitude 70 and declination -23.44 this is about 1.19, past what acos accepts: the sun
  // never rises and the result is 0. At +23.44 it is -1.19 and the result is 180.
  double cos_h = -std::tan(latitude_deg * rad_per_deg) * std::tan(declination_deg * rad_per_deg);
  if (cos_h >= 1) return 0;
  if (cos_h <= -1) return 180;
  return std::acos(cos_h) / rad_per_deg;
}

bool outline_contains(const dial_outline& outline, dial_point point) {
  if (outline.kind == OUTLINE_CIRCLE) {
    return std::hypot(point.pole_mm - outline.centre.pole_mm,
                      point.east_mm - outline.centre.east_mm) <= outline.radius_mm;
  }
  return point.pole_mm >= outline.pole_min_mm && point.pole_mm <= outline.pole_max_mm &&
         point.east_mm >= outline.east_min_mm && point.east_mm <= outline.east_max_mm;
}

std::vector<std::vector<dial_point>> declination_line(double latitude_deg,
                                                      double declination_deg,
                                                      double nodus_height_mm,
                                                      const dial_outline& outline) {
  std::vector<std::vector<dial_point>> pieces;
  double half_day = sunrise_hour_angle_deg(latitude_deg, declination_deg);
  // Without a sunrise there is no span to sample, and the list stays empty.
  if (half_day <= 0) return pieces;
  // A half day of 90 degrees gives 360 steps, hence 361 samples with both ends included. A stretch
  // inside the outline shorter than one step can fall between two samples and be missed.
  int steps = std::max(2, static_cast<int>(std::ceil(2 * half_day / sample_step_deg)));
  bool was_inside = false;
  double previous_deg = -half_day;
  for (int i = 0; i <= steps; i++) {
    double hour_angle = -half_day + 2 * half_day * i / steps;
    dial_point point{};
    bool inside = lit_and_inside(latitude_deg, hour_angle, declination_deg, nodus_height_mm,
                                 outline, &point);
    if (inside && !was_inside) {
      pieces.emplace_back();
      // The first sample has no outside neighbour to bisect against, so a piece that begins there
      // starts at the sample itself.
      if (i > 0) {
        pieces.back().push_back(crossing(latitude_deg, hour_angle, previous_deg,
                                         declination_deg, nodus_height_mm, outline));
      }
    }
    if (inside) pieces.back().push_back(point);
    if (!inside && was_inside) {
      // The previous sample is the inside end here and the current one the outside end, the
      // reverse of the call above.
      pieces.back().push_back(crossing(latitude_deg, previous_deg, hour_angle,
                                       declination_deg, nodus_height_mm, outline));
    }
    was_inside = inside;
    previous_deg = hour_angle;
  }
  return pieces;
}

mean_time_point mean_time_shadow(const year_almanac& almanac, const dial_site& site,
                                 double clock_hours, int dst_hours, calendar_date date,
                                 double nodus_height_mm) {
  double standard_hours = clock_hours - dst_hours;
  // Dividing the meridian by 15 turns degrees into hours: clock time 14 with dst_hours 1 at
  // meridian 15 is standard time 13, or 12 UTC.
  sun_state sun = almanac_sun_at(almanac, date, standard_hours - site.meridian_deg / 15);
  // Four minutes of the equation of time make one degree. Standard time 13, longitude 10, meridian
  // 15 and +4 minutes give 15 - 5 + 1 = 11 degrees.
  double hour_angle = std::remainder(15 * (standard_hours - 12) +
                                         (site.longitude_deg - site.meridian_deg) +
                                         15 * sun.equation_of_time_min / 60,
                                     360);
  // Hour angle and declination are filled in even when the sun is down; the point then stays at
  // zero.
  mean_time_point result{false, {}, hour_angle, sun.declination_deg};
  result.lit = nodus_shadow_point(site.latitude_deg, hour_angle, sun.declination_deg,
                                  nodus_height_mm, &result.point);
  return result;
}

std::vector<std::vector<mean_time_sample>> mean_time_line(const year_almanac& almanac,
                                                          const dial_site& site,
                                                          double clock_hours, int dst_hours,
                                                          double nodus_height_mm,
                                                          const dial_outline& outline) {
  std::vector<std::vector<mean_time_sample>> runs;
  bool was_kept = false, first_day_kept = false;
  int days = days_in_year(almanac.year);
  calendar_date date{almanac.year, 1, 1};
  for (int i = 0; i < days; i++, date = next_day(date)) {
    mean_time_point shadow = mean_time_shadow(almanac, site, clock_hours, dst_hours, date,
                                              nodus_height_mm);
    bool kept = shadow.lit && outline_contains(outline, shadow.point);
    if (kept && !was_kept) runs.emplace_back();
    if (kept) runs.back().push_back({date, shadow.point});
    if (i == 0) first_day_kept = kept;
    was_kept = kept;
  }
  // The year is treated as a ring. The test for more than one run matters: a figure kept all year
  // is a single run holding both end days, and joining it to itself would double its points.
  if (runs.size() > 1 && first_day_kept && was_kept) {
    // January's days go after December's, so the joined run stays in the order the shadow moves
    // although its dates wrap round. It must be copied before the front run is erased.
    runs.back().insert(runs.back().end(), runs.front().begin(), runs.front().end());
    runs.erase(runs.begin());
  }
  return runs;
}

double largest_nodus_height_mm(double latitude_deg, double reach_mm) {
  double phi = std::abs(latitude_deg);
  if (phi + sun_declination_max_deg >= 90) return 0;
  double rad_per_deg = std::numbers::pi / 180;
  // The foot distance h / tan|phi| plus the noon shadow h tan(|phi| + 23.44) must equal the reach,
  // solved for h. At latitude 45 with a reach of 100 mm that is 100 / (1 + 2.53), about 28.3 mm.
  return reach_mm / (1 / std::tan(phi * rad_per_deg) +
                     std::tan((phi + sun_declination_max_deg) * rad_per_deg));
}

}  // namespace plate
