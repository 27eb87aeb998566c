// The sun on the plate: the nodus and its date lines, the figures of eight, the table of
// the equation of time, as the scene, the JSON and the drawings have them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "plate/dial/shadows.h"
#include "plate/render/render.h"
#include "plate/program/plate_output.h"
#include "plate_support.h"

using namespace plate;

namespace {

constexpr double rad_per_deg = std::numbers::pi / 180;

// Options of a fixed year, so that the sun's figures do not move with the calendar.
plate_options options_in_2026(std::vector<option_text> texts) {
  texts.push_back({"year", "2026"});
  return options_of(std::move(texts));
}

std::vector<option_text> london(std::vector<option_text> more) {
  more.insert(more.begin(), {{"latitude", "51.5N"}, {"longitude", "0.12W"}, {"zone", "0"}});
  return more;
}

std::vector<option_text> sydney(std::vector<option_text> more) {
  more.insert(more.begin(), {{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"zone", "+10"}});
  return more;
}

// A sheet point on the face: right and up from the face's origin (the gnomon's foot).
face_point on_face(const plate_data& d, point p) { return {p.x - d.foot.x, d.foot.y - p.y}; }
point on_sheet(const plate_data& d, face_point p) { return {d.foot.x + p.right_mm, d.foot.y - p.up_mm}; }

// What casts the plate's shadows: its face and the style's point the data gives (the nodus).
shadow_caster nodus_of(const plate_options& o, const plate_data& d) {
  return {o.latitude_deg, o.plane.faces[0].frame,
          {on_face(d, d.style_foot), d.style_point_height_mm}};
}

// The sun whose ray through the nodus falls on the sheet point p.
sun_direction sun_through_nodus(const plate_options& o, const plate_data& d, point p) {
  shadow_caster c = nodus_of(o, d);
  return sun_through_point(o.latitude_deg, c.face, c.nodus, on_face(d, p));
}

bool same_day(calendar_date a, calendar_date b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// A sheet point lies on the plate, the plate's edge moved out by grow_mm (in when
// negative).
// On the dial: inside the band of numbers along the plate's edge.
bool on_plate(const plate_options& o, const plate_data& d, point p, double grow_mm) {
  double inset = d.band_mm - grow_mm;
  if (o.shape == PLATE_CIRCLE) {
    double cx = (d.bounds[0] + d.bounds[2]) / 2, cy = (d.bounds[1] + d.bounds[3]) / 2;
    return std::hypot(p.x - cx, p.y - cy) <= o.size_mm / 2 - inset;
  }
  return p.x >= d.bounds[0] + inset && p.x <= d.bounds[2] - inset &&
         p.y >= d.bounds[1] + inset && p.y <= d.bounds[3] - inset;
}

const declination_line_data& line_named(const plate_data& d, const std::string& name) {
  for (const declination_line_data& line : d.declination_lines)
    if (line.name == name) return line;
  ADD_FAILURE() << "no date line " << name;
  return d.declination_lines.front();
}

// Where the polyline crosses the noon line (x of the foot), by linear interpolation.
double noon_y(const std::vector<point>& points, double noon_x) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    point a = points[i], b = points[i + 1];
    if ((a.x - noon_x) * (b.x - noon_x) <= 0 && a.x != b.x)
      return a.y + (noon_x - a.x) / (b.x - a.x) * (b.y - a.y);
  }
  ADD_FAILURE() << "the line does not cross the noon line";
  return 0;
}

