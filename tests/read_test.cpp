// Entries as typed: a field taken from an in-memory line, converted, and its record finished.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "io/read.h"
#include "read_support.h"

namespace {

// Converts a field with two implied decimals and expects success. It returns a value, so it uses
// EXPECT_EQ, since ASSERT_EQ needs a void function. A conversion that stored nothing returns the
// starting -1.0f, which its caller's check against -74.0f then catches.
float real_of(const std::string& field, const char* name) {
  char text[work_area_size];
  float value = -1.0f;
  read_result r = convert_real(field.data(), field.size(), 2, &value, text);
  EXPECT_EQ(r.kind, ERROR_NONE) << name;
  return value;
}

// Comparing bit patterns tells -0.0f from 0.0f, which compare equal as floats. The table needs
// this: a lone minus must give 0.0f, while a minus and a point must give -0.0f.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// ---- fixed-point entries, layout (f8.2) ----------------------------------------

struct real_case {
  const char* name;
  std::string line;   // as typed, without its terminator
  std::string field;  // the field taken from it
  // Compared bit for bit when message is nullptr; in the failure rows the 0.0f is not looked at.
  float value;
  const char* message;  // the failure, or nullptr when the value is stored
};

// Both failures arrive with the kind ERROR_READ_VALUE, so these texts are what tells a malformed
// number from one too large for a float.
const char bad_real[] = "Bad value during floating point read";
const char range[] = "Range error during floating point read";

// Without a point, the last two digits are decimals: 405 gives 4.05, and 15E3 gives 15 * 1000 /
// 100 = 150. A typed point overrides this. Blanks within the number are dropped, so the exponent
// in "1.5E2 1" is 21. Results round to the nearest float: 99999999 means 999999.99, where floats
// lie 0.0625 apart, so it becomes 1000000.0.
const real_case real_cases[] = {
    {"point", "40.5", "40.5", 40.5f, nullptr},
    {"implied decimals", "40", "40", 0.40f, nullptr},
    {"four digits", "4000", "4000", 40.0f, nullptr},
    {"three digits", "405", "405", 4.05f, nullptr},
    {"trailing point", "40.", "40.", 40.0f, nullptr},
    {"minus with point", "-74.0", "-74.0", -74.0f, nullptr},
    {"minus implied", "-74", "-74", -0.74f, nullptr},
    {"leading blanks", "  40.5", "  40.5", 40.5f, nullptr},
    {"first eight characters", "      40.5", "      40", 0.40f, nullptr},
    {"text beyond the field", "40.5    xyz", "40.5    ", 40.5f, nullptr},
    {"long line", "40.50000123", "40.50000", 40.5f, nullptr},
    {"eight nines", "99999999", "99999999", 1000000.0f, nullptr},
    {"ninth digit skipped", "123456789", "12345678", 123456.78125f, nullptr},
    {"blank inside", "4 0.5", "4 0.5", 40.5f, nullptr},
    {"comma ends the field", "40,5", "40", 0.40f, nullptr},
    {"exponent without point", "4E1", "4E1", 0.4f, nullptr},
    {"exponent with point", "4.E1", "4.E1", 40.0f, nullptr},
    {"exponent and implied decimals", "15E3", "15E3", 150.0f, nullptr},
    {"letter E", "1.5E3", "1.5E3", 1500.0f, nullptr},
    {"letter e", "1.5e3", "1.5e3", 1500.0f, nullptr},
    {"letter D", "1.5D3", "1.5D3", 1500.0f, nullptr},
    {"letter d", "1.5d3", "1.5d3", 1500.0f, nullptr},
    {"plus without letter", "1.5+3", "1.5+3", 1500.0f, nullptr},
    {"minus without letter", "1.5-1", "1.5-1", 0.15f, nullptr},
    {"blank after letter", "1.5E 2", "1.5E 2", 150.0f, nullptr},
    {"blank inside exponent", "1.5E2 1", "1.5E2 1", 1.5e21f, nullptr},
    {"nearest single", "40.1", "40.1", 40.1f, nullptr},
    {"empty line", "", "", 0.0f, nullptr},
    {"blanks only", "   ", "   ", 0.0f, nullptr},
    {"minus alone", "-", "-", 0.0f, nullptr},
    {"plus alone", "+", "+", 0.0f, nullptr},
    {"point alone", ".", ".", 0.0f, nullptr},
    {"minus point", "-.", "-.", -0.0f, nullptr},
    {"underflow", "1E-99", "1E-99", 0.0f, nullptr},
    {"near the largest", "3.402E38", "3.402E38", 3.402e38f, nullptr},
    {"beyond the largest", "3.403E38", "3.403E38", 0.0f, range},
    {"far beyond", "1E41", "1E41", 0.0f, range},
    {"letters after value", "40.5xyz", "40.5xyz", 0.0f, bad_real},
    {"letter after blank", "40.5 N", "40.5 N", 0.0f, bad_real},
    {"second point", "1.2.3", "1.2.3", 0.0f, bad_real},
    {"letter at the end", "1.5E", "1.5E", 0.0f, bad_real},
    {"sign at the end", "1.5E+", "1.5E+", 0.0f, bad_real},
    {"blank after exponent sign", "1.5E+ 2", "1.5E+ 2", 0.0f, bad_real},
    {"infinity word", "Inf", "Inf", 0.0f, bad_real},
    {"not-a-number word", "NaN", "NaN", 0.0f, bad_real},
    {"letter as ninth character", "40.5    N", "40.5    ", 40.5f, nullptr},
    {"tab is not a blank", "\t40", "\t40", 0.0f, bad_real},
};

// Runs each row through the whole path: take up to eight characters, convert them, finish the
// record. The taken field is checked before its value, so a wrong cut of the line shows up
// separately from a wrong conversion.
TEST(fixed_point_entry, takes_eight_characters_and_converts_with_two_decimals) {
  for (const real_case& c : real_cases) {
    std::string input = c.line + "\n";
    input_stream in;
    input_from_memory(in, input.data(), input.size());
    int sf_seen_eor = 0;
    taken t = take(in, 8, true, &sf_seen_eor);
    // An ASSERT leaves the whole test, so a row that fails here also stops the rows after it.
    ASSERT_EQ(t.result.kind, ERROR_NONE) << c.name;
    EXPECT_EQ(t.field, c.field) << c.name;

    char text[work_area_size];
    // No row expects -1.0f, so finding it unchanged after a failure proves that the conversion
    // left the caller's variable alone.
    float value = -1.0f;
    read_result r = convert_real(t.field.data(), t.field.size(), 2, &value, text);
    if (c.message == nullptr) {
      EXPECT_EQ(r.kind, ERROR_NONE) << c.name;
      // Bitwise comparison demands the exact nearest float and the right sign of zero; the value
      // is printed because bare bit patterns are hard to read.
      EXPECT_EQ(bits(value), bits(c.value)) << c.name << ": " << value;
    } else {
      EXPECT_EQ(r.kind, ERROR_READ_VALUE) << c.name;
      EXPECT_STREQ(r.message, c.message) << c.name;
      EXPECT_EQ(value, -1.0f) << c.name << ": nothing is stored on a failure";
    }
    // The record is finished after a failed conversion too, because taking the field and
    // converting it are separate steps. For "123456789" the field stops after the 8, and this call
    // skips the 9 and the line feed.
    finish(in, &sf_seen_eor);
    EXPECT_EQ(in.pos, in.len) << c.name << ": the rest of the line is skipped";
  }
}

// ---- integer entries, layout (i3) -----------------------------------------------

struct integer_case {
  const char* name;
  std::string line;
  // Expected result; ignored when bad is true, since nothing may be stored then.
  int32_t value;
  bool bad;
};

// Width three decides what counts: in "75 W" the letter is the fourth character and does no harm,
// while in "75W" it is inside the field and fails. A sign followed by a blank reads as 0, but a
// sign as the last character is an error. The NUL row splits its literal because "\05" would be
// one octal escape, and gives the length 3 because a plain C string would stop at the NUL.
const integer_case integer_cases[] = {
    {"plain", "75", 75, false},
    {"leading zero", "075", 75, false},
    {"leading blank", " 75", 75, false},
    {"plus", "+75", 75, false},
    {"blank inside", "7 5", 75, false},
    {"minus", "-75", -75, false},
    {"three digits", "750", 750, false},
    {"fourth character skipped", "7500", 750, false},
    {"letter beyond the field", "75 W", 75, false},
    {"comma ends the field", "75,0", 75, false},
    {"empty line", "", 0, false},
    {"blanks only", "   ", 0, false},
    {"minus and blank", "- ", 0, false},
    {"NUL ends the field", std::string("7\0" "5", 3), 7, false},
    {"sign is the last character", "-", 0, true},
    {"point", "75.0", 0, true},
    {"letter", "75W", 0, true},
    {"second sign", "7-5", 0, true},
    {"tab", "\t75", 0, true},
};

// The same path as for the real entries, with width 3 and comma mode on, so "75,0" yields 75 and
// the rest goes with the record.
TEST(integer_entry, takes_three_characters) {
  for (const integer_case& c : integer_cases) {
    std::string input = c.line + "\n";
    input_stream in;
    input_from_memory(in, input.data(), input.size());
    int sf_seen_eor = 0;
    taken t = take(in, 3, true, &sf_seen_eor);
    ASSERT_EQ(t.result.kind, ERROR_NONE) << c.name;

    // No row expects -1, so the value shows whether anything was stored.
    int32_t value = -1;
    read_result r = convert_integer(t.field.data(), t.field.size(), &value);
    if (c.bad) {
      EXPECT_EQ(r.kind, ERROR_READ_VALUE) << c.name;
      EXPECT_STREQ(r.message, "Bad value during integer read") << c.name;
      EXPECT_EQ(value, -1) << c.name;
    } else {
      EXPECT_EQ(r.kind, ERROR_NONE) << c.name;
      EXPECT_EQ(value, c.value) << c.name;
    }
    // Bad rows finish their record as well; the position must reach the end of the line whatever
    // the conversion said.
    finish(in, &sf_seen_eor);
    EXPECT_EQ(in.pos, in.len) << c.name;
  }
}

// ---- text entries, layout (A) ---------------------------------------------------

struct text_case {
  const char* name;
  std::string line;
  // The single character expected in the item; a blank stands for an empty line as well as for a
  // typed leading blank.
  char answer;
};

// Case is kept and a leading blank is not skipped, so " P" answers with a blank. For the byte
// above 127 both sides are char, so the comparison holds whether char is signed or not.
const text_case text_cases[] = {
    {"capital", "P", 'P'},     {"first of a word", "Print", 'P'},
    {"small", "p", 'p'},       {"leading blank", " P", ' '},
    {"empty line", "", ' '},   {"comma is ordinary", ",", ','},
    {"digit", "7", '7'},       {"byte above 127", "\xe9t\xe9", '\xe9'},
};

// Width 1 takes one character, and finishing the record discards the rest, so "Print" answers P
// and leaves nothing for a later read.
TEST(text_entry, takes_the_first_character_of_the_line) {
  for (const text_case& c : text_cases) {
    std::string input = c.line + "\n";
    input_stream in;
    input_from_memory(in, input.data(), input.size());
    int sf_seen_eor = 0;
    // Comma mode is off for text; with it on, the "," row would lose its character as a field end.
    taken t = take(in, 1, false, &sf_seen_eor);
    ASSERT_EQ(t.result.kind, ERROR_NONE) << c.name;
    // No row expects '?', so an empty line passes only if the conversion really writes a blank
    // over it.
    char answer = '?';
    convert_text(t.field.data(), t.field.size(), &answer, 1);
    EXPECT_EQ(answer, c.answer) << c.name;
    finish(in, &sf_seen_eor);
    EXPECT_EQ(in.pos, in.len) << c.name;
  }
}

// A short field is padded on the right, and a long one loses its leftmost characters: five
// characters into a three-byte item leave "int". The item has no terminating NUL, hence the
// explicit length in each comparison.
TEST(text_entry, fills_with_blanks_or_keeps_the_rightmost_characters) {
  char item[3];
  convert_text("P", 1, item, 3);
  EXPECT_EQ(std::string(item, 3), "P  ");
  convert_text("", 0, item, 3);
  EXPECT_EQ(std::string(item, 3), "   ");
  convert_text("Print", 5, item, 3);
  EXPECT_EQ(std::string(item, 3), "int");
  convert_text("abc", 3, item, 3);
  EXPECT_EQ(std::string(item, 3), "abc");
}

// ---- taking a field ----------------------------------------------------------------

TEST(take_field, takes_every_other_byte_unchanged) {
  // The length 8 is spelled out because the third byte is a NUL, which would otherwise end the
  // string after two bytes.
  const std::string line("\t\x01\0\xff ,A\x7f", 8);
  std::string input = line + "\n";
  input_stream in;
  input_from_memory(in, input.data(), input.size());
  int sf_seen_eor = 0;
  // The width equals the length of the line, so the field fills before the line feed is reached
  // and sf_seen_eor stays 0. Comma mode is off, which keeps the comma in the field.
  taken t = take(in, 8, false, &sf_seen_eor);
  EXPECT_EQ(t.result.kind, ERROR_NONE);
  EXPECT_EQ(t.field, line);
  EXPECT_EQ(sf_seen_eor, 0);
}

// The comma stops the field but not the record, so sf_seen_eor stays 0. Finishing must then skip
// the 5 and the line feed; otherwise the next field would start inside the first line.
TEST(take_field, comma_ends_a_numeric_field_without_ending_the_record) {
  const char input[] = "40,5\n-74.0\n";
  input_stream in;
  // The size leaves out the NUL that the compiler appends to the literal, which would otherwise be
  // one more input byte.
  input_from_memory(in, input, sizeof input - 1);
  int sf_seen_eor = 0;
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "40");
  EXPECT_EQ(sf_seen_eor, 0);
  EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "-74.0");
}

