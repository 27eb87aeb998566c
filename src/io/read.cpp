#include "io/read.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

static const char bad_integer[] = "Bad value during integer read";
static const char integer_overflow[] = "Value overflowed during integer read";
static const char bad_real[] = "Bad value during floating point read";
static const char real_range[] = "Range error during floating point read";

static read_result success() { return {ERROR_NONE, nullptr, 0}; }

static read_result failure(error_kind kind, const char* message) { return {kind, message, 0}; }

static read_result os_failure(int err) { return {ERROR_OS, nullptr, err}; }

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

static bool is_sign(char c) { return c == '+' || c == '-'; }

static bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

static size_t skip_blanks(const char* field, size_t len, size_t at) {
  while (at < len && field[at] == ' ') at++;
  return at;
}

// ---- records -----------------------------------------------------------------

// A CR ends the record; an LF straight after it belongs to the same terminator, and
// anything else is left as the first character of the next record.
static read_result end_at_cr(input_stream& in, int* sf_seen_eor) {
  int err = 0;
  int next = input_peek(in, &err);
  if (next == INPUT_FAILED) return os_failure(err);
  if (next == '\n') input_next(in, &err);
  *sf_seen_eor = next == '\n' || next == INPUT_END ? 2 : 1;
  return success();
}

read_result take_field(input_stream& in, size_t width, bool comma_mode, char* field,
                       size_t* len, int* sf_seen_eor) {
  *len = 0;
  while (*len < width) {
    int err = 0;
    int c = input_next(in, &err);
    if (c == INPUT_FAILED) return os_failure(err);
    if (c == INPUT_END) {
      if (*len == 0) return failure(ERROR_END, nullptr);
      // Not remembered: the next statement asks the device again.
      *sf_seen_eor = 1;
      return success();
    }
    if (c == '\n') {
      *sf_seen_eor = 1;
      return success();
    }
    if (c == '\r') return end_at_cr(in, sf_seen_eor);
    if (c == ',' && comma_mode) return success();
    field[(*len)++] = static_cast<char>(c);
  }
  return success();
}

// While skipping, only LF ends the record: a CR is skipped like any other character.
read_result finish_record(input_stream& in, int* sf_seen_eor, endfile_state* endfile) {
  if (*sf_seen_eor != 0) {
    *sf_seen_eor = 0;
    return success();
  }
  for (;;) {
    int err = 0;
    int c = input_next(in, &err);
    if (c == '\n') return success();
    if (c == INPUT_FAILED) return os_failure(err);
    if (c == INPUT_END) {
      *endfile = AT_ENDFILE;
      return success();
    }
  }
}

// ---- text and integer fields -------------------------------------------------

void convert_text(const char* field, size_t len, char* item, size_t item_len) {
  if (len >= item_len) {
    std::copy_n(field + (len - item_len), item_len, item);
    return;
  }
  std::copy_n(field, len, item);
  std::fill_n(item + len, item_len - len, ' ');
}

read_result convert_integer(const char* field, size_t len, int32_t* value) {
  size_t at = skip_blanks(field, len, 0);
  bool negative = false;
  if (at < len && is_sign(field[at])) {
    negative = field[at++] == '-';
    if (at == len) return failure(ERROR_READ_VALUE, bad_integer);
  }
  int32_t magnitude = 0;
  // A NUL ends the field as if nothing followed it.
  for (; at < len && field[at] != '\0'; at++) {
    char c = field[at];
    if (c == ' ') continue;
    if (!is_digit(c)) return failure(ERROR_READ_VALUE, bad_integer);
    int digit = c - '0';
    // Checked on the magnitude, so the most negative integer cannot be read.
    if (magnitude > (INT32_MAX - digit) / 10)
      return failure(ERROR_READ_OVERFLOW, integer_overflow);
    magnitude = magnitude * 10 + digit;
  }
  *value = negative ? -magnitude : magnitude;
  return success();
}

// ---- fixed-point fields ------------------------------------------------------

