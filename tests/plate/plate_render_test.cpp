// The drawings agree with the geometry: SVG and JSON give the same end points, the PNG
// is dark along the computed lines, the PDF's page is the paper.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "plate/render/render.h"
#include "plate/program/plate_output.h"
#include "plate_support.h"

using namespace plate;

namespace {

const std::vector<option_text> london = {
    {"latitude", "51.5"}, {"longitude", "-0.12"}, {"zone", "0"}};
const std::vector<option_text> sydney = {{"latitude", "33.87S"},    {"longitude", "151.21E"},
                                         {"zone", "+10"},           {"shape", "circle"},
                                         {"gnomon-thickness", "4"}, {"lines", "quarter"}};
const std::vector<option_text> hammerfest = {
    {"latitude", "70.66N"}, {"longitude", "23.68E"}, {"dst", "both"}};

struct ends {
  double x0, y0, x1, y1;
};

// The first and last point of every element with an id line-HHMM.
std::map<std::string, ends> svg_line_ends(const std::string& svg) {
  std::map<std::string, ends> lines;
  std::regex element(R"re(<(line|path) id="line-(\d\d)(\d\d)"([^>]*)/>)re");
  std::regex number(R"(-?\d+\.\d+)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
       it != std::sregex_iterator(); ++it) {
    std::string attributes = (*it)[4];
    std::vector<double> values;
    for (auto n = std::sregex_iterator(attributes.begin(), attributes.end(), number);
         n != std::sregex_iterator(); ++n)
      values.push_back(std::stod(n->str()));
    // <line>: x1 y1 x2 y2 first, then the stroke width; <path>: the pieces' points, then the width.
    std::size_t last = (*it)[1] == "line" ? 2 : values.size() - 3;
    lines[(*it)[2].str() + ":" + (*it)[3].str()] = {values[0], values[1], values[last],
                                                    values[last + 1]};
  }
  return lines;
}

TEST(Render, SvgLinesHaveTheJsonEndPoints) {
  for (const auto& texts : {london, sydney, hammerfest}) {
    plate_scene scene = make_plate(options_of(texts));
    plate_options o = options_of(texts);
    nlohmann::json json = nlohmann::json::parse(render_json(scene, o));
    std::map<std::string, ends> svg = svg_line_ends(render_svg(scene));
    ASSERT_EQ(svg.size(), json["lines"].size()) << texts[0].second;
    for (const auto& line : json["lines"]) {
      std::string time = line["time"];
      ASSERT_TRUE(svg.count(time)) << time;
      const ends& e = svg[time];
      EXPECT_NEAR(e.x0, line["from"][0].get<double>(), 0.0006) << texts[0].second << " " << time;
      EXPECT_NEAR(e.y0, line["from"][1].get<double>(), 0.0006) << texts[0].second << " " << time;
      EXPECT_NEAR(e.x1, line["to"][0].get<double>(), 0.0006) << texts[0].second << " " << time;
      EXPECT_NEAR(e.y1, line["to"][1].get<double>(), 0.0006) << texts[0].second << " " << time;
    }
  }
}

TEST(Render, SvgIsInMillimetresWithOneGroupPerLayer) {
  plate_scene scene = make_plate(options_of(london));
  std::string svg = render_svg(scene);
  char size[128];
  std::snprintf(size, sizeof size, "width=\"%.3fmm\" height=\"%.3fmm\" viewBox=\"0 0 %.3f %.3f\"",
                scene.width_mm, scene.height_mm, scene.width_mm, scene.height_mm);
  EXPECT_NE(svg.find(size), std::string::npos) << size;
  for (const char* id : {"outline", "hour-lines", "meridian", "labels", "gnomon-template", "notes"})
    EXPECT_NE(svg.find(std::string("<g id=\"") + id + "\""), std::string::npos) << id;
  EXPECT_NE(svg.find("font-family=\"DejaVu Sans, sans-serif\""), std::string::npos);
}

// The SVG's numbers are the millimetres as "%.3f" writes them, never "-0.000": halves of
// a thousandth (which the product by 1000 may round the other way), exact ties (to even),
// tiny, negative and huge numbers.
TEST(Render, SvgNumbersAreMillimetresToThreeDecimals) {
  std::vector<double> values = {0,       -0.0,    -0.0004, -0.0005, 0.0005, 0.0625, -0.0625,
                                2.0005,  179.9995, 1e9,    -3e12,   1e300,  5e-324, -5e-324};
  for (int i = -20000; i <= 20000; i++) values.push_back(i * 0.0005);
  for (int i = 0; i < 20000; i++) values.push_back(std::ldexp(i, -9) - 17);
  shape polyline = polyline_shape({}, false, 0.3);
  std::vector<std::string> expected;
  char text[400];
  for (double v : values) {
    polyline.points.push_back({v, v});
    std::snprintf(text, sizeof text, "%.3f", std::fabs(v) < 0.0005 ? 0.0 : v);
    expected.push_back(std::string(text) + "," + text);
  }
  plate_scene scene{};
  scene.layers.push_back({"outline", {polyline}});
  std::string svg = render_svg(scene);
  std::size_t from = svg.find("points=\"");
  ASSERT_NE(from, std::string::npos);
  from += 8;
  std::istringstream points(svg.substr(from, svg.find('"', from) - from));
  std::size_t i = 0;
  for (std::string got; points >> got; i++) {
    ASSERT_LT(i, values.size());
    ASSERT_EQ(got, expected[i]) << values[i];
  }
  EXPECT_EQ(i, values.size());
}

// Brightness 0..255 of the pixel under a sheet point in millimetres.
int brightness(cairo_surface_t* image, point p, int dpi) {
  int x = static_cast<int>(p.x * dpi / 25.4), y = static_cast<int>(p.y * dpi / 25.4);
  const unsigned char* pixel =
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + 4 * x;
  return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

// An 8-bit grey PNG; three quarters of the way out along a few whole-hour lines (each drawn whole, from the
// foot to the band), where quarter-hour lines stand apart: dark on the line, light 2 mm to
// either side.
TEST(Render, PngIsDarkAlongTheLinesAndLightBeside) {
  for (const auto& texts : {london, sydney}) {
    plate_options o = options_of(texts);
    int dpi = read_plate_options(texts).output.dpi;
    plate_scene scene = make_plate(o);
    std::string bytes = render_png(scene, dpi);
    // IHDR: 8-bit grey (colour type 0); everything on the plate is grey.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 0) << "colour type";
    cairo_surface_t* image = decode_png(bytes);
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image),
              static_cast<int>(std::ceil(scene.width_mm * dpi / 25.4)));
    for (const layer& l : scene.layers) {
      if (l.name != "hour-lines") continue;
      int checked = 0;
      for (const shape& s : l.shapes) {
        if (s.id != "line-0900" && s.id != "line-1300" && s.id != "line-1500" &&
            s.id != "line-1700")
          continue;
        ASSERT_EQ(s.points.size(), 2u) << s.id << ": one piece";
        point a = s.points[0], b = s.points[1];
        point mid{a.x + 0.75 * (b.x - a.x), a.y + 0.75 * (b.y - a.y)};
        double n = std::hypot(b.x - a.x, b.y - a.y);
        point across{-(b.y - a.y) / n * 2, (b.x - a.x) / n * 2};
        EXPECT_LT(brightness(image, mid, dpi), 100) << texts[0].second << " " << s.id;
        EXPECT_GT(brightness(image, {mid.x + across.x, mid.y + across.y}, dpi), 200)
            << texts[0].second << " " << s.id;
        EXPECT_GT(brightness(image, {mid.x - across.x, mid.y - across.y}, dpi), 200)
            << texts[0].second << " " << s.id;
        ++checked;
      }
      EXPECT_EQ(checked, 4) << texts[0].second;
    }
    cairo_surface_destroy(image);
  }
}

