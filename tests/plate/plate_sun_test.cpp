#include "plate/sky/sun.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

namespace plate {
namespace {

double julian_date(calendar_date date, double hours) {
  double djm0 = 0, djm = 0;
  eraCal2jd(date.year, date.month, date.day, &djm0, &djm);
  return djm0 + djm + hours / 24;
}

double minutes_seconds(int minutes, double seconds) {
  return minutes < 0 || seconds < 0 ? -(std::abs(minutes) + std::abs(seconds) / 60)
                                    : minutes + seconds / 60;
}

// The equation of time at 12:00 UTC of each day of a year.
std::vector<double> daily_equation_of_time(int year) {
  std::vector<double> minutes;
  for (int i = 0; i < days_in_year(year); i++) {
    calendar_date day = calendar_date_add_days({year, 1, 1}, i);
    minutes.push_back(sun_at_utc(day, 12).equation_of_time_min);
  }
  return minutes;
}

int day_of_year(calendar_date date) {
  return static_cast<int>(julian_date(date, 0) - julian_date({date.year, 1, 1}, 0));
}

// Meeus, Astronomical Algorithms, 2nd ed., example 25.b: the apparent place of the Sun on
// 1992 October 13 at 0h TD, from the full VSOP87 theory.
TEST(SunPlace, MatchesMeeusExample25b) {
  sun_place place = sun_apparent_place(julian_date({1992, 10, 13}, 0), 0);
  const double arcsecond_deg = 1.0 / 3600;
  EXPECT_NEAR(place.right_ascension_rad * 180 / std::numbers::pi, 198.378178, arcsecond_deg);
  EXPECT_NEAR(place.declination_rad * 180 / std::numbers::pi, -7.783871, arcsecond_deg);
}

struct published_eot {
  const char* source;
  calendar_date date;
  double hours;
  bool hours_are_tt;  // else UT
  double minutes;
  double tolerance_s;
};

TEST(EquationOfTime, MatchesPublishedValues) {
  const published_eot cases[] = {
      {"Meeus, Astronomical Algorithms, example 28.a", {1992, 10, 13}, 0, true,
       minutes_seconds(13, 42.7), 1.0},
      // Quoted to the whole second; Meeus's own formula (28.3) gives -7 min 24.8 s.
      {"2005 January 10 at 0h UT, quoted as -7 min 24 s", {2005, 1, 10}, 0, false,
       minutes_seconds(-7, 24), 1.5},
  };
  for (const published_eot& c : cases) {
    double at = julian_date(c.date, c.hours);
    double tt_minus_ut_days = tt_minus_utc_s(c.date, c.hours / 24) / 86400;
    double tt = c.hours_are_tt ? at : at + tt_minus_ut_days;
    double ut1 = c.hours_are_tt ? at - tt_minus_ut_days : at;
    EXPECT_NEAR(sun_equation_of_time_min(ut1, 0, tt, 0) * 60, c.minutes * 60, c.tolerance_s)
        << c.source;
  }
}

// The year's extremes and zeros, as almanacs give them: least near February 11 (about
// -14 min 10 s), greatest near November 3 (about +16 min 30 s), zero near April 16,
// June 13, September 1 and December 25. They hold for our times and the end of the
// plate's range of years; in 1900 the curve was visibly other (least -14 min 27 s, the June
// zero on the 15th), as the Earth's orbit has slowly changed.
TEST(EquationOfTime, ExtremesAndZerosFallOnTheirDays) {
  for (int year : {1999, 2026, 2100}) {
    std::vector<double> eot = daily_equation_of_time(year);
    auto least = std::min_element(eot.begin(), eot.end());
    auto most = std::max_element(eot.begin(), eot.end());
    EXPECT_NEAR(least - eot.begin(), day_of_year({year, 2, 11}), 1) << year;
    EXPECT_NEAR(*least * 60, minutes_seconds(-14, 10) * 60, 10) << year;
    EXPECT_NEAR(most - eot.begin(), day_of_year({year, 11, 3}), 1) << year;
    EXPECT_NEAR(*most * 60, minutes_seconds(16, 30) * 60, 10) << year;

    std::vector<int> zeros;
    for (size_t i = 1; i < eot.size(); i++) {
      if ((eot[i - 1] < 0) != (eot[i] < 0)) zeros.push_back(static_cast<int>(i));
    }
    const calendar_date near[] = {{year, 4, 16}, {year, 6, 13}, {year, 9, 1}, {year, 12, 25}};
    ASSERT_EQ(zeros.size(), 4u) << year;
    for (int k = 0; k < 4; k++) EXPECT_NEAR(zeros[k], day_of_year(near[k]), 1.5) << year;
  }
}

// An almanac puts the April zero of 1999 on April 16 at about 3h UT (ERFA's sun and
// Meeus's formula 28.3 both put it nearer 1h UT; the equation changes by only 0.6 s an
// hour there).
TEST(EquationOfTime, AprilZeroOf1999IsEarlyOnApril16) {
  double early = -12, late = 36;  // hours from 1999 April 16, 0h UTC
  ASSERT_LT(sun_at_utc({1999, 4, 16}, early).equation_of_time_min, 0);
  ASSERT_GT(sun_at_utc({1999, 4, 16}, late).equation_of_time_min, 0);
  while (late - early > 0.01) {
    double middle = (early + late) / 2;
    (sun_at_utc({1999, 4, 16}, middle).equation_of_time_min < 0 ? early : late) = middle;
  }
  EXPECT_NEAR(early, 3, 3);
}

// The dates of the equinoxes and solstices of 2026 (UTC): March 20 14:46, June 21 08:24,
// September 23 00:05, December 21 20:50, as the US Naval Observatory's table of the
// seasons gives them; and the entry into Aquarius (300 degrees) on January 20.
TEST(SunLongitudeDate, FindsTheSeasonsOf2026) {
  struct {
    double longitude_deg;
    calendar_date expected;
  } const cases[] = {
      {0, {2026, 3, 20}}, {90, {2026, 6, 21}}, {180, {2026, 9, 23}},
      {270, {2026, 12, 21}}, {300, {2026, 1, 20}},
  };
  for (const auto& c : cases) {
    calendar_date got = sun_longitude_date(2026, c.longitude_deg);
    EXPECT_EQ(got.year, c.expected.year) << c.longitude_deg;
    EXPECT_EQ(got.month, c.expected.month) << c.longitude_deg;
    EXPECT_EQ(got.day, c.expected.day) << c.longitude_deg;
  }
}

// At the solstices the declination is the true obliquity: in 2026 the mean obliquity
// 23.4359 degrees (IAU 2006: 84381.406" - 46.836769" T, T = 0.26 century) plus some 8"
// of nutation, 23.438 degrees within 0.002; north in June, south in December, none at the
// equinox. Instants from the seasons table above.
TEST(SunAtUtc, DeclinationIsTheObliquityAtTheSolstices) {
  EXPECT_NEAR(sun_at_utc({2026, 6, 21}, 8.4).declination_deg, 23.438, 0.002);
  EXPECT_NEAR(sun_at_utc({2026, 12, 21}, 20.83).declination_deg, -23.438, 0.002);
  EXPECT_NEAR(sun_at_utc({2026, 3, 20}, 14.77).declination_deg, 0, 0.001);
}

}  // namespace
}  // namespace plate

