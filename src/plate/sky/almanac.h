// What the plate shows of the sun over a year: the date lines with their dates and the
// equation of time. Pure functions over the sun.
#pragma once

#include <string>
#include <vector>

#include "plate/sky/sun.h"

namespace plate {

enum date_line_set { DATE_LINES_NONE, DATE_LINES_SOLSTICES, DATE_LINES_ZODIAC };

// A declination the sun has on some days of the year, and those days.
struct date_line {
  std::string name;        // "june-solstice", "equinoxes", "gemini-leo", ...
  double declination_deg;  // 0, +-11.47, +-20.15 or +-23.44
  std::vector<calendar_date> dates;  // the days the sun reaches it, in the year's order
};

// date_lines
//   Given:  set, year.
//   Returns the date lines of the set, from the most northern declination to the most
//   southern: DATE_LINES_SOLSTICES the two solstices (+-23.44) and the equinoxes (0);
//   DATE_LINES_ZODIAC also the entries into the signs (+-20.15, +-11.47). Their dates are
//   the days the sun's apparent ecliptic longitude reaches 30 k degrees.
std::vector<date_line> date_lines(date_line_set set, int year);

// "21 Jun": a date as the plate writes it.
std::string day_month_text(calendar_date date);

// The table gives the equation of time itself (the sundial fast or slow), or what to add
// to the dial's reading to get the clock's: the dial's lines hold the longitude and summer
// time already, so that is the equation of time with its sign turned.
enum eot_table_kind { EOT_TABLE_APPARENT, EOT_TABLE_CLOCK };

struct eot_row {
  calendar_date date;
  double minutes;  // the equation of time, apparent minus mean solar time
};

// eot_table_rows
//   Given:  year, longitude_deg (east positive).
//   Returns the equation of time on the 1st, 11th and 21st of each month (36 rows), at the
//   site's local mean noon.
std::vector<eot_row> eot_table_rows(int year, double longitude_deg);

// daily_equation_of_time: the equation of time at 12:00 UTC of every day of the year.
std::vector<eot_row> daily_equation_of_time(int year);

// signed_minutes_seconds_text
//   Given:  minutes.
//   Returns it rounded to the second as the table writes it: "+16m25s", "\u221214m10s"
//   (a true minus sign), "0m00s". What the sign means is the table's title's to say.
std::string signed_minutes_seconds_text(double minutes);

}  // namespace plate
