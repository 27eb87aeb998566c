#include "io/unit.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/error.h"

static unit console;
static unit printout;
static input_unit input;
static bool units_closed = false;

unit& console_unit() { return console; }
unit& printout_unit() { return printout; }
input_unit& console_input() { return input; }

void init_units() {
  console.file = nullptr;
  console.number = 6;
  console.open = true;
  console.recl = default_recl;
  console.bytes_left = default_recl;
  console.last_record = 0;
  console.endfile = AT_ENDFILE;  // the console is never cut
  stream_connect(console.s, STDOUT_FILENO);
  printout.number = printout_unit_number;
  printout.open = false;
  input.endfile = NO_ENDFILE;
  input_connect(input.s, STDIN_FILENO, input.buffer, sizeof input.buffer);
}

// A channel whose bytes cannot be written out at the end is lost output: say so, and
// make sure the run does not end as a success.
static bool report_lost(const unit& u, int err) {
  if (err == 0) return false;
  const char* name = u.file != nullptr ? u.file : "standard output";
  const char* parts[] = {error_prefix, "Cannot write to '", name, "': ", std::strerror(err), "\n"};
  for (const char* part : parts) write_stderr_text(part);
  return true;
}

static bool close_unit(unit& u, bool own_descriptor) {
  if (!u.open) return false;
  bool lost = report_lost(u, stream_flush(u.s));
  if (own_descriptor && close(u.s.fd) != 0) lost = report_lost(u, errno) || lost;
  stream_release(u.s);
  u.open = false;
  return lost;
}

void close_units() {
  if (units_closed) return;
  units_closed = true;
  bool lost = close_unit(console, false);
  lost = close_unit(printout, true) || lost;
  input.s.pos = input.s.len = 0;  // characters not consumed are dropped
  if (lost && exit_status() == 0) _exit(2);
}
