// Fixed-point editing against the former editor (reference_edit.h) for any value and any
// width and decimal count the layout reader can give.
//
// Input (8 bytes, shorter inputs are padded with zeros): bytes 0-3 the value as float bits;
// bytes 4-5 w and bytes 6-7 d, little-endian, taken modulo 1200, except that 65535 gives
// the largest int32_t.
//
// Invariant: both plan the same width and the same asterisks, and write the same
// characters.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "io/write.h"
#include "reference_edit.h"

namespace {

// Larger fields are planned but not written.
constexpr int32_t largest_written = 1 << 16;

std::string written(const number_edit& edit) {
  std::string field(static_cast<size_t>(edit.width), '#');
  edit_number(field.data(), edit);
  return field;
}

uint16_t two_bytes(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int32_t size_of(uint16_t v) { return v == 65535 ? INT32_MAX : v % 1200; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t in[8] = {};
  std::memcpy(in, data, size < sizeof in ? size : sizeof in);
  uint32_t raw = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                 static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
  format_field field{FIELD_REAL, 1, size_of(two_bytes(in + 4)), -1, size_of(two_bytes(in + 6)), 1};
  float value = std::bit_cast<float>(raw);
  number_edit ours, theirs;
  plan_real(ours, field, value);
  plan_real_reference(theirs, field, value);
  FUZZ_CHECK(ours.width == theirs.width);
  FUZZ_CHECK(ours.stars == theirs.stars);
  if (ours.width > largest_written) return 0;
  FUZZ_CHECK(written(ours) == written(theirs));
  return 0;
}
