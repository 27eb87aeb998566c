// PDF and PNG through Cairo: the same shapes, in millimetres scaled to points or pixels.
// A PNG of greys alone is drawn as ink alone and written as 8-bit grey; a sheet with any
// colour is drawn over white and written as 8-bit RGB.
#include <cairo-pdf.h>
#include <cairo.h>
#include <libdeflate.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <numbers>
#include <vector>

#include "plate/face/text_metrics.h"
#include "plate/render/render.h"
#include "plate/dial/angles.h"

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
  cairo_rotate(cr, radians(s.rotate_deg));
  double shift = s.align == ALIGN_LEFT     ? 0
                 : s.align == ALIGN_CENTER ? extents.x_advance / 2
                                           : extents.x_advance;
  cairo_move_to(cr, -shift, 0);
  cairo_show_text(cr, s.text.c_str());
  cairo_restore(cr);
}

// ink_as_alpha: into an image of ink alone (a grey PNG's), a grey as black of that much ink.
void draw_shape(cairo_t* cr, const shape& s, bool ink_as_alpha) {
  cairo_new_path(cr);  // text leaves a current point behind
  if (ink_as_alpha)
    cairo_set_source_rgba(cr, 0, 0, 0, 1 - s.colour.red);
  else
    cairo_set_source_rgb(cr, s.colour.red, s.colour.green, s.colour.blue);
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
      if (s.filled) cairo_fill_preserve(cr);
      break;
    case SHAPE_TEXT:
      // Into ink alone a text adds its ink: no text lies on other ink (the face keeps
      // every text clear), so adding is laying over, and much quicker for glyphs there.
      if (ink_as_alpha) cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
      draw_text(cr, s);
      if (ink_as_alpha) cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      return;
  }
  cairo_stroke(cr);
}

