// Layout notation: "(A, f8.2)", "(i4, f10.2, f7.1, f7.3)", "(78a)".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum field_kind { FIELD_TEXT, FIELD_INTEGER, FIELD_REAL };

enum format_direction { FORMAT_OUTPUT, FORMAT_INPUT };

struct format_field {
  field_kind kind;
  int32_t repeat;  // at least 1
  int32_t w;       // width; -1 for a text field without one
  int32_t m;       // minimum digits of an integer field; -1 when not written
  int32_t d;       // decimals of a fixed-point field
  int32_t pos;     // offset of the descriptor in the layout text, for the caret
};

// message is nullptr when the layout was read without fault.
struct format_error {
  const char* message;
  int32_t pos;  // offset of the character at which the fault was found
};

// The fields of one layout. The vector keeps its capacity from one statement to the next.
struct format_data {
  std::vector<format_field> fields;
};

format_error parse_format(format_data& fmt, std::string_view text, format_direction direction);

// The three-line message of a layout failure: the message, at most 80 characters of the
// layout, a caret under the failing character. NUL-terminated, cut to fit cap; returns the
// characters written, the NUL not counted.
size_t format_error_message(char* out, size_t cap, std::string_view text, int32_t pos,
                            const char* message);

// Position of the walk over the fields.
struct format_walk {
  size_t index;     // field being offered
  int32_t offered;  // times it has been offered already
};

// The field that takes the next item. *reverted is set when the last field had been used
// and the walk started over (the current record then ends). nullptr when the layout has
// no field at all.
const format_field* next_field(const format_data& fmt, format_walk& walk, bool* reverted);

// Takes at once every further offer of the field that next_field gave last (a field of
// repeat count r is offered r times in a row): the walk moves past them. Returns their
// number, 0 when that was the field's last offer.
int32_t take_further_offers(const format_data& fmt, format_walk& walk);

// "INTEGER", "REAL" or "CHARACTER".
const char* field_kind_name(field_kind kind);

// nullptr when a field of this kind takes an item of that kind, otherwise the message
// "Expected %s for item %d in formatted transfer, got %s" written into out.
const char* check_item_kind(char* out, size_t cap, const format_field& field, field_kind item,
                            int32_t item_number);
