// Opening the printout at its first write.
#pragma once

#include <cstddef>

#include "io/unit.h"

// Opens (creating it when missing, never truncating) the printout's file. 0, or the
// system's error number.
int open_printout(unit& u);

// The message for a file that could not be opened, written into out.
const char* open_error_message(char* out, size_t cap, int err, const char* name);
