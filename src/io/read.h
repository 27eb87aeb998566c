// Entry reading: taking a field from the console input and converting it into an item.
// The conversions are pure; taking a field and finishing a record touch only the stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/unix.h"
#include "runtime/error.h"

// kind ERROR_NONE when the item was stored.
struct read_result {
  error_kind kind;
  const char* message;  // nullptr with ERROR_NONE, and with ERROR_END and ERROR_OS
  int os_errno;         // with ERROR_OS
};

// Size of the fixed work areas for a field and for the decimal text of a conversion.
inline constexpr size_t work_area_size = 300;

// Takes at most width characters of the current record into field (capacity at least
// width). A comma ends the field in comma mode. *sf_seen_eor becomes 1 or 2 when the
// record's terminator was consumed. ERROR_END when the input ends before the first
// character of the field.
read_result take_field(input_stream& in, size_t width, bool comma_mode, char* field,
                       size_t* len, int* sf_seen_eor);

// Skips to and including the next LF unless the terminator was already consumed. An end
// of the input met here sets *endfile to AT_ENDFILE.
read_result finish_record(input_stream& in, int* sf_seen_eor, endfile_state* endfile);

// Text field: blanks fill a short field; a longer one leaves its rightmost characters.
void convert_text(const char* field, size_t len, char* item, size_t item_len);

read_result convert_integer(const char* field, size_t len, int32_t* value);

// Room the decimal text of convert_real needs for a field of len characters.
size_t decimal_text_size(size_t len);

// Fixed-point field with d implied decimals. text (capacity decimal_text_size(len)) receives
// the NUL-terminated decimal text handed to the correctly rounded conversion.
read_result convert_real(const char* field, size_t len, int32_t d, float* value, char* text);
