// The plate says what it draws: a maker builds the dial from the drawing and its notes
// alone, so the notes name only lines that are there, the rod of an equatorial dial goes
// through one hole in both faces, every number stands by its own line or curve and every
// date line carries its dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plate/face/plate.h"
#include "plate/render/render.h"
#include "plate_support.h"

using namespace plate;

namespace {

std::vector<std::string> texts_in(const plate_scene& scene, const std::string& layer_name) {
  std::vector<std::string> out;
  for (const layer& l : scene.layers)
    if (l.name == layer_name)
      for (const shape& s : l.shapes)
        if (s.kind == SHAPE_TEXT) out.push_back(s.text);
  return out;
}

std::string all_notes(const plate_scene& scene) {
  std::string notes;
  for (const std::string& line : texts_in(scene, "notes")) notes += line + "\n";
  return notes;
}

bool mentions(const std::string& text, const std::string& words) {
  return text.find(words) != std::string::npos;
}

const layer* layer_of(const plate_scene& scene, const std::string& name) {
  for (const layer& l : scene.layers)
    if (l.name == name) return &l;
  return nullptr;
}

double distance(point a, point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The distance from p to the box (0 inside it).
double distance_to_box(point p, const sheet_box& b) {
  double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1}), dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
  return std::hypot(dx, dy);
}

point middle_of(const sheet_box& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }

// An equatorial plate's rod goes square through the plate's centre on both faces: the
// JSON's root of each face is the centre of that face's plate.
TEST(Drawn, EquatorialRodGoesThroughTheCentreOfBothFaces) {
  const char* sites[][2] = {{"47.37N", "8.55E"}, {"33.87S", "151.21E"}, {"10N", "0"}};
  for (const auto& site : sites) {
    plate_options o = options_of({{"latitude", site[0]}, {"longitude", site[1]},
                                  {"plane", "equatorial"}, {"year", "2026"}});
    nlohmann::json json = nlohmann::json::parse(render_json(make_plate(o), o));
    for (const nlohmann::json& face : {json, json["lower_face"]}) {
      std::vector<double> b = face["plate"]["bounds"];
      std::vector<double> root = face["style"]["root"];
      EXPECT_NEAR(root[0], (b[0] + b[2]) / 2, 1e-9) << site[0];
      EXPECT_NEAR(root[1], (b[1] + b[3]) / 2, 1e-9) << site[0];
      // Every line radiates from that point.
      for (const nlohmann::json& line : face["lines"]) {
        std::vector<double> from = line["from"];
        EXPECT_NEAR(from[0], root[0], 1e-9) << site[0] << " " << line["time"];
        EXPECT_NEAR(from[1], root[1], 1e-9) << site[0] << " " << line["time"];
      }
    }
  }
}

// The widest stroke of the face (its hour lines, the noon line, the sun's curves).
double widest_face_stroke(const plate_scene& scene, std::string* of) {
  double widest = 0;
  for (const char* name : {"hour-lines", "meridian", "substyle", "date-lines"})
    if (const layer* l = layer_of(scene, name))
      for (const shape& s : l->shapes)
        if (s.kind != SHAPE_TEXT && s.stroke_mm > widest) widest = s.stroke_mm, *of = name;
  return widest;
}

