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

// How a zone's clock shows a local time: once, not at all (skipped when the clocks go
// forward), or twice (when they go back).
enum local_time_kind { LOCAL_ONCE, LOCAL_SKIPPED, LOCAL_TWICE };

struct local_time_offset {
  local_time_kind kind;
  double offset_hours;  // from UTC, east positive, of the first time the clock shows it
  double later_offset_hours;  // LOCAL_TWICE: of the second
};

// zone_offset_at_local
//   Given:  tz_name  a zone of the machine's database; date, seconds_of_day  a time on the
//           zone's clock (0 <= seconds_of_day < 86400).
//   Returns whether the clock shows that time once, never or twice, and the offset from
//   UTC in force then (the first, when twice; for a skipped time, the offset before the
//   change).
local_time_offset zone_offset_at_local(const std::string& tz_name, calendar_date date,
                                       int seconds_of_day);

// zone_day_offsets
//   Given:  tz_name  a zone of the machine's database; date  a day on its clock.
//   Returns for each minute of that day on the clock (1440) the offset from UTC in minutes
//   of the first time the clock shows it, or skipped_minute where it never does.
inline constexpr int skipped_minute = -100000;
std::vector<int> zone_day_offsets(const std::string& tz_name, calendar_date date);

// zone_offset_at_utc: the zone's offset from UTC in hours at a UTC instant.
double zone_offset_at_utc(const std::string& tz_name, calendar_date date, int seconds_of_day);

// utc_offset_text: "UTC+1", "UTC-5", "UTC+5:30", "UTC+0": an offset east of UTC in minutes
// as a clock's zone is written.
std::string utc_offset_text(int offset_minutes);

// summer_hours_by_day
//   Given:  summer  the periods of a year, as zone_year_of gives them; year.
//   Returns for each day of the year (1 January first) the hours the clock runs ahead of
//   standard time that day: 0, or the period's offset.
std::vector<double> summer_hours_by_day(const std::vector<summer_period>& summer, int year);

}  // namespace plate
