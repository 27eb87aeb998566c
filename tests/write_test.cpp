// Editing of output fields: text, integers, fixed-point values, values not finite.

#include "io/write.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
const float nan_value = std::nanf("");

// In these three builders the third value is the width, the fourth the minimum digits m (-1: not
// written) and the fifth the decimals d.
format_field text_field(int32_t w) { return {FIELD_TEXT, 1, w, -1, 0, 1}; }
format_field integer_field(int32_t w, int32_t m) { return {FIELD_INTEGER, 1, w, m, 0, 1}; }
format_field real_field(int32_t w, int32_t d) { return {FIELD_REAL, 1, w, -1, d, 1}; }

// Writes a planned field between guard bytes; the editor must fill exactly edit.width
// characters, no fewer (a '#' would remain) and no more (a guard would change).
std::string written(const number_edit& edit) {
  const size_t guard = 8;
  // The buffer is sized from edit.width, so the field must be planned before it comes here; with w
  // = 0 only the plan knows the width.
  std::string buf(static_cast<size_t>(edit.width) + 2 * guard, '#');
  edit_number(buf.data() + guard, edit);
  EXPECT_EQ(buf.substr(0, guard), std::string(guard, '#')) << "written before the field";
  EXPECT_EQ(buf.substr(guard + static_cast<size_t>(edit.width)), std::string(guard, '#'))
      << "written after the field";
  return buf.substr(guard, static_cast<size_t>(edit.width));
}

std::string real_text(int32_t w, int32_t d, float value) {
  number_edit edit;
  plan_real(edit, real_field(w, d), value);
  return written(edit);
}

std::string integer_text(int32_t w, int32_t m, int32_t value) {
  number_edit edit;
  plan_integer(edit, integer_field(w, m), value);
  return written(edit);
}

// Text has no plan step: text_width gives the size first, then edit_text writes it. With w = -1
// the width is the item's own length, so an empty item leaves nothing between the guards.
std::string text_text(int32_t w, const std::string& item) {
  format_field field = text_field(w);
  const size_t guard = 8;
  size_t width = text_width(field, item.size());
  std::string buf(width + 2 * guard, '#');
  edit_text(buf.data() + guard, field, item.data(), item.size());
  EXPECT_EQ(buf.substr(0, guard), std::string(guard, '#'));
  EXPECT_EQ(buf.substr(guard + width), std::string(guard, '#'));
  return buf.substr(guard, width);
}

// ---- text fields ----

struct text_case {
  const char* name;
  int32_t w;  // -1: A without width
  const char* item;
  const char* field;
};

// The two directions differ: an item that is too long loses its end ("abcd" in A2 gives "ab"),
// while one that is too short gets its blanks in front ("ab" in A5 gives three blanks and "ab").
TEST(edit_text, writes_the_item_cut_or_padded_on_the_left) {
  const text_case cases[] = {
      {"A writes the whole item", -1, "Latitude:  ", "Latitude:  "},
      {"A with one blank", -1, " ", " "},
      {"A with an empty item writes nothing", -1, "", ""},
      {"Aw pads with blanks in front", 5, "ab", "   ab"},
      {"Aw keeps the first w bytes", 2, "abcd", "ab"},
      {"Aw of the item's length", 4, "abcd", "abcd"},
      {"Aw with an empty item", 3, "", "   "},
  };
  for (const text_case& c : cases) {
    // Adds the case's name to a failure message, since all rows share one EXPECT line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_text(c.w, c.item), c.field);
  }
}

// ---- integer fields ----

struct integer_case {
  const char* name;
  int32_t w, m;  // m -1: not written
  int32_t value;
  const char* field;
};

