// The texts of the options as people write them: numbers, lengths, angles in degrees or
// degrees, minutes and seconds, compass bearings, offsets from UTC. Pure; each reader
// returns the one line of its refusal naming the option, or "" (or whether it read one).
#include "plate/program/option_texts.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace plate {

namespace {

std::string_view trimmed_view(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The marks after degrees, minutes and seconds: a symbol or a letter. A capital S is
// south, never seconds.
const std::vector<std::string_view> angle_marks[3] = {
    {"\u00b0", "\u00ba", "\u02da", "d", "D"},
    {"'", "\u2032", "\u2019", "m", "M"},
    {"''", "\"", "\u2033", "\u201d", "s"}};


bool is_compass_letter(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c == 'N' || c == 'S' || c == 'E' || c == 'W';
}

std::string angle_refused(plate_language language, const std::string& name,
                          const std::string& text, const std::string& why, char positive) {
  // TRANSLATORS: %1$s is an option (--latitude), %2$s the text given, quoted, %3$s what
  // is wrong with it ("75 minutes: minutes and seconds are below 60").
  if (!why.empty()) return say_as_given(language, "%1$s: %2$s: %3$s", {"--" + name, quoted(text), why});
  if (positive == 'N')
    // TRANSLATORS: %1$s is an option, %2$s the text given; the examples are typed as shown.
    return say_as_given(language, "%1$s: %2$s is not an angle (e.g. 51.5, -33.92, 51.5N, 51\u00b030'N, 33 52 S)",
               {"--" + name, quoted(text)});
  return say_as_given(language, "%1$s: %2$s is not an angle (e.g. -0.12, 151.2, 0.12W, 0\u00b07'W, 151 12 E)",
             {"--" + name, quoted(text)});
}

std::string within_limit(plate_language language, const std::string& name, double value,
                         double limit) {
  if (std::fabs(value) <= limit) return "";
  // TRANSLATORS: %1$s is an option (--latitude), %2$s the angle given, %3$s its limit.
  return say_as_given(language, "%1$s: %2$s is beyond %3$s degrees",
             {"--" + name, number_text(std::fabs(value)), number_text(limit)});
}

// The sixteen points of the compass, 22.5 degrees apart clockwise from north.
constexpr const char* compass_points[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                          "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};


}  // namespace

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string number_text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// A decimal number, optionally signed; the whole text must be the number.
bool read_number(const std::string& text, double& value) {
  std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (start == text.size() ||
      !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.'))
    return false;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data() + start, end, value);
  if (status != std::errc() || stop != end || !std::isfinite(value)) return false;
  if (text[0] == '-') value = -value;
  return true;
}

// An angle with a sign, or a hemisphere letter before or after it: "51.5", "-0.12",
// "51.5N", "0.12w", "51°30'N", "N 51 30 15", "0°7'W". positive and negative are the
// letters for north/east and south/west.
std::string read_degrees(plate_language language, const std::string& name,
                         const std::string& text, char positive, char negative, double limit,
                         double& value) {
  std::string_view t = trimmed_view(text);
  std::string why;
  if (read_angle_parts(language, t, value, why)) return within_limit(language, name, value, limit);
  bool last = t.size() > 1 && is_compass_letter(t.back());
  if (!why.empty() || !(last || (t.size() > 1 && is_compass_letter(t.front()))))
    return angle_refused(language, name, text, why, positive);
  char letter =
      static_cast<char>(std::toupper(static_cast<unsigned char>(last ? t.back() : t.front())));
  std::string_view angle = trimmed_view(last ? t.substr(0, t.size() - 1) : t.substr(1));
  if (letter != positive && letter != negative)
    // TRANSLATORS: %1$s is an option, %2$s the text given; %3$s, %4$s and %5$s are the
    // letters of the compass points as typed (N or S, not E).
    return say_as_given(language, "%1$s: %2$s: the letter is %3$s or %4$s, not %5$s",
               {"--" + name, quoted(text), {positive}, {negative}, {letter}});
  if (!angle.empty() && (angle[0] == '-' || angle[0] == '+'))
    return say_as_given(language, "%1$s: %2$s has both a sign and a letter", {"--" + name, quoted(text)});
  if (!read_angle_parts(language, angle, value, why))
    return angle_refused(language, name, text, why, positive);
  if (letter == negative) value = -value;
  return within_limit(language, name, value, limit);
}

// "+1", "-5", "+5:30", "+5.75", "0".
std::string read_zone(plate_language language, const std::string& text, double& hours) {
  std::string bad = say_as_given(language, "--zone: %s is not an offset from UTC in hours (e.g. +1, -5, +5:30, +5.75)",
                        {quoted(text)});
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (!read_number(text, hours)) return bad;
  } else {
    double whole = 0, minutes = 0;
    std::string head = text.substr(0, colon), tail = text.substr(colon + 1);
    if (!read_number(head, whole) || whole != std::trunc(whole) || tail.size() != 2 ||
        !std::isdigit(static_cast<unsigned char>(tail[0])) || !read_number(tail, minutes) ||
        minutes >= 60)
      return bad;
    hours = std::fabs(whole) + minutes / 60.0;
    if (head[0] == '-') hours = -hours;
  }
  if (hours < -12 || hours > 14) return say_as_given(language, "--zone: %s is beyond -12..+14 hours", {text});
  return "";
}

std::string takes_no_value(plate_language language, const std::string& option,
                           const std::string& text) {
  // TRANSLATORS: %1$s is an option that is a flag (--mean-time), %2$s the text given.
  return say_as_given(language, "%1$s: takes no value, not %2$s", {option, quoted(text)});
}

std::string read_length(plate_language language, const std::string& name,
                        const std::string& text, bool zero_allowed, double& value) {
  if (!read_number(text, value))
    return say_as_given(language, "%1$s: %2$s is not a number of millimetres", {"--" + name, quoted(text)});
  if (value < 0 && zero_allowed)
    return say_as_given(language, "%1$s: %2$s is not zero or positive", {"--" + name, text});
  if (value < 0 || (value == 0 && !zero_allowed))
    return say_as_given(language, "%1$s: %2$s is not positive", {"--" + name, text});
  return "";
}

// An angle without a letter, as decimal degrees ("51.5", "-0.12", "210") or degrees,
// minutes and seconds ("51°30'15\"", "51d30m", "51 30 15", "-0°7'"): a mark after every
// number, or after none, or after all but the last; decimals in the last number only.
// Whether it is one; if not, why says what is wrong with it, or stays "" for a text that
// is no angle at all.
bool read_angle_parts(plate_language language, std::string_view text, double& degrees,
                      std::string& why) {
  std::string_view t = trimmed_view(text);
  bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
  double parts[3] = {0, 0, 0};
  int count = 0, marked = 0;
  bool decimals = false;
  while (!(t = trimmed_view(t)).empty()) {
    std::size_t digits = 0;
    while (digits < t.size() &&
           (std::isdigit(static_cast<unsigned char>(t[digits])) || t[digits] == '.'))
      ++digits;
    if (digits == 0 || count == 3 || decimals) return false;
    auto [stop, status] = std::from_chars(t.data(), t.data() + digits, parts[count]);
    if (status != std::errc() || stop != t.data() + digits) return false;
    decimals = t.substr(0, digits).find('.') != std::string_view::npos;
    t = trimmed_view(t.substr(digits));
    for (std::string_view mark : angle_marks[count])
      if (t.starts_with(mark)) {
        if (marked++ != count) return false;  // a mark after a number without one
        t.remove_prefix(mark.size());
        break;
      }
    ++count;
  }
  if (count == 0 || (marked > 0 && marked < count - 1)) return false;
  for (int i = 1; i < count; ++i)
    if (parts[i] >= 60) {
      why = i == 1 ? say_as_given(language, "%s minutes: minutes and seconds are below 60", {number_text(parts[i])})
                   : say_as_given(language, "%s seconds: minutes and seconds are below 60", {number_text(parts[i])});
      return false;
    }
  degrees = parts[0] + parts[1] / 60 + parts[2] / 3600;
  if (negative) degrees = -degrees;
  return true;
}

// A compass bearing: degrees (0..360: "210", "210°"), a point of the compass ("SSW"), or a
// quadrant bearing such as S20W (20 degrees from south toward west), N15E or S 30°15' W.
bool read_bearing(const std::string& text, double& bearing) {
  std::string_view t = trimmed_view(text);
  std::string upper, why;  // a bearing is refused whole: why is not said
  for (char c : t) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < std::size(compass_points); ++i)
    if (upper == compass_points[i]) return bearing = 22.5 * static_cast<double>(i), true;
  double angle = 0;
  if (upper.size() >= 3 && (upper[0] == 'N' || upper[0] == 'S') &&
      (upper.back() == 'E' || upper.back() == 'W')) {
    std::string_view between = trimmed_view(t.substr(1, t.size() - 2));
    if (between.empty() || between[0] == '-' || between[0] == '+' ||
        !read_angle_parts(LANGUAGE_EN, between, angle, why) || angle > 90)
      return false;
    double from = upper[0] == 'N' ? 0 : 180;
    double toward = (upper[0] == 'N') == (upper.back() == 'E') ? 1 : -1;
    bearing = std::fmod(from + toward * angle + 360, 360);
    return true;
  }
  if (t.empty() || t[0] == '-' || t[0] == '+' || !read_angle_parts(LANGUAGE_EN, t, angle, why) ||
      angle > 360)
    return false;
  bearing = std::fmod(angle, 360);
  return true;
}

