#include "plate/dial/plane.h"
#include "plate/dial/angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plate {

namespace {

// Below this the style counts as lying along the face, or square to it.
constexpr double flat_style = 1e-9;

double norm(vec3 a) { return std::sqrt(dot(a, a)); }

// Toward the north celestial pole.
vec3 north_pole_axis(double latitude_deg) {
  double phi = radians(latitude_deg);
  return {0, std::cos(phi), std::sin(phi)};
}

// The sun's direction at declination 0: where the equator's plane meets the hour's.
vec3 equator_point(double latitude_deg, double hour_angle_deg) {
  double phi = radians(latitude_deg), h = radians(hour_angle_deg);
  return {-std::sin(h), -std::sin(phi) * std::cos(h), std::cos(phi) * std::cos(h)};
}

face_point on_face(const face_frame& face, vec3 v) {
  return {dot(v, face.right), dot(v, face.up)};
}

vec3 in_space(const face_frame& face, face_point p, double height_mm) {
  return p.right_mm * face.right + p.up_mm * face.up + height_mm * face.normal;
}

}  // namespace

face_frame make_face_frame(double tilt_deg, double facing_deg, double latitude_deg) {
  double t = radians(tilt_deg), a = radians(facing_deg);
  face_frame face{};
  face.normal = {std::sin(a) * std::sin(t), std::cos(a) * std::sin(t), std::cos(t)};
  if (tilt_deg == 0) {
    face.normal = {0, 0, 1};
    face.up = {0, latitude_deg >= 0 ? 1.0 : -1.0, 0};
  } else {
    face.up = {-std::cos(t) * std::sin(a), -std::cos(t) * std::cos(a), std::sin(t)};
  }
  face.right = cross(face.up, face.normal);
  return face;
}

face_frame other_side(const face_frame& face) {
  return {-1 * face.normal, face.up, -1 * face.right};
}

vec3 sun_vector(double latitude_deg, double hour_angle_deg, double declination_deg) {
  return sun_vector(latitude_trig_of(latitude_deg), hour_angle_deg, declination_deg);
}

latitude_trig latitude_trig_of(double latitude_deg) {
  double phi = radians(latitude_deg);
  return {std::sin(phi), std::cos(phi)};
}

vec3 sun_vector(const latitude_trig& site, double hour_angle_deg, double declination_deg) {
  double d = radians(declination_deg), h = radians(hour_angle_deg);
  double cos_d = std::cos(d), sin_d = std::sin(d), cos_h = std::cos(h);
  return {-cos_d * std::sin(h), site.cos_phi * sin_d - site.sin_phi * cos_d * cos_h,
          site.sin_phi * sin_d + site.cos_phi * cos_d * cos_h};
}

sun_direction sun_of_vector(double latitude_deg, vec3 toward_sun) {
  double phi = radians(latitude_deg);
  vec3 s = (1 / norm(toward_sun)) * toward_sun;
  vec3 meridian{0, -std::sin(phi), std::cos(phi)};  // the equator's point at noon
  double declination = std::asin(std::clamp(dot(s, north_pole_axis(latitude_deg)), -1.0, 1.0));
  double hour_angle = std::atan2(-s.x, dot(s, meridian));
  return {degrees(hour_angle), degrees(declination)};
}

dial_style make_dial_style(const face_frame& face, double latitude_deg) {
  vec3 axis = north_pole_axis(latitude_deg);
  vec3 elevated = latitude_deg >= 0 ? axis : -1 * axis;
  double k = dot(elevated, face.normal);
  dial_style style{};
  style.parallel = std::fabs(k) < flat_style;
  style.direction = style.parallel || k > 0 ? elevated : -1 * elevated;
  style.style_height_deg = degrees(std::asin(std::min(1.0, std::fabs(k))));
  face_point along = on_face(face, style.direction);
  double length = std::hypot(along.right_mm, along.up_mm);
  if (length > flat_style) style.substyle = {along.right_mm / length, along.up_mm / length};
  // The hour plane holding the style and the face's normal; on a face square to the axis
  // every hour plane does, and noon stands for them.
  vec3 square = face.normal - dot(face.normal, axis) * axis;
  if (norm(square) > flat_style) style.substyle_hour_angle_deg = sun_of_vector(latitude_deg, square).hour_angle_deg;
  return style;
}

