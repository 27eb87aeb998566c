// Integer conversion over any field.
//
// Input: the field's characters, all of them.
//
// Invariants: the result is a stored value or one of the two failures with its message,
// and a failure stores nothing. The outcome is the one an independent reading of the rules
// gives (leading blanks, one sign that is not the last character, then blanks and digits
// up to a NUL, the first bad character or overflow deciding); a value never exceeds the
// magnitude its digits can form, 10^(digits) - 1, and equals the digits read again.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "io/read.h"

namespace {

const char bad_integer[] = "Bad value during integer read";
const char integer_overflow[] = "Value overflowed during integer read";

struct expected {
  error_kind kind;
  int64_t value;
  int digits;  // digit characters before a NUL
};

expected read_again(const char* field, size_t len) {
  size_t i = 0;
  while (i < len && field[i] == ' ') ++i;
  bool negative = false;
  if (i < len && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    if (++i == len) return {ERROR_READ_VALUE, 0, 0};
  }
  int64_t magnitude = 0;
  int digits = 0;
  for (; i < len; ++i) {
    char c = field[i];
    if (c == '\0') break;
    if (c == ' ') continue;
    if (c < '0' || c > '9') return {ERROR_READ_VALUE, 0, digits};
    magnitude = magnitude * 10 + (c - '0');
    ++digits;
    if (magnitude > INT32_MAX) return {ERROR_READ_OVERFLOW, 0, digits};
  }
  return {ERROR_NONE, negative ? -magnitude : magnitude, digits};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* field = reinterpret_cast<const char*>(data);
  const int32_t untouched = 0x5a5a5a5a;
  int32_t value = untouched;
  read_result r = convert_integer(field, size, &value);
  expected want = read_again(field, size);

  FUZZ_CHECK(r.kind == want.kind);
  FUZZ_CHECK(r.os_errno == 0);
  switch (r.kind) {
    case ERROR_NONE: {
      FUZZ_CHECK(r.message == nullptr);
      FUZZ_CHECK(value == want.value);
      int64_t bound = 0;  // 10^digits - 1, no further than an int32_t's magnitude needs
      for (int i = 0; i < want.digits && bound <= INT32_MAX; ++i) bound = bound * 10 + 9;
      int64_t magnitude = value < 0 ? -int64_t{value} : value;
      FUZZ_CHECK(magnitude <= bound);
      FUZZ_CHECK(value != INT32_MIN);
      break;
    }
    case ERROR_READ_VALUE:
      FUZZ_CHECK(r.message && std::strcmp(r.message, bad_integer) == 0);
      FUZZ_CHECK(value == untouched);
      break;
    case ERROR_READ_OVERFLOW:
      FUZZ_CHECK(r.message && std::strcmp(r.message, integer_overflow) == 0);
      FUZZ_CHECK(value == untouched);
      break;
    default:
      FUZZ_CHECK(!"an error kind a conversion never gives");
  }
  return 0;
}