// A field that fills its width leaves the terminator to be skipped.
TEST(take_field, full_width_leaves_the_terminator) {
  const char input[] = "12345678\r\n75\n";
  input_stream in;
  input_from_memory(in, input, sizeof input - 1);
  int sf_seen_eor = 0;
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "12345678");
  EXPECT_EQ(sf_seen_eor, 0);
  // Skips the CR LF still waiting behind the eight digits. Without this step the next field would
  // meet that terminator and come back empty.
  finish(in, &sf_seen_eor);
  EXPECT_EQ(take(in, 3, true, &sf_seen_eor).field, "75");
}

// ---- line ends ----------------------------------------------------------------------

struct line_end_case {
  const char* name;
  std::string input;
  // CR LF counts as 2, and LF or a CR followed by another character as 1.
  int first_sf_seen_eor;  // after the first field, "40.5"
};

// Each input holds 40.5 and then -74.0 on the record after it.
const line_end_case line_end_cases[] = {
    {"LF", "40.5\n-74.0\n", 1},
    {"CR LF", "40.5\r\n-74.0\r\n", 2},
    {"CR alone", "40.5\r-74.0\n", 1},
};

// Here the first field reaches the terminator and consumes it, so finishing the record must reset
// sf_seen_eor without skipping anything more. If it skipped again, the record with -74.0 would be
// lost.
TEST(line_ends, each_form_ends_the_record_and_the_next_field_follows) {
  for (const line_end_case& c : line_end_cases) {
    input_stream in;
    input_from_memory(in, c.input.data(), c.input.size());
    int sf_seen_eor = 0;
    taken first = take(in, 8, true, &sf_seen_eor);
    EXPECT_EQ(first.field, "40.5") << c.name;
    EXPECT_EQ(sf_seen_eor, c.first_sf_seen_eor) << c.name;
    finish(in, &sf_seen_eor);
    taken second = take(in, 8, true, &sf_seen_eor);
    EXPECT_EQ(second.field, "-74.0") << c.name;
    EXPECT_FLOAT_EQ(real_of(second.field, c.name), -74.0f) << c.name;
  }
}

