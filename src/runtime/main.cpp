// The process entry: the numeric model, the record layer's set-up, the dialogue.
#include <cfenv>
#include <cstdlib>
#include <new>

#include "Umbrastellacorn.h"
#include "io/unit.h"
#include "runtime/error.h"

static void out_of_memory() { os_error("Memory allocation failed"); }

int main(int argc, char** argv) {
  // Extended precision, rounding to nearest, every exception masked.
  std::fesetenv(FE_DFL_ENV);
  (void)argc;  // the command line is taken and not used
  (void)argv;
  // Standard output and standard error already pass every byte through unchanged on
  // this platform, and the default signal dispositions already leave a processor fault
  // to a handler that nobody registers: there is nothing to install for either.
  init_units();
  std::set_new_handler(out_of_memory);
  std::atexit(close_units);
  umbrastellacorn();
  sys_exit(0);
}
