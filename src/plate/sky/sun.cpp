#include "plate/sky/sun.h"

#include <cmath>
#include <numbers>

#include <erfa.h>
#include <erfam.h>

namespace plate {

namespace {

constexpr double two_pi = 2 * std::numbers::pi;

// Modified Julian date of 0h on a valid date (eraCal2jd's second part).
double mjd_of(calendar_date date) {
  double djm0 = 0, djm = 0;
  eraCal2jd(date.year, date.month, date.day, &djm0, &djm);
  return djm;
}

calendar_date date_of_mjd(double mjd) {
  calendar_date date{};
  double fraction = 0;
  eraJd2cal(ERFA_DJM0, mjd, &date.year, &date.month, &date.day, &fraction);
  return date;
}

// The true equator and equinox of date: IAU 2006 precession with the IAU 2000B nutation,
// which stays within a milliarcsecond of 2000A at a fiftieth of its cost (the plate asks
// for the sun at thousands of instants).
struct equinox_of_date {
  double npb[3][3];  // GCRS to true equator and equinox of date
  double true_obliquity_rad;
};

equinox_of_date equinox_at(double tt1, double tt2) {
  double dpsi = 0, deps = 0, mean_obliquity = 0;
  double rb[3][3], rp[3][3], rbp[3][3], rn[3][3];
  equinox_of_date e{};
  eraNut00b(tt1, tt2, &dpsi, &deps);
  eraPn06(tt1, tt2, dpsi, deps, &mean_obliquity, rb, rp, rbp, rn, e.npb);
  e.true_obliquity_rad = mean_obliquity + deps;
  return e;
}

// The Sun's apparent place, given the equinox of date.
sun_place place_of_date(double tt1, double tt2, equinox_of_date e) {
  double heliocentric[2][3], barycentric[2][3];
  eraEpv00(tt1, tt2, heliocentric, barycentric);

  // Earth to Sun, the Sun taken one light time back along its own barycentric path.
  double distance_au = eraPm(heliocentric[0]);
  double light_days = distance_au * ERFA_AULT / ERFA_DAYSEC;
  double to_sun[3];
  for (int i = 0; i < 3; i++) {
    double sun_velocity = barycentric[1][i] - heliocentric[1][i];
    to_sun[i] = -heliocentric[0][i] - light_days * sun_velocity;
  }
  double natural[3];
  eraPn(to_sun, &distance_au, natural);

  double velocity_c[3];
  for (int i = 0; i < 3; i++) velocity_c[i] = barycentric[1][i] * ERFA_AULT / ERFA_DAYSEC;
  double bm1 = std::sqrt(1 - eraPdp(velocity_c, velocity_c));
  double proper[3], of_date[3];
  eraAb(natural, velocity_c, distance_au, bm1, proper);
  eraRxp(e.npb, proper, of_date);
  double ra = 0, dec = 0;
  eraC2s(of_date, &ra, &dec);

  double eps = e.true_obliquity_rad;
  double longitude =
      std::atan2(std::sin(ra) * std::cos(eps) + std::tan(dec) * std::sin(eps), std::cos(ra));
  return {eraAnp(ra), dec, eraAnp(longitude)};
}

double eot_of_date(double ut1a, double ut1b, double tta, double ttb, const sun_place& place,
                   equinox_of_date e) {
  double gast = eraGst06(ut1a, ut1b, tta, ttb, e.npb);
  // A Julian day starts at noon, so its fraction is UT1 - 12 h; 2pi per day.
  double day_from_noon = std::fmod(ut1a, 1.0) + std::fmod(ut1b, 1.0);
  double eot_rad = eraAnpm(gast - place.right_ascension_rad - two_pi * day_from_noon);
  return eot_rad / two_pi * 24 * 60;
}

// UTC instant as a Modified Julian date, to sun_state.
sun_state sun_at_mjd(double mjd_utc) {
  double fraction = mjd_utc - std::floor(mjd_utc);
  calendar_date day = date_of_mjd(std::floor(mjd_utc));
  double tt = mjd_utc + tt_minus_utc_s(day, fraction) / ERFA_DAYSEC;
  equinox_of_date e = equinox_at(ERFA_DJM0, tt);
  sun_place place = place_of_date(ERFA_DJM0, tt, e);
  double eot = eot_of_date(ERFA_DJM0, mjd_utc, ERFA_DJM0, tt, place, e);
  return {place.declination_rad * ERFA_DR2D, eot, place.ecliptic_longitude_rad * ERFA_DR2D};
}

// Signed difference a - b of two angles in degrees, in -180..180.
double degrees_apart(double a, double b) {
  return std::remainder(a - b, 360.0);
}

}  // namespace

sun_place sun_apparent_place(double tt1, double tt2) {
  return place_of_date(tt1, tt2, equinox_at(tt1, tt2));
}

double sun_equation_of_time_min(double ut1a, double ut1b, double tta, double ttb) {
  equinox_of_date e = equinox_at(tta, ttb);
  return eot_of_date(ut1a, ut1b, tta, ttb, place_of_date(tta, ttb, e), e);
}

double tt_minus_utc_s(calendar_date date, double day_fraction) {
  double tai_minus_utc = 0;
  int status = eraDat(date.year, date.month, date.day, day_fraction, &tai_minus_utc);
  if (status < 0) tai_minus_utc = 0;  // only for dates the caller should not give
  return tai_minus_utc + ERFA_TTMTAI;
}

sun_state sun_at_utc(calendar_date date, double hours_utc) {
  return sun_at_mjd(mjd_of(date) + hours_utc / 24);
}

sun_sky sun_in_sky(calendar_date date, double hours_utc, double latitude_deg, double longitude_deg) {
  double mjd_utc = mjd_of(date) + hours_utc / 24;
  double tt = mjd_utc + tt_minus_utc_s(date, hours_utc / 24) / ERFA_DAYSEC;
  equinox_of_date e = equinox_at(ERFA_DJM0, tt);
  sun_place place = place_of_date(ERFA_DJM0, tt, e);
  double gast = eraGst06(ERFA_DJM0, mjd_utc, ERFA_DJM0, tt, e.npb);
  double hour_angle = eraAnpm(gast + longitude_deg * ERFA_DD2R - place.right_ascension_rad);
  double declination = place.declination_rad * ERFA_DR2D;
  horizon_place sky = horizon_of(hour_angle * ERFA_DR2D, declination, latitude_deg);
  return {declination, hour_angle * ERFA_DR2D, sky.altitude_deg, sky.azimuth_deg};
}

horizon_place horizon_of(double hour_angle_deg, double declination_deg, double latitude_deg) {
  double azimuth = 0, altitude = 0;
  eraHd2ae(hour_angle_deg * ERFA_DD2R, declination_deg * ERFA_DD2R, latitude_deg * ERFA_DD2R,
           &azimuth, &altitude);
  return {altitude * ERFA_DR2D, azimuth * ERFA_DR2D};
}

calendar_date calendar_date_add_days(calendar_date date, int days) {
  return date_of_mjd(mjd_of(date) + days);
}

double modified_julian_date(calendar_date date) { return mjd_of(date); }

int days_in_year(int year) {
  return static_cast<int>(mjd_of({year + 1, 1, 1}) - mjd_of({year, 1, 1}));
}

calendar_date sun_longitude_date(int year, double longitude_deg) {
  return date_of_mjd(std::floor(sun_longitude_mjd(year, longitude_deg)));
}

double sun_longitude_mjd(int year, double longitude_deg) {
  double start = mjd_of({year, 1, 1});
  double behind = degrees_apart(longitude_deg, sun_at_mjd(start).ecliptic_longitude_deg);
  if (behind < 0) behind += 360;
  double mjd = start + behind / 0.9856;  // the mean daily motion, for a first guess
  for (int step = 0; step < 6; step++) {
    double rate = degrees_apart(sun_at_mjd(mjd + 0.5).ecliptic_longitude_deg,
                                sun_at_mjd(mjd - 0.5).ecliptic_longitude_deg);
    mjd -= degrees_apart(sun_at_mjd(mjd).ecliptic_longitude_deg, longitude_deg) / rate;
  }
  return mjd;
}

}  // namespace plate