// Where the scan of a fixed-point field stands, and what it has kept for the decimal text.
struct real_scan {
  const char* field;
  size_t len;
  size_t at;
  char* out;  // next free place in the decimal text
  size_t digits;
  bool point;
  int64_t exponent;
};

// The written exponent saturates here. A mantissa of n characters that is not zero lies
// between 10^-n and 10^n, so beyond an exponent of n + |d| + 46 the value is already
// infinity or zero. A field would need some 10^15 characters to reach that bound, far more
// than any memory holds, so saturating never changes a value; 10 * bound + 9 fits easily.
static constexpr int64_t exponent_bound = 1000000000000000;

// Digits, blanks and one point; the blanks are dropped from the text.
static bool scan_mantissa(real_scan& s) {
  for (; s.at < s.len; s.at++) {
    char c = s.field[s.at];
    if (c == ' ') continue;
    if (c == '.') {
      if (s.point) return false;
      s.point = true;
    } else if (is_digit(c)) {
      s.digits++;
    } else {
      return true;
    }
    *s.out++ = c;
  }
  return true;
}

static bool scan_exponent_digits(real_scan& s, bool negative) {
  int64_t magnitude = 0;
  for (; s.at < s.len; s.at++) {
    char c = s.field[s.at];
    if (c == ' ') continue;
    if (!is_digit(c)) return false;
    magnitude = std::min(magnitude * 10 + (c - '0'), exponent_bound);
  }
  s.exponent = negative ? -magnitude : magnitude;
  return true;
}

// A letter (blanks may follow it, then a sign) or a sign alone starts the exponent; its
// first digit must come straight after the letter or the sign.
static bool scan_exponent(real_scan& s) {
  char c = s.field[s.at];
  if (is_exponent_letter(c))
    s.at = skip_blanks(s.field, s.len, s.at + 1);
  else if (!is_sign(c))
    return false;
  bool negative = false;
  if (s.at < s.len && is_sign(s.field[s.at])) negative = s.field[s.at++] == '-';
  if (s.at == s.len || !is_digit(s.field[s.at])) return false;
  return scan_exponent_digits(s, negative);
}

// strtof rounds the decimal text straight to the nearest single-precision value, ties to
// even, and keeps subnormals. The program never leaves the C locale, so its point is '.'.
static read_result to_single(const char* text, float* value) {
  int saved_errno = errno;
  float v = std::strtof(text, nullptr);
  errno = saved_errno;
  if (std::isinf(v)) return failure(ERROR_READ_VALUE, real_range);
  *value = v;
  return success();
}

static void end_text(real_scan& s) {
  *s.out++ = 'e';
  s.out = std::to_chars(s.out, s.out + 20, s.exponent).ptr;
  *s.out = '\0';
}

// Room for a minus sign, the field's characters, 'e', an int64_t in decimal and the NUL.
size_t decimal_text_size(size_t len) { return 1 + len + 1 + 20 + 1; }

// text stays empty when the value needs no conversion.
read_result convert_real(const char* field, size_t len, int32_t d, float* value, char* text) {
  real_scan s = {field, len, skip_blanks(field, len, 0), text, 0, false, 0};
  bool negative = false;
  if (s.at < len && is_sign(field[s.at])) {
    negative = field[s.at] == '-';
    s.at = skip_blanks(field, len, s.at + 1);
  }
  text[0] = '\0';
  if (s.at == len) {
    *value = 0.0f;
    return success();
  }
  char c = field[s.at];
  if (!is_digit(c) && c != '.' && !is_exponent_letter(c))
    return failure(ERROR_READ_VALUE, bad_real);
  if (negative) *s.out++ = '-';
  if (!scan_mantissa(s) || (s.at < len && !scan_exponent(s)))
    return failure(ERROR_READ_VALUE, bad_real);
  if (s.digits == 0) {
    text[0] = '\0';
    *value = negative ? -0.0f : 0.0f;
    return success();
  }
  // Without a point the last d digits are decimals.
  if (!s.point) s.exponent -= d;
  end_text(s);
  return to_single(text, value);
}
