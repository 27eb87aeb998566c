// The whole plate in the options' format: what the command line writes to its file and
// what the designer's server sends.
#pragma once

#include <string>
#include <vector>

#include "plate/program/options.h"

namespace plate {

struct plate_output {
  std::string bytes;
  std::vector<std::string> warnings;  // one line each, without the program's name
  std::string error;                  // empty unless drawing failed
};

// How the year's sun is had: made whole and kept for the next plates (the designer's
// server, which draws the same year at every change), or as this one plate needs it (the
// command line).
enum sun_policy { SUN_KEPT, SUN_FOR_ONE_PLATE };

// The shadow at every minute of --at's day on the plate of the options, as JSON (the
// designer's slider and play); the year's almanac kept as SUN_KEPT keeps it.
plate_output render_shadow_track(const plate_options& options);

// The plate of the options in the output's format (its path is not used).
plate_output render_plate(const plate_options& options, const output_options& output,
                          sun_policy policy = SUN_FOR_ONE_PLATE);

}  // namespace plate
