// Read statements over an in-memory console input: take a field, convert it, finish the
// record; again, until the input has ended.
//
// Input: the first byte gives the number of statement bytes (its low four bits, plus 1);
// each statement byte chooses the entry (bits 0-1: 0 text, 1 integer, 2 fixed-point with
// two decimals, 3 integer-like field whose value is not converted) and the width (bits
// 2-7: 0 to 62, or 63 for a whole work area of 300). The statements repeat in turn; the
// rest of the input is what the console delivers.
//
// Invariants: taking a field ends in a field or ERROR_END (only at the end of the input,
// with nothing taken); the field has at most width characters and is exactly the
// characters consumed, less the terminator or the comma that stopped it (which are never
// in it); sf_seen_eor is 0, 1 or 2 and counts the terminator's characters as consumed;
// the position never passes the length. Finishing the record succeeds, resets
// sf_seen_eor, skips exactly up to and including the next LF (or to the end, with
// AT_ENDFILE), and leaves the input at the start of a line or at its end. Every statement
// consumes something or is the last.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "io/read.h"

namespace {

struct statement {
  int entry;  // 0 text, 1 integer, 2 fixed-point, 3 not converted
  size_t width;
  bool comma_mode;
};

statement statement_of(uint8_t b) {
  int entry = b & 3;
  size_t w = b >> 2;
  return {entry, w == 63 ? work_area_size : w, entry != 0};
}

const char* at(const input_stream& in, size_t i) { return in.buffer + i; }

void check_taken(const input_stream& in, const statement& st, size_t before, size_t len,
                 int sf, const char* field) {
  size_t after = in.pos;
  FUZZ_CHECK(after >= before && after <= in.len);
  FUZZ_CHECK(len <= st.width);
  FUZZ_CHECK(sf == 0 || sf == 1 || sf == 2);
  size_t consumed = after - before;
  FUZZ_CHECK(consumed >= len);
  FUZZ_CHECK(len == 0 || std::memcmp(field, at(in, before), len) == 0);
  for (size_t i = 0; i < len; ++i) {
    FUZZ_CHECK(field[i] != '\n' && field[i] != '\r');
    FUZZ_CHECK(!st.comma_mode || field[i] != ',');
  }
  const char* stop = at(in, before + len);  // the character that ended the field, if any
  switch (sf) {
    case 0:
      FUZZ_CHECK((consumed == len && len == st.width) ||
                 (st.comma_mode && consumed == len + 1 && *stop == ','));
      break;
    case 1:
      FUZZ_CHECK((consumed == len + 1 && *stop == '\n') ||
                 (consumed == len + 1 && *stop == '\r' && after < in.len &&
                  *at(in, after) != '\n') ||
                 (consumed == len && len > 0 && after == in.len));
      break;
    case 2:
      FUZZ_CHECK(consumed > len && *stop == '\r');
      FUZZ_CHECK((consumed == len + 2 && stop[1] == '\n') ||
                 (consumed == len + 1 && after == in.len));
      break;
  }
}

void convert(const statement& st, const char* field, size_t len) {
  switch (st.entry) {
    case 0: {
      char answer[1];
      convert_text(field, len, answer, sizeof answer);
      break;
    }
    case 1: {
      int32_t value = 0;
      read_result r = convert_integer(field, len, &value);
      FUZZ_CHECK(r.kind == ERROR_NONE || r.kind == ERROR_READ_VALUE ||
                 r.kind == ERROR_READ_OVERFLOW);
      break;
    }
    case 2: {
      // The room asked for, at the very end of a block, so that writing past it is caught.
      static std::vector<char> room(decimal_text_size(work_area_size));
      char* text = room.data() + room.size() - decimal_text_size(len);
      float value = 0;
      read_result r = convert_real(field, len, 2, &value, text);
      FUZZ_CHECK(r.kind == ERROR_NONE || r.kind == ERROR_READ_VALUE);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t count = (data[0] & 15) + 1;
  if (size < 1 + count) return 0;
  const uint8_t* statements = data + 1;
  input_stream in;
  input_from_memory(in, reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);

  // A field's room is its width, at the very end of a block, so that taking more is caught.
  std::vector<char> area(work_area_size);
  endfile_state endfile = NO_ENDFILE;
  for (size_t n = 0;; ++n) {
    // Each statement consumes at least one character or ends the run of statements.
    FUZZ_CHECK(n <= in.len + 1);
    if (endfile == AT_ENDFILE) break;  // the next read would fail at its start
    statement st = statement_of(statements[n % count]);
    size_t before = in.pos;
    char* field = area.data() + area.size() - st.width;
    size_t len = 0;
    int sf_seen_eor = 0;
    read_result r = take_field(in, st.width, st.comma_mode, field, &len, &sf_seen_eor);
    FUZZ_CHECK(r.os_errno == 0 && r.message == nullptr);
    if (r.kind == ERROR_END) {
      FUZZ_CHECK(st.width > 0);
      FUZZ_CHECK(len == 0 && before == in.len && in.pos == in.len);
      break;
    }
    FUZZ_CHECK(r.kind == ERROR_NONE);
    check_taken(in, st, before, len, sf_seen_eor, field);
    convert(st, field, len);

    size_t middle = in.pos;
    int seen = sf_seen_eor;
    r = finish_record(in, &sf_seen_eor, &endfile);
    FUZZ_CHECK(r.kind == ERROR_NONE && r.message == nullptr && r.os_errno == 0);
    FUZZ_CHECK(sf_seen_eor == 0);
    FUZZ_CHECK(in.pos <= in.len);
    const char* skipped = at(in, middle);
    size_t skipped_len = in.pos - middle;
    if (seen != 0) {
      FUZZ_CHECK(skipped_len == 0 && endfile == NO_ENDFILE);
    } else if (endfile == AT_ENDFILE) {
      FUZZ_CHECK(in.pos == in.len);
      FUZZ_CHECK(std::memchr(skipped, '\n', skipped_len) == nullptr);
    } else {
      FUZZ_CHECK(skipped_len > 0 && skipped[skipped_len - 1] == '\n');
      FUZZ_CHECK(std::memchr(skipped, '\n', skipped_len - 1) == nullptr);
    }
    // The next statement starts at the start of a line, or meets the end.
    FUZZ_CHECK(in.pos == in.len || *at(in, in.pos - 1) == '\n' || *at(in, in.pos - 1) == '\r');
    FUZZ_CHECK(in.pos > before || endfile == AT_ENDFILE || in.pos == in.len);
  }
  return 0;
}
