// A cube of dials: its faces in space from its orientation, the net that folds into it,
// and each face's dial as the single plate of that plane draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plate/dial/solid.h"
#include "plate_support.h"

using namespace plate;

namespace {

double length(vec3 v) { return std::sqrt(dot(v, v)); }

// Upright, turned, tilted back and standing on a corner: the six faces are the cube's
// (unit, square to one another, in opposite pairs), and each face's square on the net,
// seen from outside, runs along two of its edges without a mirror.
TEST(Cube, FacesAreACubesAndTheNetSeesThemFromOutside) {
  const cube_orientation cubes[] = {
      {180, 90, 0}, {200, 90, 0}, {180, 60, 30}, {0, 54.7356, 45}, {135, 120, 10}};
  for (const cube_orientation& c : cubes) {
    std::array<cube_face, 6> faces = cube_faces(c);
    std::string name = std::to_string(c.facing_deg) + "/" + std::to_string(c.tilt_deg) + "/" +
                       std::to_string(c.roll_deg);
    for (const cube_face& f : faces) {
      EXPECT_NEAR(length(f.normal), 1, 1e-12) << name;
      EXPECT_NEAR(dot(f.net_right, f.normal), 0, 1e-12) << name;
      EXPECT_NEAR(dot(f.net_up, f.normal), 0, 1e-12) << name;
      vec3 out = cross(f.net_right, f.net_up);
      EXPECT_NEAR(dot(out, f.normal), 1, 1e-12) << name << " " << cube_face_text(f.name);
      for (const cube_face& g : faces) {
        double d = dot(f.normal, g.normal);
        EXPECT_NEAR(std::fabs(d), &f == &g || d < -0.5 ? 1 : 0, 1e-12) << name;
      }
    }
    // Neighbours on the net share an edge on the cube: the edge between two squares
    // side by side runs along both faces' net_up (or net_right) the same way, and leaves
    // each toward the other's normal.
    for (const cube_face& f : faces)
      for (const cube_face& g : faces) {
        int dc = g.net_column - f.net_column, dr = g.net_row - f.net_row;
        if (std::abs(dc) + std::abs(dr) != 1) continue;
        vec3 along = dc != 0 ? f.net_up : f.net_right;
        vec3 toward = dc != 0 ? dc * f.net_right : -dr * f.net_up;
        EXPECT_NEAR(dot(along, dc != 0 ? g.net_up : g.net_right), 1, 1e-12) << name;
        EXPECT_NEAR(dot(toward, g.normal), 1, 1e-12)
            << name << " " << cube_face_text(f.name) << " to " << cube_face_text(g.name);
      }
  }
  // On a corner: one body diagonal (front, top and left corner's) stands vertical.
  std::array<cube_face, 6> corner = cube_faces({0, 54.7356, 45});
  vec3 diagonal = corner[CUBE_FRONT].normal + corner[CUBE_TOP].normal + corner[CUBE_LEFT].normal;
  EXPECT_NEAR(diagonal.z / length(diagonal), 1, 1e-5);
}

}  // namespace
