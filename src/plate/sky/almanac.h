// The sun of a year, computed once and read many times: the year's almanac, and what the
// plate shows of it (the date lines with their dates, the equation of time). Pure.
#pragma once

#include <string>
#include <vector>

#include "plate/sky/sun.h"

namespace plate {

// The sun of a year at nodes two days apart, at 0h UTC, from a few days before 1 January
// to a few days after 31 December: enough for any clock time of the year in any zone
// (-12 to +14 h), with the nodes that interpolation needs either side.
struct year_almanac {
  int year;
  double first_mjd;   // UTC, the first node's Modified Julian date
  double step_days;   // between nodes
  // From sun_at_utc, except that the ecliptic longitude runs on past 360 (it grows
  // through the span without a jump), for interpolation.
  std::vector<sun_state> nodes;
};

// make_year_almanac
//   Given:  year  1900..2100 (any Gregorian year works).
//   Returns its almanac: the sun from ERFA (sun_at_utc) at every node.
//   Notes:  About 190 nodes, each ERFA's Earth (eraEpv00, some 40 us). Between nodes the
//           sun's declination and the equation of time follow a cubic within 0.001
//           arcminute and 0.01 s of ERFA's (the tests sweep 1900-2100). The shortest
//           motions left are the Earth's monthly wobble about the Earth-Moon barycentre
//           (6" in the sun's longitude) and the nutation's two-week terms; a leap second,
//           where TT - UTC jumps, is smoothed over (0.0025 s of the equation of time).
year_almanac make_year_almanac(int year);

// almanac_sun_at
//   Given:  almanac; date  a valid calendar day; hours_utc  the time of day in UTC, any
//           (beyond 0..24 it runs into the days before and after).
//   Returns the Sun as sun_at_utc gives it (ecliptic longitude 0..360), by the cubic
//   through the two nodes either side of the instant (Lagrange, four points).
//   Notes:  The nodes reach two days beyond the year at either end, past the 14 h that
//           the zones reach. Outside them (an almanac without nodes has none) it is
//           sun_at_utc itself.
sun_state almanac_sun_at(const year_almanac& almanac, calendar_date date, double hours_utc);

// almanac_longitude_date
//   Given:  almanac; longitude_deg  an apparent ecliptic longitude of the Sun, 0..360.
//   Returns the UTC calendar day of the almanac's year on which the Sun reaches it, as
//   sun_longitude_date does, the instant found on the interpolated longitude (an almanac
//   without nodes: sun_longitude_date itself).
calendar_date almanac_longitude_date(const year_almanac& almanac, double longitude_deg);

// almanac_longitude_mjd
//   Given:  almanac; longitude_deg  an apparent ecliptic longitude of the Sun, 0..360.
//   Returns the UTC instant, as a Modified Julian date, at which the Sun reaches it in the
//   almanac's year: a solstice's or an equinox's instant, whose local date a clock then
//   shows. Found as almanac_longitude_date finds its day (without nodes:
//   sun_longitude_mjd).
double almanac_longitude_mjd(const year_almanac& almanac, double longitude_deg);

enum date_line_set { DATE_LINES_NONE, DATE_LINES_SOLSTICES, DATE_LINES_ZODIAC };

// A declination the sun has on some days of the year, and those days.
struct date_line {
  std::string name;        // "june-solstice", "equinoxes", "gemini-leo", ...
  double declination_deg;  // 0, +-11.47, +-20.15 or +-23.44
  std::vector<calendar_date> dates;  // the days the sun reaches it, in the year's order
};

// date_lines
//   Given:  set, almanac  of the year.
//   Returns the date lines of the set, from the most northern declination to the most
//   southern: DATE_LINES_SOLSTICES the two solstices (+-23.44) and the equinoxes (0);
//   DATE_LINES_ZODIAC also the entries into the signs (+-20.15, +-11.47). Their dates are
//   the days the sun's apparent ecliptic longitude reaches 30 k degrees.
std::vector<date_line> date_lines(date_line_set set, const year_almanac& almanac);

// "21 Jun": a date as the plate writes it.
std::string day_month_text(calendar_date date);

// The table gives the equation of time itself (the sundial fast or slow), or what to add
// to the dial's reading to get the clock's: the dial's lines hold the longitude and summer
// time already, so that is the equation of time with its sign turned. Or no table: a
// dial whose figures of eight read clock time needs none.
enum eot_table_kind { EOT_TABLE_APPARENT, EOT_TABLE_CLOCK, EOT_TABLE_NONE };

struct eot_row {
  calendar_date date;
  double minutes;  // the equation of time, apparent minus mean solar time
};

// eot_table_rows
//   Given:  almanac  of the year; longitude_deg (east positive).
//   Returns the equation of time on the 1st, 11th and 21st of each month (36 rows), at the
//   site's local mean noon.
std::vector<eot_row> eot_table_rows(const year_almanac& almanac, double longitude_deg);

// daily_equation_of_time: the equation of time at 12:00 UTC of every day of the
// almanac's year.
std::vector<eot_row> daily_equation_of_time(const year_almanac& almanac);

// signed_minutes_seconds_text
//   Given:  minutes.
//   Returns it rounded to the second as the table writes it: "+16m25s", "\u221214m10s"
//   (a true minus sign), "0m00s". What the sign means is the table's title's to say.
std::string signed_minutes_seconds_text(double minutes);

}  // namespace plate
