// Built as C++17: date's ptz.h (its Posix::time_zone) names hh_mm_ss in a way that is
// ambiguous beside C++20's own std::chrono::hh_mm_ss.
#include "plate/sky/zones.h"

#include <date/ptz.h>
#include <date/tz.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace plate {

namespace {

using date::sys_days;
using date::sys_seconds;
using std::chrono::seconds;

// Where Debian's tzdata puts the zone files, which date reads (USE_OS_TZDB).
const char* const zone_folder = "/usr/share/zoneinfo/";
// A zone's last change is followed by no other: date gives its end as the year 32767.
const sys_seconds no_more_changes = sys_days{date::year{9000} / 1 / 1};

// A stretch of time on one offset from UTC.
struct stretch {
  sys_seconds begin, end;
  seconds offset;
};

// The rule a zone file ends with (RFC 8536's footer, a POSIX TZ string), for the years
// after its last listed change; null when there is none or it cannot be read.
std::unique_ptr<Posix::time_zone> rule_after_changes(const std::string& tz_name) {
  std::ifstream file(zone_folder + tz_name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Version 2 files and later: "TZif" and a version, the data, then "\n" TZ "\n".
  if (bytes.size() < 8 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2' ||
      bytes.back() != '\n')
    return nullptr;
  std::size_t start = bytes.rfind('\n', bytes.size() - 2);
  if (start == std::string::npos || start + 2 >= bytes.size()) return nullptr;
  try {
    return std::make_unique<Posix::time_zone>(bytes.substr(start + 1, bytes.size() - start - 2));
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The zone's stretches from one instant to another, neighbours of one offset joined.
std::vector<stretch> stretches_of(const date::time_zone& zone, const Posix::time_zone* rule,
                                  sys_seconds from, sys_seconds to) {
  std::vector<stretch> out;
  bool by_rule = false;
  for (sys_seconds t = from; t < to;) {
    date::sys_info info = by_rule ? rule->get_info(t) : zone.get_info(t);
    if (!by_rule && rule && info.end >= no_more_changes) {
      by_rule = true;  // the file lists no later change: its rule goes on from here
      continue;
    }
    if (!out.empty() && out.back().offset == info.offset)
      out.back().end = info.end;
    else
      out.push_back({info.begin, info.end, info.offset});
    t = info.end;
  }
  return out;
}

sys_days local_day(sys_seconds instant, seconds offset) {
  return date::floor<date::days>(instant + offset);
}

calendar_date calendar_of(sys_days day) {
  date::year_month_day ymd{day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// A stretch by the local days it holds: from the day of the change to it (on the clock
// before the change) up to the day of the change from it (on its own clock).
struct stretch_days {
  sys_days first, after;
  seconds offset;
};

std::vector<stretch_days> days_of(const std::vector<stretch>& stretches) {
  const sys_days long_ago = sys_days{date::year{-9000} / 1 / 1};
  const sys_days far_on = date::floor<date::days>(no_more_changes);
  std::vector<stretch_days> out;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const stretch& s = stretches[i];
    sys_days first = i == 0 ? long_ago : local_day(s.begin, stretches[i - 1].offset);
    sys_days after = s.end >= no_more_changes ? far_on : local_day(s.end, s.offset);
    out.push_back({first, after, s.offset});
  }
  return out;
}

}  // namespace

zone_year zone_year_of(const std::string& tz_name, int year) {
  zone_year result{false, 0, {}};
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(tz_name);
  } catch (const std::exception&) {
    return result;
  }
  result.exists = true;
  const sys_days first_day = sys_days{date::year{year} / 1 / 1};
  const sys_days next_year = sys_days{date::year{year + 1} / 1 / 1};
  std::unique_ptr<Posix::time_zone> rule = rule_after_changes(tz_name);
  // A day either side covers the local days of the year in any zone (-12 to +14 h).
  std::vector<stretch_days> all =
      days_of(stretches_of(*zone, rule.get(), first_day - date::days{1}, next_year + date::days{1}));
  std::vector<stretch_days> in_year;
  for (const stretch_days& s : all)
    if (s.first < next_year && s.after > first_day && s.first < s.after) in_year.push_back(s);
  if (in_year.empty()) return result;
  seconds standard = std::min_element(in_year.begin(), in_year.end(), [](const auto& a, const auto& b) {
                       return a.offset < b.offset;
                     })->offset;
  result.standard_offset_hours = standard.count() / 3600.0;
  for (const stretch_days& s : in_year) {
    if (s.offset <= standard) continue;
    summer_period p{};
    p.begins_before_year = s.first < first_day;
    p.ends_after_year = s.after >= next_year;
    p.from = calendar_of(p.begins_before_year ? first_day : s.first);
    p.to = calendar_of(p.ends_after_year ? next_year - date::days{1} : s.after);
    p.offset_hours = (s.offset - standard).count() / 3600.0;
    result.summer.push_back(p);
  }
  return result;
}

namespace {

sys_seconds instant_of(calendar_date date, int seconds_of_day) {
  return sys_days{date::year{date.year} / date.month / date.day} + seconds{seconds_of_day};
}

// The zone's stretches around an instant, two days either side (more than any zone's
// offset from UTC).
std::vector<stretch> stretches_around(const std::string& tz_name, sys_seconds instant) {
  const date::time_zone* zone = date::locate_zone(tz_name);
  std::unique_ptr<Posix::time_zone> rule = rule_after_changes(tz_name);
  return stretches_of(*zone, rule.get(), instant - date::days{2}, instant + date::days{2});
}

}  // namespace

namespace {

// How the stretches show a time of the clock (read as if it were UTC): each stretch shows
// the clock times from its beginning plus its offset up to its end plus its offset.
local_time_offset shown_at(const std::vector<stretch>& around, sys_seconds clock) {
  local_time_offset found{LOCAL_SKIPPED, 0, 0};
  for (const stretch& s : around) {
    if (clock < s.begin + s.offset || clock >= s.end + s.offset) continue;
    double hours = s.offset.count() / 3600.0;
    if (found.kind == LOCAL_SKIPPED)
      found = {LOCAL_ONCE, hours, hours};
    else
      found.kind = LOCAL_TWICE, found.later_offset_hours = hours;
  }
  if (found.kind == LOCAL_SKIPPED)
    for (const stretch& s : around)
      if (clock >= s.end + s.offset) found.offset_hours = s.offset.count() / 3600.0;
  return found;
}

}  // namespace

local_time_offset zone_offset_at_local(const std::string& tz_name, calendar_date date,
                                       int seconds_of_day) {
  sys_seconds clock = instant_of(date, seconds_of_day);
  return shown_at(stretches_around(tz_name, clock), clock);
}

std::vector<int> zone_day_offsets(const std::string& tz_name, calendar_date date) {
  sys_seconds midnight = instant_of(date, 0);
  std::vector<stretch> around = stretches_around(tz_name, midnight + seconds{12 * 3600});
  std::vector<int> offsets;
  offsets.reserve(24 * 60);
  for (int minute = 0; minute < 24 * 60; ++minute) {
    local_time_offset shown = shown_at(around, midnight + seconds{60 * minute});
    offsets.push_back(shown.kind == LOCAL_SKIPPED
                          ? skipped_minute
                          : static_cast<int>(std::lround(60 * shown.offset_hours)));
  }
  return offsets;
}

double zone_offset_at_utc(const std::string& tz_name, calendar_date date, int seconds_of_day) {
  sys_seconds instant = instant_of(date, seconds_of_day);
  for (const stretch& s : stretches_around(tz_name, instant))
    if (instant >= s.begin && instant < s.end) return s.offset.count() / 3600.0;
  return 0;
}

std::string utc_offset_text(int offset_minutes) {
  int minutes = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  std::string text = std::string("UTC") + (offset_minutes < 0 ? "-" : "+") + std::to_string(minutes / 60);
  if (minutes % 60 != 0) text += (minutes % 60 < 10 ? ":0" : ":") + std::to_string(minutes % 60);
  return text;
}

std::vector<double> summer_hours_by_day(const std::vector<summer_period>& summer, int year) {
  int days = days_in_year(year);
  std::vector<double> hours(static_cast<std::size_t>(days), 0.0);
  double new_year = modified_julian_date({year, 1, 1});
  for (const summer_period& p : summer) {
    int first = static_cast<int>(modified_julian_date(p.from) - new_year);
    int after = p.ends_after_year ? days : static_cast<int>(modified_julian_date(p.to) - new_year);
    for (int day = std::max(0, first); day < std::min(after, days); ++day)
      hours[static_cast<std::size_t>(day)] = p.offset_hours;
  }
  return hours;
}

}  // namespace plate