TEST(plan_integer, edits_integer_fields) {
  const integer_case cases[] = {
      {"I4 -6", 4, -1, -6, "  -6"},
      {"I4 0", 4, -1, 0, "   0"},
      {"I4 -999", 4, -1, -999, "-999"},
      {"I4 -1000 too wide", 4, -1, -1000, "****"},
      {"I4 12345 too wide", 4, -1, 12345, "****"},
      {"I4 9999 exactly fills", 4, -1, 9999, "9999"},
      {"I1 -1 no room for the sign", 1, -1, -1, "*"},
      {"I1 0", 1, -1, 0, "0"},
      {"I0 0", 0, -1, 0, "0"},
      {"I0 -42", 0, -1, -42, "-42"},
      {"I0 INT32_MIN", 0, -1, INT32_MIN, "-2147483648"},
      {"I11 INT32_MIN", 11, -1, INT32_MIN, "-2147483648"},
      {"I10 INT32_MIN too wide", 10, -1, INT32_MIN, "**********"},
      {"I12 INT32_MAX", 12, -1, INT32_MAX, "  2147483647"},
      {"I6.3 7", 6, 3, 7, "   007"},
      {"I6.3 -7", 6, 3, -7, "  -007"},
      {"I6.3 12345 has more digits than m", 6, 3, 12345, " 12345"},
      {"I6.1 0", 6, 1, 0, "     0"},
      {"I4.4 -7 no room for the sign", 4, 4, -7, "****"},
      {"I4.4 7", 4, 4, 7, "0007"},
      {"I0.3 5", 0, 3, 5, "005"},
      {"I0.3 -5", 0, 3, -5, "-005"},
      {"I0.2 -12345", 0, 2, -12345, "-12345"},
      {"I4.0 0 is all blanks", 4, 0, 0, "    "},
      {"I0.0 0 is one blank", 0, 0, 0, " "},
      {"I4.0 5", 4, 0, 5, "   5"},
      {"I3.2 0", 3, 2, 0, " 00"},
  };
  for (const integer_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(integer_text(c.w, c.m, c.value), c.field);
  }
}

TEST(plan_integer, huge_widths_are_counted_not_stored) {
  EXPECT_EQ(integer_text(1000000, -1, 5), std::string(999999, ' ') + "5");
  EXPECT_EQ(integer_text(0, 1000000, -3), "-" + std::string(999999, '0') + "3");
  // 999990 digits and the sign take 999991 of the 1000000 characters, which leaves 9 blanks. The
  // value has 10 digits of its own, so 999980 zeros go in front of them.
  EXPECT_EQ(integer_text(1000000, 999990, INT32_MIN),
            std::string(9, ' ') + "-" + std::string(999980, '0') + "2147483648");
}

TEST(plan_integer, width_beyond_any_record_does_not_overflow) {
  number_edit edit;
  // INT32_MAX digits and a sign need 2147483648 characters, one more than int32_t holds. The plan
  // has to stop at INT32_MAX and set stars. Only the plan is checked, since writing it would take
  // a buffer of 2 GB.
  plan_integer(edit, integer_field(0, INT32_MAX), -1);
  EXPECT_TRUE(edit.stars);
  EXPECT_EQ(edit.width, INT32_MAX);
}

// ---- fixed-point fields ----

struct real_case {
  const char* name;
  int32_t w, d;
  float value;
  const char* field;
};

