// PDF and PNG through Cairo: the same shapes, in millimetres scaled to points or pixels.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "plate/render/render.h"

namespace plate {

namespace {

constexpr double points_per_mm = 72.0 / 25.4;

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void draw_text(cairo_t* cr, const shape& s) {
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, s.text_size_mm);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, s.text.c_str(), &extents);
  cairo_translate(cr, s.points[0].x, s.points[0].y);
  cairo_rotate(cr, s.rotate_deg * std::numbers::pi / 180.0);
  double shift = s.align == ALIGN_LEFT     ? 0
                 : s.align == ALIGN_CENTER ? extents.x_advance / 2
                                           : extents.x_advance;
  cairo_move_to(cr, -shift, 0);
  cairo_show_text(cr, s.text.c_str());
  cairo_restore(cr);
}

void draw_shape(cairo_t* cr, const shape& s) {
  cairo_new_path(cr);  // text leaves a current point behind
  cairo_set_source_rgb(cr, s.gray, s.gray, s.gray);
  cairo_set_line_width(cr, s.stroke_mm);
  const std::vector<point>& p = s.points;
  switch (s.kind) {
    case SHAPE_LINE:
      for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
        cairo_move_to(cr, p[i].x, p[i].y);
        cairo_line_to(cr, p[i + 1].x, p[i + 1].y);
      }
      break;
    case SHAPE_POLYLINE:
      for (std::size_t i = 0, next = 0; i < p.size(); ++i) {
        if (next < s.breaks.size() && s.breaks[next] == i) {
          cairo_move_to(cr, p[i].x, p[i].y);  // a new run
          ++next;
        } else {
          cairo_line_to(cr, p[i].x, p[i].y);
        }
      }
      if (s.closed) cairo_close_path(cr);
      break;
    case SHAPE_CIRCLE:
      cairo_new_sub_path(cr);
      cairo_arc(cr, p[0].x, p[0].y, s.radius_mm, 0, 2 * std::numbers::pi);
      break;
    case SHAPE_TEXT:
      draw_text(cr, s);
      return;
  }
  cairo_stroke(cr);
}

// The shapes of the blocks shown, moved by their offsets; cr is scaled to millimetres.
void draw_scene(cairo_t* cr, const plate_scene& scene, const bool shown[BLOCK_COUNT],
                const point offset[BLOCK_COUNT]) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes) {
      if (!shown[s.block]) continue;
      cairo_save(cr);
      cairo_translate(cr, offset[s.block].x, offset[s.block].y);
      draw_shape(cr, s);
      cairo_restore(cr);
    }
}

// Text on a PNG drawn the same whatever was drawn before in the process: left to the
// surface's defaults, glyphs cached by an earlier PDF change the pixels of a later PNG
// (as the designer's server draws both, one after the other).
void set_png_font_options(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

std::string render_pdf(const plate_scene& scene) {
  std::string bytes;
  const pdf_page& first = scene.pdf.pages.front();
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      append_bytes, &bytes, first.width_mm * points_per_mm, first.height_mm * points_per_mm);
  // No creation date: the same plate gives the same bytes.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "umbrastellacorn-plate");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_t* cr = cairo_create(surface);
  for (const pdf_page& page : scene.pdf.pages) {
    cairo_pdf_surface_set_size(surface, page.width_mm * points_per_mm,
                               page.height_mm * points_per_mm);
    cairo_save(cr);
    cairo_scale(cr, points_per_mm, points_per_mm);
    draw_scene(cr, scene, page.has_block, page.offset);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return status == CAIRO_STATUS_SUCCESS ? bytes : std::string();
}

std::string render_png(const plate_scene& scene, int dpi) {
  double scale = dpi / 25.4;
  int width = static_cast<int>(std::ceil(scene.width_mm * scale));
  int height = static_cast<int>(std::ceil(scene.height_mm * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  set_png_font_options(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  bool shown[BLOCK_COUNT];
  std::fill(std::begin(shown), std::end(shown), true);
  const point offset[BLOCK_COUNT] = {};
  draw_scene(cr, scene, shown, offset);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  std::string bytes;
  if (status == CAIRO_STATUS_SUCCESS)
    status = cairo_surface_write_to_png_stream(surface, append_bytes, &bytes);
  cairo_surface_destroy(surface);
  return status == CAIRO_STATUS_SUCCESS ? bytes : std::string();
}

}  // namespace plate
