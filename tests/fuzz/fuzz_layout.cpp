// Layout reading over any bytes.
//
// Input: the first byte chooses the direction (bit 0: input) and the room given to a cut
// failure message (the other bits); the rest is the layout text.
//
// Invariants:
// - success: no message; each field has a repeat of at least 1, a width, m and d sane for
//   its kind and direction, and sits at its descriptor letter; reading the text with its
//   letters upper-cased gives the same fields; a layout read for input reads the same on
//   output; the walk offers each field its repeat count in order, then reverts;
//   check_item_kind refuses exactly the mismatched kinds and stays within its room.
// - failure: one of the known messages, no fields left, pos within [0, len] and on the
//   character the fault rules name; the three-line message holds the message, an excerpt
//   of the text, and a caret under the failing character; a cut message is a prefix of the
//   whole one and stays terminated within its room.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "io/format.h"

namespace {

const char missing_paren[] = "Missing initial left parenthesis in format";
const char unexpected_element[] = "Unexpected element in format";
const char unexpected_end[] = "Unexpected end of format string";
const char nonnegative_width[] = "Nonnegative width required in format";
const char positive_width[] = "Positive width required in format";
const char period_required[] = "Period required in format";
const char digits_exceed_width[] = "Minimum digits exceeds field width";
const char value_too_large[] = "Value too large in format";
const char zero_repeat[] = "Zero repeat count in format";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool known_message(const char* m) {
  for (const char* k : {missing_paren, unexpected_element, unexpected_end, nonnegative_width,
                        positive_width, period_required, digits_exceed_width, value_too_large,
                        zero_repeat})
    if (std::strcmp(m, k) == 0) return true;
  return false;
}

bool same_fields(const format_data& a, const format_data& b) {
  if (a.fields.size() != b.fields.size()) return false;
  for (size_t i = 0; i < a.fields.size(); ++i) {
    const format_field& x = a.fields[i];
    const format_field& y = b.fields[i];
    if (x.kind != y.kind || x.repeat != y.repeat || x.w != y.w || x.m != y.m || x.d != y.d ||
        x.pos != y.pos)
      return false;
  }
  return true;
}

void check_field(const format_field& f, std::string_view text, format_direction direction) {
  FUZZ_CHECK(f.repeat >= 1);
  FUZZ_CHECK(f.pos >= 0 && static_cast<size_t>(f.pos) < text.size());
  char letter = upper(text[static_cast<size_t>(f.pos)]);
  bool input = direction == FORMAT_INPUT;
  switch (f.kind) {
    case FIELD_TEXT:
      FUZZ_CHECK(letter == 'A');
      FUZZ_CHECK(f.w == -1 || f.w >= 1);
      FUZZ_CHECK(f.m == -1 && f.d == 0);
      break;
    case FIELD_INTEGER:
      FUZZ_CHECK(letter == 'I');
      FUZZ_CHECK(f.w >= (input ? 1 : 0));
      FUZZ_CHECK(f.m == -1 || (f.m >= 0 && (f.w == 0 || f.m <= f.w)));
      FUZZ_CHECK(f.d == 0);
      break;
    case FIELD_REAL:
      FUZZ_CHECK(letter == 'F');
      FUZZ_CHECK(f.w >= (input ? 1 : 0));
      FUZZ_CHECK(f.m == -1 && f.d >= 0);
      break;
    default:
      FUZZ_CHECK(!"a field of no known kind");
  }
}

// The walk offers field i repeat times in a row, then field i + 1; after the last it
// starts over at the first and says so. Checked over at most a few thousand items.
void check_walk(const format_data& fmt) {
  format_walk walk{0, 0};
  bool reverted = true;
  if (fmt.fields.empty()) {
    FUZZ_CHECK(next_field(fmt, walk, &reverted) == nullptr);
    FUZZ_CHECK(!reverted);
    return;
  }
  const int budget = 4096;
  size_t index = 0;
  int64_t offered = 0;
  for (int item = 0; item < budget; ++item) {
    bool starts_over = false;
    if (index == fmt.fields.size()) {
      index = 0;
      starts_over = true;
    }
    const format_field* f = next_field(fmt, walk, &reverted);
    FUZZ_CHECK(f == &fmt.fields[index]);
    FUZZ_CHECK(reverted == starts_over);
    if (++offered == f->repeat) {
      ++index;
      offered = 0;
    }
    if (starts_over) return;  // one whole round and its reversion seen
  }
}

void check_item_kinds(const format_field& f, int32_t item_number, size_t cap) {
  for (field_kind item : {FIELD_TEXT, FIELD_INTEGER, FIELD_REAL}) {
    std::vector<char> out(cap + 1, '#');
    const char* got = check_item_kind(out.data(), cap, f, item, item_number);
    FUZZ_CHECK(out[cap] == '#');
    if (f.kind == FIELD_TEXT || f.kind == item) {
      FUZZ_CHECK(got == nullptr);
      continue;
    }
    FUZZ_CHECK(got == out.data());
    std::string whole = std::string("Expected ") + field_kind_name(f.kind) + " for item " +
                        std::to_string(item_number) + " in formatted transfer, got " +
                        field_kind_name(item);
    if (cap == 0) continue;
    FUZZ_CHECK(std::memchr(out.data(), '\0', cap) != nullptr);
    size_t len = std::strlen(out.data());
    FUZZ_CHECK(len == std::min(whole.size(), cap - 1));
    FUZZ_CHECK(whole.compare(0, len, out.data()) == 0);
  }
}

// The three lines for a fault at pos, checked against the rules rather than rebuilt.
void check_message(std::string_view text, int32_t pos, const char* message, size_t small_cap) {
  char out[512];
  size_t n = format_error_message(out, sizeof out, text, pos, message);
  FUZZ_CHECK(n < sizeof out && out[n] == '\0');
  std::string_view all(out, n);
  size_t at = pos < 0 ? 0 : static_cast<size_t>(pos);
  if (at > text.size()) at = text.size();

  size_t m = std::strlen(message);
  FUZZ_CHECK(all.substr(0, m) == message && all.size() > m && all[m] == '\n');
  size_t last = all.rfind('\n');
  FUZZ_CHECK(last != std::string_view::npos && last > m);
  std::string_view excerpt = all.substr(m + 1, last - m - 1);
  std::string_view caret = all.substr(last + 1);
  FUZZ_CHECK(!caret.empty() && caret.back() == '^');
  size_t column = caret.size() - 1;
  FUZZ_CHECK(caret.find_first_not_of(' ') == column);

  FUZZ_CHECK(column <= at);
  size_t start = at - column;
  FUZZ_CHECK(start == (at < 60 ? 0 : at - 40));
  FUZZ_CHECK(excerpt == text.substr(start, 80));
  if (at < text.size())
    FUZZ_CHECK(column < excerpt.size() && excerpt[column] == text[at]);
  else
    FUZZ_CHECK(column == excerpt.size());

  // Cut to fit: a prefix of the whole, terminated, nothing written past the room.
  std::vector<char> cut(small_cap + 1, '#');
  size_t k = format_error_message(cut.data(), small_cap, text, pos, message);
  FUZZ_CHECK(cut[small_cap] == '#');
  if (small_cap == 0) {
    FUZZ_CHECK(k == 0 && cut[0] == '#');
    return;
  }
  FUZZ_CHECK(k == std::min(n, small_cap - 1));
  FUZZ_CHECK(cut[k] == '\0');
  FUZZ_CHECK(std::memcmp(cut.data(), out, k) == 0);
}

void check_fault(std::string_view text, format_error e, format_direction direction) {
  FUZZ_CHECK(known_message(e.message));
  FUZZ_CHECK(e.pos >= 0 && static_cast<size_t>(e.pos) <= text.size());
  size_t pos = static_cast<size_t>(e.pos);
  if (std::strcmp(e.message, missing_paren) == 0) {
    FUZZ_CHECK(text.substr(0, pos).find_first_not_of(' ') == std::string_view::npos);
    FUZZ_CHECK(pos == text.size() || text[pos] != '(');
    return;
  }
  FUZZ_CHECK(text.find_first_not_of(' ') != std::string_view::npos);
  FUZZ_CHECK(text[text.find_first_not_of(' ')] == '(');
  if (std::strcmp(e.message, unexpected_end) == 0) {
    FUZZ_CHECK(pos == text.size());
    return;
  }
  FUZZ_CHECK(pos < text.size() && text[pos] != ' ');
  char c = text[pos];
  if (std::strcmp(e.message, zero_repeat) == 0 ||
      std::strcmp(e.message, value_too_large) == 0 ||
      std::strcmp(e.message, digits_exceed_width) == 0)
    FUZZ_CHECK(is_digit(c));
  if (std::strcmp(e.message, nonnegative_width) == 0) FUZZ_CHECK(!is_digit(c));
  if (std::strcmp(e.message, period_required) == 0) FUZZ_CHECK(c != '.');
  if (std::strcmp(e.message, positive_width) == 0 && direction == FORMAT_OUTPUT)
    FUZZ_CHECK(is_digit(c));  // on output only a text field of width 0 is refused so
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  format_direction direction = (data[0] & 1) ? FORMAT_INPUT : FORMAT_OUTPUT;
  size_t small_cap = data[0] >> 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  format_data fmt;
  format_error e = parse_format(fmt, text, direction);

  // Letters are read without regard to case.
  std::string upper_text(text);
  for (char& c : upper_text) c = upper(c);
  format_data upper_fmt;
  format_error upper_e = parse_format(upper_fmt, upper_text, direction);
  FUZZ_CHECK(upper_e.message == e.message && (!e.message || upper_e.pos == e.pos));
  FUZZ_CHECK(same_fields(fmt, upper_fmt));

  // A format_data read before keeps nothing of it.
  format_data reused;
  parse_format(reused, "(2A, I4.2, F8.3, 7I0)", FORMAT_OUTPUT);
  format_error again = parse_format(reused, text, direction);
  FUZZ_CHECK(again.message == e.message && again.pos == e.pos);
  FUZZ_CHECK(same_fields(fmt, reused));

  if (e.message) {
    FUZZ_CHECK(fmt.fields.empty());
    check_fault(text, e, direction);
    check_message(text, e.pos, e.message, small_cap);
    return 0;
  }

  int32_t previous = -1;
  for (const format_field& f : fmt.fields) {
    check_field(f, text, direction);
    FUZZ_CHECK(f.pos > previous);
    previous = f.pos;
  }
  // Input is the stricter direction; what it reads, output reads the same.
  if (direction == FORMAT_INPUT) {
    format_data out;
    FUZZ_CHECK(parse_format(out, text, FORMAT_OUTPUT).message == nullptr);
    FUZZ_CHECK(same_fields(fmt, out));
  }
  check_walk(fmt);
  for (size_t i = 0; i < fmt.fields.size() && i < 8; ++i)
    check_item_kinds(fmt.fields[i], static_cast<int32_t>(i + 1) * 9973, small_cap);
  // Any position, even one no fault gives, makes a well-formed message.
  int32_t pos = static_cast<int32_t>(small_cap * 37) - 100;
  check_message(text, pos, "Expected REAL for item 1 in formatted transfer, got INTEGER", small_cap);
  return 0;
}
