// Reading a layout into its fields, the three-line failure message, and the walk of the
// fields over the items of one statement.
//
// Fault positions (format_error.pos), all offsets into the layout text:
// - a missing "(": the first character that is not a blank (the text's length when
//   there is none);
// - an element that is not a descriptor we know: its first character;
// - a zero repeat count, a zero width, a number too large: the number's first digit;
// - a missing width, period or number: the character standing where it was expected;
// - m larger than w: the first digit of m;
// - the text ending before ")": the text's length.

#include "io/format.h"

#include <array>
#include <climits>
#include <cstdio>

static const char missing_paren[] = "Missing initial left parenthesis in format";
static const char unexpected_element[] = "Unexpected element in format";
static const char unexpected_end[] = "Unexpected end of format string";
static const char nonnegative_width[] = "Nonnegative width required in format";
static const char positive_width[] = "Positive width required in format";
static const char period_required[] = "Period required in format";
static const char digits_exceed_width[] = "Minimum digits exceeds field width";
static const char value_too_large[] = "Value too large in format";
static const char zero_repeat[] = "Zero repeat count in format";

static constexpr int end_of_text = -1;

struct layout_reader {
  std::string_view text;
  size_t at;
};

static format_error fault(const char* message, size_t pos) {
  return {message, pos > INT32_MAX ? INT32_MAX : static_cast<int32_t>(pos)};
}

static format_error fault_end(const layout_reader& r) {
  return fault(unexpected_end, r.text.size());
}