bool shadow_on_face(const face_frame& face, style_point point, vec3 toward_sun,
                    face_point* shadow) {
  double facing = dot(toward_sun, face.normal);
  if (facing <= 0) return false;
  vec3 p = in_space(face, point.foot, point.height_mm);
  *shadow = on_face(face, p - (point.height_mm / facing) * toward_sun);
  return true;
}

sun_direction sun_through_point(double latitude_deg, const face_frame& face, style_point point,
                                face_point shadow) {
  return sun_of_vector(latitude_deg, in_space(face, point.foot, point.height_mm) -
                                         in_space(face, shadow, 0));
}

bool lit_declination(double latitude_deg, const face_frame& face, double hour_angle_deg,
                     double declination_max_deg, double* best) {
  // Both the sun's height, a1 sin d + b1 cos d, and its height above the face, a2 sin d +
  // b2 cos d, are sinusoids in the declination d: the greatest of their lesser lies at an
  // end of the range, at a peak of either, or where they cross.
  vec3 axis = north_pole_axis(latitude_deg), equator = equator_point(latitude_deg, hour_angle_deg);
  double a1 = axis.z, b1 = equator.z;
  double a2 = dot(axis, face.normal), b2 = dot(equator, face.normal);
  double limit = radians(declination_max_deg);
  double crossing = std::atan2(b2 - b1, a1 - a2);
  double candidates[] = {-limit, limit, std::atan2(a1, b1), std::atan2(a2, b2), crossing,
                         crossing > 0 ? crossing - std::numbers::pi : crossing + std::numbers::pi};
  double best_value = -2, best_d = 0;
  for (double d : candidates) {
    if (d < -limit || d > limit) continue;
    double value = std::min(a1 * std::sin(d) + b1 * std::cos(d), a2 * std::sin(d) + b2 * std::cos(d));
    if (value > best_value) best_value = value, best_d = d;
  }
  *best = degrees(best_d);
  return best_value > 1e-12;
}

hour_line_shape hour_line_on_face(const face_frame& face, const dial_style& style,
                                  style_point anchor, double latitude_deg,
                                  double hour_angle_deg, double declination_deg) {
  vec3 s = sun_vector(latitude_deg, hour_angle_deg, declination_deg);
  hour_line_shape line{};
  if (style.parallel) {
    shadow_on_face(face, anchor, s, &line.through);
    line.direction = style.substyle;
    return line;
  }
  // The shadow of the style's point one unit out from the root, seen from the root.
  vec3 w = style.direction - (dot(style.direction, face.normal) / dot(s, face.normal)) * s;
  face_point along = on_face(face, w);
  double length = std::hypot(along.right_mm, along.up_mm);
  line.through = anchor.foot;
  line.direction = {along.right_mm / length, along.up_mm / length};
  line.ray = true;
  return line;
}

bool root_beyond_plate(const face_frame& face, const dial_style& style) {
  return style.parallel || (style.style_height_deg < low_style_deg && face.normal.z < 1);
}

bool lit_some_hour(double latitude_deg, const face_frame& face, double declination_max_deg) {
  double best = 0;
  for (double h = -180; h < 180; h += 0.5)
    if (lit_declination(latitude_deg, face, h, declination_max_deg, &best)) return true;
  return false;
}

dialist_figures dialist_figures_of(double tilt_deg, double facing_deg, const dial_style& style) {
  dialist_figures f{};
  f.declination_deg = tilt_deg == 0 ? 0 : std::remainder(facing_deg - 180, 360);
  if (f.declination_deg == -180) f.declination_deg = 180;
  f.inclination_deg = tilt_deg;
  f.style_height_deg = style.style_height_deg;
  // The substyle's lower half, from the downward vertical; on a horizontal face the noon
  // line is the substyle and the angle is nought.
  face_point down = style.substyle;
  if (down.up_mm > 0) down = {-down.right_mm, -down.up_mm};
  f.substyle_angle_deg =
      tilt_deg == 0 || (down.right_mm == 0 && down.up_mm == 0)
          ? 0
          : degrees(std::atan2(down.right_mm, -down.up_mm)) + 0.0;
  f.substyle_longitude_deg = style.substyle_hour_angle_deg;
  return f;
}

}  // namespace plate
