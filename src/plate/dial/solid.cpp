#include "plate/dial/solid.h"

#include <cmath>

#include "plate/dial/angles.h"

namespace plate {

const char* cube_face_text(cube_face_name name) {
  static const char* const names[] = {"front", "back", "left", "right", "top", "bottom"};
  return names[name];
}

std::array<cube_face, 6> cube_faces(const cube_orientation& cube) {
  double a = radians(cube.facing_deg), t = radians(cube.tilt_deg), roll = radians(cube.roll_deg);
  vec3 n{std::sin(a) * std::sin(t), std::cos(a) * std::sin(t), std::cos(t)};
  vec3 u0{-std::sin(a) * std::cos(t), -std::cos(a) * std::cos(t), std::sin(t)};
  vec3 r0 = cross(u0, n);
  vec3 u = std::cos(roll) * u0 + std::sin(roll) * r0;
  vec3 r = std::cos(roll) * r0 - std::sin(roll) * u0;
  vec3 back = -1 * n, down = -1 * u, left = -1 * r;
  // Each square on the net seen from outside: moving away from the front across a fold
  // turns toward the back.
  return {{{CUBE_FRONT, n, r, u, 1, 1},
           {CUBE_BACK, back, left, u, 3, 1},
           {CUBE_LEFT, left, n, u, 0, 1},
           {CUBE_RIGHT, r, back, u, 2, 1},
           {CUBE_TOP, u, r, back, 1, 0},
           {CUBE_BOTTOM, down, r, n, 1, 2}}};
}

namespace {

// Rounding's last bits dropped, so that a face square to the horizon is named vertical
// and one lying flat horizontal.
double snapped(double deg) { return std::round(deg * 1e9) / 1e9; }

}  // namespace

void tilt_and_facing_of(vec3 normal, double& tilt_deg, double& facing_deg) {
  double level = std::hypot(normal.x, normal.y);
  tilt_deg = snapped(degrees(std::atan2(level, normal.z)));
  bool flat = tilt_deg == 0 || tilt_deg == 180;
  facing_deg = flat ? 0 : std::fmod(snapped(degrees(std::atan2(normal.x, normal.y))) + 360, 360);
}

}  // namespace plate