namespace plate {
namespace {

// Meeus, Astronomical Algorithms, 2nd ed., example 13.b: Venus at the US Naval Observatory
// (38 55 17 N) at hour angle 64.352133 degrees and declination -6 43 11.61 stands at
// azimuth 68.0337 counted from the south, altitude 15.1249.
TEST(SunInSky, HorizonPlaceMatchesMeeusExample13b) {
  horizon_place venus = horizon_of(64.352133, -(6 + 43 / 60.0 + 11.61 / 3600),
                                   38 + 55 / 60.0 + 17 / 3600.0);
  EXPECT_NEAR(venus.azimuth_deg, 68.0337 + 180, 0.0001);
  EXPECT_NEAR(venus.altitude_deg, 15.1249, 0.0001);
}

// The Sun's place in the sky against ERFA's full astrometry for an observer (eraAtco13:
// the Sun's geometric direction from the Earth in the ICRS, aberration, precession,
// nutation, the Earth's rotation, no refraction), at two sites and seasons, and the
// London instant the plate's notes show: 2026-06-21 14:00 UTC, 54.0 degrees high at 230.0.
TEST(SunInSky, AltitudeAndAzimuthAgreeWithErfasObservedPlace) {
  struct {
    const char* site;
    double latitude_deg, longitude_deg;
    calendar_date date;
    double hours_utc;
  } cases[] = {{"London", 51.5, -0.12, {2026, 6, 21}, 14},
               {"Sydney", -33.87, 151.21, {2026, 12, 21}, 1.5},
               {"Quito", -0.18, -78.47, {2031, 3, 20}, 18.25},
               {"Tromso", 69.65, 18.96, {2030, 1, 25}, 11}};
  for (const auto& c : cases) {
    sun_sky sky = sun_in_sky(c.date, c.hours_utc, c.latitude_deg, c.longitude_deg);
    double utc1 = 0, utc2 = 0;
    eraDtf2d("UTC", c.date.year, c.date.month, c.date.day, 0, 0, 0, &utc1, &utc2);
    utc2 += c.hours_utc / 24;
    double tt1 = utc1, tt2 = utc2 + (tt_minus_utc_s(c.date, c.hours_utc / 24)) / 86400;
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(tt1, tt2, heliocentric, barycentric);
    double to_sun[3] = {-heliocentric[0][0], -heliocentric[0][1], -heliocentric[0][2]};
    double ra = 0, dec = 0;
    eraC2s(to_sun, &ra, &dec);
    double azimuth = 0, zenith = 0, hour_angle = 0, d = 0, r = 0, eo = 0;
    ASSERT_GE(eraAtco13(ra, dec, 0, 0, 0, 0, utc1, utc2, 0, c.longitude_deg * ERFA_DD2R,
                        c.latitude_deg * ERFA_DD2R, 0, 0, 0, 0, 0, 0, 0.55, &azimuth, &zenith,
                        &hour_angle, &d, &r, &eo),
              0);
    // The Sun's parallax (9 arcseconds) aside, within a few arcseconds.
    EXPECT_NEAR(sky.altitude_deg, 90 - zenith * ERFA_DR2D, 0.005) << c.site;
    EXPECT_NEAR(sky.azimuth_deg, azimuth * ERFA_DR2D, 0.005 / std::cos(sky.altitude_deg * ERFA_DD2R))
        << c.site;
    EXPECT_NEAR(sky.hour_angle_deg, hour_angle * ERFA_DR2D, 0.005) << c.site;
  }
  sun_sky london = sun_in_sky({2026, 6, 21}, 14, 51.5, -0.12);
  EXPECT_NEAR(london.altitude_deg, 54.0, 0.05);
  EXPECT_NEAR(london.azimuth_deg, 230.0, 0.05);
}

}  // namespace
}  // namespace plate
