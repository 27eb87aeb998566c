#include "plate/face/text_metrics.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>

namespace plate {

namespace {

constexpr const char* font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

cairo_font_face_t* open_font_face() {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, font_file, 0, &face) == 0) {
    cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(cairo_face) == CAIRO_STATUS_SUCCESS) return cairo_face;
    cairo_font_face_destroy(cairo_face);
  }
  return cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                    CAIRO_FONT_WEIGHT_NORMAL);
}

// Cairo measures in units of the font size; a large size keeps its rounding far below
// what the sheet shows.
constexpr double measuring_size = 256;

struct measurer {
  std::mutex lock;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::map<std::string, text_extent> known;
};

// The context is made on first use and kept for the process: Fontconfig's first lookup
// of the font costs far more than every later text.
measurer& the_measurer() {
  static measurer m;
  return m;
}

void open_context(measurer& m) {
  m.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  m.cr = cairo_create(m.surface);
  cairo_set_font_face(m.cr, plate_font_face());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(m.cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_size(m.cr, measuring_size);
}

}  // namespace

cairo_font_face_t* plate_font_face() {
  // The face and its FreeType objects live as long as the process.
  static cairo_font_face_t* const face = open_font_face();
  return face;
}

text_extent text_extent_of(const std::string& text) {
  if (text.empty()) return {0, 0, 0, 0, 0};
  measurer& m = the_measurer();
  std::lock_guard<std::mutex> hold(m.lock);
  auto found = m.known.find(text);
  if (found != m.known.end()) return found->second;
  if (m.cr == nullptr) open_context(m);
  cairo_text_extents_t e;
  cairo_text_extents(m.cr, text.c_str(), &e);
  double k = 1 / measuring_size;
  text_extent extent{e.x_advance * k, e.x_bearing * k, (e.x_bearing + e.width) * k,
                     e.y_bearing * k, (e.y_bearing + e.height) * k};
  m.known.emplace(text, extent);
  return extent;
}

}  // namespace plate