// The notes against the drawing on walls facing west, east and S20E, a polar, an
// equatorial and a horizontal plate: the heavy line is there only where a noon line is
// drawn, and it is the heaviest line of the face; the substyle, where it runs apart from
// the noon line, is dashed, named on the face and in the notes.
TEST(Drawn, NotesNameOnlyTheLinesDrawn) {
  const std::vector<option_text> planes[] = {
      {{"plane", "vertical"}, {"facing", "W"}},  {{"plane", "vertical"}, {"facing", "E"}},
      {{"plane", "vertical"}, {"facing", "S20E"}}, {{"plane", "polar"}},
      {{"plane", "equatorial"}},                 {{"plane", "horizontal"}},
  };
  for (const auto& plane : planes) {
    std::vector<option_text> texts = {{"latitude", "47.37"}, {"longitude", "8.55"},
                                      {"zone", "+1"}, {"year", "2026"}};
    texts.insert(texts.end(), plane.begin(), plane.end());
    std::string name = plane.size() > 1 ? plane[1].second : plane[0].second;
    plate_scene scene = make_plate(options_of(texts));
    std::string notes = all_notes(scene);
    bool noon = scene.data.has_meridian || (scene.has_lower_face && scene.lower.has_meridian);
    EXPECT_EQ(mentions(notes, "heavy line"), noon) << name << "\n" << notes;
    if (noon) {
      std::string of;
      double widest = widest_face_stroke(scene, &of);
      EXPECT_EQ(of, "meridian") << name << ": the widest stroke, " << widest << " mm";
    }
    bool substyle = scene.data.has_substyle;
    EXPECT_EQ(mentions(notes, "dashed line: the substyle"), substyle) << name << "\n" << notes;
    if (!substyle) continue;
    const layer* l = layer_of(scene, "substyle");
    ASSERT_NE(l, nullptr) << name;
    std::vector<std::string> words = texts_in(scene, "substyle");
    EXPECT_EQ(words, std::vector<std::string>{"substyle"}) << name;
    const shape& line = l->shapes.front();
    EXPECT_EQ(line.kind, SHAPE_LINE) << name;
    EXPECT_GT(line.points.size(), 8u) << name << ": dashed, a stroke for each dash";
    EXPECT_EQ(line.points.front().x, scene.data.substyle_from.x) << name;
    EXPECT_EQ(line.points.back().y, scene.data.substyle_to.y) << name;
  }
}

int minutes_of(const std::string& time) {
  return std::stoi(time.substr(0, 2)) * 60 + std::stoi(time.substr(3));
}

// Whether a figure of eight has points of the half read on the summer clock, or the other.
bool has_half(const hour_line& figure, bool summer) {
  if (figure.run_in_summer.empty()) return !summer && !figure.points.empty();
  return std::find(figure.run_in_summer.begin(), figure.run_in_summer.end(), summer) !=
         figure.run_in_summer.end();
}

// Mean-time dials with and without summer time: no equation-of-time table unless asked
// (the figures already read clock time), and every number the face draws stands at the
// end of the line whose figure it names: the outer number a figure's own, the inner one
// the summer half of the figure of its clock time, which stands by that line.
TEST(Drawn, MeanTimeNumbersStandByTheirOwnFigures) {
  const std::vector<option_text> sites[] = {
      {{"latitude", "47.37"}, {"longitude", "8.55"}, {"tz", "Europe/Zurich"}},
      {{"latitude", "48.86"}, {"longitude", "2.35"}, {"tz", "Europe/Paris"}},
      {{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"tz", "Australia/Sydney"}},
      {{"latitude", "40.7"}, {"longitude", "-74"}, {"zone", "-5"}},
  };
  for (const auto& site : sites) {
    std::vector<option_text> texts = site;
    texts.insert(texts.end(), {{"mean-time", ""}, {"year", "2026"}});
    plate_scene scene = make_plate(options_of(texts));
    std::string where = site[0].second;
    EXPECT_TRUE(texts_in(scene, "equation-of-time").empty()) << where;
    texts.push_back({"eot-table", "clock"});
    std::vector<std::string> table = texts_in(make_plate(options_of(texts)), "equation-of-time");
    ASSERT_GT(table.size(), 1u) << where;
    EXPECT_TRUE(mentions(table[1], "the figures of eight include it")) << table[1];
    const std::vector<hour_line>& lines = scene.data.lines;
    auto line_at = [&](int minutes) -> const hour_line* {
      for (const hour_line& line : lines)
        if (minutes_of(line.time) == (minutes + 24 * 60) % (24 * 60)) return &line;
      return nullptr;
    };
    const layer* labels = layer_of(scene, "labels");
    ASSERT_NE(labels, nullptr) << where;
    int summer_offset = 60;
    for (const shape& number : labels->shapes) {
      point c = middle_of(number.box);
      const hour_line* at = &lines.front();
      for (const hour_line& line : lines)
        if (distance(c, line.to) < distance(c, at->to)) at = &line;
      const hour_line* summer_figure = line_at(minutes_of(at->time) + summer_offset);
      bool named = (at->label == number.text && has_half(*at, false)) ||
                   (at->summer_label == number.text && summer_figure &&
                    has_half(*summer_figure, true));
      EXPECT_TRUE(named) << where << ": " << number.text << " by the line of " << at->time
                         << ", whose figure is not its own or not drawn";
    }
  }
}

