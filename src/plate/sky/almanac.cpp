#include "plate/sky/almanac.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace plate {

namespace {

constexpr double solstice_deg = 23.44;

struct date_line_kind {
  const char* name;
  double declination_deg;
  double longitudes_deg[2];  // the sun's longitudes at that declination; one when < 0
  bool zodiac_only;
};

// North to south. The sun enters a sign every 30 degrees of longitude; the declinations
// are those of the entries, sin d = sin 23.44 sin longitude, rounded as dials print them.
const date_line_kind kinds[] = {
    {"june-solstice", solstice_deg, {90, -1}, false},
    {"gemini-leo", 20.15, {60, 120}, true},
    {"taurus-virgo", 11.47, {30, 150}, true},
    {"equinoxes", 0, {0, 180}, false},
    {"scorpio-pisces", -11.47, {210, 330}, true},
    {"sagittarius-aquarius", -20.15, {240, 300}, true},
    {"december-solstice", -solstice_deg, {270, -1}, false},
};

bool before(calendar_date a, calendar_date b) {
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

}  // namespace

std::vector<date_line> date_lines(date_line_set set, int year) {
  std::vector<date_line> lines;
  if (set == DATE_LINES_NONE) return lines;
  for (const date_line_kind& kind : kinds) {
    if (kind.zodiac_only && set != DATE_LINES_ZODIAC) continue;
    date_line line{kind.name, kind.declination_deg, {}};
    for (double longitude : kind.longitudes_deg) {
      if (longitude >= 0) line.dates.push_back(sun_longitude_date(year, longitude));
    }
    if (line.dates.size() == 2 && before(line.dates[1], line.dates[0])) {
      std::swap(line.dates[0], line.dates[1]);
    }
    lines.push_back(line);
  }
  return lines;
}

std::string day_month_text(calendar_date date) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[16];
  std::snprintf(text, sizeof text, "%d %s", date.day, months[(date.month - 1) % 12]);
  return text;
}

std::vector<eot_row> eot_table_rows(int year, double longitude_deg) {
  std::vector<eot_row> rows;
  for (int month = 1; month <= 12; month++) {
    for (int day : {1, 11, 21}) {
      calendar_date date{year, month, day};
      rows.push_back({date, sun_at_utc(date, 12 - longitude_deg / 15).equation_of_time_min});
    }
  }
  return rows;
}

std::vector<eot_row> daily_equation_of_time(int year) {
  std::vector<eot_row> rows;
  for (int i = 0; i < days_in_year(year); i++) {
    calendar_date date = calendar_date_add_days({year, 1, 1}, i);
    rows.push_back({date, sun_at_utc(date, 12).equation_of_time_min});
  }
  return rows;
}

std::string signed_minutes_seconds_text(double minutes) {
  long seconds = std::lround(minutes * 60);
  if (seconds == 0) return "0m00s";
  char text[32];
  std::snprintf(text, sizeof text, "%s%ldm%02lds", seconds < 0 ? "\u2212" : "+",
                std::labs(seconds) / 60, std::labs(seconds) % 60);
  return text;
}

}  // namespace plate
