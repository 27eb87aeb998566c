// The channels: the console and the printout on output, the console input.
#pragma once

#include <cstdint>

#include "io/unix.h"

inline constexpr int64_t default_recl = 1073741824;

struct unit {
  const char* file;     // "fort.1" for the printout; nullptr for the console
  char file_name[16];
  int32_t number;
  bool open;
  int64_t recl;
  int64_t bytes_left;   // characters the current record may still take
  int64_t last_record;  // records completed during this run
  endfile_state endfile;
  stream s;
};

struct input_unit {
  input_stream s;
  endfile_state endfile;
  char buffer[window_size];
};

enum channel { CHANNEL_CONSOLE, CHANNEL_PRINTOUT };

inline constexpr int32_t printout_unit_number = 1;

unit& console_unit();
unit& printout_unit();
input_unit& console_input();

// Binds the console channels to standard input and standard output.
void init_units();

// The end-of-run completion: writes out both channels and closes the printout.
void close_units();
