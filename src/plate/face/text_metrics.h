// The extents of a text in the font the renderers draw with (DejaVu Sans), from Cairo's
// own metrics of that font, so that the face knows where every text's ink lies.
#pragma once

#include <cairo.h>

#include <string>

namespace plate {

// The font every text of the plate is measured and drawn in: DejaVu Sans, read by
// FreeType from its file where Debian installs it, so that a plate need not start
// Fontconfig (which reads all its configuration first); found through Fontconfig when the
// file is elsewhere. Made once per process and kept; safe from several threads.
cairo_font_face_t* plate_font_face();

// In ems (multiply by the font size in millimetres), relative to the text's start on its
// baseline, y downward as on the sheet: ink_top is negative above the baseline.
struct text_extent {
  double advance;             // where the next text would start; what alignment uses
  double ink_left, ink_right;
  double ink_top, ink_bottom;
};

// text_extent_of
//   Given:  text  UTF-8.
//   Returns its extents at a font size of one, from Cairo's text extents for DejaVu Sans
//   without hinting (as a PDF or SVG has it). An empty text has zero extents.
//   Notes:  Measured once per text and process; safe from several threads.
text_extent text_extent_of(const std::string& text);

}  // namespace plate