// After a CR the next byte decides between 1 and 2. With no byte left the count is 2, though just
// one terminator character was there.
TEST(line_ends, cr_at_the_end_of_the_input_counts_as_two) {
  const char input[] = "40.5\r";
  input_stream in;
  input_from_memory(in, input, sizeof input - 1);
  int sf_seen_eor = 0;
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "40.5");
  EXPECT_EQ(sf_seen_eor, 2);
}

// The first CR is followed by another CR, not an LF, so it ends its record alone with count 1. The
// second pairs with the LF and ends an empty record with count 2.
TEST(line_ends, cr_before_cr_lf_leaves_an_empty_record) {
  const char input[] = "40.5\r\r\n-74.0\n";
  input_stream in;
  input_from_memory(in, input, sizeof input - 1);
  int sf_seen_eor = 0;
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "40.5");
  EXPECT_EQ(sf_seen_eor, 1);
  finish(in, &sf_seen_eor);
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "");
  EXPECT_EQ(sf_seen_eor, 2);
  finish(in, &sf_seen_eor);
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "-74.0");
}

// Taking a field treats CR as a record end, but skipping looks for LF alone. The one-character
// field stops before the CR, so "40.5" is skipped as part of the same record and the next field is
// -74.0.
TEST(line_ends, cr_is_ordinary_while_the_record_is_skipped) {
  const char input[] = "P\r40.5\n-74.0\n";
  input_stream in;
  input_from_memory(in, input, sizeof input - 1);
  int sf_seen_eor = 0;
  EXPECT_EQ(take(in, 1, false, &sf_seen_eor).field, "P");
  EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "-74.0");
}