// Rounding goes by the stored binary value, not by the decimal in the source: 0.125f is exact, a
// true half, and gives 0.13, while 0.35f is stored as 0.34999999... and gives 0.3. The zero before
// the point is optional and is dropped when the width is short. The sign is not, except that a
// value which rounds to zero loses it.
TEST(plan_real, edits_the_edge_cases_of_fixed_point_fields) {
  const real_case cases[] = {
      {"F8.2 40.5", 8, 2, 40.5f, "   40.50"},
      {"F8.2 0.4", 8, 2, 0.4f, "    0.40"},
      {"F3.2 0.4 no room for the leading zero", 3, 2, 0.4f, ".40"},
      {"F4.2 -0.5", 4, 2, -0.5f, "-.50"},
      {"F3.2 -0.5 too wide", 3, 2, -0.5f, "***"},
      {"F8.2 -6.0", 8, 2, -6.0f, "   -6.00"},
      {"F8.2 0.125 exact half goes away from zero", 8, 2, 0.125f, "    0.13"},
      {"F7.1 0.25 exact half goes away from zero", 7, 1, 0.25f, "    0.3"},
      {"F7.1 0.35 stored just below", 7, 1, 0.35f, "    0.3"},
      {"F8.2 2.675 stored just below", 8, 2, 2.675f, "    2.67"},
      {"F8.2 0.005 stored just below", 8, 2, 0.005f, "    0.00"},
      {"F8.2 0.006", 8, 2, 0.006f, "    0.01"},
      {"F7.1 0.95 stored just below", 7, 1, 0.95f, "    0.9"},
      {"F7.1 -0.04 rounds to zero without sign", 7, 1, -0.04f, "    0.0"},
      {"F7.1 -0.05 stored just above", 7, 1, -0.05f, "   -0.1"},
      {"F7.1 negative zero", 7, 1, -0.0f, "    0.0"},
      {"F7.3 0.0", 7, 3, 0.0f, "  0.000"},
      {"F5.2 0.996 carry into a new integer digit", 5, 2, 0.996f, " 1.00"},
      {"F5.2 0.096 carry out of the leading zeros", 5, 2, 0.096f, " 0.10"},
      {"F10.2 -97.5", 10, 2, -97.5f, "    -97.50"},
      {"F8.2 -9999.99", 8, 2, -9999.99f, "-9999.99"},
      {"F8.2 -10000.0 too wide", 8, 2, -10000.0f, "********"},
      {"F8.2 positive infinity", 8, 2, inf, "    +Inf"},
      {"F10.2 negative infinity", 10, 2, -inf, " -Infinity"},
      {"F7.1 not a number", 7, 1, nan_value, "    NaN"},
      {"F4.0 2.5", 4, 0, 2.5f, "  3."},
      {"F4.0 -0.3", 4, 0, -0.3f, "  0."},
  };
  for (const real_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(real_text(c.w, c.d, c.value), c.field);
  }
}

// The width can be judged only after rounding: 99.996 becomes 100.00, which needs six characters,
// so it fits F6.2 but gives stars in F5.2. With d = 0 the point is still written, and a value
// below one half may leave nothing else, as 0.3 does in F1.0.
TEST(plan_real, rounds_with_carries_and_no_decimals) {
  const real_case cases[] = {
      {"F6.2 99.996 carry makes a third integer digit", 6, 2, 99.996f, "100.00"},
      {"F5.2 99.996 carry makes it too wide", 5, 2, 99.996f, "*****"},
      {"F7.3 -0.9999 carry past the first digit", 7, 3, -0.9999f, " -1.000"},
      {"F8.4 0.00996 carry into a leading zero", 8, 4, 0.00996f, "  0.0100"},
      {"F5.3 0.0009996 below the last place, rounds up to it", 5, 3, 0.0009996f, "0.001"},
      {"F5.3 0.0004 below the last place, rounds to zero", 5, 3, 0.0004f, "0.000"},
      {"F6.3 -0.0004 rounds to zero without sign", 6, 3, -0.0004f, " 0.000"},
      {"F8.2 9.995 stored just below", 8, 2, 9.995f, "    9.99"},
      {"F8.2 19.999 carry through all digits", 8, 2, 19.999f, "   20.00"},
      {"F4.0 0.5 half goes to 1", 4, 0, 0.5f, "  1."},
      {"F4.0 0.49 goes to 0", 4, 0, 0.49f, "  0."},
      {"F4.0 -0.5", 4, 0, -0.5f, " -1."},
      {"F4.0 0.99", 4, 0, 0.99f, "  1."},
      {"F5.0 9.5 carry to two digits", 5, 0, 9.5f, "  10."},
      {"F3.0 9.5 exactly fills", 3, 0, 9.5f, "10."},
      {"F2.0 9.5 too wide", 2, 0, 9.5f, "**"},
      {"F2.0 0.3 no room for a leading zero", 2, 0, 0.3f, "0."},
      {"F1.0 0.3 only the point", 1, 0, 0.3f, "."},
      {"F12.0 2^24", 12, 0, 16777216.0f, "   16777216."},
      {"F8.2 smallest subnormal", 8, 2, 1e-45f, "    0.00"},
      {"F8.2 negative smallest subnormal", 8, 2, -1e-45f, "    0.00"},
  };
  for (const real_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(real_text(c.w, c.d, c.value), c.field);
  }
}

