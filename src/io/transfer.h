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
