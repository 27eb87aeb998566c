// Editing of output fields: text, integers, fixed-point values. A number is planned first
// (its width and the counts of blanks, zeros and digits), then written straight into the
// destination; blanks and zeros are counts, so a huge field needs no work area.

#include "io/write.h"

#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

static constexpr int significant_digits = 25;

static char* fill(char* p, char c, int64_t count) {
  if (count <= 0) return p;
  std::memset(p, c, static_cast<size_t>(count));
  return p + count;
}

static char* copy(char* p, const char* bytes, size_t len) {
  if (len == 1) {
    *p = *bytes;  // a chart cell: no call for one byte
    return p + 1;
  }
  if (len == 0) return p;  // bytes may be null for an empty item
  std::memcpy(p, bytes, len);
  return p + len;
}

// ---- text fields ----

size_t text_width(const format_field& field, size_t len) {
  return field.w < 0 ? len : static_cast<size_t>(field.w);
}

void edit_text(char* out, const format_field& field, const char* bytes, size_t len) {
  edit_text_to_width(out, text_width(field, len), bytes, len);
}

void edit_text_to_width(char* out, size_t w, const char* bytes, size_t len) {
  if (w <= len) {
    copy(out, bytes, w);
    return;
  }
  copy(fill(out, ' ', static_cast<int64_t>(w - len)), bytes, len);
}

// ---- planning ----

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

void plan_integer(number_edit& edit, const format_field& field, int32_t value) {
  edit = number_edit{};
  if (field.m == 0 && value == 0) {
    edit.width = field.w == 0 ? 1 : field.w;
    edit.blanks = edit.width;
    return;
  }
  // Unsigned arithmetic, so that the magnitude of INT32_MIN is representable.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  edit.ndigits = static_cast<int32_t>(
      std::to_chars(edit.digits, edit.digits + sizeof edit.digits, magnitude).ptr - edit.digits);
  if (value < 0) edit.sign = '-';
  edit.zeros = field.m > edit.ndigits ? field.m - edit.ndigits : 0;
  int64_t used = int64_t{edit.sign != 0} + edit.zeros + edit.ndigits;
  fit(edit, field.w == 0 ? used : field.w, used);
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

// ---- fixed-point fields ----
//
// A float is m x 2^e exactly, so its magnitude times 10^d is an exact binary fraction;
// the field shows it rounded to a whole number S of units of its last place. The rounding
// is decided as it always has been: on the magnitude's 25 significant digits, correctly
// rounded (ties to even), then on the single digit after the last shown place, halves
// going away from zero. Rounding the exact fraction gives the same S except where the
// rounding to 25 digits reaches the shown places: a fraction within half a unit of the
// 25th digit below one half, which it lifts to one half, and a 25th digit at or before
// the point. The common fields are rounded in 128 bits with those cases caught; the rest
// take the 25 digits the long way, in integers as well.

__extension__ typedef unsigned __int128 u128;

static constexpr auto powers_of_ten = [] {
  std::array<u128, 39> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// magnitude = m x 2^e, m odd.
struct binary_value {
  uint64_t m;
  int32_t e;
};

static binary_value decompose(double magnitude) {
  uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  auto biased = static_cast<int32_t>(bits >> 52);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) m |= uint64_t{1} << 52;
  int32_t e = (biased == 0 ? 1 : biased) - 1075;
  int zeros = std::countr_zero(m);
  return {m >> zeros, e + zeros};
}

// Decimal digits of x; 0 has none.
static int32_t digit_count(u128 x) {
  int32_t n = 0;
  while (n < static_cast<int32_t>(powers_of_ten.size()) && x >= powers_of_ten[n]) ++n;
  return n;
}

// The digits of x (below 10^38) into out; returns their number, none for 0.
[[gnu::noinline]] static int32_t put_wide_decimal(char* out, u128 x) {
  constexpr uint64_t nineteen = 10000000000000000000u;
  auto high = static_cast<uint64_t>(x / nineteen);  // below 10^19 as x is below 10^38
  int32_t n = static_cast<int32_t>(std::to_chars(out, out + 20, high).ptr - out);
  char low[20];
  auto tail = static_cast<int32_t>(
      std::to_chars(low, low + sizeof low, static_cast<uint64_t>(x % nineteen)).ptr - low);
  std::memset(out + n, '0', static_cast<size_t>(19 - tail));
  std::memcpy(out + n + 19 - tail, low, static_cast<size_t>(tail));
  return n + 19;
}

static int32_t put_decimal(char* out, u128 x) {
  if (x == 0) return 0;
  if (x > UINT64_MAX) return put_wide_decimal(out, x);
  return static_cast<int32_t>(std::to_chars(out, out + 20, static_cast<uint64_t>(x)).ptr - out);
}

// ---- the common fields, in 128 bits ----