// The dates of a date line as the plate writes them ("20 Mar").
std::vector<std::string> date_texts(const declination_line_data& line) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> out;
  for (const calendar_date& d : line.dates)
    out.push_back(std::to_string(d.day) + " " + months[d.month - 1]);
  return out;
}

// The labels that name the line: its dates together, or each alone.
std::vector<const shape*> labels_of(const plate_scene& scene, const declination_line_data& line) {
  std::vector<std::string> dates = date_texts(line);
  std::string together;
  for (const std::string& d : dates) together += (together.empty() ? "" : ", ") + d;
  std::vector<const shape*> out;
  for (const shape& s : layer_of(scene, "date-lines")->shapes)
    if (s.kind == SHAPE_TEXT &&
        (s.text == together || std::find(dates.begin(), dates.end(), s.text) != dates.end()))
      out.push_back(&s);
  return out;
}

// Zodiac date lines on square and round plates at a dozen sites: every line carries all
// its dates, nothing is left off, and a label beside its curve reads along it, across the
// sheet or up it, never a quarter turn away from where the curve runs there.
TEST(Drawn, EveryDateLineCarriesItsDatesAlongItsCurve) {
  const char* sites[][3] = {
      {"51.5", "-0.12", "0"},     {"23.55S", "46.64W", "-3"}, {"47.37", "8.55", "+1"},
      {"40.42", "-3.7", "+1"},    {"33.87S", "151.21E", "+10"}, {"1.29", "103.85", "+8"},
      {"64.14", "-21.94", "0"},   {"35.68", "139.69", "+9"},  {"19.43", "-99.13", "-6"},
      {"34.6S", "58.38W", "-3"},  {"59.91", "10.75", "+1"},   {"9.03", "38.74", "+3"},
  };
  for (const auto& site : sites)
    for (const char* shape_name : {"square", "circle"}) {
      plate_scene scene = make_plate(options_of({{"latitude", site[0]}, {"longitude", site[1]},
                                                 {"zone", site[2]}, {"shape", shape_name},
                                                 {"date-lines", "zodiac"}, {"year", "2026"}}));
      std::string where = std::string(site[0]) + " " + shape_name;
      for (const std::string& w : scene.warnings)
        EXPECT_FALSE(mentions(w, "date line")) << where << ": " << w;
      const plate_data& d = scene.data;
      point centre{(d.bounds[0] + d.bounds[2]) / 2, (d.bounds[1] + d.bounds[3]) / 2};
      double inner = (d.bounds[2] - d.bounds[0]) / 2 - d.band_mm;
      auto in_band = [&](point c) {
        if (std::string(shape_name) == "circle") return distance(c, centre) > inner;
        return std::fabs(c.x - centre.x) > inner || std::fabs(c.y - centre.y) > inner;
      };
      for (const declination_line_data& line : d.declination_lines) {
        if (line.points.empty()) continue;
        std::vector<const shape*> labels = labels_of(scene, line);
        std::size_t needed = labels.size() == 1 ? 1 : line.dates.size();
        EXPECT_EQ(labels.size(), needed) << where << ": " << line.name;
        for (const shape* label : labels) {
          point c = middle_of(label->box);
          bool across = label->box.x1 - label->box.x0 > label->box.y1 - label->box.y0;
          if (in_band(c)) continue;
          // The curve's direction at its point nearest the label.
          std::size_t near = 0;
          for (std::size_t i = 0; i < line.points.size(); ++i)
            if (distance(c, line.points[i]) < distance(c, line.points[near])) near = i;
          std::size_t a = near > 0 ? near - 1 : near, b = near + 1 < line.points.size() ? near + 1 : near;
          double dx = line.points[b].x - line.points[a].x, dy = line.points[b].y - line.points[a].y;
          double angle = std::atan2(std::fabs(dy), std::fabs(dx)) * 180 / M_PI;
          EXPECT_TRUE(across ? angle < 60 : angle > 30)
              << where << ": '" << label->text << "' reads " << (across ? "across" : "up")
              << " the sheet where its curve runs at " << angle << " degrees";
          EXPECT_LT(distance(c, line.points[near]), 4 * (label->box.y1 - label->box.y0) + 4)
              << where << ": '" << label->text << "' stands away from its curve";
        }
      }
    }
}

