// A solid whose faces are dials: a cube in any orientation, its faces named as seen
// standing in front of it, and how its net lays each face flat on the sheet. Pure.
//
// Conventions as in plane.h: the local frame is east, north, up; a face's facing is the
// bearing of its outward normal, its tilt its angle from facing straight up (0..180).
#pragma once

#include <array>

#include "plate/dial/plane.h"

namespace plate {

// The cube as it stands: the bearing of its front face's outward normal, that face's tilt
// from the horizontal (90: the cube rests on its bottom face) and a turn about the front's
// normal, clockwise as seen from in front, that carries the top toward the right.
struct cube_orientation {
  double facing_deg;
  double tilt_deg;
  double roll_deg;
};

// A cube's edge when none is given: its net fits an A4 page across.
inline constexpr double cube_edge_default_mm = 50;
inline constexpr double cube_edge_min_mm = 20;

enum cube_face_name { CUBE_FRONT, CUBE_BACK, CUBE_LEFT, CUBE_RIGHT, CUBE_TOP, CUBE_BOTTOM };

// A face of the cube: its outward normal, and the directions in space that its square
// on the net runs along, to the sheet's right and up (up the sheet), so that the net
// folds into the cube with each face seen from outside.
struct cube_face {
  cube_face_name name;
  vec3 normal;
  vec3 net_right, net_up;
  int net_column, net_row;  // its square on the net's grid: the cross, front at (1, 1)
};

const char* cube_face_text(cube_face_name name);  // "front", "back", ...

// cube_faces
//   Given:  the cube's orientation.
//   Returns its six faces. Before the roll, with A the facing and T the tilt, the front's
//   normal is n = (sin A sin T, cos A sin T, cos T), the top's u = (-sin A cos T,
//   -cos A cos T, sin T) and the right's r = u x n; the roll R turns them to
//   top = cos R u + sin R r, right = cos R r - sin R u; back, bottom, left are opposite.
//   The net is the cross: the top above the front, the bottom below it, the left to its
//   left, the right then the back to its right.
std::array<cube_face, 6> cube_faces(const cube_orientation& cube);

// The tilt (0..180) and facing (0..360, 0 when the face looks straight up or down) of an
// outward normal.
void tilt_and_facing_of(vec3 normal, double& tilt_deg, double& facing_deg);

}  // namespace plate