// With w = 0 the field is as wide as its needed characters, and the optional zero before the point
// is not among them: -0.5 in F0.2 is "-.50". Stars cannot come from a narrow width here.
TEST(plan_real, width_zero_takes_the_smallest_width) {
  const real_case cases[] = {
      {"F0.2 40.5", 0, 2, 40.5f, "40.50"},
      {"F0.2 -0.5 no leading zero", 0, 2, -0.5f, "-.50"},
      {"F0.2 0", 0, 2, 0.0f, ".00"},
      {"F0.1 -0.04 no sign for a zero", 0, 1, -0.04f, ".0"},
      {"F0.3 0.0005 stored just above", 0, 3, 0.0005f, ".001"},
      {"F0.0 0.3", 0, 0, 0.3f, "."},
      {"F0.0 0.7", 0, 0, 0.7f, "1."},
      {"F0.0 -2.5", 0, 0, -2.5f, "-3."},
      {"F0.2 -9999.99", 0, 2, -9999.99f, "-9999.99"},
      {"F0.2 99.996", 0, 2, 99.996f, "100.00"},
  };
  for (const real_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(real_text(c.w, c.d, c.value), c.field);
  }
}

// Digits are counted from the first one that is not zero, on both sides of the point. 0.1f has 27
// of them, so the last two, 25, are rounded off and the field ends in 7656 and five zeros to fill
// 30 decimals. Zeros between the point and the first digit do not count, as the subnormal shows.
TEST(plan_real, shows_25_significant_digits_then_zeros) {
  const real_case cases[] = {
      // 0.100000001490116119384765625 exactly; 27 significant digits
      {"F34.30 0.1", 34, 30, 0.1f, "  0.100000001490116119384765600000"},
      // 1000000015047466219876688855040 exactly
      {"F40.0 1e30", 40, 0, 1e30f, "        1000000015047466219876689000000."},
      // 340282346638528859811704183484516925440 exactly
      {"F0.2 largest float", 0, 2, 3.4028235e38f,
       "340282346638528859811704200000000000000.00"},
      {"F40.30 1.0", 40, 30, 1.0f, "        1.000000000000000000000000000000"},
      // 2151 x 2^-31 x 10^30 = 1001637428998947143554687.5: the tie goes to the even 8
      {"F40.30 tie at the 25th digit, odd", 40, 30, 0x1.0cep-20f,
       "        0.000001001637428998947143554688"},
      // 2153 x 2^-31 x 10^30 = 1002568751573562622070312.5: the tie stays at the even 2
      {"F40.30 tie at the 25th digit, even", 40, 30, 0x1.0d2p-20f,
       "        0.000001002568751573562622070312"},
      {"F0.70 smallest subnormal, 25 digits after 44 zeros", 0, 70, 1e-45f,
       ".0000000000000000000000000000000000000000000014012984643248170709237300"},
  };
  for (const real_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(real_text(c.w, c.d, c.value), c.field);
  }
}