// ---- the end of the input -----------------------------------------------------------

TEST(end_of_input, before_the_first_character_fails_with_end_of_file) {
  const char input[] = "";
  input_stream in;
  input_from_memory(in, input, 0);
  int sf_seen_eor = 0;
  taken t = take(in, 1, false, &sf_seen_eor);
  EXPECT_EQ(t.result.kind, ERROR_END);
  // End of input carries no text of its own; the kind alone identifies it.
  EXPECT_EQ(t.result.message, nullptr);
  EXPECT_EQ(t.field, "");
}

// A terminated last record finishes normally with NO_ENDFILE. The end is noticed when the next
// field asks for a character, not earlier.
TEST(end_of_input, after_a_last_record_fails_the_next_field) {
  const char input[] = "P\n";
  input_stream in;
  input_from_memory(in, input, sizeof input - 1);
  int sf_seen_eor = 0;
  EXPECT_EQ(take(in, 1, false, &sf_seen_eor).field, "P");
  EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).result.kind, ERROR_END);
}

// Without a final terminator: what each kind of entry reads, and whether the end was met
// while skipping (the next statement then fails at its start) or while taking the field.
struct unterminated_case {
  const char* name;
  std::string input;
  size_t width;
  bool comma_mode;
  std::string field;
  // Becomes 1 when the end is met while taking the field, as if a terminator had been read.
  int sf_seen_eor;
  endfile_state endfile;
};

