// The texts of the options as people write them: numbers, lengths, angles in decimal
// degrees or in degrees, minutes and seconds, compass bearings, offsets from UTC. Pure:
// the command line and the designer's server read them alike. A reader that refuses
// returns one line naming the option (--latitude: ...) in the language given, else "".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plate/face/words.h"
#include "plate/sky/sun.h"

namespace plate {

// 'text', for messages.
std::string quoted(const std::string& text);
// A number as messages write it: "%g".
std::string number_text(double value);

// A decimal number, optionally signed; the whole text must be the number.
bool read_number(const std::string& text, double& value);

// An angle without a letter, as decimal degrees ("51.5", "-0.12", "210") or degrees,
// minutes and seconds ("51°30'15\"", "51d30m", "51 30 15", "-0°7'"): a mark after every
// number, or after none, or after all but the last; decimals in the last number only.
// Whether it is one; if not, why says what is wrong with it, or stays "" for a text that
// is no angle at all.
bool read_angle_parts(plate_language language, std::string_view text, double& degrees,
                      std::string& why);

// An angle with a sign, or a hemisphere letter before or after it: "51.5", "-0.12",
// "51.5N", "0.12w", "51°30'N", "N 51 30 15", "0°7'W"; positive and negative are the letters
// for north/east and south/west; at most limit degrees either way.
std::string read_degrees(plate_language language, const std::string& name,
                         const std::string& text, char positive, char negative, double limit,
                         double& value);

// An offset from UTC in hours: "+1", "-5", "+5:30", "+5.75", "0"; -12 to +14.
std::string read_zone(plate_language language, const std::string& text, double& hours);

// The refusal of a value given to a flag: "--mean-time: takes no value, not 'yes'".
std::string takes_no_value(plate_language language, const std::string& option,
                           const std::string& text);

// Millimetres, positive (or, when zero_allowed, nought too).
std::string read_length(plate_language language, const std::string& name,
                        const std::string& text, bool zero_allowed, double& value);

// A compass bearing: degrees (0..360: "210", "210°"), one of the sixteen points ("SSW"), or
// a quadrant bearing such as S20W (20 degrees from south toward west), N15E or S 30°15' W.
bool read_bearing(const std::string& text, double& bearing);

// An instant as --at is given it: "now", or a date and time of day on some clock,
// "2026-06-21T15:00" or "2026-06-21T15:00:30" (a space for the T will do), with the clock's
// offset from UTC after it ("+02:00", "-05:30", "Z") or without.
struct instant_text {
  bool now = false;
  calendar_date date{};
  int seconds_of_day = 0;
  bool offset_given = false;
  bool zulu = false;        // the offset given as Z
  int offset_minutes = 0;   // east positive
};

// Reads an instant for the option of that name: a calendar date of 1900 to 2100, a time
// of day (00:00 to 23:59:59), an offset of -14:00 to +14:00.
std::string read_instant(plate_language language, const std::string& name,
                         const std::string& text, instant_text& when);

// Whether the date is a day of the Gregorian calendar.
bool is_calendar_date(calendar_date date);

// A UTC instant in seconds since 1970 as its date and the seconds of that day, and back.
void split_unix_time(std::int64_t unix_s, calendar_date& date, int& seconds_of_day);
std::int64_t unix_time_of(calendar_date date, int seconds_of_day);

}  // namespace plate
