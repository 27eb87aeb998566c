// Conversions at their edges: rounding, the single-precision range, long fields.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "io/read.h"

namespace {

// The decimal text goes into a work area of exactly the size asked for, so that a text
// longer than announced is caught by the address sanitizer.
struct real_read {
  read_result result;
  // Still -1 when the conversion stored nothing.
  float value;
  std::string text;
};

// Converts one field with d implied decimals and returns the result, the value and the decimal
// text together, so each table below checks only the parts it needs.
real_read read_real(const std::string& field, int32_t d) {
  // Sized from the field's length alone, so decimal_text_size must allow for the exponent that d
  // adds: "40" becomes "40e-2".
  std::vector<char> text(decimal_text_size(field.size()));
  float value = -1.0f;
  read_result r = convert_real(field.data(), field.size(), d, &value, text.data());
  // The text is copied up to its NUL, so convert_real has to end it even when it is empty.
  return {r, value, std::string(text.data())};
}

// Comparing bit patterns tells -0 from 0, which == on floats does not.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

const char range[] = "Range error during floating point read";

// ---- the decimal text -----------------------------------------------------------

struct text_case {
  const char* field;
  // Decimals implied when the field has no point: with 2, "40" means 0.40 and "4E1" gets the
  // exponent 1 - 2 = -1. A field with its own point ignores it, so "1.5E 2" keeps exponent 2.
  int32_t d;
  const char* text;
};

// Blanks vanish wherever they stand, and a sign after the mantissa starts an exponent without an
// E, as in "1.5-1". A field with no mantissa digit gives an empty text.
const text_case text_cases[] = {
    {"40", 2, "40e-2"},
    {"-4 0.5", 2, "-40.5e0"},
    {"4E1", 2, "4e-1"},
    {"4.E1", 2, "4.e1"},
    {"1.5E 2", 2, "1.5e2"},
    {"1.5-1", 2, "1.5e-1"},
    {"15E-3", 2, "15e-5"},
    {" + 1 2 ", 0, "12e0"},
    {"40", 0, "40e0"},
    {".5", 2, ".5e0"},
    {"-0", 2, "-0e-2"},
    {"-.", 2, ""},
    {"E5", 2, ""},
    {"  ", 2, ""},
};

TEST(decimal_text, holds_sign_mantissa_and_exponent) {
  for (const text_case& c : text_cases) {
    real_read r = read_real(c.field, c.d);
    // Holds for the fields without digits too: an empty text is not an error.
    EXPECT_EQ(r.result.kind, ERROR_NONE) << c.field;
    EXPECT_EQ(r.text, c.text) << c.field;
  }
}

// ---- rounding to single precision -------------------------------------------------

struct rounding_case {
  const char* name;
  const char* field;
  int32_t d;
  uint32_t bits;
};

// Expected bits worked out by exact arithmetic. Several of these texts round differently
// when they pass through double precision first.
const rounding_case rounding_cases[] = {
    {"0.40", "40", 2, 0x3ECCCCCD},
    {"4.05", "405", 2, 0x4081999A},
    {"40.1", "40.1", 2, 0x42206666},
    {"123456.78", "12345678", 2, 0x47F12064},
    {"tie after 1 goes to even", "1.000000059604644775390625", 0, 0x3F800000},
    {"just above the tie after 1", "1.000000059604644775390626", 0, 0x3F800001},
    {"just below the tie after 1", "1.000000059604644775390624", 0, 0x3F800000},
    {"tie to the even neighbour above", "1.000000178813934326171875", 0, 0x3F800002},
    {"2^24 + 1 goes to even", "16777217", 0, 0x4B800000},
    {"2^24 + 3 goes to even", "16777219", 0, 0x4B800002},
    {"just above 2^24 + 1", "16777217.000000001", 0, 0x4B800001},
    {"subnormal", "1.E-40", 2, 0x000116C2},
    {"smallest subnormal", "1.4E-45", 2, 0x00000001},
    {"above half the smallest", "7.1E-46", 2, 0x00000001},
    {"below half the smallest", "7.0E-46", 2, 0x00000000},
    {"negative below half the smallest", "-7.0E-46", 2, 0x80000000},
    {"largest subnormal", "1.1754942E-38", 2, 0x007FFFFF},
    {"far below", "1E-99", 2, 0x00000000},
    {"largest finite", "3.4028235E38", 2, 0x7F7FFFFF},
    {"just below the overflow tie", "3.4028235677973366E38", 2, 0x7F7FFFFF},
    {"near the largest", "3.402E38", 2, 0x7F7FF023},
};

// The first tie is 1 + 2^-24, halfway between 1 and the next single, and goes to 1, whose last bit
// is 0. Ending in 6 instead of 5 must give 0x3F800001; a double cannot hold that difference, so
// going through one would land on the tie and give 1.
TEST(real_rounding, nearest_single_with_ties_to_even) {
  for (const rounding_case& c : rounding_cases) {
    real_read r = read_real(c.field, c.d);
    EXPECT_EQ(r.result.kind, ERROR_NONE) << c.name;
    // The bits also check the sign of a vanished value: -7.0E-46 must give minus zero, 0x80000000.
    EXPECT_EQ(bits(r.value), c.bits) << c.name << ": " << r.value;
  }
}

// ---- beyond the range and huge exponents ------------------------------------------

struct range_case {
  const char* name;
  std::string field;
  int32_t d;
  // True when a range error is expected; the bits are then not looked at.
  bool fails;
  uint32_t bits;  // when stored
};

// As an exponent this is past even a 64-bit integer, so the digits cannot simply be added up in
// one.
const std::string many_nines(30, '9');

// The exponent alone does not settle the outcome. A zero mantissa stays zero however large it is,
// and sixty zeros before the 1 make 1E-61, which E61 brings back to exactly 1. The overflow tie
// lies halfway between the largest single and 2^128 and counts as beyond the range.
const range_case range_cases[] = {
    {"3.403E38", "3.403E38", 2, true, 0},
    {"1E41", "1E41", 2, true, 0},
    {"negative beyond", "-3.403E38", 2, true, 0},
    {"overflow tie rounds up", "3.40282356779733661637539395458142568448E38", 2, true, 0},
    {"fourteen-digit exponent", "1E99999999999999", 2, true, 0},
    {"exponent past any int", "1E" + many_nines, 2, true, 0},
    {"negative exponent past any int", "1E-" + many_nines, 2, false, 0x00000000},
    {"minus and exponent past any int", "-1E-" + many_nines, 2, false, 0x80000000},
    {"zero mantissa with huge exponent", "0.E" + many_nines, 2, false, 0x00000000},
    {"leading zeros offset the exponent", "0." + std::string(60, '0') + "1E61", 2, false,
     0x3F800000},
    {"largest d", "1", std::numeric_limits<int32_t>::max(), false, 0x00000000},
    {"largest d with exponent", "1E" + many_nines, std::numeric_limits<int32_t>::max(), true,
     0},
};

TEST(real_range, beyond_the_largest_fails_and_tiny_values_vanish) {
  for (const range_case& c : range_cases) {
    real_read r = read_real(c.field, c.d);
    if (c.fails) {
      EXPECT_EQ(r.result.kind, ERROR_READ_VALUE) << c.name;
      EXPECT_STREQ(r.result.message, range) << c.name;
      // A failed conversion must leave the caller's variable as it was, here the -1 set in
      // read_real.
      EXPECT_EQ(r.value, -1.0f) << c.name;
    } else {
      EXPECT_EQ(r.result.kind, ERROR_NONE) << c.name;
      EXPECT_EQ(bits(r.value), c.bits) << c.name << ": " << r.value;
    }
  }
}

// ---- integers of any width ----------------------------------------------------------

struct integer_case {
  const char* name;
  std::string field;
  error_kind kind;
  // Compared only when kind is ERROR_NONE.
  int32_t value;
};

// The first trouble from the left decides: "9999999999x" overflows before its x is reached, while
// "x9999999999" is a bad value. Blanks are skipped, so "214748364 8" is 2147483648, one too many.
// The fields with a NUL are built with a length, since a plain literal would end there.
const integer_case integer_cases[] = {
    {"largest", "2147483647", ERROR_NONE, 2147483647},
    {"largest negated", "-2147483647", ERROR_NONE, -2147483647},
    {"leading zeros", "0000000000002147483647", ERROR_NONE, 2147483647},
    {"one past the largest", "2147483648", ERROR_READ_OVERFLOW, 0},
    {"most negative cannot be read", "-2147483648", ERROR_READ_OVERFLOW, 0},
    {"blank inside an overflow", "214748364 8", ERROR_READ_OVERFLOW, 0},
    {"eleven digits", "21474836470", ERROR_READ_OVERFLOW, 0},
    {"blanks around the sign", "  - 5", ERROR_NONE, -5},
    {"NUL ends the field", std::string("5\0x", 3), ERROR_NONE, 5},
    {"NUL first", std::string("\0", 1), ERROR_NONE, 0},
    {"plus alone", "+", ERROR_READ_VALUE, 0},
    {"minus after blanks", "  -", ERROR_READ_VALUE, 0},
    {"bad character before an overflow", "9999999999x", ERROR_READ_OVERFLOW, 0},
    {"overflow after a bad character", "x9999999999", ERROR_READ_VALUE, 0},
};

// The digits are checked before the sign is applied, so -2147483648 overflows although an int32_t
// can hold it; the lowest readable value is -2147483647.
TEST(integer_conversion, overflow_is_checked_on_the_magnitude) {
  for (const integer_case& c : integer_cases) {
    int32_t value = -1;
    read_result r = convert_integer(c.field.data(), c.field.size(), &value);
    EXPECT_EQ(r.kind, c.kind) << c.name;
    if (c.kind == ERROR_NONE) {
      EXPECT_EQ(value, c.value) << c.name;
    } else if (c.kind == ERROR_READ_OVERFLOW) {
      EXPECT_STREQ(r.message, "Value overflowed during integer read") << c.name;
    } else {
      EXPECT_STREQ(r.message, "Bad value during integer read") << c.name;
    }
  }
}

}  // namespace
