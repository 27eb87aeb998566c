// One projection for every plane: the sun's direction cast through a point of the style
// onto the dial's face. Pure functions of double values.
//
// Conventions throughout: the local frame is east, north, up; latitude north positive;
// hour angle in degrees, positive in the afternoon (west of the meridian); declination
// north positive; a face's facing is the compass bearing of its outward normal, degrees
// clockwise from true north; its tilt the angle between the face and the horizontal,
// 0 (facing up) to 90 (vertical). On a face, points are millimetres to the right and up
// the face as a person standing in front of it sees it.
#pragma once

namespace plate {

// Greatest and least declination of the sun over the year, degrees (the obliquity of the
// ecliptic rounded as almanacs print it).
inline constexpr double sun_declination_max_deg = 23.44;

struct vec3 {
  double x, y, z;  // east, north, up
};

inline vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 operator*(double k, vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec3 cross(vec3 a, vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A point or a direction on a face: millimetres (or a unit vector) to the right and up.
struct face_point {
  double right_mm, up_mm;
};

// The face as seen by a person in front of it.
struct face_frame {
  vec3 normal;  // outward, toward the person
  vec3 up;      // up the face's slope; on a horizontal face, toward the elevated pole
  vec3 right;   // up x normal: to the person's right
};

// make_face_frame
//   Given:  tilt_deg 0..90, facing_deg (any, when the tilt is 0 it is not used),
//           latitude_deg (|latitude| > 0).
//   Returns the face's frame: normal (sin A sin T, cos A sin T, cos T); up the slope for
//   a tilted face; on a horizontal face the elevated pole's direction (north in the
//   northern hemisphere, south in the southern), so that north is up and east right in
//   the north, south up and east left in the south.
face_frame make_face_frame(double tilt_deg, double facing_deg, double latitude_deg);

// other_side: the same plate seen from behind (an equatorial dial's lower face from
// below): the normal turned round, up kept, right mirrored.
face_frame other_side(const face_frame& face);

// sun_vector
//   Given:  latitude_deg, hour_angle_deg, declination_deg.
//   Returns the unit vector toward the sun:
//     (-cos d sin H, cos phi sin d - sin phi cos d cos H, sin phi sin d + cos phi cos d cos H).
vec3 sun_vector(double latitude_deg, double hour_angle_deg, double declination_deg);

// A latitude's sine and cosine, for many sun vectors at one site.
struct latitude_trig {
  double sin_phi, cos_phi;
};
latitude_trig latitude_trig_of(double latitude_deg);
vec3 sun_vector(const latitude_trig& site, double hour_angle_deg, double declination_deg);

// The sun's hour angle and declination, degrees.
struct sun_direction {
  double hour_angle_deg;  // -180..180, positive in the afternoon
  double declination_deg;
};

// sun_of_vector: the hour angle and declination of a direction (the inverse of
// sun_vector; the direction need not be a unit vector).
sun_direction sun_of_vector(double latitude_deg, vec3 toward_sun);

// The style and how it stands on a face.
struct dial_style {
  vec3 direction;           // unit; out of the face toward the elevated pole's axis
  bool parallel;            // the style runs parallel to the face: it has no root
  double style_height_deg;  // the angle between the style and the face, 0..90
  // The substyle (the style's foot line on the face) as a unit direction on the face,
  // pointing where the style runs; (0, 0) when the style stands square to the face.
  face_point substyle;
  double substyle_hour_angle_deg;  // the hour whose line the substyle is
};

// make_dial_style
//   Given:  face, latitude_deg.
//   Returns the style parallel to the Earth's axis: its direction the axis toward the
//   elevated pole or its opposite, whichever leaves the face on the person's side (along
//   the face when the axis lies in it, within 1e-9); sin SH = |axis . normal|.
dial_style make_dial_style(const face_frame& face, double latitude_deg);

// A point of the style: on the face at foot, height_mm in front of it.
struct style_point {
  face_point foot;
  double height_mm;
};

// shadow_on_face
//   Given:  face, a point of the style, toward_sun  a unit vector.
//   Returns false when the sun is behind the face (toward_sun . normal <= 0); otherwise
//   true with the point's shadow on the face in *shadow:
//     P - (h / (s . n)) s   projected onto the face's right and up.
//   Whether the sun is above the horizon is the caller's to ask.
bool shadow_on_face(const face_frame& face, style_point point, vec3 toward_sun,
                    face_point* shadow);

// sun_through_point
//   Given:  latitude_deg, face, a point of the style, shadow  a point on the face.
//   Returns the hour angle and declination of the sun whose ray through the style point
//   falls on shadow: the inverse of shadow_on_face.
sun_direction sun_through_point(double latitude_deg, const face_frame& face, style_point point,
                                face_point shadow);

// lit_declination
//   Given:  latitude_deg, face, hour_angle_deg, declination_max_deg.
//   Returns whether, on some day with the sun's declination within +-declination_max_deg,
//   the sun at that hour angle stands both above the horizon and in front of the face;
//   when it does, *best is the declination where the lesser of its height and its
//   height above the face is greatest.
bool lit_declination(double latitude_deg, const face_frame& face, double hour_angle_deg,
                     double declination_max_deg, double* best);

// The shadow of the whole style at one hour: a line on the face.
struct hour_line_shape {
  face_point through;    // a point of the line: the root, or the shadow of the style's point
  face_point direction;  // unit, along the line where the shadow falls
  bool ray;              // from through onward only (a style with a root); else both ways
};

// hour_line_on_face
//   Given:  face, style, anchor  the style's point over the face's origin (the root, at
//           height 0, or for a parallel style its point at the style's height),
//           latitude_deg, hour_angle_deg, declination_deg  a declination at which the sun
//           lights the face at that hour.
//   Returns the line: through the root in the direction of the shadow of the style there,
//   or, for a parallel style, through the shadow of the anchor along the style.
hour_line_shape hour_line_on_face(const face_frame& face, const dial_style& style,
                                  style_point anchor, double latitude_deg,
                                  double hour_angle_deg, double declination_deg);

// Styles lower than this over a face that is not horizontal stand on a support from a
// root beyond the plate, as a style along the face does: from a root on the plate their
// lines would crowd into a narrow fan. A horizontal face keeps its foot on the plate at
// every latitude (the dial's oldest form), its lines crowding near the equator.
inline constexpr double low_style_deg = 10;

// root_beyond_plate: whether the style runs along the face, or stands so low over a
// tilted face that its root lies beyond the plate.
bool root_beyond_plate(const face_frame& face, const dial_style& style);

// lit_some_hour: whether the sun lights the face at some hour on some day of the year.
bool lit_some_hour(double latitude_deg, const face_frame& face, double declination_max_deg);

// The face as dialists give it.
struct dialist_figures {
  double declination_deg;  // of the face: its normal's bearing from south, west positive
  double inclination_deg;  // from the horizontal: 0 horizontal, 90 vertical
  double style_height_deg;
  // The substyle's angle from the face's downward vertical (from the noon line on a
  // horizontal face), positive to the person's right; the difference in longitude: the
  // substyle's hour angle, positive to the west.
  double substyle_angle_deg;
  double substyle_longitude_deg;
};

dialist_figures dialist_figures_of(double tilt_deg, double facing_deg, const dial_style& style);

}  // namespace plate
