// Fixed-point conversion over any field and any count of implied decimals.
//
// Input: the first byte chooses d (0 to 63 from its low bits; 254 gives 10^9 and 255 the
// largest int32_t); the rest is the field.
//
// Invariants: the result is a stored value or ERROR_READ_VALUE with one of its two
// messages, and a failure stores nothing. A decimal text handed to the conversion is
// terminated within the room decimal_text_size announces (the work area is exactly that
// size, so writing past it is caught). A stored value is
// finite and is, bit for bit, strtof of the decimal text the conversion built; an empty
// text stores a zero. An independent reading of the rules of entry reading agrees on
// which fields are bad, on the mantissa of the text, on its exponent (wherever that
// exponent is not saturated) and on the value; a range failure is exactly a text whose
// nearest single-precision value is infinite.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "io/read.h"

namespace {

const char bad_real[] = "Bad value during floating point read";
const char real_range[] = "Range error during floating point read";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The rules read again. An exponent saturates at 10^17, beyond the conversion's own bound,
// so that a difference in saturation would show as a different value.
struct reading {
  bool bad = false;
  bool zero = false;       // no conversion: the value is a zero
  bool negative = false;
  std::string mantissa;    // digits and point as kept
  bool point = false;
  bool digits = false;
  int64_t exponent = 0;    // written exponent, d not yet applied
  bool saturated = false;
};

reading read_again(const char* f, size_t len) {
  reading r;
  size_t i = 0;
  auto skip = [&] {
    while (i < len && f[i] == ' ') ++i;
  };
  skip();
  if (i < len && is_sign(f[i])) {
    r.negative = f[i++] == '-';
    skip();
  }
  if (i == len) {
    r.zero = true;
    r.negative = false;  // +0.0, even after a minus sign
    return r;
  }
  if (!is_digit(f[i]) && f[i] != '.' && !is_letter(f[i])) {
    r.bad = true;
    return r;
  }
  for (; i < len && (is_digit(f[i]) || f[i] == ' ' || f[i] == '.'); ++i) {
    if (f[i] == ' ') continue;
    if (f[i] == '.') {
      if (r.point) {
        r.bad = true;
        return r;
      }
      r.point = true;
    } else {
      r.digits = true;
    }
    r.mantissa += f[i];
  }
  if (i < len) {
    if (is_letter(f[i])) {
      ++i;
      skip();
    } else if (!is_sign(f[i])) {
      r.bad = true;
      return r;
    }
    bool exponent_negative = false;
    if (i < len && is_sign(f[i])) exponent_negative = f[i++] == '-';
    if (i == len || !is_digit(f[i])) {
      r.bad = true;
      return r;
    }
    const int64_t bound = 100000000000000000;
    int64_t e = 0;
    for (; i < len; ++i) {
      if (f[i] == ' ') continue;
      if (!is_digit(f[i])) {
        r.bad = true;
        return r;
      }
      e = e * 10 + (f[i] - '0');
      if (e >= 1000000000000000) r.saturated = true;
      if (e > bound) e = bound;
    }
    r.exponent = exponent_negative ? -e : e;
  }
  if (!r.digits) r.zero = true;
  return r;
}

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

int32_t decimals(uint8_t b) {
  if (b == 255) return INT32_MAX;
  if (b == 254) return 1000000000;
  return b & 63;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int32_t d = decimals(data[0]);
  const char* field = reinterpret_cast<const char*>(data + 1);
  size_t len = size - 1;

  std::vector<char> text(decimal_text_size(len), '#');
  const float untouched = -12345.0f;
  float value = untouched;
  read_result r = convert_real(field, len, d, &value, text.data());
  FUZZ_CHECK(r.os_errno == 0);
  reading want = read_again(field, len);
  if (r.kind == ERROR_READ_VALUE && r.message && std::strcmp(r.message, bad_real) == 0) {
    FUZZ_CHECK(value == untouched);
    FUZZ_CHECK(want.bad);
    return 0;  // no text was handed on; what the work area holds is left unspecified
  }
  // A text handed to the conversion is terminated within the room announced.
  FUZZ_CHECK(std::memchr(text.data(), '\0', text.size()) != nullptr);
  std::string built(text.data());
  if (r.kind == ERROR_READ_VALUE) {
    FUZZ_CHECK(value == untouched);
    FUZZ_CHECK(r.message != nullptr);
    FUZZ_CHECK(std::strcmp(r.message, real_range) == 0);
    FUZZ_CHECK(!want.bad && !want.zero);
    FUZZ_CHECK(std::isinf(std::strtof(built.c_str(), nullptr)));
  } else {
    FUZZ_CHECK(r.kind == ERROR_NONE);
    FUZZ_CHECK(r.message == nullptr);
    FUZZ_CHECK(!want.bad);
    FUZZ_CHECK(std::isfinite(value));
    if (want.zero) {
      FUZZ_CHECK(built.empty());
      FUZZ_CHECK(bits(value) == bits(want.negative ? -0.0f : 0.0f));
      return 0;
    }
    FUZZ_CHECK(!built.empty());
    FUZZ_CHECK(bits(value) == bits(std::strtof(built.c_str(), nullptr)));
  }

  // The text the conversion built against the one the rules give.
  int64_t exponent = want.exponent - (want.point ? 0 : d);
  std::string mantissa = (want.negative ? "-" : "") + want.mantissa;
  std::string expected = mantissa + "e" + std::to_string(exponent);
  FUZZ_CHECK(built.compare(0, mantissa.size() + 1, mantissa + "e") == 0);
  if (!want.saturated) FUZZ_CHECK(built == expected);
  float reference = std::strtof(expected.c_str(), nullptr);
  if (r.kind == ERROR_NONE)
    FUZZ_CHECK(bits(value) == bits(reference));
  else
    FUZZ_CHECK(std::isinf(reference));
  return 0;
}
