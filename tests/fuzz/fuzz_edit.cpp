// Output editing of integer and fixed-point fields over any value and any field the layout
// reader can give.
//
// Input (9 bytes, shorter inputs are padded with zeros): bytes 0-3 the value, as float
// bits or as an int32_t; byte 4 bit 0 the kind (0 fixed-point Fw.d, 1 integer Iw.m);
// bytes 5-6 w and bytes 7-8 m or d, little-endian, taken modulo 1200, except that 65535
// gives the largest int32_t and, for m, 65534 gives no m. An integer field with w not 0
// keeps m within w, as the layout reader requires.
//
// Invariants: the plan's width is w, or the smallest width when w is 0; a field that is not
// asterisks adds up to its width from its blanks, sign, digits, point and zeros; edit_number
// writes exactly that many characters, nothing outside them. What it writes is asterisks
// exactly when the value does not fit; otherwise an integer reads back as the value with at
// least m digits, a fixed-point field has d decimals, no minus sign on a shown zero, and
// reads back within half a unit of its last place of the value; a field of width w is the
// smallest field with blanks (and a leading zero) in front. A value that is not finite shows
// the words the rules give.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "io/write.h"

namespace {

// Larger fields are planned but not written.
constexpr int32_t largest_written = 1 << 16;

std::string written(const number_edit& edit) {
  const size_t guard = 8;
  std::vector<char> buf(static_cast<size_t>(edit.width) + 2 * guard, '#');
  edit_number(buf.data() + guard, edit);
  for (size_t i = 0; i < guard; ++i) {
    FUZZ_CHECK(buf[i] == '#');
    FUZZ_CHECK(buf[guard + static_cast<size_t>(edit.width) + i] == '#');
  }
  std::string field(buf.data() + guard, static_cast<size_t>(edit.width));
  FUZZ_CHECK(field.find('#') == std::string::npos);
  return field;
}

void check_digits(const number_edit& edit) {
  FUZZ_CHECK(edit.ndigits >= 0 && edit.ndigits <= 25);
  for (int32_t i = 0; i < edit.ndigits; ++i)
    FUZZ_CHECK(edit.digits[i] >= '0' && edit.digits[i] <= '9');
}

size_t leading_blanks(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? s.size() : i;
}

// ---- integer fields ----

void check_integer(int32_t value, int32_t w, int32_t m) {
  format_field field{FIELD_INTEGER, 1, w, m, 0, 1};
  number_edit edit;
  plan_integer(edit, field, value);
  check_digits(edit);
  FUZZ_CHECK(!edit.point && edit.word == nullptr);
  FUZZ_CHECK(edit.width >= 1);
  if (w != 0) FUZZ_CHECK(edit.width == w);

  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int64_t digits = static_cast<int64_t>(std::to_string(magnitude).size());
  if (m == 0 && value == 0) {
    FUZZ_CHECK(!edit.stars && edit.blanks == edit.width);
    FUZZ_CHECK(edit.width == (w == 0 ? 1 : w));
  } else {
    int64_t need = int64_t{value < 0} + (m > digits ? m : digits);
    if (w == 0) {
      FUZZ_CHECK(edit.width == (need > INT32_MAX ? INT32_MAX : need));
      FUZZ_CHECK(edit.stars == (need > INT32_MAX));
    } else {
      FUZZ_CHECK(edit.stars == (need > w));
    }
    if (!edit.stars) {
      FUZZ_CHECK(edit.blanks >= 0 && edit.zeros >= 0);
      FUZZ_CHECK(edit.blanks + int32_t{edit.sign != 0} + edit.zeros + edit.ndigits == edit.width);
      FUZZ_CHECK(edit.sign == (value < 0 ? '-' : 0));
    }
  }
  if (edit.width > largest_written) return;

  std::string out = written(edit);
  if (edit.stars) {
    FUZZ_CHECK(out == std::string(out.size(), '*'));
    return;
  }
  size_t blanks = leading_blanks(out);
  FUZZ_CHECK(blanks == static_cast<size_t>(edit.blanks));
  if (m == 0 && value == 0) return;
  std::string number = out.substr(blanks);
  std::string shown = number[0] == '-' ? number.substr(1) : number;
  FUZZ_CHECK(!shown.empty() && shown.find_first_not_of("0123456789") == std::string::npos);
  FUZZ_CHECK(static_cast<int64_t>(shown.size()) == (m > digits ? m : digits));
  FUZZ_CHECK(std::strtoll(number.c_str(), nullptr, 10) == value);
}

// ---- fixed-point fields ----

// The words of a value that is not finite, by the rules.
std::string not_finite(float value, int32_t w) {
  int32_t n = w == 0 ? 4 : w;
  if (n < 3 || (n == 3 && value < 0)) return std::string(static_cast<size_t>(n), '*');
  std::string word;
  if (std::isnan(value))
    word = "NaN";
  else if (n == 3)
    word = "Inf";
  else
    word = std::string(value < 0 ? "-" : "+") + (n > 8 ? "Infinity" : "Inf");
  return std::string(static_cast<size_t>(n) - word.size(), ' ') + word;
}

// A field of width w without its blanks and leading zero, as the smallest field shows it.
std::string without_blanks(const std::string& field) {
  std::string s = field.substr(leading_blanks(field));
  if (s.compare(0, 2, "0.") == 0) return s.substr(1);
  if (s.compare(0, 3, "-0.") == 0) return "-" + s.substr(2);
  return s;
}

void check_real(float value, int32_t w, int32_t d) {
  format_field field{FIELD_REAL, 1, w, -1, d, 1};
  number_edit edit;
  plan_real(edit, field, value);
  check_digits(edit);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(edit.width == (w == 0 ? 4 : w));
    if (edit.width > largest_written) return;
    std::string out = written(edit);
    FUZZ_CHECK(out == not_finite(value, w));
    return;
  }
  FUZZ_CHECK(edit.point && edit.word == nullptr);
  FUZZ_CHECK(edit.width >= 1);
  if (w != 0) FUZZ_CHECK(edit.width == w);
  if (!edit.stars) {
    FUZZ_CHECK(edit.blanks >= 0 && edit.b >= 0 && edit.z >= 0 && edit.a >= 0);
    FUZZ_CHECK(int64_t{edit.z} + edit.a == d);
    FUZZ_CHECK(edit.ndigits <= int64_t{edit.b} + edit.a);
    FUZZ_CHECK(int64_t{edit.blanks} + int64_t{edit.sign != 0} + edit.leading_zero + edit.b + 1 +
                   edit.z + edit.a ==
               edit.width);
    FUZZ_CHECK(!edit.leading_zero || edit.b == 0);
  }
  // The smallest field decides whether a field of width w has room.
  number_edit smallest;
  plan_real(smallest, format_field{FIELD_REAL, 1, 0, -1, d, 1}, value);
  if (w != 0 && smallest.width < INT32_MAX) FUZZ_CHECK(edit.stars == (smallest.width > w));
  if (edit.width > largest_written) return;