bool is_calendar_date(calendar_date date) {
  return std::chrono::year_month_day{std::chrono::year{date.year},
                                     std::chrono::month{static_cast<unsigned>(date.month)},
                                     std::chrono::day{static_cast<unsigned>(date.day)}}
      .ok();
}

void split_unix_time(std::int64_t unix_s, calendar_date& date, int& seconds_of_day) {
  using namespace std::chrono;
  sys_seconds instant{seconds{unix_s}};
  sys_days midnight = floor<days>(instant);
  year_month_day ymd{midnight};
  date = {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
  seconds_of_day = static_cast<int>((instant - midnight).count());
}

std::int64_t unix_time_of(calendar_date date, int seconds_of_day) {
  using namespace std::chrono;
  sys_days midnight{year{date.year} / month{static_cast<unsigned>(date.month)} /
                    day{static_cast<unsigned>(date.day)}};
  return (sys_seconds{midnight} + seconds{seconds_of_day}).time_since_epoch().count();
}

namespace {

// Digits at t[at, at + count) as a number; -1 when any is not a digit.
int digits_at(std::string_view t, std::size_t at, std::size_t count) {
  int value = 0;
  if (at + count > t.size()) return -1;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
    value = 10 * value + (t[i] - '0');
  }
  return value;
}

// "+02:00", "-05:30", "Z" after the time: the minutes east of UTC; false when it is none.
bool read_offset(std::string_view t, instant_text& when) {
  if (t == "Z" || t == "z") return when.offset_given = when.zulu = true;
  int hours = digits_at(t, 1, 2), minutes = digits_at(t, 4, 2);
  if (t.size() != 6 || (t[0] != '+' && t[0] != '-') || t[3] != ':' || hours < 0 || minutes < 0 ||
      minutes >= 60 || hours * 60 + minutes > 14 * 60)
    return false;
  when.offset_given = true;
  when.offset_minutes = (t[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

}  // namespace

std::string read_instant(plate_language language, const std::string& name,
                         const std::string& text, instant_text& when) {
  std::string_view t = trimmed_view(text);
  if (t == "now") return when.now = true, "";
  // TRANSLATORS: %1$s is an option (--at), %2$s the text given. YYYY-MM-DDTHH:MM and the
  // rest are forms to type: keep the letters T and Z and the word now as they are.
  std::string bad = say_as_given(language, "%1$s: %2$s is not an instant (YYYY-MM-DDTHH:MM or "
                                  "YYYY-MM-DDTHH:MM:SS, then +HH:MM or Z if not the site's legal "
                                  "time; or now)",
                        {"--" + name, quoted(text)});
  int year = digits_at(t, 0, 4), month = digits_at(t, 5, 2), day = digits_at(t, 8, 2);
  int hour = digits_at(t, 11, 2), minute = digits_at(t, 14, 2), second = 0;
  if (t.size() < 16 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != 't' && t[10] != ' ') ||
      t[13] != ':' || year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
    return bad;
  std::size_t end = 16;
  if (t.size() > 16 && t[16] == ':') {
    if ((second = digits_at(t, 17, 2)) < 0) return bad;
    end = 19;
  }
  if (end < t.size() && !read_offset(t.substr(end), when)) return bad;
  when.date = {year, month, day};
  if (year < 1900 || year > 2100)
    return say_as_given(language, "%1$s: %2$s is not a year from 1900 to 2100", {"--" + name, std::to_string(year)});
  if (!is_calendar_date(when.date))
    return say_as_given(language, "%1$s: %2$s is not a day of the calendar", {"--" + name, std::string(t.substr(0, 10))});
  if (hour > 23 || minute > 59 || second > 59)
    return say_as_given(language, "%1$s: %2$s is not a time of day", {"--" + name, std::string(t.substr(11, end - 11))});
  when.seconds_of_day = 3600 * hour + 60 * minute + second;
  return "";
}

}  // namespace plate
