#include "plate/face/text_metrics.h"

#include <cairo.h>

#include <map>
#include <mutex>

namespace plate {

namespace {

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
  cairo_select_font_face(m.cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(m.cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_size(m.cr, measuring_size);
}

}  // namespace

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
