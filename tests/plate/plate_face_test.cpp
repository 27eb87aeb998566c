// A clean face across the option space: no text on another, no stroke through a text,
// everything on the sheet, every hour line whole from its foot to the band of numbers.
// The checks here are the test's own geometry, not the face's collision index.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plate/face/plate.h"
#include "plate/program/options.h"
#include "plate/render/render.h"
#include "plate_support.h"

using namespace plate;

namespace {

struct segment {
  point a, b;
  double half_width;
  std::string of;  // the shape's layer and id, for the message
};

bool inside(point p, const sheet_box& b) {
  return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1;
}

// Which side of the line ab the point c lies on: +1, -1 or 0.
int side(point a, point b, point c) {
  double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

bool segments_cross(point p, point q, point r, point s) {
  return side(p, q, r) * side(p, q, s) <= 0 && side(r, s, p) * side(r, s, q) <= 0;
}

// A stroke of that half width meets the box when its middle line meets the box grown by
// the half width.
bool stroke_meets_box(const segment& s, const sheet_box& box) {
  sheet_box b{box.x0 - s.half_width, box.y0 - s.half_width, box.x1 + s.half_width,
              box.y1 + s.half_width};
  if (inside(s.a, b) || inside(s.b, b)) return true;
  point corners[] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
  for (int i = 0; i < 4; ++i)
    if (segments_cross(s.a, s.b, corners[i], corners[(i + 1) % 4])) return true;
  return false;
}

bool boxes_meet(const sheet_box& a, const sheet_box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Every stroke of the scene as straight segments; a circle as a fine polygon.
std::vector<segment> strokes_of(const plate_scene& scene) {
  std::vector<segment> out;
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes) {
      std::string of = l.name + " " + s.id;
      double half = s.stroke_mm / 2;
      const std::vector<point>& p = s.points;
      if (s.kind == SHAPE_LINE)
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) out.push_back({p[i], p[i + 1], half, of});
      if (s.kind == SHAPE_POLYLINE) {
        for (std::size_t i = 1; i < p.size(); ++i) {
          bool new_run = false;
          for (std::size_t b : s.breaks) new_run = new_run || b == i;
          if (!new_run) out.push_back({p[i - 1], p[i], half, of});
        }
        if (s.closed) out.push_back({p.back(), p.front(), half, of});
      }
      if (s.kind == SHAPE_CIRCLE)
        for (int i = 0; i < 72; ++i) {
          double a0 = i * M_PI / 36, a1 = (i + 1) * M_PI / 36;
          out.push_back({{p[0].x + s.radius_mm * std::cos(a0), p[0].y + s.radius_mm * std::sin(a0)},
                         {p[0].x + s.radius_mm * std::cos(a1), p[0].y + s.radius_mm * std::sin(a1)},
                         half, of});
        }
    }
  return out;
}

struct text_seen {
  const shape* s;
  std::string layer;
};

std::vector<text_seen> texts_of(const plate_scene& scene) {
  std::vector<text_seen> out;
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes)
      if (s.kind == SHAPE_TEXT) out.push_back({&s, l.name});
  return out;
}

