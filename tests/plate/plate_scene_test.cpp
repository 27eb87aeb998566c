// The plate as data: which lines are drawn, where they run, what they are numbered.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "plate/program/options.h"
#include "plate/face/plate.h"
#include "plate_support.h"

using namespace plate;

namespace {

plate_options london(std::vector<option_text> more = {}) {
  more.insert(more.begin(), {{"latitude", "51.5N"}, {"longitude", "0.12W"}, {"zone", "0"}});
  return options_of(more);
}

TEST(Scene, LinesOnlyWhereTheSunCanBeUp) {
  struct {
    const char* name;
    plate_options options;
    const char* first;
    const char* last;
    std::size_t count;
  } cases[] = {
      // Longest day at London: the sun is up from about 3:50 to 20:10 mean time.
      {"London hours", london({{"lines", "hours"}}), "04:00", "20:00", 17},
      {"London half", london(), "04:00", "20:00", 33},
      {"London quarter", london({{"lines", "quarter"}}), "04:00", "20:00", 65},
      // Beyond the polar circle every hour of the day.
      {"Hammerfest",
       options_of(
           {{"latitude", "70.66"}, {"longitude", "23.68"}, {"zone", "+1"}, {"lines", "hours"}}),
       "00:00", "23:00", 24},
  };
  for (const auto& c : cases) {
    plate_scene scene = make_plate(c.options);
    ASSERT_EQ(scene.data.lines.size(), c.count) << c.name;
    EXPECT_EQ(scene.data.lines.front().time, c.first) << c.name;
    EXPECT_EQ(scene.data.lines.back().time, c.last) << c.name;
  }
}

// Every line runs from the foot to the band of numbers along the plate's edge, and the
// hour angle is that of its standard time.
TEST(Scene, LinesRunFromTheFootToTheEdge) {
  plate_options cases[] = {
      london(), london({{"shape", "circle"}, {"size", "120"}}),
      options_of({{"latitude", "70.66N"}, {"longitude", "23.68E"}, {"zone", "+1"}})};
  for (const plate_options& o : cases) {
    plate_scene scene = make_plate(o);
    const double* b = scene.data.bounds;
    double cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2;
    for (const hour_line& line : scene.data.lines) {
      std::string where = line.time + (o.shape == PLATE_CIRCLE ? " circle" : " square");
      EXPECT_NEAR(line.from.x, scene.data.foot.x, 1e-9) << where;
      EXPECT_NEAR(line.from.y, scene.data.foot.y, 1e-9) << where;
      double band = scene.data.band_mm;
      EXPECT_GT(band, 0.03 * o.size_mm) << where << ": the numbers' height at least";
      if (o.shape == PLATE_CIRCLE) {
        EXPECT_NEAR(std::hypot(line.to.x - cx, line.to.y - cy), o.size_mm / 2 - band, 1e-6)
            << where;
      } else {
        double to_edge =
            std::min({line.to.x - b[0], b[2] - line.to.x, line.to.y - b[1], b[3] - line.to.y});
        EXPECT_NEAR(to_edge, band, 1e-6) << where;
      }
      double hours = std::stoi(line.time.substr(0, 2)) + std::stoi(line.time.substr(3)) / 60.0;
      double h = std::remainder(15 * (hours - 12) + o.longitude_deg - o.meridian_deg, 360);
      EXPECT_NEAR(line.hour_angle_deg, h, 1e-9) << where;
    }
    EXPECT_NEAR(scene.data.meridian_to.x, scene.data.foot.x, 1e-9);
    EXPECT_LT(scene.data.meridian_to.y, scene.data.foot.y);  // the noon line runs up
  }
}

// Sydney is the mirror image of a northern site at the same latitude: morning lines on the
// right of the sheet, afternoon lines on the left, the noon line still running up.
TEST(Scene, SouthernSiteIsTheMirrorImage) {
  plate_scene south =
      make_plate(options_of({{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"zone", "+10"}}));
  plate_scene north =
      make_plate(options_of({{"latitude", "33.87N"}, {"longitude", "151.21E"}, {"zone", "+10"}}));
  ASSERT_EQ(south.data.lines.size(), north.data.lines.size());
  double foot_x = south.data.foot.x;
  int morning = 0, afternoon = 0;
  for (std::size_t i = 0; i < south.data.lines.size(); ++i) {
    const hour_line& s = south.data.lines[i];
    const hour_line& n = north.data.lines[i];
    ASSERT_EQ(s.time, n.time);
    EXPECT_NEAR(s.to.x - foot_x, -(n.to.x - north.data.foot.x), 1e-6) << s.time;
    EXPECT_NEAR(s.to.y - south.data.foot.y, n.to.y - north.data.foot.y, 1e-6) << s.time;
    if (s.hour_angle_deg < -1) {
      EXPECT_GT(s.to.x, foot_x) << s.time;
      ++morning;
    }
    if (s.hour_angle_deg > 1) {
      EXPECT_LT(s.to.x, foot_x) << s.time;
      ++afternoon;
    }
  }
  EXPECT_GT(morning, 10);
  EXPECT_GT(afternoon, 10);
}

// A thick gnomon: morning lines leave from its western face, afternoon ones from its
// eastern face (the sheet's left in the north, its right in the south).
TEST(Scene, ThickGnomonSplitsTheDial) {
  for (const char* latitude : {"51.5N", "33.87S"}) {
    plate_scene scene = make_plate(options_of(
        {{"latitude", latitude}, {"longitude", "0"}, {"zone", "0"}, {"gnomon-thickness", "6"}}));
    double east = latitude[std::string(latitude).size() - 1] == 'N' ? 1 : -1;
    for (const hour_line& line : scene.data.lines) {
      double side = line.hour_angle_deg >= 0 ? east : -east;
      EXPECT_NEAR(line.from.x, scene.data.foot.x + 3 * side, 1e-9) << latitude << " " << line.time;
    }
  }
}

TEST(Scene, LabelsNameTheClockHourAsDrawn) {
  struct {
    int hour;
    bool summer;
    plate_numerals numerals;
    const char* label;
  } cases[] = {
      {13, false, NUMERALS_ARABIC, "13"}, {13, true, NUMERALS_ARABIC, "14"},
      {23, true, NUMERALS_ARABIC, "24"},  {0, false, NUMERALS_ARABIC, "24"},
      {9, false, NUMERALS_ROMAN, "IX"},   {14, false, NUMERALS_ROMAN, "XIV"},
      {18, true, NUMERALS_ROMAN, "XIX"},  {0, false, NUMERALS_ROMAN, "XXIV"},
      {4, false, NUMERALS_ROMAN, "IV"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hour_label(c.hour, c.summer, c.numerals), c.label)
        << c.hour << (c.summer ? " summer" : "");
}

// Summer time renumbers the lines; it never moves them.
TEST(Scene, SummerTimeOnlyRenumbers) {
  auto plain = by_time(make_plate(london()));
  auto summer = by_time(make_plate(london({{"dst", ""}})));
  auto both = by_time(make_plate(london({{"dst", "both"}, {"numerals", "roman"}})));
  ASSERT_EQ(plain.size(), summer.size());
  for (const auto& [time, line] : plain) {
    EXPECT_EQ(summer[time].to.x, line.to.x) << time;
    EXPECT_EQ(summer[time].to.y, line.to.y) << time;
  }
  EXPECT_EQ(plain["13:00"].label, "13");
  EXPECT_EQ(plain["13:30"].label, "");
  EXPECT_EQ(summer["13:00"].label, "14");
  EXPECT_EQ(summer["13:00"].summer_label, "");
  EXPECT_EQ(both["13:00"].label, "XIII");
  EXPECT_EQ(both["13:00"].summer_label, "XIV");
}

TEST(Scene, GnomonRisesAtTheStyleAngleAndStaysReasonablyLow) {
  struct {
    const char* latitude;
    bool shortened;
  } cases[] = {{"51.5", false}, {"5", false}, {"-33.87", false}, {"70.66", true}, {"89", true}};
  for (const auto& c : cases) {
    plate_options o = options_of({{"latitude", c.latitude}, {"longitude", "10"}, {"zone", "+1"}});
    plate_scene scene = make_plate(o);
    const plate_data& d = scene.data;
    EXPECT_NEAR(d.style_angle_deg, std::fabs(o.latitude_deg), 1e-12) << c.latitude;
    EXPECT_NEAR(d.gnomon_height_mm, d.gnomon_base_mm * std::tan(d.style_angle_deg * M_PI / 180),
                1e-9)
        << c.latitude;
    EXPECT_LE(d.gnomon_height_mm, 0.4 * o.size_mm + 1e-9) << c.latitude;
    EXPECT_EQ(d.gnomon_shortened, c.shortened) << c.latitude;
    EXPECT_GT(d.gnomon_base_mm, 0) << c.latitude;
  }
}

TEST(Scene, LayersAreNamedForCuttersAndCad) {
  plate_scene plain = make_plate(london());
  plate_scene gridded = make_plate(london({{"grid", "10"}}));
  plate_scene nodus = make_plate(london({{"nodus-height", "30"}}));
  std::vector<std::string> names, gridded_names, nodus_names;
  for (const layer& l : plain.layers) names.push_back(l.name);
  for (const layer& l : gridded.layers) gridded_names.push_back(l.name);
  for (const layer& l : nodus.layers) nodus_names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"outline", "hour-lines", "meridian", "labels", "notes",
                                             "equation-of-time", "gnomon-template"}));
  EXPECT_EQ(gridded_names,
            (std::vector<std::string>{"outline", "grid", "hour-lines", "meridian", "labels",
                                      "notes", "equation-of-time", "gnomon-template"}));
  EXPECT_EQ(nodus_names, (std::vector<std::string>{"outline", "hour-lines", "meridian",
                                                   "date-lines", "nodus", "labels", "notes",
                                                   "equation-of-time", "gnomon-template"}));
  // One element per line, named by its standard time.
  const layer& lines = plain.layers[1];
  ASSERT_EQ(lines.shapes.size(), plain.data.lines.size());
  EXPECT_EQ(lines.shapes.front().id, "line-0400");
  EXPECT_EQ(lines.shapes.back().id, "line-2000");
}