// The next character that is not a blank, upper-cased; end_of_text when there is none.
// r.at is left on it.
static int peek(layout_reader& r) {
  while (r.at < r.text.size() && r.text[r.at] == ' ') ++r.at;
  if (r.at == r.text.size()) return end_of_text;
  int c = static_cast<unsigned char>(r.text[r.at]);
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

static bool is_digit(int c) { return c >= '0' && c <= '9'; }

// An unsigned number starting at the next non-blank character, which must be a digit.
// Blanks between its digits are skipped.
static format_error read_number(layout_reader& r, int32_t* value) {
  size_t start = r.at;
  int32_t n = 0;
  for (int c = peek(r); is_digit(c); c = peek(r)) {
    int digit = c - '0';
    if (n > INT32_MAX / 10 || (n == INT32_MAX / 10 && digit > INT32_MAX % 10))
      return fault(value_too_large, start);
    n = n * 10 + digit;
    ++r.at;
  }
  *value = n;
  return {nullptr, 0};
}

// The width after I or F: required; on input it must be at least 1.
static format_error read_width(layout_reader& r, format_direction direction, int32_t* w) {
  int c = peek(r);
  if (c == end_of_text) return fault_end(r);
  bool input = direction == FORMAT_INPUT;
  if (!is_digit(c)) return fault(input ? positive_width : nonnegative_width, r.at);
  size_t start = r.at;
  format_error e = read_number(r, w);
  if (e.message) return e;
  if (input && *w == 0) return fault(positive_width, start);
  return e;
}

// The number after a period: m of Iw.m, d of Fw.d.
static format_error read_after_period(layout_reader& r, int32_t* value) {
  int c = peek(r);
  if (c == end_of_text) return fault_end(r);
  if (!is_digit(c)) return fault(nonnegative_width, r.at);
  return read_number(r, value);
}

static format_error read_text_field(layout_reader& r, format_field& f) {
  f.kind = FIELD_TEXT;
  if (!is_digit(peek(r))) return {nullptr, 0};
  size_t start = r.at;
  format_error e = read_number(r, &f.w);
  if (!e.message && f.w == 0) return fault(positive_width, start);
  return e;
}

static format_error read_integer_field(layout_reader& r, format_field& f,
                                       format_direction direction) {
  f.kind = FIELD_INTEGER;
  format_error e = read_width(r, direction, &f.w);
  if (e.message || peek(r) != '.') return e;
  ++r.at;
  peek(r);
  size_t start = r.at;
  e = read_after_period(r, &f.m);
  if (!e.message && f.w != 0 && f.m > f.w) return fault(digits_exceed_width, start);
  return e;
}

static format_error read_real_field(layout_reader& r, format_field& f,
                                    format_direction direction) {
  f.kind = FIELD_REAL;
  format_error e = read_width(r, direction, &f.w);
  if (e.message) return e;
  int c = peek(r);
  if (c == end_of_text) return fault_end(r);
  if (c != '.') return fault(period_required, r.at);
  ++r.at;
  return read_after_period(r, &f.d);
}

// One element: an optional repeat count and a field descriptor.
static format_error read_element(layout_reader& r, format_data& fmt,
                                 format_direction direction) {
  format_field f{FIELD_TEXT, 1, -1, -1, 0, 0};
  if (is_digit(peek(r))) {
    size_t start = r.at;
    format_error e = read_number(r, &f.repeat);
    if (e.message) return e;
    if (f.repeat == 0) return fault(zero_repeat, start);
  }
  int c = peek(r);
  if (c == end_of_text) return fault_end(r);
  f.pos = static_cast<int32_t>(r.at);
  ++r.at;
  format_error e = fault(unexpected_element, f.pos);
  if (c == 'A') e = read_text_field(r, f);
  if (c == 'I') e = read_integer_field(r, f, direction);
  if (c == 'F') e = read_real_field(r, f, direction);
  if (!e.message) fmt.fields.push_back(f);
  return e;
}

// The elements up to the matching ")". A comma stands only between two elements.
static format_error read_elements(layout_reader& r, format_data& fmt,
                                  format_direction direction) {
  bool after_element = false;
  bool after_comma = false;
  for (;;) {
    int c = peek(r);
    if (c == end_of_text) return fault_end(r);
    if (c == ')' && !after_comma) return {nullptr, 0};
    if (c == ')' || (c == ',' && !after_element)) return fault(unexpected_element, r.at);
    if (c == ',') {
      ++r.at;
      after_element = false;
      after_comma = true;
      continue;
    }
    format_error e = read_element(r, fmt, direction);
    if (e.message) return e;
    after_element = true;
    after_comma = false;
  }
}

// Any layout, from its first character.
[[gnu::noinline]] static format_error read_any_layout(format_data& fmt, std::string_view text,
                                                      format_direction direction) {
  layout_reader r{text, 0};
  if (peek(r) != '(') return fault(missing_paren, r.at);
  ++r.at;
  format_error e = read_elements(r, fmt, direction);
  if (e.message) fmt.fields.clear();
  return e;
}

// ---- layouts as they are usually written ----
//
// "(A)", "(78a)", "(i4, f10.2, f7.1, f7.3)": a "(" first and a ")" last, elements of a
// repeat count, a letter and its numbers with no blank among them, and blanks only around
// the commas. Such a layout is read in one pass over its characters; the ")" at its end
// stops every scan, so none needs to look at the length. Anything else, every fault
// included, goes to the reader above, which starts afresh.

static constexpr int plain_digits = 9;  // no number of this many digits overflows

// The digits at p, the first known to be one: their value, or -1 when there are more than
// plain_digits.
static int32_t plain_number(const char*& p) {
  auto n = static_cast<uint32_t>(*p - '0');
  int digits = 1;
  for (uint32_t digit; (digit = static_cast<uint32_t>(*++p - '0')) <= 9; ++digits)
    n = n * 10 + digit;
  return digits > plain_digits ? -1 : static_cast<int32_t>(n);
}

// The numbers after I or F.
static bool plain_numbers(const char*& p, format_field& f, format_direction direction) {
  if (!is_digit(*p) || (f.w = plain_number(p)) < 0) return false;
  if (direction == FORMAT_INPUT && f.w == 0) return false;
  if (*p != '.') return f.kind == FIELD_INTEGER;
  ++p;
  int32_t n = is_digit(*p) ? plain_number(p) : -1;
  if (f.kind == FIELD_REAL) f.d = n;
  else f.m = n;
  return n >= 0 && !(f.kind == FIELD_INTEGER && f.w != 0 && n > f.w);
}

// The kind of field that a letter names, -1 for any other character.
static constexpr auto letter_kinds = [] {
  std::array<int8_t, 256> kinds{};
  kinds.fill(-1);
  for (char c : {'A', 'a'}) kinds[static_cast<unsigned char>(c)] = FIELD_TEXT;
  for (char c : {'I', 'i'}) kinds[static_cast<unsigned char>(c)] = FIELD_INTEGER;
  for (char c : {'F', 'f'}) kinds[static_cast<unsigned char>(c)] = FIELD_REAL;
  return kinds;
}();

static bool read_plain_element(const char*& p, const char* text, format_data& fmt,
                               format_direction direction) {
  // Built in place; a layout that fails here is cleared by the caller.
  format_field& f = fmt.fields.emplace_back(format_field{FIELD_TEXT, 1, -1, -1, 0, 0});
  if (is_digit(*p) && (f.repeat = plain_number(p)) <= 0) return false;
  int kind = letter_kinds[static_cast<unsigned char>(*p)];
  if (kind < 0) return false;
  f.pos = static_cast<int32_t>(p - text);
  ++p;
  if (kind == FIELD_TEXT) return !is_digit(*p) || (f.w = plain_number(p)) > 0;
  f.kind = static_cast<field_kind>(kind);
  return plain_numbers(p, f, direction);
}

static bool read_plain_layout(format_data& fmt, std::string_view text,
                              format_direction direction) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  const char* p = text.data() + 1;
  for (;;) {
    if (!read_plain_element(p, text.data(), fmt, direction)) return false;
    while (*p == ' ') ++p;
    if (*p != ',') return *p == ')';
    ++p;
    while (*p == ' ') ++p;
  }
}