bool finite(point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// What is wrong with a scene, one line each; empty when it is clean.
std::vector<std::string> faults_of(const plate_scene& scene, const plate_options& o) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    if (faults.size() < 8) faults.push_back(what);
  };
  sheet_box sheet{0, 0, scene.width_mm, scene.height_mm};
  std::vector<text_seen> texts = texts_of(scene);
  std::vector<segment> strokes = strokes_of(scene);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const sheet_box& b = texts[i].s->box;
    if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1))
      fault("text " + texts[i].s->text + ": a box not finite");
    if (!inside({b.x0, b.y0}, sheet) || !inside({b.x1, b.y1}, sheet))
      fault("text " + texts[i].s->text + ": off the sheet");
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (boxes_meet(b, texts[j].s->box))
        fault("text '" + texts[i].s->text + "' on '" + texts[j].s->text + "'");
    for (const segment& s : strokes)
      if (stroke_meets_box(s, b)) {
        char where[160];
        std::snprintf(where, sizeof where, " (%.2f %.2f to %.2f %.2f; box %.2f %.2f %.2f %.2f)",
                      s.a.x, s.a.y, s.b.x, s.b.y, b.x0, b.y0, b.x1, b.y1);
        fault("stroke of " + s.of + " through '" + texts[i].s->text + "'" + where);
      }
  }
  for (const segment& s : strokes)
    if (!finite(s.a) || !finite(s.b) || !inside(s.a, sheet) || !inside(s.b, sheet))
      fault("stroke of " + s.of + " off the sheet or not finite");
  // In the PDF every shape lies whole on the one page that carries its block (within the
  // window of a page that shows a part of it); on a sheet cut into tiles, each of its
  // points lies within some tile's window.
  bool tiled = scene.pdf.rows > 0;
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes) {
      int pages = 0;
      std::vector<bool> seen(s.points.size(), false);
      for (const pdf_page& page : scene.pdf.pages) {
        if (!page.has_block[s.block] || page.scale != 1) continue;
        point o = page.offset[s.block];
        sheet_box shown = page.clipped ? page.clip : sheet_box{0, 0, page.width_mm, page.height_mm};
        sheet_box on_page{shown.x0 - o.x, shown.y0 - o.y, shown.x1 - o.x, shown.y1 - o.y};
        bool all = true;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
          bool in = inside(s.points[i], on_page);
          seen[i] = seen[i] || in;
          all = all && in;
        }
        pages += all ? 1 : 0;
      }
      bool covered = std::find(seen.begin(), seen.end(), false) == seen.end();
      if (tiled ? !covered : pages != 1)
        fault(l.name + " " + s.id + " '" + s.text + "': on " + std::to_string(pages) + " PDF pages");
    }
  // On a page that shows the sheet scaled down (how tiles go together), the page's own
  // texts (the grid's rows and columns) stand clear of the sheet's texts.
  for (const pdf_page& page : scene.pdf.pages) {
    if (page.scale == 1) continue;
    for (const shape& m : page.marks) {
      if (m.kind != SHAPE_TEXT) continue;
      for (const layer& l : scene.layers)
        for (const shape& s : l.shapes) {
          if (s.kind != SHAPE_TEXT || !page.has_block[s.block]) continue;
          point o = page.offset[s.block];
          sheet_box b{o.x + page.scale * s.box.x0, o.y + page.scale * s.box.y0,
                      o.x + page.scale * s.box.x1, o.y + page.scale * s.box.y1};
          if (boxes_meet(b, m.box)) fault("page text '" + m.text + "' on '" + s.text + "'");
        }
    }
  }
  // Each hour line one straight piece from its origin to the band's inner edge.
  const plate_data& d = scene.data;
  if (!o.mean_time) {
    struct face_seen {
      const plate_data* data;
      std::string prefix, layer;
    };
    std::vector<face_seen> faces;
    if (scene.solid_faces.empty()) faces.push_back({&d, "", "hour-lines"});
    if (scene.has_lower_face) faces.push_back({&scene.lower, "lower-", "hour-lines"});
    for (const solid_face_data& f : scene.solid_faces)
      if (f.lit) faces.push_back({&f.data, f.name + "-", "face-" + f.name});
    for (const auto& [face, prefix, layer_name] : faces) {
      const layer* lines = nullptr;
      for (const layer& l : scene.layers)
        if (l.name == layer_name) lines = &l;
      if (!lines) return {layer_name + " missing"};
      double cx = (face->bounds[0] + face->bounds[2]) / 2, cy = (face->bounds[1] + face->bounds[3]) / 2;
      for (const hour_line& line : face->lines) {
        std::string id = prefix + "line-" + line.time.substr(0, 2) + line.time.substr(3);
        const shape* s = nullptr;
        for (const shape& candidate : lines->shapes)
          if (candidate.id == id) s = &candidate;
        if (!s) {
          fault("line " + id + " not drawn");
          continue;
        }
        if (s->points.size() != 2 ||
            std::hypot(s->points[0].x - line.from.x, s->points[0].y - line.from.y) > 1e-9 ||
            std::hypot(s->points[1].x - line.to.x, s->points[1].y - line.to.y) > 1e-9)
          fault("line " + id + ": broken or not its own ends");
        double to_band = o.shape == PLATE_CIRCLE
                             ? std::fabs(std::hypot(line.to.x - cx, line.to.y - cy) -
                                         (o.size_mm / 2 - face->band_mm))
                             : std::fabs(std::min({line.to.x - face->bounds[0], face->bounds[2] - line.to.x,
                                                   line.to.y - face->bounds[1], face->bounds[3] - line.to.y}) -
                                         face->band_mm);
        if (!(to_band < 1e-6)) fault("line " + id + ": does not reach the band");
      }
    }
  }
  for (const declination_line_data& line : d.declination_lines)
    for (const point& p : line.points)
      if (!finite(p)) fault("date line " + line.name + ": a point not finite");
  return faults;
}

