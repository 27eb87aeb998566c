// The one-pass reading of usual layouts against the general reader.
//
// Input: the first byte chooses the direction (bit 0: input); the rest is the layout text.
//
// Invariant: the layout reads as it does behind one blank, which only the general reader
// takes: the same message, the same fields, every position one further on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "io/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  format_direction direction = data[0] & 1 ? FORMAT_INPUT : FORMAT_OUTPUT;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string behind_blank = " " + std::string(text);
  format_data plain, general;
  format_error a = parse_format(plain, text, direction);
  format_error b = parse_format(general, behind_blank, direction);
  FUZZ_CHECK((a.message == nullptr) == (b.message == nullptr));
  if (a.message != nullptr) {
    FUZZ_CHECK(std::string_view(a.message) == b.message);
    FUZZ_CHECK(a.pos + 1 == b.pos);
    return 0;
  }
  FUZZ_CHECK(plain.fields.size() == general.fields.size());
  for (size_t i = 0; i < plain.fields.size(); ++i) {
    const format_field& x = plain.fields[i];
    const format_field& y = general.fields[i];
    FUZZ_CHECK(x.kind == y.kind && x.repeat == y.repeat && x.w == y.w && x.m == y.m &&
               x.d == y.d && x.pos + 1 == y.pos);
  }
  return 0;
}
