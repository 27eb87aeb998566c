/*
 * Looks up paper sizes and names by chained comparisons whose last branch is letter, so a new
 * paper needs its own case in all three, and derives the summer hours by day.
 */
#include "plate/face/plate_options.h"

namespace plate {

double paper_width_mm(plate_paper paper) {
  return paper == PAPER_A4 || paper == PAPER_PLATE ? 210 : paper == PAPER_A3 ? 297 : 215.9;
}
double paper_height_mm(plate_paper paper) {
  return paper == PAPER_A4 || paper == PAPER_PLATE ? 297 : paper == PAPER_A3 ? 420 : 279.4;
}
const char* paper_name(plate_paper paper) {
  return paper == PAPER_A4 ? "a4" : paper == PAPER_A3 ? "a3" : paper == PAPER_PLATE ? "plate" : "letter";
}

std::vector<double> summer_days_of(const plate_options& o) {
  // Both rings without any zone periods also give an empty list, which callers test before they
  // index it by day.
  if (o.dst != DST_BOTH || o.summer.empty()) return {};
  return summer_hours_by_day(o.summer, o.year);
}

}  // namespace plate