  std::string out = written(edit);
  if (edit.stars) {
    FUZZ_CHECK(out == std::string(out.size(), '*'));
    return;
  }
  if (smallest.width <= largest_written) FUZZ_CHECK(without_blanks(out) == written(smallest));
  size_t point = out.find('.');
  FUZZ_CHECK(point != std::string::npos && out.find('.', point + 1) == std::string::npos);
  FUZZ_CHECK(out.size() - point - 1 == static_cast<size_t>(d));
  std::string number = out.substr(leading_blanks(out));
  FUZZ_CHECK(number.find_first_not_of("-0123456789.") == std::string::npos);
  FUZZ_CHECK(number.rfind('-') == 0 || number.find('-') == std::string::npos);
  bool shows_zero = number.find_first_of("123456789") == std::string::npos;
  FUZZ_CHECK(number[0] != '-' || (!shows_zero && value < 0));
  FUZZ_CHECK(number[0] == '-' || shows_zero || value > 0);

  // Within half a unit of the last place, plus what 25 significant digits and the
  // arithmetic of the check itself may lose.
  if (d > 4000) return;
  long double shown = std::strtold(number == "." || number == "-." ? "0" : number.c_str(), nullptr);
  long double x = value;
  long double half = 0.5L * std::pow(10.0L, -static_cast<long double>(d));
  long double slack = std::fabs(x) * 1e-17L + half * 1e-9L;
  FUZZ_CHECK(std::fabs(shown - x) <= half + slack);
}

uint16_t two_bytes(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int32_t size_of(uint16_t v) { return v == 65535 ? INT32_MAX : v % 1200; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t in[9] = {};
  std::memcpy(in, data, size < sizeof in ? size : sizeof in);
  uint32_t raw = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                 static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
  int32_t w = size_of(two_bytes(in + 5));
  uint16_t md = two_bytes(in + 7);
  if (in[4] & 1) {
    int32_t m = md == 65534 ? -1 : size_of(md);
    if (w != 0 && m > w) m = w;
    check_integer(static_cast<int32_t>(raw), w, m);
  } else {
    check_real(std::bit_cast<float>(raw), w, size_of(md));
  }
  return 0;
}