// How far in from the plate's edge a point lies: from the nearest side of a square, from
// the rim of a circle.
double inset_of(const plate_data& d, bool circle, point p) {
  double half = (d.bounds[2] - d.bounds[0]) / 2;
  point centre{(d.bounds[0] + d.bounds[2]) / 2, (d.bounds[1] + d.bounds[3]) / 2};
  if (circle) return half - distance(p, centre);
  return half - std::max(std::fabs(p.x - centre.x), std::fabs(p.y - centre.y));
}

// The box's point furthest in from the plate's edge.
double deepest_inset(const plate_data& d, bool circle, const sheet_box& b) {
  point centre{(d.bounds[0] + d.bounds[2]) / 2, (d.bounds[1] + d.bounds[3]) / 2};
  point nearest{std::clamp(centre.x, b.x0, b.x1), std::clamp(centre.y, b.y0, b.y1)};
  if (circle) return inset_of(d, circle, nearest);
  double deepest = 0;
  for (point p : {point{b.x0, b.y0}, point{b.x1, b.y0}, point{b.x0, b.y1}, point{b.x1, b.y1}, nearest})
    deepest = std::max(deepest, inset_of(d, circle, p));
  return deepest;
}

// On square and round plates from 100 to 600 mm, at low and middle latitudes north and
// south, every number reaches in as far as its line stops (within a millimetre: the pad
// between a text and a stroke), and stands by its line's end: a 300 mm plate near the
// equator left a gap of 3 mm, more beside the narrow numbers.
TEST(Drawn, NumbersStandAtTheEndsOfTheirLines) {
  double worst_reach = 0, worst_gap = 0;
  for (const char* latitude : {"5", "30", "52", "34S"})
    for (bool circle : {false, true})
      for (const char* size : {"100", "180", "300", "600"}) {
        plate_scene scene = make_plate(options_of({{"latitude", latitude}, {"longitude", "0"},
                                                   {"zone", "0"}, {"size", size},
                                                   {"shape", circle ? "circle" : "square"},
                                                   {"year", "2026"}}));
        std::string where = std::string(latitude) + (circle ? " circle " : " square ") + size;
        const plate_data& d = scene.data;
        for (const hour_line& line : d.lines) {
          if (line.label.empty()) continue;
          const shape* number = nullptr;
          for (const shape& s : layer_of(scene, "labels")->shapes)
            if (s.text == line.label &&
                (!number || distance_to_box(line.to, s.box) < distance_to_box(line.to, number->box)))
              number = &s;
          if (!number) continue;  // left off where the lines crowd, and named in a warning
          double reach = inset_of(d, circle, line.to) - deepest_inset(d, circle, number->box);
          double gap = distance_to_box(line.to, number->box);
          worst_reach = std::max(worst_reach, reach), worst_gap = std::max(worst_gap, gap);
          EXPECT_LT(reach, 1.0) << where << ": " << line.label << " stops " << reach
                                << " mm short of its line";
          EXPECT_LT(gap, 1.5 + 0.25 * number->text_size_mm)
              << where << ": " << line.label << " stands " << gap << " mm from its line's end";
        }
      }
  std::printf("a number reaches within %.2f mm of its line's stop, and stands within %.2f mm "
              "of its end\n", worst_reach, worst_gap);
}

}  // namespace
