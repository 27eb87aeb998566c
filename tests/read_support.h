// Taking fields and finishing records in the tests of entry reading.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "io/read.h"

// What taking one field gave.
struct taken {
  read_result result;
  std::string field;
};

inline taken take(input_stream& in, size_t width, bool comma_mode, int* sf_seen_eor) {
  char area[work_area_size];
  size_t len = 0;
  read_result r = take_field(in, width, comma_mode, area, &len, sf_seen_eor);
  return {r, std::string(area, len)};
}

// A record finished after its field; the end of the input may be met here.
inline endfile_state finish(input_stream& in, int* sf_seen_eor) {
  endfile_state endfile = NO_ENDFILE;
  read_result r = finish_record(in, sf_seen_eor, &endfile);
  EXPECT_EQ(r.kind, ERROR_NONE);
  EXPECT_EQ(*sf_seen_eor, 0);
  return endfile;
}