static constexpr int32_t fast_decimals = 27;  // m below 2^26, so m x 10^27 < 2^116
static constexpr u128 whole_limit = powers_of_ten[significant_digits - 1];  // 10^24

// Whether the fraction rest / 2^s, below one half, is lifted to one half by the rounding
// to 25 significant digits, whose last place lies `places` digits after the point: the
// 25 less the digits of the whole part, or 25 for a whole part of 0 (a fraction this near
// one half has no zero after the point).
static bool lifted_to_half(u128 whole, u128 rest, int32_t s) {
  u128 gap = (u128{1} << s) - 2 * rest;  // (1/2 - fraction) x 2^(s+1)
  // It is lifted when gap x 10^places <= 2^s. As 10^places > 8^places >= 8, a gap of
  // 2^(s-3) or more settles it at once.
  if (s < 3 || gap >= u128{1} << (s - 3)) return false;
  int32_t places = significant_digits - digit_count(whole);
  if (s < 3 * places || gap >= u128{1} << (s - 3 * places)) return false;
  return gap <= (u128{1} << s) / powers_of_ten[static_cast<size_t>(places)];
}

// S for a field of at most 27 decimals whose magnitude times 10^d has fewer than 25
// digits before the point; false for any other.
static bool round_in_128_bits(binary_value v, int32_t d, u128* shown) {
  if (d > fast_decimals) return false;
  u128 p = u128{v.m} * powers_of_ten[static_cast<size_t>(d)];
  if (v.e >= 0) {
    if (v.e >= 80 || p > (whole_limit - 1) >> v.e) return false;
    *shown = p << v.e;
    return true;
  }
  int32_t s = -v.e;
  if (s >= 128) {
    *shown = 0;  // below 2^-12
    return true;
  }
  u128 whole = p >> s;
  if (whole >= whole_limit) return false;
  u128 rest = p - (whole << s);
  bool up = rest >= u128{1} << (s - 1) || lifted_to_half(whole, rest, s);
  *shown = whole + up;
  return true;
}

// ---- any other field ----

// An unsigned number of four 64-bit limbs, the lowest first: m x 5^j for the smallest
// magnitudes takes up to 191 bits.
struct wide_number {
  uint64_t limb[4];
};

static void multiply(wide_number& x, uint64_t factor) {
  u128 carry = 0;
  for (uint64_t& l : x.limb) {
    u128 t = u128{l} * factor + carry;
    l = static_cast<uint64_t>(t);
    carry = t >> 64;
  }
}

static bool bit_at(const wide_number& x, int32_t i) { return (x.limb[i / 64] >> (i % 64)) & 1; }

static bool any_below(const wide_number& x, int32_t i) {
  for (int32_t l = 0; l < i / 64; ++l)
    if (x.limb[l] != 0) return true;
  return i % 64 != 0 && (x.limb[i / 64] & ((uint64_t{1} << (i % 64)) - 1)) != 0;
}

// The part of x at and above bit s; the caller knows it fits 128 bits.
static u128 bits_from(const wide_number& x, int32_t s) {
  u128 r = 0;
  for (int32_t i = 3; i >= 0; --i) {
    int32_t at = i * 64 - s;  // where limb i lands
    if (at >= 128 || at <= -64) continue;
    r |= at >= 0 ? u128{x.limb[i]} << at : u128{x.limb[i] >> -at};
  }
  return r;
}

// What a division leaves, against one half of the divisor.
enum rest_kind { REST_BELOW_HALF, REST_HALF, REST_ABOVE_HALF };

// The magnitude times 10^j: its whole part and what is left.
struct scaled_value {
  u128 whole;
  rest_kind rest;
};

static scaled_value scale(binary_value v, int32_t j) {
  if (j < 0) {
    // Only a magnitude of 10^25 or more comes here: a whole number below 2^128.
    u128 x = u128{v.m} << v.e;
    u128 unit = powers_of_ten[static_cast<size_t>(-j)];
    u128 twice = 2 * (x % unit);
    return {x / unit, twice < unit ? REST_BELOW_HALF : twice == unit ? REST_HALF : REST_ABOVE_HALF};
  }
  // m x 10^j x 2^e = m x 5^j x 2^(e + j)
  constexpr uint64_t five_27 = 7450580596923828125u;
  wide_number p{{v.m, 0, 0, 0}};
  int32_t fives = j;
  for (; fives >= 27; fives -= 27) multiply(p, five_27);
  uint64_t last = 1;
  for (; fives > 0; --fives) last *= 5;
  multiply(p, last);
  int32_t shift = v.e + j;
  if (shift >= 0) return {bits_from(p, 0) << shift, REST_BELOW_HALF};
  int32_t s = -shift;
  rest_kind rest = !bit_at(p, s - 1) ? REST_BELOW_HALF
                   : any_below(p, s - 1) ? REST_ABOVE_HALF
                                         : REST_HALF;
  return {bits_from(p, s), rest};
}