// The decimals have no effect on these values. Infinity is spelled out from width 9 on and is
// "Inf" below that. A plus sign may be dropped, so +Inf fits width 3, but a minus may not, so -Inf
// gives stars there. NaN never shows a sign, and w = 0 means width 4.
TEST(plan_real, edits_values_that_are_not_finite) {
  const real_case cases[] = {
      {"F1.0 +Inf", 1, 0, inf, "*"},
      {"F2.1 NaN", 2, 1, nan_value, "**"},
      {"F2.1 -Inf", 2, 1, -inf, "**"},
      {"F3.1 +Inf fills without sign", 3, 1, inf, "Inf"},
      {"F3.1 -Inf", 3, 1, -inf, "***"},
      {"F3.1 NaN", 3, 1, nan_value, "NaN"},
      {"F4.1 +Inf", 4, 1, inf, "+Inf"},
      {"F4.1 -Inf", 4, 1, -inf, "-Inf"},
      {"F4.1 NaN", 4, 1, nan_value, " NaN"},
      {"F8.1 +Inf", 8, 1, inf, "    +Inf"},
      {"F8.1 -Inf", 8, 1, -inf, "    -Inf"},
      {"F9.1 +Inf", 9, 1, inf, "+Infinity"},
      {"F9.1 -Inf", 9, 1, -inf, "-Infinity"},
      {"F12.2 -Inf", 12, 2, -inf, "   -Infinity"},
      {"F10.2 NaN", 10, 2, nan_value, "       NaN"},
      {"F7.1 negative NaN", 7, 1, -nan_value, "    NaN"},
      {"F0.2 +Inf takes 4", 0, 2, inf, "+Inf"},
      {"F0.2 -Inf takes 4", 0, 2, -inf, "-Inf"},
      {"F0.2 NaN takes 4", 0, 2, nan_value, " NaN"},
  };
  for (const real_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(real_text(c.w, c.d, c.value), c.field);
  }
}

TEST(plan_real, huge_fields_are_counted_not_stored) {
  // "-1.50" takes 5 characters, leaving 999995 blanks; two lines down "+Infinity" takes 9 and
  // leaves 999991.
  EXPECT_EQ(real_text(1000000, 2, -1.5f), std::string(999995, ' ') + "-1.50");
  EXPECT_EQ(real_text(0, 1000000, 0.5f), ".5" + std::string(999999, '0'));
  EXPECT_EQ(real_text(1000000, 0, inf), std::string(999991, ' ') + "+Infinity");
}

TEST(plan_real, width_beyond_any_record_does_not_overflow) {
  number_edit edit;
  plan_real(edit, real_field(0, INT32_MAX), -1.0f);
  EXPECT_TRUE(edit.stars);
  EXPECT_EQ(edit.width, INT32_MAX);
  // Here the width is given rather than derived: "1." and INT32_MAX decimals need two characters
  // more than the field has, so the sum has to be compared without wrapping.
  plan_real(edit, real_field(INT32_MAX, INT32_MAX), 1.0f);
  EXPECT_TRUE(edit.stars);
  EXPECT_EQ(edit.width, INT32_MAX);
}

// ---- the editor against exact arithmetic ----

// A non-negative number with its exact decimal digits: a float is m x 2^e, so its
// expansion is finite.
struct exact_decimal {
  // Empty for a value below 1, which reference_field relies on to decide about the leading zero.
  std::string whole;     // digits before the point, no leading zeros
  std::string fraction;  // all digits after the point
};

// Little-endian limbs of base 10^9.
using big_number = std::vector<uint32_t>;

// A limb below 10^9 times a 32-bit factor, plus the carry, fits 64 bits. The final carry becomes
// one new limb, which is valid only while it is below 10^9; the factors used here, 2 and 5, keep
// it far under that.
void multiply(big_number& n, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : n) {
    uint64_t x = uint64_t{limb} * factor + carry;
    limb = static_cast<uint32_t>(x % 1000000000u);
    carry = x / 1000000000u;
  }
  if (carry) n.push_back(static_cast<uint32_t>(carry));
}

// The top limb is printed as it is, while lower limbs are padded to nine digits, or their inner
// zeros would be lost: limbs {5, 1} give 1000000005. The number must have at least one limb.
std::string to_decimal(const big_number& n) {
  std::string s = std::to_string(n.back());
  char limb[16];
  for (size_t i = n.size() - 1; i-- > 0;) {
    std::snprintf(limb, sizeof limb, "%09" PRIu32, n[i]);
    s += limb;
  }
  return s;
}

