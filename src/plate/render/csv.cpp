// The marks of an analemmatic dial as a table for a spreadsheet or a surveyor's tool.
#include <cmath>
#include <cstdio>

#include "plate/render/render.h"

namespace plate {

namespace {

// Millimetres to a tenth, never "-0.0".
std::string tenths_text(double mm) {
  double tenths = std::round(mm * 10);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", tenths == 0 ? 0.0 : tenths / 10);
  return text;
}

}  // namespace

std::string render_csv(const plate_scene& scene) {
  std::string out = "mark,east_mm,north_mm\n";
  for (const ground_mark& m : scene.ground.marks)
    out += m.mark + "," + tenths_text(m.east_mm) + "," + tenths_text(m.north_mm) + "\n";
  return out;
}

}  // namespace plate
