#include "plate/dial/shadows.h"
#include "plate/dial/angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plate {

namespace {

constexpr double sample_step_deg = 0.5;

// The nodus's shadow, the site's latitude worked out once for a whole curve.
bool shadow_at(const shadow_caster& caster, const latitude_trig& site, double hour_angle_deg,
               double declination_deg, face_point* shadow) {
  vec3 s = sun_vector(site, hour_angle_deg, declination_deg);
  return s.z > 0 && shadow_on_face(caster.face, caster.nodus, s, shadow);
}

bool lit_and_inside(const shadow_caster& caster, const latitude_trig& site, double hour_angle_deg,
                    double declination_deg, const dial_outline& outline, face_point* point) {
  return shadow_at(caster, site, hour_angle_deg, declination_deg, point) &&
         outline_contains(outline, *point);
}

// Where the line leaves (or enters) the outline between an hour angle inside and one outside.
face_point crossing(const shadow_caster& caster, const latitude_trig& site, double inside_deg,
                    double outside_deg, double declination_deg, const dial_outline& outline) {
  face_point point{}, last_inside{};
  lit_and_inside(caster, site, inside_deg, declination_deg, outline, &last_inside);
  for (int i = 0; i < 60; i++) {
    double middle = (inside_deg + outside_deg) / 2;
    if (lit_and_inside(caster, site, middle, declination_deg, outline, &point)) {
      inside_deg = middle;
      last_inside = point;
    } else {
      outside_deg = middle;
    }
  }
  return last_inside;
}

// The day after: every month has 28 days, so most days need no calendar.
calendar_date next_day(calendar_date date) {
  if (date.day < 28) return {date.year, date.month, date.day + 1};
  return calendar_date_add_days(date, 1);
}

double altitude_sine(double latitude_deg, double hour_angle_deg, double declination_deg) {
  return sun_vector(latitude_deg, hour_angle_deg, declination_deg).z;
}

}  // namespace

namespace {

// A point or direction of the face along the rectangle's own axes.
face_point along_axes(const dial_outline& outline, face_point p) {
  return {p.right_mm * outline.axis_right.right_mm + p.up_mm * outline.axis_right.up_mm,
          p.right_mm * outline.axis_up.right_mm + p.up_mm * outline.axis_up.up_mm};
}

}  // namespace

bool outline_contains(const dial_outline& outline, face_point p) {
  if (outline.kind == OUTLINE_CIRCLE)
    return std::hypot(p.right_mm - outline.centre.right_mm, p.up_mm - outline.centre.up_mm) <=
           outline.radius_mm;
  p = along_axes(outline, p);
  return p.right_mm >= outline.right_min_mm && p.right_mm <= outline.right_max_mm &&
         p.up_mm >= outline.up_min_mm && p.up_mm <= outline.up_max_mm;
}

double outline_reach_mm(const dial_outline& outline, face_point p, face_point u, double inset_mm) {
  if (outline.kind != OUTLINE_CIRCLE) p = along_axes(outline, p), u = along_axes(outline, u);
  if (outline.kind == OUTLINE_CIRCLE) {
    double r = outline.radius_mm - inset_mm;
    double dx = p.right_mm - outline.centre.right_mm, dy = p.up_mm - outline.centre.up_mm;
    double b = dx * u.right_mm + dy * u.up_mm, c = dx * dx + dy * dy - r * r;
    return std::max(0.0, -b + std::sqrt(std::max(0.0, b * b - c)));
  }
  double best = 1e300;
  if (u.right_mm > 0) best = std::min(best, (outline.right_max_mm - inset_mm - p.right_mm) / u.right_mm);
  if (u.right_mm < 0) best = std::min(best, (outline.right_min_mm + inset_mm - p.right_mm) / u.right_mm);
  if (u.up_mm > 0) best = std::min(best, (outline.up_max_mm - inset_mm - p.up_mm) / u.up_mm);
  if (u.up_mm < 0) best = std::min(best, (outline.up_min_mm + inset_mm - p.up_mm) / u.up_mm);
  return std::max(0.0, best);
}

bool nodus_shadow(const shadow_caster& caster, double hour_angle_deg, double declination_deg,
                  face_point* shadow) {
  return shadow_at(caster, latitude_trig_of(caster.latitude_deg), hour_angle_deg,
                   declination_deg, shadow);
}

double sunrise_hour_angle_deg(double latitude_deg, double declination_deg) {
  double cos_h = -std::tan(radians(latitude_deg)) * std::tan(radians(declination_deg));
  if (cos_h >= 1) return 0;
  if (cos_h <= -1) return 180;
  return degrees(std::acos(cos_h));
}

std::vector<std::vector<face_point>> declination_line(const shadow_caster& caster,
                                                      double declination_deg,
                                                      const dial_outline& outline) {
  std::vector<std::vector<face_point>> pieces;
  double half_day = sunrise_hour_angle_deg(caster.latitude_deg, declination_deg);
  if (half_day <= 0) return pieces;
  int steps = std::max(2, static_cast<int>(std::ceil(2 * half_day / sample_step_deg)));
  latitude_trig site = latitude_trig_of(caster.latitude_deg);
  bool was_inside = false;
  double previous_deg = -half_day;
  for (int i = 0; i <= steps; i++) {
    double hour_angle = -half_day + 2 * half_day * i / steps;
    face_point point{};
    bool inside = lit_and_inside(caster, site, hour_angle, declination_deg, outline, &point);
    if (inside && !was_inside) {
      pieces.emplace_back();
      if (i > 0)
        pieces.back().push_back(
            crossing(caster, site, hour_angle, previous_deg, declination_deg, outline));
    }
    if (inside) pieces.back().push_back(point);
    if (!inside && was_inside)
      pieces.back().push_back(
          crossing(caster, site, previous_deg, hour_angle, declination_deg, outline));
    was_inside = inside;
    previous_deg = hour_angle;
  }
  return pieces;
}