// The shapes of the blocks shown, moved by their offsets and scaled; cr is scaled to
// millimetres.
void draw_scene(cairo_t* cr, const plate_scene& scene, const bool shown[BLOCK_COUNT],
                const point offset[BLOCK_COUNT], double scale, bool ink_as_alpha) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes) {
      if (!shown[s.block]) continue;
      cairo_save(cr);
      cairo_translate(cr, offset[s.block].x, offset[s.block].y);
      if (scale != 1) cairo_scale(cr, scale, scale);
      draw_shape(cr, s, ink_as_alpha);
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

// Four bytes, most significant first, as PNG writes its numbers.
void put_big_endian(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// A PNG chunk: its length, type, data and the CRC of type and data.
void put_chunk(std::string& out, const char* type, const unsigned char* data, std::size_t length) {
  unsigned char head[8];
  put_big_endian(head, static_cast<std::uint32_t>(length));
  std::memcpy(head + 4, type, 4);
  std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  if (length > 0) crc = libdeflate_crc32(crc, data, length);  // no data: a null pointer restarts it
  unsigned char tail[4];
  put_big_endian(tail, crc);
  out.append(reinterpret_cast<const char*>(head), 8);
  out.append(reinterpret_cast<const char*>(data), length);
  out.append(reinterpret_cast<const char*>(tail), 4);
}

// The pixels of a PNG and its rows as the PNG holds them, in huge pages where the system
// gives them, then room for the deflated rows in small ones (a PNG is a twentieth of its
// rows), all in one mapping of their own. A sheet at 150 dpi is 2 MB of ink and as much
// again of rows: taken a 4 kB page at a time, each page's first touch a fault, setting them
// up cost more than the drawing on a virtual machine; in 2 MB pages it is a handful of
// faults. Handed back whole when the PNG is written.
struct png_buffers {
  void* start;
  std::size_t length;
  unsigned char* ink;     // the surface's pixels, from a 2 MB boundary
  unsigned char* rows;    // a filter byte and the grey pixels of each row
  unsigned char* packed;  // room for the deflated rows
  std::size_t packed_room;
};

constexpr std::uintptr_t huge_page = 2 << 20;

std::size_t rounded_up(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

// False when mapping fails.
bool map_png_buffers(std::size_t ink_bytes, std::size_t row_bytes, std::size_t packed_bytes,
                     png_buffers& b) {
  std::size_t ink_room = rounded_up(ink_bytes, 64);
  std::size_t huge_room = rounded_up(ink_room + row_bytes, huge_page);
  b.length = huge_page + huge_room + packed_bytes;
  b.start = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (b.start == MAP_FAILED) return false;
  auto aligned = rounded_up(reinterpret_cast<std::uintptr_t>(b.start), huge_page);
  b.ink = reinterpret_cast<unsigned char*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(b.ink, huge_room, MADV_HUGEPAGE);  // a hint: without huge pages, small ones
#endif
  b.rows = b.ink + ink_room;
  b.packed = b.ink + huge_room;
  b.packed_room = packed_bytes;
  return true;
}

// A row of the image as the PNG holds it, after its filter byte: the ink of an A8 image
// (0 none, 255 black) as grey (255 white), or an RGB24 image's pixels as red, green, blue.
void put_png_row(const unsigned char* in, int width, bool colour, unsigned char* out) {
  if (!colour) {
    for (int x = 0; x < width; x++) out[x] = static_cast<unsigned char>(255 - in[x]);
    return;
  }
  for (int x = 0; x < width; x++) {
    std::uint32_t pixel;
    std::memcpy(&pixel, in + 4 * x, 4);
    out[3 * x] = static_cast<unsigned char>(pixel >> 16);
    out[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
    out[3 * x + 2] = static_cast<unsigned char>(pixel);
  }
}

// The image as an 8-bit grey PNG (or RGB, colour): unfiltered rows, deflated fast
// (libdeflate's second level: a plate is mostly white runs and thin lines, which it packs
// a quarter smaller than zlib's run-length strategy, and in a fifth less time than its
// first level, which is no smaller here).
// No time or text chunks: the same pixels give the same bytes. False when memory runs out.
bool write_png(cairo_surface_t* image, bool colour, libdeflate_compressor* compressor,
               const png_buffers& b, std::string& bytes) {
  cairo_surface_flush(image);
  int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  int stride = cairo_image_surface_get_stride(image);
  std::size_t row = static_cast<std::size_t>(width) * (colour ? 3 : 1) + 1, raw_length = row * height;
  for (int y = 0; y < height; y++) {
    unsigned char* out = b.rows + y * row;
    out[0] = 0;  // no filter
    put_png_row(b.ink + static_cast<std::size_t>(y) * stride, width, colour, out + 1);
  }
  std::size_t length = libdeflate_zlib_compress(compressor, b.rows, raw_length, b.packed, b.packed_room);
  if (length == 0) return false;
  // 8 bits, grey (0) or RGB (2), deflate, no filter, not interlaced.
  unsigned char header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0};
  header[9] = colour ? 2 : 0;
  put_big_endian(header, static_cast<std::uint32_t>(width));
  put_big_endian(header + 4, static_cast<std::uint32_t>(height));
  bytes.reserve(length + 64);
  bytes.assign("\x89PNG\r\n\x1a\n", 8);
  put_chunk(bytes, "IHDR", header, sizeof header);
  put_chunk(bytes, "IDAT", b.packed, length);
  put_chunk(bytes, "IEND", nullptr, 0);
  return true;
}

// Whether any shape of the scene has a colour other than a grey.
bool has_colour(const plate_scene& scene) {
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes)
      if (!is_grey(s.colour)) return true;
  return false;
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
    // A tile shows its window of the sheet alone; its own marks lie outside it too.
    if (page.clipped) {
      cairo_save(cr);
      cairo_rectangle(cr, page.clip.x0, page.clip.y0, page.clip.x1 - page.clip.x0,
                      page.clip.y1 - page.clip.y0);
      cairo_clip(cr);
    }
    draw_scene(cr, scene, page.has_block, page.offset, page.scale, false);
    if (page.clipped) cairo_restore(cr);
    for (const shape& mark : page.marks) draw_shape(cr, mark, false);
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

// A sheet of greys is drawn as ink alone (an A8 image, a byte a pixel) on nothing, which
// is white: black or grey over white and that much black ink over nothing come out alike.
// A sheet with colour is drawn over white in RGB24, four bytes a pixel.
std::string render_png(const plate_scene& scene, int dpi) {
  double scale = dpi / 25.4;
  int width = static_cast<int>(std::ceil(scene.width_mm * scale));
  int height = static_cast<int>(std::ceil(scene.height_mm * scale));
  bool colour = has_colour(scene);
  cairo_format_t format = colour ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_A8;
  int stride = cairo_format_stride_for_width(format, width);
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(2);
  if (!compressor) return std::string();
  std::size_t raw_length = (static_cast<std::size_t>(width) * (colour ? 3 : 1) + 1) * height;
  png_buffers buffers;
  if (!map_png_buffers(static_cast<std::size_t>(stride) * height, raw_length,
                       libdeflate_zlib_compress_bound(compressor, raw_length), buffers)) {
    libdeflate_free_compressor(compressor);
    return std::string();
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(buffers.ink, format, width,
                                                                 height, stride);
  cairo_t* cr = cairo_create(surface);
  set_png_font_options(cr);
  if (colour) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  cairo_scale(cr, scale, scale);
  bool shown[BLOCK_COUNT];
  std::fill(std::begin(shown), std::end(shown), true);
  const point offset[BLOCK_COUNT] = {};
  draw_scene(cr, scene, shown, offset, 1, !colour);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  std::string bytes;
  if (status != CAIRO_STATUS_SUCCESS || !write_png(surface, colour, compressor, buffers, bytes))
    bytes.clear();
  cairo_surface_destroy(surface);
  munmap(buffers.start, buffers.length);
  libdeflate_free_compressor(compressor);
  return bytes;
}

}  // namespace plate
