// PDF and PNG through Cairo: the same shapes, in millimetres scaled to points or pixels.
// The PNG's pixels go to libpng as 8-bit grey.
#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <vector>

#include "plate/face/text_metrics.h"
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
  cairo_set_font_face(cr, plate_font_face());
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

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  bytes->append(reinterpret_cast<const char*>(data), length);
}

void flush_nothing(png_structp) {}

// libpng reports its errors (memory running out) by a jump back into write_grey_png.
[[noreturn]] void jump_back(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void ignore_warning(png_structp, png_const_charp) {}

// A row of RGB24 pixels (0xXXRRGGBB, the top byte unused) as grey bytes; false when a
// pixel is not grey. One pass without branches, which the compiler vectorises.
bool grey_row(const unsigned char* pixels, int width, unsigned char* grey) {
  const auto* row = reinterpret_cast<const std::uint32_t*>(pixels);
  std::uint32_t other = 0;  // the bits where some pixel's red or green is not its blue
  for (int x = 0; x < width; x++) {
    std::uint32_t blue = row[x] & 0xff;
    other |= (row[x] & 0xffffff) ^ (blue << 16 | blue << 8 | blue);
    grey[x] = static_cast<unsigned char>(blue);
  }
  return other == 0;
}

// The image's rows into png as grey through a row of the image's width, the PNG's end
// after them; false, and no end, at a row with a pixel that is not grey. Nothing here to
// destroy: libpng's errors jump across it.
bool write_grey_rows(png_structp png, cairo_surface_t* image, unsigned char* grey) {
  int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  int stride = cairo_image_surface_get_stride(image);
  const unsigned char* pixels = cairo_image_surface_get_data(image);
  for (int y = 0; y < height; y++) {
    if (!grey_row(pixels + static_cast<std::size_t>(y) * stride, width, grey)) return false;
    png_write_row(png, grey);
  }
  png_write_end(png, nullptr);
  return true;
}

// The image as an 8-bit grey PNG, a third of the bytes of RGB: everything the plate draws
// is grey (R = G = B), text included. Unfiltered rows and zlib's run-length strategy: a
// plate is mostly white runs and thin lines, which this packs to about half of what an RGB
// PNG with every filter tried takes, in a tenth of the time. No time or text chunks: the
// same pixels give the same bytes. False when a pixel is not grey or libpng fails.
bool write_grey_png(cairo_surface_t* image, std::string& bytes) {
  cairo_surface_flush(image);
  int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  bytes.reserve(static_cast<std::size_t>(width) * height / 12);  // about what a plate takes
  std::vector<unsigned char> row(width);
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, ignore_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, append_png_bytes, flush_nothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  bool grey = write_grey_rows(png, image, row.data());
  png_destroy_write_struct(&png, &info);
  return grey;
}

// The pixels of a PNG in a mapping of their own, in huge pages where the system gives
// them. A sheet at 150 dpi is 8 MB: taken a 4 kB page at a time, each page's first touch a
// fault, setting it up cost several times the drawing on a virtual machine; in 2 MB pages
// it is a handful of faults. Handed back whole when the PNG is written.
struct pixel_mapping {
  void* start;
  std::size_t length;
  unsigned char* pixels;  // from a 2 MB boundary; nullptr when mapping failed
};

pixel_mapping map_pixels(std::size_t bytes) {
  constexpr std::uintptr_t huge_page = 2 << 20;
  std::size_t length = bytes + 2 * huge_page;
  void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return {nullptr, 0, nullptr};
#ifdef MADV_HUGEPAGE
  madvise(start, length, MADV_HUGEPAGE);  // a hint: without huge pages, small ones
#endif
  auto aligned = (reinterpret_cast<std::uintptr_t>(start) + huge_page - 1) & ~(huge_page - 1);
  return {start, length, reinterpret_cast<unsigned char*>(aligned)};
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
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  pixel_mapping mapping = map_pixels(static_cast<std::size_t>(stride) * height);
  if (!mapping.pixels) return std::string();
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      mapping.pixels, CAIRO_FORMAT_RGB24, width, height, stride);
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
  if (status == CAIRO_STATUS_SUCCESS && !write_grey_png(surface, bytes)) {
    bytes.clear();  // in colour after all, as Cairo writes it
    if (cairo_surface_write_to_png_stream(surface, append_bytes, &bytes) != CAIRO_STATUS_SUCCESS)
      bytes.clear();
  }
  cairo_surface_destroy(surface);
  munmap(mapping.start, mapping.length);
  return bytes;
}

}  // namespace plate