std::vector<option_text> sweep_options(int latitude, bool circle, int size, int variant, int index) {
  const char* lines[] = {"hours", "half", "quarter"};
  std::vector<option_text> texts = {{"latitude", std::to_string(latitude)},
                                    {"longitude", std::to_string((latitude * 7) % 180)},
                                    {"shape", circle ? "circle" : "square"},
                                    {"size", std::to_string(size)},
                                    {"lines", lines[index % 3]},
                                    {"year", "2026"}};
  // Both rings from a zone's summer time: a whole hour, or half an hour at Lord Howe
  // Island, whose summer numbers stand on the half-hour lines.
  if (variant == 1) {
    texts.push_back({"tz", latitude % 2 ? "Europe/London" : "Australia/Lord_Howe"});
    texts.push_back({"numerals", "roman"});
    texts.push_back({"gnomon-thickness", std::to_string(size / 40)});
  }
  if (variant == 2) {
    texts.push_back({"date-lines", "zodiac"});
    texts.push_back({"mean-time", ""});
    texts.push_back({"eot-graph", ""});
    // Figures of eight split on a zone's changeover days, or on standard time all year.
    texts.push_back(latitude % 2 ? option_text{"tz", "America/Santiago"} : option_text{"dst", "both"});
    // Beyond the polar circles no height is chosen for the nodus.
    if (std::abs(latitude) >= 66) texts.push_back({"nodus-height", std::to_string(size / 12)});
    // The shadow of the style and of the nodus at an instant, through the hours of a day.
    texts.push_back({"at", "2026-05-0" + std::to_string(1 + index % 9) + "T" +
                               std::to_string(10 + index % 8) + ":20Z"});
  }
  return texts;
}

// A sweep's plate with faults: counted, and shown (the first twenty, or all with
// PLATE_SWEEP_ALL set) by the options that draw it and its first faults.
void report_faults(const std::vector<option_text>& texts, const std::vector<std::string>& faults,
                   int& failed) {
  if (faults.empty()) return;
  std::string given;
  for (const auto& [name, text] : texts) given += " --" + name + " " + text;
  if (++failed <= (std::getenv("PLATE_SWEEP_ALL") ? 100000 : 20))
    ADD_FAILURE() << given << "\n  " << faults[0] << (faults.size() > 1 ? "\n  " + faults[1] : "");
}

