/*
 * Ends a run that cannot go on, with the reason on standard error. generate_error and os_error
 * both settle their text, claim the report flag, write the lines through write_stderr and leave by
 * sys_exit. The flag and the status are plain statics shared by these calls, so they serve one
 * thread.
 */
#include "runtime/error.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

static bool report_in_progress = false;
// Set before std::exit, so that handlers run during the exit can read it through exit_status.
static int leaving_status = 0;

const char* translate_error(error_kind kind) {
  switch (kind) {
    case ERROR_EOR: return "End of record";
    case ERROR_END: return "End of file";
    // Reads errno at the moment of the call, so it must come before any write that could change
    // it.
    case ERROR_OS: return std::strerror(errno);
    case ERROR_FORMAT: return "FORMAT error";
    case ERROR_READ_VALUE: return "Bad value during read";
    case ERROR_READ_OVERFLOW: return "Numeric overflow on read";
    case ERROR_NONE: break;
  }
  return "Unknown error";
}

bool recursion_check() {
  bool already = report_in_progress;
  // Nothing clears the flag again: each later call returns true.
  report_in_progress = true;
  return already;
}

void write_stderr(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t done = write(STDERR_FILENO, bytes, length);
    // An interrupted write is tried again; a short one goes on from the first unwritten byte.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    length -= static_cast<size_t>(done);
  }
}

void write_stderr_text(const char* text) { write_stderr(text, std::strlen(text)); }

void show_locus(const statement_context& context) {
  // An int32_t takes at most 11 characters, sign included, so to_chars cannot run out of room.
  char line[16];
  auto end = std::to_chars(line, line + sizeof line, context.line).ptr;
  write_stderr_text("At line ");
  write_stderr(line, static_cast<size_t>(end - line));
  write_stderr_text(" of file ");
  write_stderr_text(context.source);
  write_stderr_text("\n");
}

void sys_exit(int status) {
  leaving_status = status;
  std::exit(status);
}

int exit_status() { return leaving_status; }

void generate_error(const statement_context* context, error_kind kind, const char* message) {
  if (message == nullptr) message = translate_error(kind);
  // A second report, as from an exit handler, leaves at once with 4: calling std::exit again
  // during the exit would be undefined.
  if (recursion_check()) _exit(4);
  if (context != nullptr && context->source != nullptr) show_locus(*context);
  write_stderr_text(error_prefix);
  write_stderr_text(message);
  write_stderr_text("\n");
  sys_exit(2);
}

void os_error(const char* message) {
  const char* reason = std::strerror(errno);
  if (recursion_check()) _exit(4);
  write_stderr_text("Operating system error: ");
  write_stderr_text(reason);
  write_stderr_text("\n");
  write_stderr_text(message);
  write_stderr_text("\n");
  sys_exit(1);
}

bool notify_std(const statement_context*, int, const char*) { return true; }
