// Renderers: each draws the scene's shapes as they are into a file's bytes. The same
// scene gives the same bytes on every run.
#pragma once

#include <string>
#include <vector>

#include "plate/options.h"
#include "plate/plate.h"

namespace plate {

std::string render_svg(const plate_scene& scene);
std::string render_json(const plate_scene& scene, const plate_options& options);
// Cairo. An empty string when Cairo fails (it fails only when memory runs out).
std::string render_pdf(const plate_scene& scene);
std::string render_png(const plate_scene& scene, int dpi);

struct plate_output {
  std::string bytes;
  std::vector<std::string> warnings;  // one line each, without the program's name
  std::string error;                  // empty unless drawing failed
};

// The whole plate for the options' format: what the command line writes to its file and
// what the web server sends.
plate_output render_plate(const plate_options& options);

}  // namespace plate
