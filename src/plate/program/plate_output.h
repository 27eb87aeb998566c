// The whole plate in the options' format: what the command line writes to its file and
// what the designer's server sends.
#pragma once

#include <string>
#include <vector>

#include "plate/face/plate_options.h"

namespace plate {

struct plate_output {
  std::string bytes;
  std::vector<std::string> warnings;  // one line each, without the program's name
  std::string error;                  // empty unless drawing failed
};

plate_output render_plate(const plate_options& options);

}  // namespace plate