// Needs a finite value; the sign is dropped and callers pass it on separately. For 0.5 the
// mantissa is 2^23 and the exponent -24, so 2^23 x 5^24 gives a 5 and 23 zeros, to be read with 24
// decimals: the whole part is empty and the fraction starts with 5.
exact_decimal expand(float value) {
  int exponent = 0;
  double fraction = std::frexp(std::fabs(static_cast<double>(value)), &exponent);
  // frexp returns a fraction from 0.5 up to 1, or 0, and a float has at most 24 significant bits,
  // so scaling by 2^24 leaves an integer. Being below 2^24, it also fits a single limb.
  auto mantissa = static_cast<uint32_t>(std::ldexp(fraction, 24));  // exact
  exponent -= 24;
  big_number n{mantissa};
  exact_decimal x;
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) multiply(n, 2);
    x.whole = to_decimal(n);
  } else {
    // m x 2^-k = m x 5^k / 10^k
    int k = -exponent;
    for (int i = 0; i < k; ++i) multiply(n, 5);
    std::string digits = to_decimal(n);
    // Pads to k + 1 digits, so that at least one digit stands before the point and the two cuts
    // below cannot start before the string.
    if (digits.size() <= static_cast<size_t>(k))
      digits.insert(0, static_cast<size_t>(k) + 1 - digits.size(), '0');
    x.whole = digits.substr(0, digits.size() - static_cast<size_t>(k));
    x.fraction = digits.substr(digits.size() - static_cast<size_t>(k));
  }
  size_t first = x.whole.find_first_not_of('0');
  x.whole.erase(0, first == std::string::npos ? x.whole.size() : first);
  return x;
}

// Adds 1 to a string of decimal digits; a carry out of the first digit adds a digit.
void increment(std::string& digits) {
  // Runs from the last digit and stops at the first that is not 9: "199" becomes "200".
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // Reached when the digits were all 9s, or when there were none: a value such as 0.7 at d = 0
  // comes in as an empty string and leaves as "1".
  digits.insert(0, 1, '1');
}

// The field Fw.d for the exact value, rounded half away from zero at d decimals.
std::string reference_field(const exact_decimal& x, bool negative, int32_t w, int32_t d) {
  auto places = static_cast<size_t>(d);
  // One digit is enough to decide: from 5 on the value is at or above the half, whatever follows,
  // and halves go away from zero.
  bool up = x.fraction.size() > places && x.fraction[places] >= '5';
  std::string digits = x.whole + x.fraction.substr(0, std::min(places, x.fraction.size()));
  digits.append(places - std::min(places, x.fraction.size()), '0');
  if (up) increment(digits);
  // Split from the end, because a carry can add a digit only in front. For 0.996 in F5.2 the
  // digits "99" become "100", so the whole part is "1", the fraction "00", and the field " 1.00".
  std::string whole = digits.substr(0, digits.size() - places);
  std::string fraction = digits.substr(digits.size() - places);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // Tested after rounding, so -0.04 at one decimal loses its sign but -0.05 keeps it.
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string sign = negative && !zero ? "-" : "";
  size_t need = sign.size() + whole.size() + 1 + places;
  size_t width = w == 0 ? need : static_cast<size_t>(w);
  if (need > width) return std::string(width, '*');
  size_t blanks = width - need;
  // The zero before the point is not part of need; it takes one of the spare blanks if there is
  // one. With w = 0 there are none, hence ".50".
  std::string lead = whole.empty() && blanks > 0 ? "0" : "";
  return std::string(blanks - lead.size(), ' ') + sign + lead + whole + "." + fraction;
}

// The exact value rounded to 25 significant digits (ties to even), as a correctly
// rounded conversion gives them.
exact_decimal round_to_25(const exact_decimal& x) {
  std::string all = x.whole + x.fraction;
  size_t first = all.find_first_not_of('0');
  // Up to 25 digits nothing is lost, so the value goes back as it came. Zeros in front do not
  // count, but zeros at the end do.
  if (first == std::string::npos || all.size() - first <= 25) return x;
  size_t cut = first + 25;
  std::string rest = all.substr(cut);
  // rest holds the digits cut off. It is a tie only if it is a 5 with nothing but zeros after it,
  // and then the last kept digit goes up only if it is odd.
  bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
  bool up = rest[0] > '5' || (rest[0] == '5' && (!tie || (all[cut - 1] - '0') % 2 == 1));
  std::string kept = all.substr(0, cut);
  if (up) increment(kept);  // may grow by one digit, which moves the point
  // 1 if the kept digits were all 9s, otherwise 0, as leading zeros absorb a carry. With whole "9"
  // and 24 nines kept after the point, rounding up gives a 1 and 25 zeros, and the whole part must
  // take two digits, "10".
  size_t grown = kept.size() - cut;
  // Zeros take the place of the digits cut off, so the point keeps its distance from the end.
  kept.append(all.size() - cut, '0');
  exact_decimal r;
  r.whole = kept.substr(0, x.whole.size() + grown);
  r.fraction = kept.substr(x.whole.size() + grown);
  r.whole.erase(0, std::min(r.whole.find_first_not_of('0'), r.whole.size()));
  return r;
}