static mean_time_point shadow_at_clock(const year_almanac& almanac, const dial_site& site,
                                       const latitude_trig& trig, double clock_hours,
                                       double dst_hours, calendar_date date,
                                       const shadow_caster& caster) {
  double standard_hours = clock_hours - dst_hours;
  sun_state sun = almanac_sun_at(almanac, date, standard_hours - site.meridian_deg / 15);
  double hour_angle = std::remainder(15 * (standard_hours - 12) +
                                         (site.longitude_deg - site.meridian_deg) +
                                         15 * sun.equation_of_time_min / 60,
                                     360);
  mean_time_point result{false, {}, hour_angle, sun.declination_deg};
  result.lit = shadow_at(caster, trig, hour_angle, sun.declination_deg, &result.point);
  return result;
}

mean_time_point mean_time_shadow(const year_almanac& almanac, const dial_site& site,
                                 double clock_hours, double dst_hours, calendar_date date,
                                 const shadow_caster& caster) {
  return shadow_at_clock(almanac, site, latitude_trig_of(caster.latitude_deg), clock_hours,
                         dst_hours, date, caster);
}

std::vector<std::vector<mean_time_sample>> mean_time_line(const year_almanac& almanac,
                                                          const dial_site& site,
                                                          double clock_hours,
                                                          const std::vector<double>& summer,
                                                          const shadow_caster& caster,
                                                          const dial_outline& outline) {
  std::vector<std::vector<mean_time_sample>> runs;
  bool was_kept = false, first_day_kept = false;
  int days = days_in_year(almanac.year);
  latitude_trig trig = latitude_trig_of(caster.latitude_deg);
  calendar_date date{almanac.year, 1, 1};
  for (int i = 0; i < days; i++, date = next_day(date)) {
    double dst = i < static_cast<int>(summer.size()) ? summer[i] : 0;
    bool changes = i > 0 && i < static_cast<int>(summer.size()) && summer[i] != summer[i - 1];
    mean_time_point shadow = shadow_at_clock(almanac, site, trig, clock_hours, dst, date, caster);
    bool kept = shadow.lit && outline_contains(outline, shadow.point);
    if (kept && (!was_kept || changes)) runs.emplace_back();
    if (kept) runs.back().push_back({date, shadow.point});
    if (i == 0) first_day_kept = kept;
    was_kept = kept;
  }
  bool same_offset_round_the_year = summer.empty() || summer.front() == summer.back();
  if (runs.size() > 1 && first_day_kept && was_kept && same_offset_round_the_year) {
    runs.back().insert(runs.back().end(), runs.front().begin(), runs.front().end());
    runs.erase(runs.begin());
  }
  return runs;
}

bool reference_hour(double latitude_deg, const face_frame& face, double declination_deg,
                    double* hour_angle_deg) {
  // The sun's height above the face, a cos H + b sin H + c, peaks at atan2(b, a).
  vec3 noon = sun_vector(latitude_deg, 0, declination_deg);
  vec3 six = sun_vector(latitude_deg, 90, declination_deg);
  vec3 midnight = sun_vector(latitude_deg, 180, declination_deg);
  vec3 c3 = 0.5 * (noon + midnight);
  double a = dot(noon - c3, face.normal), b = dot(six - c3, face.normal);
  // Square to the axis the face stands alike at every hour: noon stands for them.
  double peak = std::hypot(a, b) < 1e-12 ? 0 : degrees(std::atan2(b, a));
  // Above rounding: the equinox's sun only skims an equatorial face.
  if (altitude_sine(latitude_deg, peak, declination_deg) > 0 &&
      dot(sun_vector(latitude_deg, peak, declination_deg), face.normal) > 1e-9) {
    *hour_angle_deg = peak;
    return true;
  }
  // The peak is below the horizon: the squarest hour of those the sun is up and in front.
  bool found = false;
  double best = 0;
  for (double h = -180; h <= 180; h += 0.25) {
    vec3 s = sun_vector(latitude_deg, h, declination_deg);
    double facing = dot(s, face.normal);
    if (s.z > 1e-9 && facing > 1e-9 && (!found || facing > best)) {
      found = true;
      best = facing;
      *hour_angle_deg = h;
    }
  }
  return found;
}

double largest_nodus_scale(const shadow_caster& caster_unit, const dial_outline& outline,
                           double inset_mm) {
  face_point from{0, 0};  // the root, or the point below a style along the face
  double scale = 0;
  bool any = false;
  for (double declination : reference_declinations_deg) {
    double hour = 0;
    face_point shadow{};
    if (!reference_hour(caster_unit.latitude_deg, caster_unit.face, declination, &hour) ||
        !nodus_shadow(caster_unit, hour, declination, &shadow))
      continue;
    face_point v{shadow.right_mm - from.right_mm, shadow.up_mm - from.up_mm};
    double length = std::hypot(v.right_mm, v.up_mm);
    if (length == 0) continue;
    double reach = outline_reach_mm(outline, from, {v.right_mm / length, v.up_mm / length}, inset_mm);
    double fits = reach / length;
    scale = any ? std::min(scale, fits) : fits;
    any = true;
  }
  return scale;
}

}  // namespace plate