// The magnitude's 25 significant digits, correctly rounded with ties to even: t, with
// 10^24 <= t < 10^25, and the exponent E with magnitude = 0.t x 10^E after rounding.
struct rounded_25 {
  u128 t;
  int32_t exponent;
};

static rounded_25 round_to_25(binary_value v) {
  auto bits = static_cast<int32_t>(std::bit_width(v.m)) + v.e;  // below 2^bits
  // floor((bits - 1) x log10 2) + 1, the exponent or one less; corrected below
  int32_t exponent = (((bits - 1) * 78913) >> 18) + 1;
  for (;;) {
    scaled_value y = scale(v, significant_digits - exponent);
    if (y.whole >= powers_of_ten[significant_digits]) {
      ++exponent;
      continue;
    }
    if (y.whole < whole_limit) {
      --exponent;
      continue;
    }
    bool up = y.rest == REST_ABOVE_HALF || (y.rest == REST_HALF && (y.whole & 1) != 0);
    u128 t = y.whole + up;
    if (t == powers_of_ten[significant_digits]) return {whole_limit, exponent + 1};
    return {t, exponent};
  }
}

// S from the 25 digits, for the fields that the 128-bit rounding does not take.
static int64_t round_by_25_digits(number_edit& edit, binary_value v, int32_t d) {
  rounded_25 r = round_to_25(v);
  int64_t whole_digits = int64_t{r.exponent} + d;
  if (whole_digits >= significant_digits) {
    // All 25 digits are shown, and zeros after them.
    edit.ndigits = put_decimal(edit.digits, r.t);
    return whole_digits;
  }
  int64_t dropped = significant_digits - whole_digits;  // digits of t after the last place
  if (dropped > significant_digits) return 0;
  auto at = static_cast<size_t>(dropped);
  bool up = r.t / powers_of_ten[at - 1] % 10 >= 5;
  edit.ndigits = put_decimal(edit.digits, r.t / powers_of_ten[at] + up);
  return edit.ndigits;
}

// Rounds the magnitude to d decimals: the digits of S, the magnitude in units of the last
// place, go to edit.digits (the first 25; any further ones are zeros). Returns how many
// digits S has: none when the field shows zero.
static int64_t round_to_places(number_edit& edit, double magnitude, int32_t d) {
  if (magnitude == 0) return 0;
  binary_value v = decompose(magnitude);
  u128 shown = 0;
  if (!round_in_128_bits(v, d, &shown)) return round_by_25_digits(edit, v, d);
  edit.ndigits = put_decimal(edit.digits, shown);
  return edit.ndigits;
}

void plan_real(number_edit& edit, const format_field& field, float value) {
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
  int64_t length = round_to_places(edit, magnitude, field.d);
  if (length == 0) negative = false;  // the field shows zero
  if (negative) edit.sign = '-';
  // b digits before the point; after it, z zeros, then a digits of S.
  int64_t d = field.d;
  int64_t b = length > d ? length - d : 0;
  int64_t z = length > d ? 0 : d - length;
  int64_t used = b + d + 1 + int64_t{negative};
  fit(edit, field.w == 0 ? used : field.w, used);
  if (edit.stars) return;
  if (b == 0 && edit.blanks > 0) {
    edit.leading_zero = true;
    --edit.blanks;
  }
  edit.b = static_cast<int32_t>(b);
  edit.z = static_cast<int32_t>(z);
  edit.a = static_cast<int32_t>(d - z);
}

// ---- writing ----

// count places from the shown digits starting at *next, then zeros once they run out.
static char* put_digits(char* p, const number_edit& edit, int32_t* next, int32_t count) {
  int32_t left = edit.ndigits - *next;
  int32_t shown = count < left ? count : left;
  p = copy(p, edit.digits + *next, static_cast<size_t>(shown));
  *next += shown;
  return fill(p, '0', count - shown);
}

void edit_number(char* out, const number_edit& edit) {
  if (edit.stars) {
    fill(out, '*', edit.width);
    return;
  }
  char* p = fill(out, ' ', edit.blanks);
  if (edit.sign) *p++ = edit.sign;
  if (edit.word) {
    copy(p, edit.word, std::strlen(edit.word));
    return;
  }
  if (!edit.point) {
    copy(fill(p, '0', edit.zeros), edit.digits, static_cast<size_t>(edit.ndigits));
    return;
  }
  if (edit.leading_zero) *p++ = '0';
  int32_t next = 0;
  p = put_digits(p, edit, &next, edit.b);
  *p++ = '.';
  p = fill(p, '0', edit.z);
  put_digits(p, edit, &next, edit.a);
}
