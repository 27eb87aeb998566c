/*
 * Builds the description of a dial plate from its tilt, facing and latitude in degrees. The upper
 * face is worked out first, because its style decides the plane's name, the name decides whether a
 * second face is added, and the figures are chosen from that same style.
 */
#include "plate/dial/dial_plane.h"

#include "plate/dial/shadows.h"

namespace plate {

namespace {

// Styles within this of lying along the face, or of standing square to it, count so.
constexpr double square_style_deg = 1e-6;

plate_plane name_of(double tilt_deg, const dial_style& style) {
  // Tested first, so a level plate stays horizontal, with one face, even where its style stands
  // square to it.
  if (tilt_deg == 0) return PLANE_HORIZONTAL;
  if (style.style_height_deg > 90 - square_style_deg) return PLANE_EQUATORIAL;
  // A plate at exactly 90 stays vertical even when its style lies along the face.
  if (style.style_height_deg < square_style_deg && tilt_deg != 90) return PLANE_POLAR;
  return tilt_deg == 90 ? PLANE_VERTICAL : tilt_deg < 90 ? PLANE_RECLINING : PLANE_INCLINING;
}

plane_face face_of(const face_frame& frame, double latitude_deg) {
  plane_face face{frame, make_dial_style(frame, latitude_deg), false, false};
  face.root_beyond = root_beyond_plate(frame, face.style);
  // Winter declination has the opposite sign to the latitude; latitude 0 counts as northern.
  double winter = latitude_deg >= 0 ? -sun_declination_max_deg : sun_declination_max_deg;
  double hour = 0;
  // Only whether such an hour exists is kept.
  face.winter_lit = reference_hour(latitude_deg, frame, winter, &hour);
  return face;
}

}  // namespace

const char* plane_name(plate_plane plane) {
  static const char* const names[] = {"horizontal", "vertical",  "polar",
                                      "equatorial", "reclining", "inclining"};
  return names[plane];
}

dial_plane make_dial_plane(double tilt_deg, double facing_deg, double latitude_deg,
                           bool one_face) {
  dial_plane p{};
  p.tilt_deg = tilt_deg, p.facing_deg = facing_deg, p.latitude_deg = latitude_deg;
  face_frame upper = make_face_frame(tilt_deg, facing_deg, latitude_deg);
  p.faces[0] = face_of(upper, latitude_deg);
  p.name = name_of(tilt_deg, p.faces[0].style);
  p.face_count = p.name == PLANE_EQUATORIAL && !one_face ? 2 : 1;
  if (p.face_count == 2) p.faces[1] = face_of(other_side(upper), latitude_deg);
  p.figures = dialist_figures_of(tilt_deg, facing_deg, p.faces[0].style);
  // Lit starts false from the zeroed plane, and one lit face is enough.
  for (int i = 0; i < p.face_count; ++i)
    p.lit = p.lit || lit_some_hour(latitude_deg, p.faces[i].frame, sun_declination_max_deg);
  return p;
}

}  // namespace plate
