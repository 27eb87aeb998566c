// Text fields both ways: an entry's field into a text item, a text item into an output
// field.
//
// Input: the first byte is the item's length on entry (0 to 255) and, as a width, the
// output field's (0 means A without a width); the rest is the field, or the item.
//
// Invariants: convert_text writes every byte of the item and nothing beyond it: the field
// followed by blanks, or the field's rightmost bytes. text_width is the width given, or the
// item's length without one; edit_text writes exactly that many bytes: blanks in front of
// the item, or the item's first bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "io/read.h"
#include "io/write.h"

namespace {

std::string entered(const std::string& field, size_t item_len) {
  if (field.size() >= item_len) return field.substr(field.size() - item_len);
  return field + std::string(item_len - field.size(), ' ');
}

std::string edited(const std::string& item, int32_t w) {
  if (w < 0) return item;
  auto width = static_cast<size_t>(w);
  if (width <= item.size()) return item.substr(0, width);
  return std::string(width - item.size(), ' ') + item;
}

void check_entry(const std::string& field, size_t item_len) {
  // Two fillings, so that a byte left unwritten cannot pass for the expected one.
  for (char before : {'\0', '\xff'}) {
    std::vector<char> item(item_len + 1, before);
    convert_text(field.data(), field.size(), item.data(), item_len);
    FUZZ_CHECK(item[item_len] == before);
    FUZZ_CHECK(std::string(item.data(), item_len) == entered(field, item_len));
  }
}

void check_output(const std::string& item, int32_t w) {
  format_field field{FIELD_TEXT, 1, w, -1, 0, 1};
  size_t width = text_width(field, item.size());
  FUZZ_CHECK(width == (w < 0 ? item.size() : static_cast<size_t>(w)));
  for (char before : {'\0', '\xff'}) {
    const size_t guard = 4;
    std::vector<char> out(width + 2 * guard, before);
    edit_text(out.data() + guard, field, item.data(), item.size());
    FUZZ_CHECK(std::string(out.data(), guard) == std::string(guard, before));
    FUZZ_CHECK(std::string(out.data() + guard + width, guard) == std::string(guard, before));
    FUZZ_CHECK(std::string(out.data() + guard, width) == edited(item, w));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t n = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  check_entry(bytes, n);
  check_output(bytes, n == 0 ? -1 : static_cast<int32_t>(n));
  // The item exactly as long as the field, and an empty item.
  check_entry(bytes, bytes.size());
  check_entry(bytes, 0);
  // Straight from the input and into rooms of exactly their size, with no copy whose
  // spare capacity could hide a read or a write past the end.
  const char* raw = reinterpret_cast<const char*>(data + 1);
  std::vector<char> item(n);
  convert_text(raw, size - 1, item.data(), n);
  format_field field{FIELD_TEXT, 1, n == 0 ? -1 : static_cast<int32_t>(n), -1, 0, 1};
  std::vector<char> out(text_width(field, size - 1));
  edit_text(out.data(), field, raw, size - 1);
  return 0;
}