// Latitudes -89 to 89 in steps of a degree, both shapes, sizes 100 and 300, hours, half
// and quarter hours in turn; plain, with a zone's summer time on both rings, roman numbers
// and a thick gnomon, and with the sun's date lines, figures of eight and graph.
TEST(Face, SweepFindsNoCollisionAndNoBrokenLine) {
  auto start = std::chrono::steady_clock::now();
  const year_almanac almanac = make_year_almanac(2026);
  int plates = 0, texts = 0, failed = 0;
  for (int latitude = -89; latitude <= 89; ++latitude) {
    if (latitude == 0) continue;
    for (bool circle : {false, true})
      for (int size : {100, 300})
        for (int variant = 0; variant < 3; ++variant) {
          std::vector<option_text> texts_given =
              sweep_options(latitude, circle, size, variant, plates);
          plate_options o = options_of(texts_given);
          plate_scene scene = make_plate(o, almanac);
          ++plates;
          texts += static_cast<int>(texts_of(scene).size());
          report_faults(texts_given, faults_of(scene, o), failed);
        }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("the sweep drew %d plates with %d texts in %.1f s; %d had faults\n", plates, texts,
              seconds, failed);
  EXPECT_EQ(failed, 0);
}

// A cube's net, every tenth degree of latitude, upright, turned, tipped and on its corner,
// plain and with date lines: every face as clean as a plate.
TEST(Face, CubesSweepFindsNoCollisionAndNoBrokenLine) {
  const year_almanac almanac = make_year_almanac(2026);
  const std::vector<option_text> orientations[] = {
      {}, {{"facing", "S20W"}}, {{"tilt", "54.7356"}, {"roll", "45"}}, {{"tilt", "120"}, {"facing", "135"}, {"roll", "10"}}};
  int cubes = 0, failed = 0;
  for (int latitude = -80; latitude <= 80; latitude += 10) {
    if (latitude == 0) continue;
    for (const auto& orientation : orientations)
      for (bool sun : {false, true}) {
        std::vector<option_text> texts = {{"latitude", std::to_string(latitude)},
                                          {"longitude", std::to_string((latitude * 7) % 180)},
                                          {"solid", "cube"},
                                          {"year", "2026"},
                                          {"size", cubes % 3 ? "50" : "120"}};
        texts.insert(texts.end(), orientation.begin(), orientation.end());
        if (sun) texts.insert(texts.end(), {{"date-lines", "solstices"}, {"dst", "both"}});
        plate_options o = options_of(texts);
        plate_scene scene = make_plate(o, almanac);
        ++cubes;
        report_faults(texts, faults_of(scene, o), failed);
      }
  }
  std::printf("the cubes' sweep drew %d nets; %d had faults\n", cubes, failed);
  EXPECT_EQ(failed, 0);
}

// The same on every kind of plane, every fifth degree of latitude: walls facing south,
// declining, facing east and nearly so, a polar and an equatorial plate, a reclining face;
// plain and with zodiac date lines and figures of eight; half of them with other hours and
// lines of the sun's altitude and azimuth.
TEST(Face, PlanesSweepFindsNoCollisionAndNoBrokenLine) {
  auto start = std::chrono::steady_clock::now();
  const year_almanac almanac = make_year_almanac(2026);
  const std::vector<option_text> planes[] = {
      {{"plane", "vertical"}, {"facing", "S"}},  {{"plane", "vertical"}, {"facing", "S30W"}},
      {{"plane", "vertical"}, {"facing", "E"}},  {{"plane", "vertical"}, {"facing", "80"}},
      {{"plane", "polar"}},                      {{"plane", "equatorial"}},
      {{"tilt", "40"}, {"facing", "SE"}},
  };
  int plates = 0, failed = 0;
  for (int latitude = -85; latitude <= 85; latitude += 5) {
    if (latitude == 0) continue;
    for (const auto& plane : planes)
      for (bool circle : {false, true})
        for (bool sun : {false, true}) {
          std::vector<option_text> texts = {{"latitude", std::to_string(latitude)},
                                            {"longitude", std::to_string((latitude * 7) % 180)},
                                            {"shape", circle ? "circle" : "square"},
                                            {"year", "2026"},
                                            {"lines", plates % 2 ? "half" : "quarter"}};
          texts.insert(texts.end(), plane.begin(), plane.end());
          if (sun)
            texts.insert(texts.end(), {{"nodus-height", "18"}, {"date-lines", "zodiac"},
                                       {"mean-time", ""}, {"dst", "both"}});
          // The other hours and the sun's altitude and azimuth, with and without the sun's
          // other lines.
          if (plates % 4 < 2)
            texts.insert(texts.end(), {{"hours", plates % 4 ? "italian,babylonian" : "temporal"},
                                       {"altitude-lines", "10"}, {"azimuth-lines", "30"}});
          if (plates % 4 < 2 && !sun) texts.push_back({"nodus-height", "25"});
          plate_options o = options_of(texts);
          plate_scene scene = make_plate(o, almanac);
          ++plates;
          report_faults(texts, faults_of(scene, o), failed);
        }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("the planes' sweep drew %d plates in %.1f s; %d had faults\n", plates, seconds, failed);
  EXPECT_EQ(failed, 0);
}

// Edge plates: a thick gnomon grown to carry a high nodus far out along a low style, on a
// horizontal plate and a wall; a nodus standing beyond the plate at 1 degree of latitude.
TEST(Face, EdgePlatesStayOnTheSheet) {
  const std::vector<option_text> cases[] = {
      {{"latitude", "20"}, {"longitude", "0"}, {"gnomon-thickness", "10"}, {"size", "100"},
       {"nodus-height", "100"}},
      {{"latitude", "-35"}, {"longitude", "150"}, {"gnomon-thickness", "8"}, {"size", "120"},
       {"nodus-height", "110"}, {"date-lines", "zodiac"}, {"shape", "circle"}},
      {{"latitude", "52"}, {"longitude", "5"}, {"plane", "vertical"}, {"facing", "S40E"},
       {"gnomon-thickness", "15"}, {"nodus-height", "150"}, {"mean-time", ""}},
      {{"latitude", "1"}, {"longitude", "0"}, {"date-lines", "solstices"}},
  };
  for (const auto& texts : cases) {
    plate_options o = options_of(texts);
    std::vector<std::string> faults = faults_of(make_plate(o), o);
    EXPECT_TRUE(faults.empty()) << texts[0].second << ": " << (faults.empty() ? "" : faults[0]);
  }
}

// A handful of the sweeps' plates in each language: a translation's longer words still
// find room, off the lines and off one another, on the sheet and on their pages.
TEST(Face, TranslatedPlatesStayClean) {
  const year_almanac almanac = make_year_almanac(2026);
  const std::vector<option_text> kinds[] = {
      {},
      {{"plane", "vertical"}, {"facing", "S30W"}, {"nodus-height", "18"}, {"date-lines", "zodiac"},
       {"hours", "italian,temporal"}, {"altitude-lines", "10"}},
      {{"plane", "equatorial"}, {"nodus-height", "18"}, {"mean-time", ""}, {"eot-table", "apparent"}},
      {{"tilt", "40"}, {"facing", "SE"}, {"size", "60"}, {"gnomon-thickness", "2"}, {"eot-graph", ""}},
      {{"solid", "cube"}, {"size", "50"}, {"date-lines", "solstices"}},
      {{"dial", "analemmatic"}, {"size", "4000"}, {"paper", "letter"}},
      {{"plane", "vertical"}, {"facing", "S"}, {"size", "1000"}, {"paper", "a4"}},
  };
  int plates = 0, failed = 0;
  for (const char* language : {"fr", "de", "it", "es"})
    for (int latitude : {-34, 48, 61})
      for (std::size_t k = 0; k < std::size(kinds); ++k) {
        std::vector<option_text> texts =
            k < 2 ? sweep_options(latitude, plates % 2 == 1, 100 + 100 * (plates % 3), 1 + plates % 2, plates)
                  : std::vector<option_text>{{"latitude", std::to_string(latitude)},
                                             {"longitude", std::to_string((latitude * 7) % 180)},
                                             {"year", "2026"}};
        texts.insert(texts.end(), kinds[k].begin(), kinds[k].end());
        texts.push_back({"lang", language});
        plate_options o = options_of(texts);
        plate_scene scene = make_plate(o, almanac);
        ++plates;
        report_faults(texts, faults_of(scene, o), failed);
      }
  std::printf("the translated plates: %d drawn, %d had faults\n", plates, failed);
  EXPECT_EQ(failed, 0);
}

// The JSON shows every text with the box the face placed it by.
TEST(Face, JsonGivesEveryTextWithItsBox) {
  plate_options o = options_of({{"latitude", "48.86"}, {"longitude", "2.35"}, {"zone", "+1"},
                                {"date-lines", "zodiac"}, {"year", "2026"}});
  plate_scene scene = make_plate(o);
  nlohmann::json json = nlohmann::json::parse(render_json(scene, o));
  std::vector<text_seen> texts = texts_of(scene);
  ASSERT_EQ(json["texts"].size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const nlohmann::json& t = json["texts"][i];
    EXPECT_EQ(t["layer"], texts[i].layer);
    EXPECT_EQ(t["text"], texts[i].s->text);
    const sheet_box& b = texts[i].s->box;
    EXPECT_EQ(t["box"], nlohmann::json({b.x0, b.y0, b.x1, b.y1}));
    EXPECT_LT(b.x0, b.x1);
    EXPECT_LT(b.y0, b.y1);
  }
  EXPECT_EQ(json["plate"]["band"].get<double>(), scene.data.band_mm);
}

}  // namespace

// Analemmatic dials at latitudes -85 to 85 every 5 degrees, small and large, every clock
// time of --lines, with both rings of a zone's summer time or a site far from its
// meridian, on each paper: no text on another or on a stroke, every shape on its page, no
// number left off away from the equator.
TEST(Face, AnalemmaticSweepFindsNoCollision) {
  const year_almanac almanac = make_year_almanac(2027);
  int plates = 0, failed = 0;
  const char* lines[] = {"hours", "half", "quarter"};
  const char* papers[] = {"a4", "letter", "a3"};
  for (int latitude = -85; latitude <= 85; latitude += 5) {
    if (latitude == 0) continue;
    for (const char* size : {"500", "4000", "50000"})
      for (int variant = 0; variant < 2; ++variant) {
        std::vector<option_text> texts = {
            {"dial", "analemmatic"}, {"latitude", std::to_string(latitude)},
            {"longitude", variant ? "1.44" : "-20"}, {"size", size},
            {"lines", lines[plates % 3]}, {"paper", papers[plates % 3]}, {"year", "2027"}};
        texts.push_back(variant ? option_text{"tz", "Europe/Paris"} : option_text{"zone", "0"});
        plate_options o = options_of(texts);
        plate_scene scene = make_plate(o, almanac);
        ++plates;
        std::vector<std::string> faults = faults_of(scene, o);
        // Near the equator the ellipse flattens and its points crowd, as a plane's lines do.
        for (const std::string& w : scene.warnings)
          if (w.find("no room") != std::string::npos && std::abs(latitude) > 10) faults.push_back(w);
        report_faults(texts, faults, failed);
      }
  }
  EXPECT_EQ(failed, 0) << "of " << plates;
}
