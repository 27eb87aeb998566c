// The designer's query, from the outside through the option reading and the face.
//
// Input: a query string (what follows '?' in a request for a plate), read as the server
// reads one; as the server does, the year goes first (2026 here, so that a run repeats)
// and the format last. Accepted options go to make_plate and the SVG and JSON
// renderers; Cairo's PNG and PDF are left out: they draw what the scene holds, and a
// 2000 mm PNG at 600 dpi would take a second a run. The costliest plates (figures of
// eight for quarter hours on a 2000 mm plate with a 1 mm grid) take up to 2 s a run here.
//
// Invariants: no crash and no hang; a refusal is a message naming an option. Every number
// of an accepted plate's scene is finite: the sheet's size, the PDF's pages, every shape's
// points, radius, stroke, colour, text size and turn, the dial's data. Every shape lies on
// the sheet: 0 <= x <= width, 0 <= y <= height, give or take its stroke (a circle whole,
// a text by its anchor and its box). Both renderers give bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "plate/face/plate.h"
#include "plate/program/options.h"
#include "plate/render/render.h"

namespace {

bool finite(plate::point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool on_sheet(const plate::plate_scene& scene, plate::point p, double margin) {
  return p.x >= -margin && p.x <= scene.width_mm + margin && p.y >= -margin &&
         p.y <= scene.height_mm + margin;
}

void check_shape(const plate::plate_scene& scene, const plate::shape& s) {
  FUZZ_CHECK(std::isfinite(s.stroke_mm) && s.stroke_mm >= 0);
  for (double c : {s.colour.red, s.colour.green, s.colour.blue})
    FUZZ_CHECK(std::isfinite(c) && c >= 0 && c <= 1);
  FUZZ_CHECK(std::isfinite(s.radius_mm) && s.radius_mm >= 0);
  FUZZ_CHECK(std::isfinite(s.text_size_mm) && s.text_size_mm > 0);
  FUZZ_CHECK(std::isfinite(s.rotate_deg));
  FUZZ_CHECK(s.kind != plate::SHAPE_TEXT || s.points.size() == 1);
  for (std::size_t b : s.breaks) FUZZ_CHECK(b < s.points.size());
  // A circle's centre lies its radius inside the sheet's edge.
  double margin = s.kind == plate::SHAPE_CIRCLE ? s.stroke_mm - s.radius_mm : s.stroke_mm;
  for (const plate::point& p : s.points) {
    FUZZ_CHECK(finite(p));
    FUZZ_CHECK(on_sheet(scene, p, margin));
  }
  if (s.kind == plate::SHAPE_TEXT) {
    FUZZ_CHECK(std::isfinite(s.box.x0) && std::isfinite(s.box.x1));
    FUZZ_CHECK(on_sheet(scene, {s.box.x0, s.box.y0}, margin));
    FUZZ_CHECK(on_sheet(scene, {s.box.x1, s.box.y1}, margin));
  }
}

void check_data(const plate::plate_data& d) {
  FUZZ_CHECK(finite(d.foot) && finite(d.meridian_from) && finite(d.meridian_to));
  for (double bound : d.bounds) FUZZ_CHECK(std::isfinite(bound));
  FUZZ_CHECK(std::isfinite(d.style_angle_deg) && std::isfinite(d.gnomon_base_mm) &&
             std::isfinite(d.gnomon_height_mm) && std::isfinite(d.nodus_height_mm));
  FUZZ_CHECK(finite(d.nodus_foot));
  for (const plate::hour_line& line : d.lines) {
    FUZZ_CHECK(std::isfinite(line.hour_angle_deg) && std::isfinite(line.bearing_deg));
    FUZZ_CHECK(finite(line.from) && finite(line.to));
    for (const plate::point& p : line.points) FUZZ_CHECK(finite(p));
  }
  for (const plate::declination_line_data& line : d.declination_lines) {
    FUZZ_CHECK(std::isfinite(line.declination_deg));
    for (const plate::point& p : line.points) FUZZ_CHECK(finite(p));
  }
  for (const plate::eot_row& row : d.equation_of_time) FUZZ_CHECK(std::isfinite(row.minutes));
}

void check_scene(const plate::plate_scene& scene) {
  FUZZ_CHECK(std::isfinite(scene.width_mm) && scene.width_mm > 0);
  FUZZ_CHECK(std::isfinite(scene.height_mm) && scene.height_mm > 0);
  for (const plate::pdf_page& page : scene.pdf.pages) {
    FUZZ_CHECK(std::isfinite(page.width_mm) && page.width_mm > 0);
    FUZZ_CHECK(std::isfinite(page.height_mm) && page.height_mm > 0);
    for (const plate::point& offset : page.offset) FUZZ_CHECK(finite(offset));
  }
  for (const plate::layer& layer : scene.layers)
    for (const plate::shape& s : layer.shapes) check_shape(scene, s);
  check_data(scene.data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view query(reinterpret_cast<const char*>(data), size);
  std::vector<plate::option_text> texts = plate::read_query_texts(query);
  texts.insert(texts.begin(), {"year", "2026"});
  texts.push_back({"output", "plate.svg"});
  plate::options_result read = plate::read_plate_options(texts);
  if (!read.error.empty()) {
    FUZZ_CHECK(read.error.starts_with("--") || read.error.starts_with("-o: "));
    return 0;
  }
  plate::plate_scene scene = plate::make_plate(read.options);
  check_scene(scene);
  FUZZ_CHECK(!plate::render_svg(scene).empty());
  FUZZ_CHECK(!plate::render_json(scene, read.options).empty());
  return 0;
}
