// The sun for the plate: its apparent declination, ecliptic longitude and the equation of
// time, all from ERFA. No solar series of our own.
#pragma once

namespace plate {

// A day of the Gregorian calendar.
struct calendar_date {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

// The apparent geocentric place of the Sun, referred to the true equator and equinox of date.
struct sun_place {
  double right_ascension_rad;      // 0..2pi
  double declination_rad;          // north positive
  double ecliptic_longitude_rad;   // on the true ecliptic of date, 0..2pi
};

// The Sun at an instant, in the plate's units.
struct sun_state {
  double declination_deg;          // apparent, north positive
  double equation_of_time_min;     // apparent minus mean solar time
  double ecliptic_longitude_deg;   // apparent, 0..360
};

// sun_apparent_place
//   Given:  tt1, tt2   TT as a two-part Julian date (any split; tt1 + tt2 is the date).
//   Returns the Sun's apparent geocentric right ascension and declination (true equator and
//   equinox of date) and its apparent ecliptic longitude (true ecliptic and equinox of date).
//   Notes:  The Earth's barycentric and heliocentric position and velocity come from
//           eraEpv00; the Sun is taken where it was one light time earlier (its own motion
//           about the barycentre over that time included), then aberration (eraAb) for the
//           Earth's barycentric velocity, then bias, precession and nutation (eraPn06:
//           IAU 2006 precession, IAU 2000B nutation, within a milliarcsecond of 2000A at a
//           fiftieth of its cost). The ecliptic longitude uses the true obliquity (the
//           mean obliquity of eraPn06 plus the nutation in obliquity).
//   Reference: IAU SOFA, SOFA Astrometry Tools (the cookbook of these routines).
sun_place sun_apparent_place(double tt1, double tt2);

// sun_equation_of_time_min
//   Given:  ut1a, ut1b  UT1 as a two-part Julian date;
//           tta, ttb    TT as a two-part Julian date, the same instant.
//   Returns the equation of time in minutes of time: apparent solar time minus mean solar
//   time, reduced to -720..+720. Positive when the sundial is ahead of the clock (early
//   November, about +16.4 minutes).
//   Notes:  Apparent solar time at Greenwich is the Sun's Greenwich hour angle plus 12 h,
//           the hour angle being GAST (eraGst06, with the same precession-nutation) minus
//           the apparent right ascension; mean
//           solar time at Greenwich is UT1. So EoT = GAST - RA - (UT1 - 12 h).
//   Reference: J. Meeus, Astronomical Algorithms, 2nd ed. (1998), ch. 28, for the
//              definition and sign.
double sun_equation_of_time_min(double ut1a, double ut1b, double tta, double ttb);

// tt_minus_utc_s
//   Given:  date  a calendar day; day_fraction  of that day in UTC, 0..1.
//   Returns TT - UTC in seconds: TAI - UTC from ERFA's leap-second table (eraDat) plus
//   32.184 s.
//   Notes:  Before 1960 the table has no entry and TAI - UTC is taken as 0; beyond its last
//           entry the last value holds. Either way the error (under a minute or two of
//           Delta T) moves the Sun by a few arcseconds and the equation of time by well
//           under a second, which the plate never shows.
double tt_minus_utc_s(calendar_date date, double day_fraction);

// sun_at_utc
//   Given:  date  a valid calendar day; hours_utc  the time of day in UTC, 0..24.
//   Returns the Sun's apparent declination, the equation of time and the apparent ecliptic
//   longitude at that instant.
//   Notes:  UT1 is taken as UTC. They differ by less than 0.9 s, which moves the Sun's place
//           by a fraction of an arcsecond and the equation of time by a few milliseconds
//           (apparent and mean solar time both run with UT1).
sun_state sun_at_utc(calendar_date date, double hours_utc);

// A direction in a site's sky.
struct horizon_place {
  double altitude_deg;  // above the horizon
  double azimuth_deg;   // bearing from true north through east, 0..360
};

// horizon_of
//   Given:  hour_angle_deg  local, positive to the west; declination_deg; latitude_deg.
//   Returns the altitude and azimuth of that place (eraHd2ae).
//   Reference: J. Meeus, Astronomical Algorithms, 2nd ed. (1998), example 13.b, whose
//              azimuth is counted from the south (add 180 degrees).
horizon_place horizon_of(double hour_angle_deg, double declination_deg, double latitude_deg);

// The Sun in a site's sky at an instant.
struct sun_sky {
  double declination_deg;  // apparent, north positive
  double hour_angle_deg;   // local apparent, -180..180, positive in the afternoon (west)
  double altitude_deg;     // of its centre above the horizon, without refraction
  double azimuth_deg;      // bearing from true north through east, 0..360
};

// sun_in_sky
//   Given:  date, hours_utc  a UTC instant; latitude_deg, longitude_deg  the site (north
//           and east positive).
//   Returns the Sun's apparent declination, its local apparent hour angle, altitude and
//   azimuth at that instant, computed directly (no almanac).
//   Notes:  The apparent place of sun_apparent_place; the hour angle is GAST (eraGst06,
//           UT1 taken as UTC) plus the longitude less the right ascension; altitude and
//           azimuth from eraHd2ae, geocentric (the Sun's parallax, 9 arcseconds, left out)
//           and without refraction. The site's latitude is taken as the horizon's.
//   Reference: J. Meeus, Astronomical Algorithms, 2nd ed. (1998), ch. 13, for the
//              conventions (Meeus counts the azimuth from the south; here from the north).
sun_sky sun_in_sky(calendar_date date, double hours_utc, double latitude_deg, double longitude_deg);

// calendar_date_add_days: the date that many days (maybe negative) after date.
calendar_date calendar_date_add_days(calendar_date date, int days);

// days_in_year: 365 or 366.
int days_in_year(int year);

// modified_julian_date: 0h UTC of a valid date as a Modified Julian date (JD - 2400000.5).
double modified_julian_date(calendar_date date);

// sun_longitude_date
//   Given:  year; longitude_deg  an apparent ecliptic longitude of the Sun, 0..360.
//   Returns the UTC calendar day within that year on which the Sun reaches that longitude
//   (0 the March equinox, 90 the June solstice, 30 k the entry into each sign).
//   Notes:  The instant is found by bisection over sun_at_utc to well under a minute.
calendar_date sun_longitude_date(int year, double longitude_deg);
// sun_longitude_mjd: the instant itself, UTC as a Modified Julian date.
double sun_longitude_mjd(int year, double longitude_deg);

}  // namespace plate
