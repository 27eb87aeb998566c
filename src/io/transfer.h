// The write and read statements. Each call completes or ends the run with a failure
// report; no failure is returned to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/format.h"
#include "io/unit.h"
#include "runtime/error.h"

struct transfer {
  statement_context context;
  unit* u;
  std::string_view layout;
  format_walk walk;
  int32_t item;       // items taken so far
  int sf_seen_eor;    // reads: terminator characters already consumed
  // A text field offered again takes the next text_left items without a walk; run_at to
  // run_end is the room that the record and the window both still have for them, opened
  // when text_left was run_left.
  const format_field* text_run = nullptr;
  int32_t text_left = 0;
  int32_t run_left = 0;
  int32_t run_width = 0;  // the field's width, -1 when each item is as wide as it is long
  char* run_at = nullptr;
  char* run_end = nullptr;
};

void begin_write(transfer& st, channel ch, std::string_view layout);
void put_text(transfer& st, const char* bytes, size_t len);
void put_integer(transfer& st, int32_t value);
void put_real(transfer& st, float value);
void end_write(transfer& st);

void begin_read(transfer& st, std::string_view layout);
void get_text(transfer& st, char* bytes, size_t len);
void get_integer(transfer& st, int32_t* value);
void get_real(transfer& st, float* value);
void end_read(transfer& st);
