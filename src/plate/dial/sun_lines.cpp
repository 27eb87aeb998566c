#include "plate/dial/sun_lines.h"

#include <cmath>

#include "plate/dial/angles.h"

namespace plate {

namespace {

constexpr double sample_step_deg = 0.25;

// A line followed along its parameter: the declination, the azimuth or the altitude.
struct line_walk {
  const shadow_caster& caster;
  sun_line line;
  const dial_outline& outline;
  latitude_trig site;
  vec3 pole;  // the north celestial pole in the local frame
  double from_deg, to_deg;
  bool closed;  // round the horizon: the last sample is the first
};

line_walk walk_of(const shadow_caster& caster, const sun_line& line, const dial_outline& outline) {
  line_walk w{caster, line, outline, latitude_trig_of(caster.latitude_deg), {}, 0, 0, false};
  w.pole = {0, w.site.cos_phi, w.site.sin_phi};
  if (line.kind == SUN_LINE_ALTITUDE)
    w.from_deg = 0, w.to_deg = 360, w.closed = true;
  else if (line.kind == SUN_LINE_AZIMUTH)
    w.from_deg = 0, w.to_deg = 90;
  else
    w.from_deg = -sun_declination_max_deg, w.to_deg = sun_declination_max_deg;
  return w;
}

// The sun at altitude and azimuth, east, north, up.
vec3 sun_at(double altitude_deg, double azimuth_deg) {
  double a = radians(altitude_deg), z = radians(azimuth_deg);
  return {std::cos(a) * std::sin(z), std::cos(a) * std::cos(z), std::sin(a)};
}

// The sun at a parameter of the line; false where the line has no point.
bool sun_of_walk(const line_walk& w, double parameter_deg, vec3* sun) {
  if (w.line.kind == SUN_LINE_ALTITUDE || w.line.kind == SUN_LINE_AZIMUTH) {
    *sun = w.line.kind == SUN_LINE_ALTITUDE ? sun_at(w.line.value, parameter_deg)
                                            : sun_at(parameter_deg, w.line.value);
    return std::fabs(dot(*sun, w.pole)) <= std::sin(radians(sun_declination_max_deg));
  }
  double hour_angle = 0;
  if (!hour_angle_of_hour(w.line.kind, w.line.value, w.caster.latitude_deg, parameter_deg,
                          &hour_angle))
    return false;
  *sun = sun_vector(w.site, hour_angle, parameter_deg);
  return true;
}

bool kept(const line_walk& w, double parameter_deg, face_point* point) {
  vec3 sun{};
  return sun_of_walk(w, parameter_deg, &sun) && sun.z > 0 &&
         shadow_on_face(w.caster.face, w.caster.nodus, sun, point) &&
         outline_contains(w.outline, *point);
}

// The last kept point between a kept parameter and one that is not.
face_point end_between(const line_walk& w, double kept_deg, double lost_deg) {
  face_point point{}, last{};
  kept(w, kept_deg, &last);
  for (int i = 0; i < 60; i++) {
    double middle = (kept_deg + lost_deg) / 2;
    if (kept(w, middle, &point))
      kept_deg = middle, last = point;
    else
      lost_deg = middle;
  }
  return last;
}

}  // namespace

bool hour_angle_of_hour(sun_line_kind system, double hour, double latitude_deg,
                        double declination_deg, double* hour_angle_deg) {
  double cos_h0 = -std::tan(radians(latitude_deg)) * std::tan(radians(declination_deg));
  if (!(std::fabs(cos_h0) < 1)) return false;
  double h0 = degrees(std::acos(cos_h0));
  if (system == SUN_LINE_ITALIAN) *hour_angle_deg = h0 - 15 * (24 - hour);
  else if (system == SUN_LINE_BABYLONIAN) *hour_angle_deg = 15 * hour - h0;
  else *hour_angle_deg = h0 * (hour - 6) / 6;
  return true;
}

std::vector<std::vector<face_point>> sun_line_shadow(const shadow_caster& caster,
                                                     const sun_line& line,
                                                     const dial_outline& outline) {
  std::vector<std::vector<face_point>> runs;
  line_walk w = walk_of(caster, line, outline);
  int steps = static_cast<int>(std::ceil((w.to_deg - w.from_deg) / sample_step_deg));
  bool was_kept = false, first_kept = false;
  double previous = w.from_deg;
  for (int i = 0; i <= steps; i++) {
    double parameter = w.from_deg + (w.to_deg - w.from_deg) * i / steps;
    face_point point{};
    bool now = kept(w, parameter, &point);
    if (now && !was_kept) {
      runs.emplace_back();
      if (i > 0) runs.back().push_back(end_between(w, parameter, previous));
    }
    if (now) runs.back().push_back(point);
    if (!now && was_kept) runs.back().push_back(end_between(w, previous, parameter));
    if (i == 0) first_kept = now;
    was_kept = now;
    previous = parameter;
  }
  // Round the horizon the last sample is the first: a run through it is one run.
  if (w.closed && runs.size() > 1 && first_kept && was_kept) {
    runs.back().insert(runs.back().end(), runs.front().begin() + 1, runs.front().end());
    runs.erase(runs.begin());
  }
  return runs;
}

}  // namespace plate
