#include "plate/sky/almanac.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace plate {

namespace {

constexpr double node_step_days = 2;
constexpr int margin_days = 4;  // nodes before 1 January and after 31 December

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

// Where an instant falls among the nodes: the cubic through nodes first..first + 3 at x
// (0 at node first + 1, 1 at node first + 2); weights of the four nodes.
struct node_stencil {
  int first;
  double weight[4];
};

// False when the instant (days after the first node) lies outside the span.
bool stencil_at(const year_almanac& a, double days, node_stencil* s) {
  double t = days / a.step_days;
  int i = static_cast<int>(std::floor(t));
  if (i < 1 || i + 2 >= static_cast<int>(a.nodes.size())) return false;
  double x = t - i;
  s->first = i - 1;
  s->weight[0] = -x * (x - 1) * (x - 2) / 6;
  s->weight[1] = (x + 1) * (x - 1) * (x - 2) / 2;
  s->weight[2] = -(x + 1) * x * (x - 2) / 2;
  s->weight[3] = (x + 1) * x * (x - 1) / 6;
  return true;
}

double interpolated(const year_almanac& a, const node_stencil& s, double sun_state::*value) {
  double sum = 0;
  for (int k = 0; k < 4; k++) sum += s.weight[k] * (a.nodes[s.first + k].*value);
  return sum;
}

// The unwrapped longitude (as the nodes hold it) days after the first node.
double longitude_at(const year_almanac& a, double days) {
  node_stencil s{};
  stencil_at(a, days, &s);
  return interpolated(a, s, &sun_state::ecliptic_longitude_deg);
}

// Days after the almanac's first instant when the sun reaches the longitude, from
// 1 January on (the almanac must hold at least four nodes). The longitude only grows:
// halve the span from 1 January to the last instant read.
double days_to_longitude(const year_almanac& almanac, double longitude_deg) {
  double start = modified_julian_date({almanac.year, 1, 1}) - almanac.first_mjd;
  double from = longitude_at(almanac, start);
  double target = from + std::fmod(std::fmod(longitude_deg - from, 360) + 360, 360);
  double early = start, late = (static_cast<double>(almanac.nodes.size()) - 2) * almanac.step_days;
  for (int i = 0; i < 60; i++) {
    double middle = (early + late) / 2;
    (longitude_at(almanac, middle) < target ? early : late) = middle;
  }
  return early;
}

}  // namespace

year_almanac make_year_almanac(int year) {
  calendar_date first = calendar_date_add_days({year, 1, 1}, -margin_days);
  year_almanac a{year, modified_julian_date(first), node_step_days, {}};
  int span_days = days_in_year(year) + 2 * margin_days;
  int count = static_cast<int>(std::ceil(span_days / node_step_days)) + 1;
  for (int k = 0; k < count; k++) {
    int day = static_cast<int>(k * node_step_days);
    sun_state sun = sun_at_utc(calendar_date_add_days(first, day), 0);
    if (k > 0) {  // on past 360
      double previous = a.nodes.back().ecliptic_longitude_deg;
      sun.ecliptic_longitude_deg += 360 * std::round((previous - sun.ecliptic_longitude_deg) / 360);
    }
    a.nodes.push_back(sun);
  }
  return a;
}

sun_state almanac_sun_at(const year_almanac& almanac, calendar_date date, double hours_utc) {
  double days = modified_julian_date(date) + hours_utc / 24 - almanac.first_mjd;
  node_stencil s{};
  if (!stencil_at(almanac, days, &s)) return sun_at_utc(date, hours_utc);
  double longitude = interpolated(almanac, s, &sun_state::ecliptic_longitude_deg);
  if (longitude >= 360) longitude -= 360;  // the nodes run on past 360, never past 720
  return {interpolated(almanac, s, &sun_state::declination_deg),
          interpolated(almanac, s, &sun_state::equation_of_time_min), longitude};
}

calendar_date almanac_longitude_date(const year_almanac& almanac, double longitude_deg) {
  if (almanac.nodes.size() < 4) return sun_longitude_date(almanac.year, longitude_deg);
  double start = modified_julian_date({almanac.year, 1, 1}) - almanac.first_mjd;
  double days = days_to_longitude(almanac, longitude_deg);
  return calendar_date_add_days({almanac.year, 1, 1}, static_cast<int>(std::floor(days - start)));
}

double almanac_longitude_mjd(const year_almanac& almanac, double longitude_deg) {
  if (almanac.nodes.size() < 4) return sun_longitude_mjd(almanac.year, longitude_deg);
  return almanac.first_mjd + days_to_longitude(almanac, longitude_deg);
}

std::vector<date_line> date_lines(date_line_set set, const year_almanac& almanac) {
  std::vector<date_line> lines;
  if (set == DATE_LINES_NONE) return lines;
  for (const date_line_kind& kind : kinds) {
    if (kind.zodiac_only && set != DATE_LINES_ZODIAC) continue;
    date_line line{kind.name, kind.declination_deg, {}};
    for (double longitude : kind.longitudes_deg) {
      if (longitude >= 0) line.dates.push_back(almanac_longitude_date(almanac, longitude));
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

std::vector<eot_row> eot_table_rows(const year_almanac& almanac, double longitude_deg) {
  std::vector<eot_row> rows;
  for (int month = 1; month <= 12; month++) {
    for (int day : {1, 11, 21}) {
      calendar_date date{almanac.year, month, day};
      double hours = 12 - longitude_deg / 15;
      rows.push_back({date, almanac_sun_at(almanac, date, hours).equation_of_time_min});
    }
  }
  return rows;
}

std::vector<eot_row> daily_equation_of_time(const year_almanac& almanac) {
  std::vector<eot_row> rows;
  for (int i = 0; i < days_in_year(almanac.year); i++) {
    calendar_date date = calendar_date_add_days({almanac.year, 1, 1}, i);
    rows.push_back({date, almanac_sun_at(almanac, date, 12).equation_of_time_min});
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
