// Degrees at the edges, radians inside: the plate's one conversion between them.
#pragma once

#include <numbers>

namespace plate {

inline constexpr double rad_per_deg = std::numbers::pi / 180;

inline double radians(double degrees) { return degrees * rad_per_deg; }
inline double degrees(double radians) { return radians / rad_per_deg; }

}  // namespace plate
