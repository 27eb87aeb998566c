// The plane of a dial, computed once from its tilt, its facing and the site's latitude:
// its face or faces (an equatorial plate has two), the style over each, its name and the
// figures dialists quote, whether the sun reaches it. The option checks and the face both
// read this one value. Pure.
#pragma once

#include "plate/dial/plane.h"

namespace plate {

// The dial's plane by its name: reclining is any other face tilted between 0 and 90,
// inclining one tilted past the vertical, facing down (a solid's lower faces).
enum plate_plane {
  PLANE_HORIZONTAL,
  PLANE_VERTICAL,
  PLANE_POLAR,
  PLANE_EQUATORIAL,
  PLANE_RECLINING,
  PLANE_INCLINING
};

const char* plane_name(plate_plane plane);

// One face of the plane as a person sees it, and the style over it.
struct plane_face {
  face_frame frame;
  dial_style style;
  bool root_beyond;  // the style runs along the face, or so low that its root lies beyond the plate
  // The winter solstice's sun (the lowest at noon) lights the face at some hour: a nodus
  // height can be chosen from its shadow.
  bool winter_lit;
};

struct dial_plane {
  double tilt_deg;    // 0 facing up .. 90 vertical
  double facing_deg;  // the outward normal's bearing; not used when the tilt is 0
  double latitude_deg;
  plate_plane name;   // from the geometry: a face holding the Earth's axis is polar, one
                      // square to it equatorial, however it was asked for
  int face_count;     // 2 for an equatorial plate: the lower face, seen from below
  plane_face faces[2];
  dialist_figures figures;  // of the first face
  bool lit;  // the sun reaches a face of it at some hour on some day of the year
};

// make_dial_plane
//   Given:  tilt_deg 0..180, facing_deg, latitude_deg (|latitude| > 0); one_face: only the
//           face that looks out (a solid's face), even where the plane is equatorial.
//   Returns the plane with its faces, styles, name, figures and whether it is ever lit.
dial_plane make_dial_plane(double tilt_deg, double facing_deg, double latitude_deg,
                           bool one_face = false);

}  // namespace plate
