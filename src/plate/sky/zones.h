// Legal time by a time zone's name: the IANA database on the machine, read through Howard
// Hinnant's date/tz. Pure apart from reading the system's zone files.
#pragma once

#include <string>
#include <vector>

#include "plate/sky/sun.h"

namespace plate {

// A stretch of the year in summer time. The clocks change at night, so a day counts as
// summer time from the day of the change forward up to, not including, the day of the
// change back.
struct summer_period {
  // The local date of the change forward (the first day of summer time), or 1 January
  // when the year begins in summer time (begins_before_year).
  calendar_date from;
  // The local date of the change back (the first day of standard time again), or 31
  // December when the year ends in summer time (ends_after_year; that day is summer time).
  calendar_date to;
  double offset_hours;  // ahead of standard time: 1, or 0.5 at Lord Howe Island
  bool begins_before_year;
  bool ends_after_year;
};

struct zone_year {
  bool exists;  // the name is a zone of the machine's database
  double standard_offset_hours;  // from UTC, east positive: the legal meridian / 15
  std::vector<summer_period> summer;  // in the year's order; empty without summer time
};

// zone_year_of
//   Given:  tz_name  an IANA name ("Europe/London"); year.
//   Returns whether the zone exists and, when it does, its standard offset that year and
//   its stretches of summer time (Europe/London 2026: 29 March to 25 October, +1;
//   Australia/Sydney 2026: 1 January to 5 April and 4 October to 31 December).
//   Notes:  Standard time is the least offset the zone keeps in the year; any time ahead
//           of it is summer time. So Europe/Dublin, whose law calls the summer's time
//           standard and the winter's a negative saving, reads as London does. A zone
//           that moves its standard time in the year shows the later part as summer time.
//           A local date is that of the clock in force just before the change. The zone
//           files hold every change up to 2037; for later years the zone's rule at the
//           end of its file (a POSIX TZ string) is read with date's Posix::time_zone, and
//           a rule it cannot read leaves the zone as its last change left it.
zone_year zone_year_of(const std::string& tz_name, int year);

// summer_hours_by_day
//   Given:  summer  the periods of a year, as zone_year_of gives them; year.
//   Returns for each day of the year (1 January first) the hours the clock runs ahead of
//   standard time that day: 0, or the period's offset.
std::vector<double> summer_hours_by_day(const std::vector<summer_period>& summer, int year);

}  // namespace plate