// One draw in three covers the range of exponents and the other two take short decimals. Each
// result is finite, as expand needs, and its magnitude stays below 2^50.
float random_value(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> choice(0, 2);
  std::uniform_int_distribution<int> sign(0, 1);
  float v = 0;
  switch (choice(rng)) {
    case 0: {
      // any mantissa, binary exponents from subnormals up to about 10^15
      std::uniform_int_distribution<uint32_t> mantissa(0, (1u << 24) - 1);
      // The product stays below 2^24 x 2^26 = 2^50. At the low end ldexp rounds to a subnormal or
      // to zero.
      std::uniform_int_distribution<int> exponent(-160, 26);
      v = std::ldexp(static_cast<float>(mantissa(rng)), exponent(rng));
      break;
    }
    default: {
      // short decimals, which lie next to the halves where rounding is decided
      std::uniform_int_distribution<int> digits(0, 999999);
      std::uniform_int_distribution<int> scale(0, 9);
      // 125 over 10^3 gives 0.125, an exact half at two decimals, and 35 over 10^2 gives 0.35,
      // which is stored just below a half at one decimal.
      v = static_cast<float>(digits(rng) / std::pow(10.0, scale(rng)));
      break;
    }
  }
  return sign(rng) ? -v : v;
}

TEST(plan_real, agrees_with_exact_rounding_of_the_stored_value) {
  // Values stay below 2^50, so no field here needs more than 25 significant digits
  // before the place it rounds at.
  const struct {
    // The narrow widths bring out stars and dropped zeros, and w = 0 the derived width.
    int32_t w, d;
  } layouts[] = {{8, 2}, {10, 2}, {7, 1}, {7, 3}, {4, 0}, {3, 2}, {5, 2}, {1, 0},
                 {2, 1}, {0, 0}, {0, 2}, {0, 7}, {12, 6}, {20, 8}, {6, 4}};
  const uint64_t seed = 20240611;
  std::mt19937_64 rng(seed);
  int failures = 0;
  int carry_cases = 0;
  // The limit is checked once per value, so the value that reaches it is still tried with all its
  // layouts and the count can end above 10.
  for (int i = 0; i < 40000 && failures < 10; ++i) {
    float value = random_value(rng);
    exact_decimal x = expand(value);
    for (const auto& l : layouts) {
      std::string got = real_text(l.w, l.d, value);
      // signbit also reports negative zero as negative; reference_field drops the sign of anything
      // that rounds to zero.
      std::string want = reference_field(x, std::signbit(value), l.w, l.d);
      if (got == want) continue;
      // The editor decides on 25 correctly rounded digits. When the exact digits after
      // the deciding one are all 9s up to the 25th and the rounding to 25 digits carries
      // into it, a value just below a half is shown as rounded up. That is the design.
      if (got == reference_field(round_to_25(x), std::signbit(value), l.w, l.d)) {
        ++carry_cases;
        continue;
      }
      // The bit pattern identifies the float exactly, whereas the stream prints only six
      // significant digits by default.
      uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      ADD_FAILURE() << "seed " << seed << " item " << i << " value " << value << " (bits 0x"
                    << std::hex << bits << std::dec << ") F" << l.w << "." << l.d
                    << ": got \"" << got << "\", exact \"" << want << "\"";
      ++failures;
    }
  }
  // Goes into the test report for information; the number of such cases does not make the test
  // fail.
  RecordProperty("carry_cases", carry_cases);
}

}  // namespace
