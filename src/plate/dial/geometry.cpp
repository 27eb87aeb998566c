/*
 * Turns clock time into the sun's hour angle, and that into a shadow direction, as a compass
 * bearing or as an angle from the noon line; the two-argument arctangent keeps the right quadrant
 * for hours more than six from noon.
 */
#include "plate/dial/geometry.h"
#include "plate/dial/angles.h"

#include <cmath>
#include <numbers>

namespace plate {


// Into (-180, 180].
static double half_turn_range(double angle_deg) {
  double a = std::remainder(angle_deg, 360.0);
  // std::remainder sends a tie to the even multiple, so 540 comes out as -180 and is folded to
  // 180.
  return a == -180.0 ? 180.0 : a;
}

double hour_angle_deg(double clock_hours, double longitude_deg, double meridian_deg) {
  return half_turn_range(15.0 * (clock_hours - 12.0) + (longitude_deg - meridian_deg));
}

double shadow_bearing_deg(double latitude_deg, double hour_angle_deg) {
  double phi = radians(latitude_deg), h = radians(hour_angle_deg);
  double bearing = degrees(std::atan2(std::sin(phi) * std::sin(h), std::cos(h)));
  if (latitude_deg < 0) bearing += 180.0;
  bearing = std::fmod(bearing + 360.0, 360.0);
  return bearing == 360.0 ? 0.0 : bearing;
}

double noon_line_angle_deg(double latitude_deg, double hour_angle_deg) {
  double phi = radians(std::fabs(latitude_deg)), h = radians(hour_angle_deg);
  return half_turn_range(degrees(std::atan2(std::sin(phi) * std::sin(h), std::cos(h))));
}

}  // namespace plate