// Page sizes in points, in the order of the pages.
std::vector<std::pair<double, double>> pdf_pages(const std::string& pdf) {
  std::vector<std::pair<double, double>> pages;
  std::regex box(R"(/MediaBox \[ ?0 0 ([\d.]+) ([\d.]+) ?\])");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
       ++it)
    pages.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return pages;
}

TEST(Render, PdfFirstPageIsThePaperAtTrueScale) {
  constexpr double points_per_mm = 72 / 25.4;
  struct {
    const char* paper;
    const char* size;
    double width_mm, height_mm;  // 0: the sheet's
    std::size_t pages;
  } cases[] = {
      {"a4", "180", 210, 297, 2},  // the notes below the plate, the template apart
      {"a3", "180", 297, 420, 1},  // the whole sheet on one page
      {"letter", "180", 215.9, 279.4, 2},
      {"a4", "300", 210, 297, 5},  // larger than the paper: the map of 2 x 2 tiles, the tiles
      {"plate", "300", 0, 0, 1},   // one page the sheet's size
  };
  for (const auto& c : cases) {
    std::vector<option_text> texts = london;
    texts.push_back({"paper", c.paper});
    texts.push_back({"size", c.size});
    plate_scene scene = make_plate(options_of(texts));
    texts.push_back({"output", "dial.pdf"});
    plate_output out = render_of(texts);
    std::vector<std::pair<double, double>> pages = pdf_pages(out.bytes);
    ASSERT_EQ(pages.size(), c.pages) << c.paper << " " << c.size;
    double width = c.width_mm > 0 ? c.width_mm : scene.width_mm;
    double height = c.height_mm > 0 ? c.height_mm : scene.height_mm;
    EXPECT_NEAR(pages[0].first, width * points_per_mm, 0.01) << c.paper << " " << c.size;
    EXPECT_NEAR(pages[0].second, height * points_per_mm, 0.01) << c.paper << " " << c.size;
    EXPECT_EQ(out.warnings, std::vector<std::string>{}) << c.paper << " " << c.size;
    EXPECT_EQ(out.bytes.find("CreationDate"), std::string::npos);  // the same bytes on every run
  }
}

