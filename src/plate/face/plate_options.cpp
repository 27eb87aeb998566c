#include "plate/face/plate_options.h"

namespace plate {

double paper_width_mm(plate_paper paper) {
  return paper == PAPER_A4 ? 210 : paper == PAPER_A3 ? 297 : 215.9;
}
double paper_height_mm(plate_paper paper) {
  return paper == PAPER_A4 ? 297 : paper == PAPER_A3 ? 420 : 279.4;
}
const char* paper_name(plate_paper paper) {
  return paper == PAPER_A4 ? "a4" : paper == PAPER_A3 ? "a3" : "letter";
}

const char* plane_name(plate_plane plane) {
  static const char* const names[] = {"horizontal", "vertical", "polar", "equatorial", "reclining"};
  return names[plane];
}

}  // namespace plate