// A cell of the table: an optional sign (+ or a true minus), minutes, "m", two digits of
// seconds, "s".
bool is_cell(std::string text) {
  if (text.rfind("+", 0) == 0) text.erase(0, 1);
  if (text.rfind("\u2212", 0) == 0) text.erase(0, std::strlen("\u2212"));
  std::size_t m = text.find('m');
  if (m == 0 || m == std::string::npos || text.size() != m + 4 || text.back() != 's') return false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (i != m && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// At noon the nodus's shadow lies h tan(|phi| - d) beyond the nodus foot, d the sun's
// declination toward the elevated pole: 23.44 on the local summer solstice, 0 on the
// equinoxes, -23.44 on the winter solstice. The nodus foot is h / tan|phi| up the noon
// line from the gnomon's foot.
TEST(SunPlate, NoonPointsOfTheSolsticeAndEquinoxLines) {
  struct {
    const char* name;
    std::vector<option_text> texts;
    const char* summer;
    const char* winter;
  } const cases[] = {
      {"London", london({{"nodus-height", "20"}}), "june-solstice", "december-solstice"},
      {"Sydney", sydney({{"nodus-height", "25"}, {"shape", "circle"}}), "december-solstice",
       "june-solstice"},
  };
  for (const auto& c : cases) {
    plate_options o = options_in_2026(c.texts);
    plate_data d = make_plate(o).data;
    double phi = std::abs(o.latitude_deg), h = d.nodus_height_mm;
    ASSERT_EQ(h, std::stod(c.texts[3].second)) << c.name;
    EXPECT_NEAR(d.nodus_foot.x, d.foot.x, 1e-9) << c.name;
    EXPECT_NEAR(d.foot.y - d.nodus_foot.y, h / std::tan(phi * rad_per_deg), 1e-9) << c.name;
    struct {
      const char* line;
      double toward_pole_deg;
    } const lines[] = {{c.summer, 23.44}, {"equinoxes", 0}, {c.winter, -23.44}};
    for (const auto& l : lines) {
      double beyond = d.nodus_foot.y - noon_y(line_named(d, l.line).points, d.foot.x);
      EXPECT_NEAR(beyond, h * std::tan((phi - l.toward_pole_deg) * rad_per_deg), 0.01)
          << c.name << " " << l.line;
    }
  }
}

// Every point of every date line, taken back through the nodus, gives the line's
// declination, and lies on the plate; a line is drawn with its dates beside it.
TEST(SunPlate, DateLinePointsGoBackToTheirDeclination) {
  const std::vector<option_text> cases[] = {
      london({{"nodus-height", "25"}, {"date-lines", "zodiac"}}),
      sydney({{"nodus-height", "30"}, {"date-lines", "zodiac"}, {"shape", "circle"}}),
      {{"latitude", "60N"}, {"longitude", "25E"}, {"zone", "+2"}, {"date-lines", "zodiac"}},
  };
  for (const auto& texts : cases) {
    plate_options o = options_in_2026(texts);
    plate_scene scene = make_plate(o);
    const plate_data& d = scene.data;
    ASSERT_EQ(d.declination_lines.size(), 7u) << o.latitude_deg;
    int drawn = 0;
    for (const declination_line_data& line : d.declination_lines) {
      for (const point& p : line.points) {
        sun_direction sun =
            sun_through_nodus(o, d, p);
        EXPECT_NEAR(sun.declination_deg, line.declination_deg, 0.01)
            << o.latitude_deg << " " << line.name;
        EXPECT_TRUE(on_plate(o, d, p, 1e-6)) << line.name;
      }
      if (line.points.empty()) continue;
      ++drawn;
      std::string label = std::to_string(line.dates[0].day) + " ";
      bool labelled = false;
      for (const layer& l : scene.layers)
        if (l.name == "date-lines")
          for (const shape& s : l.shapes)
            labelled = labelled || (s.kind == SHAPE_TEXT && s.text.rfind(label, 0) == 0);
      EXPECT_TRUE(labelled) << o.latitude_deg << " " << line.name;
    }
    EXPECT_GE(drawn, 5) << o.latitude_deg;
  }
}

// A figure of eight is the nodus's shadow at its clock time on each day: taken back through
// the nodus, its point of November 3 gives the sun's hour angle then, longitude and equation
// of time included. The sundial is fast then, the sun already past the meridian: the point
// lies east of the noon line, right of it at London and left of it at Sydney.
TEST(SunPlate, FiguresOfEightAreTheSunAtClockTime) {
  struct {
    const char* name;
    std::vector<option_text> texts;
    calendar_date utc_date;
    double utc_hours;  // of 12:00 standard time on November 3
    double east_x_sign;
  } const cases[] = {
      {"London", london({{"mean-time", ""}}), {2026, 11, 3}, 12, 1},
      {"Sydney", sydney({{"mean-time", ""}}), {2026, 11, 3}, 2, -1},
  };
  for (const auto& c : cases) {
    plate_options o = options_in_2026(c.texts);
    plate_data d = make_plate(o).data;
    const hour_line* noon = nullptr;
    for (const hour_line& line : d.lines) {
      ASSERT_EQ(line.points.size(), line.dates.size()) << c.name << " " << line.time;
      if (line.time == "12:00") noon = &line;
    }
    ASSERT_NE(noon, nullptr) << c.name;
    ASSERT_EQ(noon->points.size(), 365u) << c.name << ": the noon figure lies on the plate";
    std::size_t november_3 = 306;
    EXPECT_EQ(noon->dates[november_3].month, 11);
    EXPECT_EQ(noon->dates[november_3].day, 3);
    point p = noon->points[november_3];
    sun_state sun = sun_at_utc(c.utc_date, c.utc_hours);
    sun_direction back =
        sun_through_nodus(o, d, p);
    double expected = 15 * (c.utc_hours - 12) + o.longitude_deg + sun.equation_of_time_min / 4;
    EXPECT_NEAR(back.hour_angle_deg, std::remainder(expected, 360), 0.001) << c.name;
    EXPECT_NEAR(back.declination_deg, sun.declination_deg, 0.001) << c.name;
    EXPECT_GT(c.east_x_sign * (p.x - d.foot.x), 0) << c.name;
  }
}

// The figures of eight come from the year's almanac. With ERFA's sun evaluated directly
// for every day of the year (an almanac without nodes), each point lies within 0.01 mm of
// the plate's, and the plate keeps the same days: those whose shadow falls on it (near the
// edge, within those 0.01 mm, either way). The date lines' dates are the direct search's.
TEST(SunPlate, FiguresOfEightFromTheAlmanacAreTheDirectSuns) {
  const std::vector<option_text> cases[] = {
      london({{"date-lines", "zodiac"}, {"mean-time", ""}}),
      sydney({{"nodus-height", "30"}, {"date-lines", "zodiac"}, {"mean-time", ""},
              {"shape", "circle"}}),
      {{"latitude", "66.3N"}, {"longitude", "20E"}, {"zone", "+1"}, {"date-lines", "zodiac"},
       {"mean-time", ""}, {"lines", "quarter"}},
  };
  const year_almanac direct{2026, 0, 2, {}};
  int compared = 0;
  double worst_mm = 0;
  for (const auto& texts : cases) {
    plate_options o = options_in_2026(texts);
    plate_data d = make_plate(o).data;
    dial_site site{o.latitude_deg, o.longitude_deg, o.meridian_deg};
    for (const hour_line& line : d.lines) {
      double clock_hours = std::stoi(line.time.substr(0, 2)) + std::stoi(line.time.substr(3)) / 60.0;
      for (int day = 0; day < 365; day++) {
        calendar_date date = calendar_date_add_days({2026, 1, 1}, day);
        mean_time_point m = mean_time_shadow(direct, site, clock_hours, 0, date, nodus_of(o, d));
        point p = on_sheet(d, m.point);
        std::size_t kept = 0;
        while (kept < line.dates.size() && !same_day(line.dates[kept], date)) ++kept;
        std::string where = std::to_string(o.latitude_deg) + " " + line.time + " " +
                            day_month_text(date);
        if (kept == line.dates.size()) {
          EXPECT_FALSE(m.lit && on_plate(o, d, p, -0.01)) << where << " is on the plate";
          continue;
        }
        EXPECT_TRUE(m.lit && on_plate(o, d, p, 0.01)) << where << " is off the plate";
        double apart = std::hypot(line.points[kept].x - p.x, line.points[kept].y - p.y);
        EXPECT_LT(apart, 0.01) << where;
        worst_mm = std::max(worst_mm, apart);
        ++compared;
      }
    }
    const double longitudes[] = {90, 60, 30, 0, 330, 300, 270};  // the lines, north to south
    ASSERT_EQ(d.declination_lines.size(), 7u);
    for (std::size_t i = 0; i < 7; i++)
      for (const calendar_date& date : d.declination_lines[i].dates) {
        calendar_date first = sun_longitude_date(2026, longitudes[i]);
        calendar_date second = sun_longitude_date(2026, std::fmod(540 - longitudes[i], 360));
        EXPECT_TRUE(same_day(date, first) || same_day(date, second))
            << d.declination_lines[i].name << " " << day_month_text(date);
      }
  }
  std::printf("%d points of figures of eight compared: at most %.6f mm apart\n", compared,
              worst_mm);
  EXPECT_GT(compared, 3 * 4000);
}

// The plate's sun is its year's: handed the almanac of another year, the plate makes its
// own, and its figures of eight are those of its year.
TEST(SunPlate, AnAlmanacOfAnotherYearIsNotUsed) {
  plate_options o = options_in_2026(london({{"mean-time", ""}}));
  plate_data own = make_plate(o).data;
  plate_data handed = make_plate(o, make_year_almanac(2025)).data;
  ASSERT_EQ(handed.lines.size(), own.lines.size());
  for (std::size_t i = 0; i < own.lines.size(); i++) {
    ASSERT_EQ(handed.lines[i].points.size(), own.lines[i].points.size()) << own.lines[i].time;
    for (std::size_t k = 0; k < own.lines[i].points.size(); k++) {
      EXPECT_EQ(handed.lines[i].points[k].x, own.lines[i].points[k].x) << own.lines[i].time;
      EXPECT_EQ(handed.lines[i].dates[k].year, 2026) << own.lines[i].time;
    }
  }
}

// With no --nodus-height the nodus is the highest whole millimetre that keeps the winter
// solstice's noon shadow on the dial, 2 mm inside the band of hour numbers; the gnomon
// reaches it. A higher one is drawn with a warning.
TEST(SunPlate, ChosenNodusKeepsTheWinterSolsticeOnThePlate) {
  const std::vector<option_text> cases[] = {
      london({{"date-lines", "solstices"}}),
      london({{"mean-time", ""}, {"shape", "circle"}, {"size", "120"}}),
      sydney({{"date-lines", "zodiac"}}),
      {{"latitude", "60N"}, {"longitude", "25E"}, {"zone", "+2"}, {"mean-time", ""}},
  };
  for (const auto& texts : cases) {
    plate_options o = options_in_2026(texts);
    ASSERT_TRUE(o.nodus_automatic) << o.latitude_deg;
    plate_data d = make_plate(o).data;
    double phi = std::abs(o.latitude_deg), h = d.nodus_height_mm;
    EXPECT_EQ(h, std::floor(h)) << o.latitude_deg;
    double winter_noon_y = d.nodus_foot.y - h * std::tan((phi + 23.44) * rad_per_deg);
    // The dial's top edge on the noon line, for the square and the circle alike.
    double below_top = winter_noon_y - (d.bounds[1] + d.band_mm);
    EXPECT_GE(below_top, 2 - 1e-9) << o.latitude_deg;
    EXPECT_LT(below_top,
              2 + (1 / std::tan(phi * rad_per_deg) + std::tan((phi + 23.44) * rad_per_deg)))
        << o.latitude_deg << ": a millimetre more would not fit";
    EXPECT_GE(d.gnomon_height_mm, h) << o.latitude_deg;
  }
  plate_options tall = options_in_2026(london({{"nodus-height", "80"}}));
  plate_scene tall_scene = make_plate(tall);
  EXPECT_NEAR(tall_scene.data.gnomon_height_mm, 80, 1e-9) << "the gnomon grows to carry it";
  ASSERT_EQ(tall_scene.warnings.size(), 1u);
  EXPECT_NE(tall_scene.warnings[0].find("winter-solstice noon shadow falls off"),
            std::string::npos);
  // Just inside the polar circle the winter sun barely rises at noon: the nodus is not
  // made smaller than a fiftieth of the plate, and the winter's shadows leave it.
  plate_options arctic =
      options_in_2026({{"latitude", "66.3N"}, {"longitude", "20E"}, {"zone", "+1"}, {"mean-time", ""}});
  plate_scene arctic_scene = make_plate(arctic);
  EXPECT_NEAR(arctic_scene.data.nodus_height_mm, 0.02 * 180, 1e-9);
  ASSERT_EQ(arctic_scene.warnings.size(), 1u);
  EXPECT_NE(arctic_scene.warnings[0].find("falls off"), std::string::npos);
}

// The table: its sense in words, and the year's extremes with their signs, the clock's
// correction being the equation of time turned round.
TEST(SunPlate, EquationOfTimeTableSpellsOutItsSense) {
  struct {
    const char* kind;
    const char* sense;
    const char* november;  // the start of the November 1 cell (the sundial 16 min fast)
    const char* february;  // of the February 11 cell (14 min slow)
  } const cases[] = {
      {"clock", "add to the sundial for clock time", "\u221216m", "+14m"},
      {"apparent", "sundial fast (+) or slow (\u2212)", "+16m", "\u221214m"},
  };
  for (const auto& c : cases) {
    plate_scene scene = make_plate(options_in_2026(london({{"eot-table", c.kind}})));
    std::vector<std::string> cells;
    bool titled = false;
    for (const layer& l : scene.layers) {
      if (l.name != "equation-of-time") continue;
      for (const shape& s : l.shapes) {
        titled = titled || s.text.find(c.sense) != std::string::npos;
        if (is_cell(s.text)) cells.push_back(s.text);
        // Beside the plate, for the maker: never on the face.
        EXPECT_EQ(s.block, BLOCK_NOTES) << s.text;
        EXPECT_GT(s.box.y0, scene.data.bounds[3]) << s.text << ": below the plate";
        EXPECT_LT(s.box.y1, scene.height_mm) << s.text << ": on the sheet";
      }
    }
    EXPECT_TRUE(titled) << c.kind;
    ASSERT_EQ(cells.size(), 36u) << c.kind;
    // Rows: the 1st, 11th and 21st, January to June, then July to December.
    EXPECT_EQ(cells[1 * 6 + 1].rfind(c.february, 0), 0u) << cells[1 * 6 + 1];
    EXPECT_EQ(cells[18 + 0 * 6 + 4].rfind(c.november, 0), 0u) << cells[18 + 4];
  }
}

// The graph: below the plate, one point a day, the sundial's fast days up the sheet (its
// highest point early in November, its lowest in mid February).
TEST(SunPlate, GraphShowsTheFastSundialUp) {
  plate_scene scene = make_plate(options_in_2026(london({{"eot-graph", ""}})));
  const shape* curve = nullptr;
  for (const layer& l : scene.layers)
    if (l.name == "equation-of-time")
      for (const shape& s : l.shapes)
        if (s.kind == SHAPE_POLYLINE && s.points.size() == 365) curve = &s;
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->block, BLOCK_TEMPLATE);
  std::size_t highest = 0, lowest = 0;
  for (std::size_t i = 0; i < curve->points.size(); ++i) {
    EXPECT_GT(curve->points[i].y, scene.data.bounds[3]);
    EXPECT_LT(curve->points[i].y, scene.height_mm);
    if (curve->points[i].y < curve->points[highest].y) highest = i;
    if (curve->points[i].y > curve->points[lowest].y) lowest = i;
  }
  EXPECT_NEAR(highest, 306, 2) << "November 3";
  EXPECT_NEAR(lowest, 41, 2) << "February 11";
  EXPECT_LT(curve->points.front().x, curve->points.back().x);
}

// The JSON's keys as documented: the equation of time of every day at 12:00 UTC, the
// nodus, the date lines with points and dates, and points and dates on the clock's lines.
TEST(SunPlate, JsonHoldsTheSun) {
  nlohmann::json json = nlohmann::json::parse(
      render_of(london({{"date-lines", "zodiac"}, {"mean-time", ""}, {"output", "dial.json"},
                        {"year", "2026"}}))
          .bytes);
  EXPECT_EQ(json["year"], 2026);
  const auto& eot = json["equation_of_time"];
  ASSERT_EQ(eot.size(), 365u);
  EXPECT_EQ(eot[0]["date"], "2026-01-01");
  EXPECT_EQ(eot[306]["date"], "2026-11-03");
  // From the year's almanac, within 0.01 s of ERFA's own value.
  EXPECT_NEAR(eot[306]["minutes"].get<double>(), sun_at_utc({2026, 11, 3}, 12).equation_of_time_min,
              0.01 / 60);
  EXPECT_NEAR(eot[306]["minutes"].get<double>(), 16.4, 0.1);
  EXPECT_GT(json["nodus"]["height"].get<double>(), 0);
  EXPECT_EQ(json["nodus"]["foot"].size(), 2u);
  ASSERT_EQ(json["declination_lines"].size(), 7u);
  EXPECT_EQ(json["declination_lines"][3]["name"], "equinoxes");
  EXPECT_EQ(json["declination_lines"][3]["declination"], 0.0);
  EXPECT_EQ(json["declination_lines"][3]["dates"][0], "2026-03-20");
  EXPECT_GT(json["declination_lines"][3]["points"].size(), 10u);
  EXPECT_EQ(json["declination_lines"][3]["points"][0].size(), 2u);
  for (const auto& line : json["lines"]) {
    EXPECT_TRUE(line.contains("time") && line.contains("points") && line.contains("dates"));
    EXPECT_EQ(line["points"].size(), line["dates"].size()) << line["time"];
  }
  nlohmann::json without =
      nlohmann::json::parse(render_of(london({{"output", "dial.json"}, {"year", "2026"}})).bytes);
  EXPECT_EQ(without["equation_of_time"].size(), 365u);
  EXPECT_FALSE(without.contains("nodus"));
  EXPECT_FALSE(without.contains("declination_lines"));
  EXPECT_FALSE(without["lines"][0].contains("points"));
}

// A polyline cut into runs: each run is drawn, the gap between them is not (SVG: one path
// with a move per run; PNG: dark on the runs, light in the gap).
TEST(SunPlate, CutCurvesLeaveTheirGapsOpen) {
  plate_scene scene{};
  scene.width_mm = 40, scene.height_mm = 20;
  shape s;
  s.kind = SHAPE_POLYLINE;
  s.id = "date-test";
  s.points = {{5, 10}, {15, 10}, {25, 10}, {35, 10}};
  s.breaks = {2};
  s.stroke_mm = 1;
  scene.layers.push_back({"date-lines", {s}});
  EXPECT_NE(render_svg(scene).find("<path id=\"date-test\" d=\"M5.000 10.000 L15.000 10.000 "
                                   "M25.000 10.000 L35.000 10.000\""),
            std::string::npos)
      << render_svg(scene);
  const int dpi = 100;
  std::string bytes = render_png(scene, dpi);
  cairo_surface_t* image = decode_png(bytes);
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  auto brightness = [&](double x_mm) {
    int x = static_cast<int>(x_mm * dpi / 25.4), y = static_cast<int>(10.0 * dpi / 25.4);
    const unsigned char* pixel =
        cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + 4 * x;
    return (pixel[0] + pixel[1] + pixel[2]) / 3;
  };
  EXPECT_LT(brightness(10), 100);
  EXPECT_GT(brightness(20), 200) << "the gap is drawn over";
  EXPECT_LT(brightness(30), 100);
  cairo_surface_destroy(image);
}

}  // namespace