// A coloured disc (a shadow's dot, say) on a small sheet: the SVG fills it with its
// colour, the PNG turns to RGB and shows it, the DXF draws it as a wide closed polyline;
// a sheet of greys keeps its 8-bit grey PNG.
TEST(Render, ColouredDiscsAreFilledInEveryFormat) {
  plate_scene scene{};
  scene.width_mm = scene.height_mm = 20;
  scene.pdf.pages.push_back({20, 20, {true}, {}});
  shape disc = circle_shape({10, 10}, 3, 0.2);
  disc.filled = true;
  disc.colour = {0.8, 0.1, 0.1};
  scene.layers.push_back({"shadow", {disc}});
  EXPECT_NE(render_svg(scene).find("fill=\"#cc1a1a\" stroke=\"#cc1a1a\""), std::string::npos);
  std::string png = render_png(scene, 254);
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[25], 2) << "colour type: RGB";
  cairo_surface_t* image = decode_png(png);
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const unsigned char* centre = cairo_image_surface_get_data(image) +
                                100 * cairo_image_surface_get_stride(image) + 4 * 100;
  EXPECT_NEAR(centre[2], 204, 2) << "red";    // RGB24 in memory: blue, green, red
  EXPECT_NEAR(centre[1], 26, 2) << "green";
  EXPECT_EQ(brightness(image, {2, 2}, 254), 255) << "white around it";
  cairo_surface_destroy(image);
  std::string dxf = render_dxf(scene);
  EXPECT_NE(dxf.find(" 40\n3.0000\n 41\n3.0000\n"), std::string::npos) << "as wide as the radius";
  EXPECT_EQ(dxf.find("CIRCLE"), std::string::npos);
  scene.layers[0].shapes[0].colour = grey(0.3);
  EXPECT_EQ(render_png(scene, 254)[25], 0) << "colour type: grey";
}

// The DXF's bytes where a reader of the file depends on them: numbers to four decimals,
// never "-0.0000", y upward from the sheet's bottom; a text's non-ASCII characters as
// \U+XXXX, and a doubled percent sign (which would start a control code) kept as text;
// the end of file, without which LibreCAD waits on a dialog.
TEST(Render, DxfNumbersAreFixedAndItsTextsAscii) {
  plate_scene scene{};
  scene.width_mm = 100;
  scene.height_mm = 50;
  std::string degree = "\xC2\xB0", minus = "\xE2\x88\x92";
  shape text = text_shape("51.50" + degree + " N, " + minus + "2m 100%% x", {10, 20}, 3, ALIGN_LEFT);
  scene.layers.push_back({"labels", {text, line_shape({-0.00004, 50.00004}, {1e6, 0.125}, 0.3)}});
  std::string dxf = render_dxf(scene);
  EXPECT_NE(dxf.find("\n  1\n51.50\\U+00B0 N, \\U+22122m 100%%%% x\n"), std::string::npos) << dxf;
  EXPECT_NE(dxf.find("\n 10\n10.0000\n 20\n30.0000\n 30\n0.0000\n"), std::string::npos) << dxf;
  EXPECT_NE(dxf.find("\n 10\n0.0000\n 20\n0.0000\n 30\n0.0000\n 11\n1000000.0000\n 21\n"
                     "49.8750\n"),
            std::string::npos)
      << dxf;
  EXPECT_EQ(dxf.find("-0.0000"), std::string::npos);
  for (char c : dxf) ASSERT_TRUE(c > 0 && (c >= ' ' || c == '\n')) << static_cast<int>(c);
  EXPECT_TRUE(dxf.ends_with("  0\nENDSEC\n  0\nEOF\n"));
}

TEST(Render, JsonHoldsTheSiteZoneAndGnomon) {
  std::vector<option_text> texts = london;
  texts.push_back({"dst", "both"});
  plate_options o = options_of(texts);
  nlohmann::json json = nlohmann::json::parse(render_json(make_plate(o), o));
  EXPECT_EQ(json["site"]["latitude"], 51.5);
  EXPECT_EQ(json["site"]["longitude"], -0.12);
  EXPECT_EQ(json["zone"]["utc_offset_hours"], 0.0);
  EXPECT_EQ(json["zone"]["dst"], "both");
  EXPECT_EQ(json["style_angle"], 51.5);
  EXPECT_EQ(json["plate"]["shape"], "square");
  EXPECT_EQ(json["plate"]["bounds"].size(), 4u);
  for (const auto& line : json["lines"]) {
    if (line["time"] != "13:00") continue;
    EXPECT_NEAR(line["hour_angle"].get<double>(), 14.88, 1e-9);
    EXPECT_EQ(line["label"], "13");
    EXPECT_EQ(line["summer_label"], "14");
  }
  double base = json["gnomon"]["base"], height = json["gnomon"]["height"];
  EXPECT_NEAR(height / base, std::tan(51.5 * M_PI / 180), 1e-9);
}

}  // namespace
