// Failure reports: how a read or write that cannot be completed ends the run.
#pragma once

#include <cstddef>
#include <cstdint>

enum error_kind : int32_t {
  ERROR_NONE = 0,
  ERROR_EOR = -2,
  ERROR_END = -1,
  ERROR_OS = 5000,
  ERROR_FORMAT = 5006,
  ERROR_READ_VALUE = 5010,
  ERROR_READ_OVERFLOW = 5011,
};

// What every read and write carries from its start to its end.
struct statement_context {
  int32_t line;
  const char* source;
};

// The phrase in front of every error line.
inline constexpr const char error_prefix[] = "Run-time error: ";

const char* translate_error(error_kind kind);

// Tests and sets the report-in-progress flag; true when a report had already begun.
bool recursion_check();

void show_locus(const statement_context& context);

// Writes straight to standard error, unbuffered; a failure to do so is not detected.
void write_stderr(const char* bytes, size_t length);
void write_stderr_text(const char* text);

// Ends the run through the process's exit, so that the end-of-run completion runs.
[[noreturn]] void sys_exit(int status);

// The status the run is leaving with (0 until sys_exit has been called).
int exit_status();

[[noreturn]] void generate_error(const statement_context* context, error_kind kind,
                                 const char* message);

[[noreturn]] void os_error(const char* message);

// Extensions are accepted silently: notices are off.
bool notify_std(const statement_context* context, int std_class, const char* message);
