// Lines of the other hours (Italian, Babylonian, temporal) and of the sun's height and
// bearing: each the nodus's shadow over the year, the same projection as the date lines.
// Pure functions over the plane's geometry.
//
// Conventions as in plane.h: hour angle H in degrees, positive in the afternoon;
// declination north positive; azimuth clockwise from true north, 0..360; altitude above
// the geometric horizon, without refraction. Sunrise and sunset are the sun's centre on
// that horizon: cos H0 = -tan(phi) tan(delta), H0 the half day arc.
#pragma once

#include <vector>

#include "plate/dial/shadows.h"

namespace plate {

enum sun_line_kind {
  SUN_LINE_ITALIAN,     // hours since the last sunset: i = 24 - (H0 - H) / 15
  SUN_LINE_BABYLONIAN,  // hours since sunrise: b = (H + H0) / 15
  SUN_LINE_TEMPORAL,    // twelfths of the daylight since sunrise: t = 6 (H + H0) / H0
  SUN_LINE_ALTITUDE,    // the sun's height above the horizon
  SUN_LINE_AZIMUTH,     // the sun's bearing from true north through east
};

struct sun_line {
  sun_line_kind kind;
  double value;  // the hour of its system, or degrees of altitude or azimuth
};

// hour_angle_of_hour
//   Given:  system  SUN_LINE_ITALIAN, _BABYLONIAN or _TEMPORAL; hour; latitude_deg;
//           declination_deg.
//   Returns false on a day without sunrise or sunset (midnight sun or polar night);
//   otherwise true with the hour angle of that hour in *hour_angle_deg (which may fall
//   while the sun is down: the caller asks).
bool hour_angle_of_hour(sun_line_kind system, double hour, double latitude_deg,
                        double declination_deg, double* hour_angle_deg);

// sun_line_shadow
//   Given:  caster, line, outline.
//   Returns the nodus's shadow along the line for declinations within the solstices
//   (+-sun_declination_max_deg), where the sun is up and in front of the face, cut to the
//   outline: one run per continuous piece. A run ends exactly where it leaves the outline,
//   the solstices, the sunlit sky or the face.
//   Notes:  An hour's line is followed through the declinations, an altitude's round the
//           azimuths, an azimuth's up the altitudes; each sampled every quarter degree,
//           its ends found by bisection.
std::vector<std::vector<face_point>> sun_line_shadow(const shadow_caster& caster,
                                                     const sun_line& line,
                                                     const dial_outline& outline);

}  // namespace plate
