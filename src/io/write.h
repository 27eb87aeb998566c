// Editing of output fields. Each editor first plans its field (how many characters it
// takes), then fills exactly that many characters straight into the record's window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/format.h"

// A planned integer or fixed-point field.
struct number_edit {
  int32_t width;      // characters of the whole field
  int32_t blanks;     // leading blanks
  char sign;          // '-' or 0
  bool stars;         // the field is width asterisks
  const char* word;   // "NaN", "Inf", "Infinity" at the right end, or nullptr
  bool leading_zero;  // "0" in front of the point
  bool point;         // a fixed-point field
  int32_t zeros;      // integer field: zeros in front of the digits
  int32_t b;          // fixed-point: digits in front of the point
  int32_t z;          // fixed-point: zeros right after the point
  int32_t a;          // fixed-point: further decimals
  int32_t ndigits;    // shown digits; positions beyond them show zeros
  char digits[32];
};

// Width of a text field for an item of len bytes.
size_t text_width(const format_field& field, size_t len);
void edit_text(char* out, const format_field& field, const char* bytes, size_t len);
// The same with the field's width worked out already.
void edit_text_to_width(char* out, size_t w, const char* bytes, size_t len);

void plan_integer(number_edit& edit, const format_field& field, int32_t value);
void plan_real(number_edit& edit, const format_field& field, float value);

// Writes the edit.width characters of a planned field.
void edit_number(char* out, const number_edit& edit);
