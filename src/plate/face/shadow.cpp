// The shadow at one instant (--at): the style's shadow from where it starts to where the
// hour lines stop, both edges of a thick gnomon's, and the nodus's shadow as a dot. It is
// cast by the one projection that gives the lines, with the sun ERFA gives for that very
// instant, so that at the instant of a line's hour angle it falls on that line. Asked for,
// the same at every minute of that day, for the designer's slider: the sun then from the
// year's almanac, within a thousandth of an arcsecond of the direct one.
#include <cmath>

#include "plate/dial/shadows.h"
#include "plate/face/layout.h"
#include "plate/face/plate_sun.h"
#include "plate/sky/zones.h"

namespace plate {

namespace {

constexpr double shadow_stroke_mm = 1.2, nodus_dot_radius_mm = 1.1;
// A grey as a shadow is, drawn under the lines so that the line it falls on shows through.
constexpr double shadow_grey = 0.35;

shape in_shadow_ink(shape s) {
  s.colour = grey(shadow_grey);
  return s;
}

// The style's shadow on this face: from the root (or, over a style along the face, from
// edge to edge) to the band, one edge or both of a thick gnomon's.
void cast_style(const face_layout& l, double hour_angle_deg, double declination_deg,
                shadow_data& sh) {
  hour_line_shape line = hour_line_on_face(l.frame, l.style, l.anchor, l.o.latitude_deg,
                                           hour_angle_deg, declination_deg);
  point q = across_substyle(l);
  double half = l.o.gnomon_thickness_mm / 2;
  double side = half > 0 ? side_of(l, line, hour_angle_deg) : 0;
  sh.lit = segment_of(l, line, {side * half * q.x, side * half * q.y}, sh.from, sh.to);
  sh.two_edges = sh.lit && half > 0 &&
                 segment_of(l, line, {-side * half * q.x, -side * half * q.y}, sh.other_from,
                            sh.other_to);
}

void cast_nodus(const face_layout& l, double hour_angle_deg, double declination_deg,
                shadow_data& sh) {
  const plate_data& d = *l.data;
  if (d.nodus_height_mm <= 0) return;
  shadow_caster caster{l.o.latitude_deg, l.frame, nodus_point(l, d.nodus_height_mm)};
  face_point p{};
  if (!nodus_shadow(caster, hour_angle_deg, declination_deg, &p)) return;
  sh.nodus = to_sheet(l, p);
  sh.has_nodus = inside_plate(l, sh.nodus, nodus_dot_radius_mm);
}

// The shadows of the sun in sh.sun on this face, when it is up and in front of it.
void cast_on_face(const face_layout& l, shadow_data& sh) {
  double h = sh.sun.hour_angle_deg, d = sh.sun.declination_deg;
  if (!sh.above_horizon || sh.lit) return;
  if (dot(sun_vector(l.o.latitude_deg, h, d), l.frame.normal) <= 0) return;  // behind it
  cast_style(l, h, d, sh);
  sh.on_lower_face = l.data != &l.scene.data;
  if (sh.lit) cast_nodus(l, h, d, sh);
}

void draw_cast(face_layout& l, const shadow_data& sh) {
  if (!sh.lit) return;
  draw(l, "shadow", in_shadow_ink(line_shape(sh.from, sh.to, shadow_stroke_mm)));
  if (sh.two_edges)
    draw(l, "shadow", in_shadow_ink(line_shape(sh.other_from, sh.other_to, shadow_stroke_mm)));
  if (!sh.has_nodus) return;
  shape dot = circle_shape(sh.nodus, nodus_dot_radius_mm, 0.1);
  dot.filled = true;
  draw(l, "shadow", in_shadow_ink(dot));
}

// The sun from the almanac at a UTC instant: its declination, and its hour angle from the
// equation of time (apparent solar time at Greenwich is UTC plus the equation of time).
sun_sky sun_from_almanac(const year_almanac& almanac, calendar_date date, double hours_utc,
                         const plate_options& o) {
  sun_state sun = almanac_sun_at(almanac, date, hours_utc);
  double h = std::remainder(15 * (hours_utc + sun.equation_of_time_min / 60 - 12) + o.longitude_deg,
                            360);
  horizon_place sky = horizon_of(h, sun.declination_deg, o.latitude_deg);
  return {sun.declination_deg, h, sky.altitude_deg, sky.azimuth_deg};
}

// Every minute of --at's day on the site's clock (a minute the clocks skip left out).
void find_track_suns(plate_scene& scene, const plate_options& o, const year_almanac& almanac) {
  const plate_instant& at = o.at;
  std::vector<int> offsets = o.tz_name.empty() ? std::vector<int>(24 * 60, at.offset_minutes)
                                               : zone_day_offsets(o.tz_name, at.local_date);
  for (int minute = 0; minute < 24 * 60; ++minute) {
    if (offsets[minute] == skipped_minute) continue;
    double hours_utc = (minute - offsets[minute]) / 60.0;
    shadow_data sh;
    sh.given = true;
    sh.minute_of_day = minute;
    sh.sun = sun_from_almanac(almanac, at.local_date, hours_utc, o);
    sh.above_horizon = sh.sun.altitude_deg > 0;
    scene.shadow_track.push_back(sh);
  }
}

}  // namespace

void find_shadow_sun(plate_scene& scene, const plate_options& o, const year_almanac& almanac) {
  if (!o.at.given) return;
  shadow_data& sh = scene.shadow;
  sh.given = true;
  sh.minute_of_day = o.at.local_seconds / 60;
  sh.sun = sun_in_sky(o.at.utc_date, o.at.utc_seconds / 3600.0, o.latitude_deg, o.longitude_deg);
  sh.above_horizon = sh.sun.altitude_deg > 0;
  if (o.shadow_track) find_track_suns(scene, o, almanac);
}

void draw_shadow(face_layout& l) {
  shadow_data& sh = l.scene.shadow;
  if (!sh.given) return;
  if (!sh.lit) {  // not cast on a face before this one (an equatorial plate's upper)
    cast_on_face(l, sh);
    draw_cast(l, sh);
  }
  for (shadow_data& minute : l.scene.shadow_track) cast_on_face(l, minute);
}

}  // namespace plate
