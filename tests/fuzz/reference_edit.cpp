// The former fixed-point editor, unchanged but for its name; see reference_edit.h.

#include "reference_edit.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

static constexpr int significant_digits = 25;

// Sets the width and the blanks for a field of width w whose characters other than
// blanks number used; a field too narrow is all asterisks.
static void fit(number_edit& e, int64_t w, int64_t used) {
  if (w > INT32_MAX) {
    // Only a width-0 field of an absurd m or d gets here: no record could hold it.
    e.width = INT32_MAX;
    e.stars = true;
    return;
  }
  e.width = static_cast<int32_t>(w);
  if (used > w) {
    e.stars = true;
    return;
  }
  e.blanks = static_cast<int32_t>(w - used);
}

// n is the field's width, or 4 for width 0.
static void plan_not_finite(number_edit& edit, int32_t w, double value) {
  int32_t n = w == 0 ? 4 : w;
  edit.width = n;
  if (n < 3 || (n == 3 && value < 0)) {
    edit.stars = true;
    return;
  }
  if (std::isnan(value)) {
    edit.word = "NaN";
  } else if (n == 3) {
    edit.word = "Inf";  // no room for the sign; negative infinity got asterisks above
  } else {
    edit.sign = value < 0 ? '-' : '+';  // infinity shows its sign even without the plus
    edit.word = n > 8 ? "Infinity" : "Inf";
  }
  edit.blanks = n - int32_t{edit.sign != 0} - static_cast<int32_t>(std::strlen(edit.word));
}

// The first 25 significant digits of magnitude into d25, and the exponent E with
// magnitude = 0.D1 D2 ... D25 x 10^E. Zero gives 25 zeros and E = 0.
static int32_t decimal_digits(double magnitude, char* d25) {
  if (magnitude == 0) {
    std::memset(d25, '0', significant_digits);
    return 0;
  }
  // "D.DDD...De+XXX": correctly rounded to 25 significant digits.
  char buf[48];
  char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                            significant_digits - 1).ptr;
  d25[0] = buf[0];
  std::memcpy(d25 + 1, buf + 2, significant_digits - 1);
  const char* p = buf + significant_digits + 2;  // the sign after 'e'
  bool negative = *p == '-';
  int32_t exponent = 0;
  for (++p; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  return (negative ? -exponent : exponent) + 1;
}

// The places of a fixed-point field: b digits before the point, z zeros after it, then
// a further decimals.
struct places {
  int64_t b;
  int64_t z;
  int64_t a;
};

// Chooses the shown digits, rounding at the last place of the field on the single digit
// after it; a carry out of the first digit moves the places.
static void round_shown(number_edit& edit, const char* d25, int32_t exponent, int32_t d,
                        places& pl) {
  int64_t k = pl.b + pl.a;
  if (k == 0) {
    if (-int64_t{exponent} == d && d25[0] >= '5') {
      --pl.z;
      pl.a = 1;
      edit.digits[0] = '1';
      edit.ndigits = 1;
    }
    return;
  }
  edit.ndigits = static_cast<int32_t>(k < significant_digits ? k : significant_digits);
  std::memcpy(edit.digits, d25, static_cast<size_t>(edit.ndigits));
  if (k >= significant_digits || d25[k] < '5') return;
  int32_t i = edit.ndigits - 1;
  while (i >= 0 && edit.digits[i] == '9') edit.digits[i--] = '0';
  if (i >= 0) {
    ++edit.digits[i];
    return;
  }
  edit.digits[0] = '1';  // the rest are zeros already
  if (pl.z > 0) {
    --pl.z;
    ++pl.a;
  } else {
    ++pl.b;
  }
}

static bool shows_zero(const number_edit& edit) {
  for (int32_t i = 0; i < edit.ndigits; ++i)
    if (edit.digits[i] != '0') return false;
  return true;
}

void plan_real_reference(number_edit& edit, const format_field& field, float value) {
  edit = number_edit{};
  edit.point = true;
  double x = value;
  if (!std::isfinite(x)) {
    plan_not_finite(edit, field.w, x);
    return;
  }
  bool negative = x < 0;  // a negative zero is not negative
  double magnitude = std::fabs(x);
  if (field.d == 0) {
    // With no decimals, a value below 1 would otherwise have no place to round into.
    if (magnitude < 0.5) magnitude = 0;
    else if (magnitude < 1) magnitude += 0.5;
  }
  char d25[significant_digits];
  int32_t exponent = decimal_digits(magnitude, d25);
  places pl{exponent, 0, field.d};
  if (exponent < 0) {
    pl.b = 0;
    pl.z = -int64_t{exponent} < field.d ? -int64_t{exponent} : field.d;
    pl.a = field.d - pl.z;
  }
  round_shown(edit, d25, exponent, field.d, pl);
  if (shows_zero(edit)) negative = false;
  if (negative) edit.sign = '-';
  int64_t used = pl.b + pl.z + pl.a + 1 + int64_t{negative};
  fit(edit, field.w == 0 ? used : field.w, used);
  if (edit.stars) return;
  if (pl.b == 0 && edit.blanks > 0) {
    edit.leading_zero = true;
    --edit.blanks;
  }
  edit.b = static_cast<int32_t>(pl.b);
  edit.z = static_cast<int32_t>(pl.z);
  edit.a = static_cast<int32_t>(pl.a);
}