format_error parse_format(format_data& fmt, std::string_view text, format_direction direction) {
  fmt.fields.clear();
  if (text.size() > INT32_MAX) return fault(value_too_large, 0);
  if (read_plain_layout(fmt, text, direction)) return {nullptr, 0};
  fmt.fields.clear();
  return read_any_layout(fmt, text, direction);
}

// ---- the failure message ----

struct message_buffer {
  char* out;
  size_t cap;  // room for characters, the NUL excluded
  size_t n;
};

static void append(message_buffer& b, const char* bytes, size_t len) {
  for (size_t i = 0; i < len && b.n < b.cap; ++i) b.out[b.n++] = bytes[i];
}

static void append_fill(message_buffer& b, char c, size_t count) {
  for (size_t i = 0; i < count && b.n < b.cap; ++i) b.out[b.n++] = c;
}

size_t format_error_message(char* out, size_t cap, std::string_view text, int32_t pos,
                            const char* message) {
  if (cap == 0) return 0;
  size_t at = pos < 0 ? 0 : static_cast<size_t>(pos);
  if (at > text.size()) at = text.size();
  // The excerpt starts early enough to show what led up to the fault.
  size_t start = at < 60 ? 0 : at - 40;
  std::string_view excerpt = text.substr(start, 80);
  message_buffer b{out, cap - 1, 0};
  std::string_view m(message);
  append(b, m.data(), m.size());
  append(b, "\n", 1);
  append(b, excerpt.data(), excerpt.size());
  append(b, "\n", 1);
  append_fill(b, ' ', at - start);
  append(b, "^", 1);
  out[b.n] = '\0';
  return b.n;
}

// ---- the walk ----

const format_field* next_field(const format_data& fmt, format_walk& walk, bool* reverted) {
  if (reverted) *reverted = false;
  if (fmt.fields.empty()) return nullptr;
  if (walk.index >= fmt.fields.size()) {
    // No nested groups exist, so reversion always restarts at the first field.
    walk.index = 0;
    walk.offered = 0;
    if (reverted) *reverted = true;
  }
  const format_field* f = &fmt.fields[walk.index];
  if (++walk.offered >= f->repeat) {
    ++walk.index;
    walk.offered = 0;
  }
  return f;
}

int32_t take_further_offers(const format_data& fmt, format_walk& walk) {
  if (walk.offered == 0) return 0;  // that was the field's last offer
  int32_t further = fmt.fields[walk.index].repeat - walk.offered;
  ++walk.index;
  walk.offered = 0;
  return further;
}

const char* field_kind_name(field_kind kind) {
  switch (kind) {
    case FIELD_INTEGER: return "INTEGER";
    case FIELD_REAL: return "REAL";
    case FIELD_TEXT: break;
  }
  return "CHARACTER";
}

const char* check_item_kind(char* out, size_t cap, const format_field& field, field_kind item,
                            int32_t item_number) {
  if (field.kind == FIELD_TEXT || field.kind == item) return nullptr;
  std::snprintf(out, cap, "Expected %s for item %d in formatted transfer, got %s",
                field_kind_name(field.kind), static_cast<int>(item_number),
                field_kind_name(item));
  return out;
}