// Advance of a number in DejaVu Sans, in ems (the font's metrics: digits 0.636, I 0.295,
// V 0.684, X 0.685).
double ems(const std::string& text) {
  double width = 0;
  for (char c : text) width += c == 'I' ? 0.295 : c == 'V' ? 0.684 : c == 'X' ? 0.685 : 0.636;
  return width;
}

// Numbers must not sit on one another, even where lines crowd near the noon line.
TEST(Scene, NumbersDoNotOverlap) {
  plate_options cases[] = {london({{"dst", "both"}, {"shape", "circle"}}),
                           options_of({{"latitude", "5N"}, {"longitude", "0"}, {"zone", "0"}}),
                           options_of({{"latitude", "13.07"},
                                       {"longitude", "80.27"},
                                       {"zone", "+5:30"},
                                       {"numerals", "roman"}})};
  for (const plate_options& o : cases) {
    plate_scene scene = make_plate(o);
    std::vector<const shape*> texts;
    for (const layer& l : scene.layers)
      if (l.name == "labels")
        for (const shape& s : l.shapes) texts.push_back(&s);
    ASSERT_GT(texts.size(), 8u);
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const shape &a = *texts[i], &b = *texts[j];
        // Centred texts: apart by half their widths across, or by their height (0.73 em)
        // up and down.
        double across = (ems(a.text) * a.text_size_mm + ems(b.text) * b.text_size_mm) / 2;
        double up = 0.73 * std::max(a.text_size_mm, b.text_size_mm);
        bool apart = std::fabs(a.points[0].x - b.points[0].x) >= across ||
                     std::fabs(a.points[0].y - b.points[0].y) >= up;
        EXPECT_TRUE(apart) << o.latitude_deg << ": " << a.text << " and " << b.text;
      }
  }
}

}  // namespace