// A field that fills its width, such as "075" at width 3, stops before noticing the end, so
// finishing meets it and gives AT_ENDFILE. "40.5" at width 8 runs into the end itself, counts it
// as a record end, and leaves finishing nothing to skip.
const unterminated_case unterminated_cases[] = {
    {"text", "P", 1, false, "P", 0, AT_ENDFILE},
    {"text with more", "Print", 1, false, "P", 0, AT_ENDFILE},
    {"integer", "0755", 3, true, "075", 0, AT_ENDFILE},
    {"integer filling its width", "075", 3, true, "075", 0, AT_ENDFILE},
    {"real", "40.5", 8, true, "40.5", 1, NO_ENDFILE},
    {"real after comma", "40,5", 8, true, "40", 0, AT_ENDFILE},
};

TEST(end_of_input, without_a_final_terminator) {
  for (const unterminated_case& c : unterminated_cases) {
    input_stream in;
    input_from_memory(in, c.input.data(), c.input.size());
    int sf_seen_eor = 0;
    taken t = take(in, c.width, c.comma_mode, &sf_seen_eor);
    EXPECT_EQ(t.result.kind, ERROR_NONE) << c.name;
    EXPECT_EQ(t.field, c.field) << c.name;
    EXPECT_EQ(sf_seen_eor, c.sf_seen_eor) << c.name;
    // This result is returned to the test and not stored in the stream, so the following take has
    // to find the end anew.
    EXPECT_EQ(finish(in, &sf_seen_eor), c.endfile) << c.name;
    // With the end not remembered, the next field asks again and meets it.
    taken next = take(in, 8, true, &sf_seen_eor);
    EXPECT_EQ(next.result.kind, ERROR_END) << c.name;
  }
}

// Width 3 takes "075" and the last 5 is skipped with the record, so the answer is 75 and not 755.
// The skipping then runs into the end of the input.
TEST(end_of_input, integer_0755_gives_75) {
  const char input[] = "0755";
  input_stream in;
  input_from_memory(in, input, sizeof input - 1);
  int sf_seen_eor = 0;
  taken t = take(in, 3, true, &sf_seen_eor);
  int32_t value = 0;
  EXPECT_EQ(convert_integer(t.field.data(), t.field.size(), &value).kind, ERROR_NONE);
  EXPECT_EQ(value, 75);
  EXPECT_EQ(finish(in, &sf_seen_eor), AT_ENDFILE);
}

}  // namespace
