// The plate of a zone by name: the same lines as the equivalent offset, both rings and the
// year's changeover dates when the zone keeps summer time, the clock's table and the
// figures of eight switching on those dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plate/face/plate.h"
#include "plate/program/options.h"
#include "plate/render/render.h"
#include "plate_support.h"

using namespace plate;

namespace {

std::vector<std::string> texts_in(const plate_scene& scene, const char* layer_name) {
  std::vector<std::string> out;
  for (const layer& l : scene.layers)
    if (l.name == layer_name)
      for (const shape& s : l.shapes)
        if (s.kind == SHAPE_TEXT) out.push_back(s.text);
  return out;
}

bool has_text(const plate_scene& scene, const char* layer_name, const std::string& text) {
  for (const std::string& t : texts_in(scene, layer_name))
    if (t == text) return true;
  return false;
}

// Each zone against the offset it keeps in 2026: the same lines at the same hour angles;
// both rings when it keeps summer time (half an hour at Lord Howe Island, whose summer
// numbers stand on the half-hour lines), one ring and no dates when it does not.
TEST(ZonePlate, LinesAsWithTheEquivalentZoneAndRingsAsTheZoneKeepsThem) {
  struct {
    const char* tz;
    const char* latitude;
    const char* longitude;
    const char* zone;
    const char* summer_note;  // nullptr: the zone keeps no summer time in 2026
    const char* numbered_time;
    const char* label;
    const char* summer_label;
  } cases[] = {
      {"Europe/London", "51.5", "-0.12", "0", "summer time 29 Mar to 25 Oct (+1 h)", "13:00",
       "13", "14"},
      {"Australia/Sydney", "-33.87", "151.21", "+10",
       "summer time until 5 Apr and from 4 Oct (+1 h)", "13:00", "13", "14"},
      {"America/Phoenix", "33.45", "-112.07", "-7", nullptr, "13:00", "13", ""},
      {"Asia/Kathmandu", "27.7", "85.32", "+5:45", nullptr, "13:00", "13", ""},
      {"Australia/Lord_Howe", "-31.55", "159.08", "+10:30",
       "summer time until 5 Apr and from 4 Oct (+30 min)", "12:30", "", "13"},
      {"America/Santiago", "-33.46", "-70.65", "-4",
       "summer time until 5 Apr and from 6 Sep (+1 h)", "13:00", "13", "14"},
  };
  for (const auto& c : cases) {
    std::vector<option_text> site = {
        {"latitude", c.latitude}, {"longitude", c.longitude}, {"year", "2026"}};
    std::vector<option_text> by_name = site, by_offset = site;
    by_name.push_back({"tz", c.tz});
    by_offset.push_back({"zone", c.zone});
    plate_options named = options_of(by_name);
    plate_scene scene = make_plate(named);
    plate_scene offset_scene = make_plate(options_of(by_offset));
    EXPECT_EQ(named.meridian_deg, options_of(by_offset).meridian_deg) << c.tz;
    auto lines = by_time(scene), offset_lines = by_time(offset_scene);
    ASSERT_EQ(lines.size(), offset_lines.size()) << c.tz;
    for (const auto& [time, line] : lines) {
      ASSERT_EQ(offset_lines.count(time), 1u) << c.tz << " " << time;
      EXPECT_EQ(line.hour_angle_deg, offset_lines[time].hour_angle_deg) << c.tz << " " << time;
    }
    EXPECT_EQ(named.dst, c.summer_note ? DST_BOTH : DST_NONE) << c.tz;
    EXPECT_EQ(lines[c.numbered_time].label, c.label) << c.tz;
    EXPECT_EQ(lines[c.numbered_time].summer_label, c.summer_label) << c.tz;
    bool any_summer_label = false;
    for (const auto& [time, line] : lines) any_summer_label = any_summer_label || !line.summer_label.empty();
    EXPECT_EQ(any_summer_label, c.summer_note != nullptr) << c.tz;
    std::string zone_line = texts_in(scene, "notes").at(1);
    EXPECT_EQ(zone_line.rfind(std::string(c.tz) + ": UTC", 0), 0u) << zone_line;
    if (c.summer_note) {
      EXPECT_TRUE(has_text(scene, "notes", c.summer_note)) << c.tz;
    }
    for (const std::string& note : texts_in(scene, "notes"))
      EXPECT_EQ(!c.summer_note && note.find("summer") != std::string::npos, false) << note;
  }
}

// --dst still rules: none gives one ring, a bare --dst the summer numbers alone, on the
// half-hour lines at Lord Howe Island.
TEST(ZonePlate, DstOverridesTheZonesRings) {
  std::vector<option_text> site = {{"latitude", "31.55S"}, {"longitude", "159.08E"},
                                   {"tz", "Australia/Lord_Howe"}, {"year", "2026"},
                                   {"lines", "hours"}};
  auto with = [&](const char* dst) {
    std::vector<option_text> texts = site;
    texts.push_back({"dst", dst});
    return by_time(make_plate(options_of(texts)));
  };
  auto none = with("none"), summer = with(""), both = with("both");
  EXPECT_EQ(none.count("12:30"), 0u);
  EXPECT_EQ(none["12:00"].label, "12");
  EXPECT_EQ(none["12:00"].summer_label, "");
  EXPECT_EQ(summer["12:00"].label, "");
  EXPECT_EQ(summer["12:30"].label, "13");
  EXPECT_EQ(both["12:00"].label, "12");
  EXPECT_EQ(both["12:30"].summer_label, "13");
  EXPECT_EQ(both["12:30"].label, "");
}

double cell_minutes(const std::string& text) {
  if (text == "0m00s") return 0;
  bool minus = text.rfind("\u2212", 0) == 0;
  std::string digits = text.substr(minus ? 3 : 1);
  std::size_t m = digits.find('m');
  double value = std::stoi(digits.substr(0, m)) + std::stoi(digits.substr(m + 1, 2)) / 60.0;
  return minus ? -value : value;
}

// The table's 36 cells (1st, 11th and 21st of each month) in their order on the sheet.
std::vector<double> table_cells(const plate_scene& scene) {
  std::vector<double> cells;
  for (const std::string& text : texts_in(scene, "equation-of-time"))
    if (text.back() == 's' && text.find('m') != std::string::npos && text.find(' ') == std::string::npos)
      cells.push_back(cell_minutes(text));
  return cells;
}

// The clock's table holds the correction for the ring of the day: on summer days the
// inner, summer-time numbers already hold the hour, so the cells are those of the zone
// without summer time, and the caption says which ring to read when.
TEST(ZonePlate, ClockTableIsTheSameWithSummerTime) {
  std::vector<option_text> site = {{"latitude", "51.5"}, {"longitude", "-0.12"}, {"year", "2026"}};
  std::vector<option_text> zone = site, offset = site;
  zone.push_back({"tz", "Europe/London"});
  offset.push_back({"zone", "0"});
  plate_scene summer_plate = make_plate(options_of(zone));
  std::vector<double> summer = table_cells(summer_plate);
  std::vector<double> winter = table_cells(make_plate(options_of(offset)));
  ASSERT_EQ(summer.size(), 36u);
  EXPECT_EQ(summer, winter);
  std::string caption;
  for (const std::string& text : texts_in(summer_plate, "equation-of-time")) caption += text + " ";
  EXPECT_NE(caption.find("the outer numbers, in summer time on the inner"), std::string::npos)
      << caption;
}

// The figure of eight of 13:00 with London's summer time: on the winter days the shadow
// of 13:00 standard time, on the summer days that of 12:00, split on the changeover days.
TEST(ZonePlate, FiguresOfEightSwitchOnTheChangeoverDates) {
  std::vector<option_text> site = {{"latitude", "51.5"}, {"longitude", "-0.12"},
                                   {"year", "2026"}, {"mean-time", ""}, {"dst", "both"}};
  std::vector<option_text> zone = site, offset = site;
  zone.push_back({"tz", "Europe/London"});
  offset.push_back({"zone", "0"});  // both rings, the figures on standard time all year
  auto split = by_time(make_plate(options_of(zone)));
  auto standard = by_time(make_plate(options_of(offset)));
  const hour_line& one = split["13:00"];
  ASSERT_FALSE(one.points.empty());
  auto point_on = [](const hour_line& line, const std::string& date) {
    for (std::size_t i = 0; i < line.dates.size(); ++i)
      if (date == std::to_string(line.dates[i].month) + "-" + std::to_string(line.dates[i].day))
        return line.points[i];
    return point{NAN, NAN};
  };
  struct {
    const char* date;
    const char* standard_time;
  } days[] = {{"3-28", "13:00"}, {"3-29", "12:00"}, {"7-1", "12:00"},
              {"10-24", "12:00"}, {"10-25", "13:00"}, {"12-1", "13:00"}};
  for (const auto& d : days) {
    point p = point_on(one, d.date), q = point_on(standard[d.standard_time], d.date);
    EXPECT_NEAR(p.x, q.x, 1e-9) << d.date;
    EXPECT_NEAR(p.y, q.y, 1e-9) << d.date;
  }
  // A run starts on each changeover day (the first run at index 0).
  std::vector<std::string> run_starts;
  std::vector<std::size_t> starts = one.breaks;
  starts.insert(starts.begin(), 0);
  for (std::size_t b : starts)
    run_starts.push_back(std::to_string(one.dates[b].month) + "-" + std::to_string(one.dates[b].day));
  for (const char* change : {"3-29", "10-25"})
    EXPECT_NE(std::find(run_starts.begin(), run_starts.end(), change), run_starts.end()) << change;
}

// The JSON names the place as matched and the zone with its summer time.
TEST(ZonePlate, JsonHoldsThePlaceAndTheZonesSummerTime) {
  plate_options o = options_of({{"place", "Sydney"}, {"year", "2026"}});
  nlohmann::json json = nlohmann::json::parse(render_json(make_plate(o), o));
  EXPECT_EQ(json["site"]["place"], nlohmann::json({{"name", "Sydney"}, {"country", "Australia"}}));
  EXPECT_NEAR(json["site"]["latitude"].get<double>(), -33.87, 0.01);
  EXPECT_EQ(json["zone"]["tz"], "Australia/Sydney");
  EXPECT_EQ(json["zone"]["utc_offset_hours"], 10.0);
  EXPECT_EQ(json["zone"]["dst"], "both");
  EXPECT_EQ(json["zone"]["summer_time"],
            nlohmann::json::parse(R"([{"from": "2026-01-01", "to": "2026-04-05", "offset_hours": 1.0},
                                      {"from": "2026-10-04", "to": "2026-12-31", "offset_hours": 1.0}])"));
  ASSERT_EQ(o.warnings.size(), 1u);  // Sydney, Nova Scotia
  EXPECT_NE(o.warnings[0].find("Sydney (Canada)"), std::string::npos) << o.warnings[0];
  plate_options plain = options_of({{"latitude", "51.5"}, {"longitude", "0"}, {"zone", "0"}});
  nlohmann::json none = nlohmann::json::parse(render_json(make_plate(plain), plain));
  EXPECT_TRUE(none["site"]["place"].is_null());
  EXPECT_TRUE(none["zone"]["tz"].is_null());
  EXPECT_EQ(none["zone"]["summer_time"], nlohmann::json::array());
}

// The place gives the site unless --latitude or --longitude is given, and its zone
// unless --tz, --zone or --meridian is.
TEST(ZonePlate, GivenOptionsOverrideThePlace) {
  plate_options o = options_of({{"place", "Paris, France"}, {"latitude", "45"}, {"zone", "+2"}});
  EXPECT_EQ(o.latitude_deg, 45);
  EXPECT_NEAR(o.longitude_deg, 2.35, 0.01);
  EXPECT_EQ(o.tz_name, "");
  EXPECT_EQ(o.utc_offset_hours, 2);
  EXPECT_EQ(o.place_name, "Paris");
  plate_options tz = options_of({{"place", "Paris, France"}, {"tz", "Asia/Kathmandu"}});
  EXPECT_EQ(tz.tz_name, "Asia/Kathmandu");
  EXPECT_EQ(tz.utc_offset_hours, 5.75);
}

}  // namespace
