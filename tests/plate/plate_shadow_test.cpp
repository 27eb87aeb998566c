// The shadow at an instant (--at) is the plate's own proof: cast from the sky at the
// instant the sun reaches a line's hour angle, it falls along that line, and the nodus's
// shadow on that day's date line; where the sun is down or behind the face there is none,
// and the plate says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plate/sky/sun.h"
#include "plate_support.h"

using namespace plate;

namespace {

using json = nlohmann::json;

point point_of(const json& p) { return {p[0].get<double>(), p[1].get<double>()}; }

// The distance from p to the infinite line through a and b.
double off_line(point p, point a, point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

// The distance from p to the nearest segment of a curve's runs.
double off_curve(point p, const json& curve) {
  std::vector<std::size_t> breaks;
  if (curve.contains("breaks")) breaks = curve["breaks"].get<std::vector<std::size_t>>();
  double best = 1e300;
  const json& points = curve["points"];
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (std::find(breaks.begin(), breaks.end(), i) != breaks.end()) continue;
    point a = point_of(points[i - 1]), b = point_of(points[i]);
    double dx = b.x - a.x, dy = b.y - a.y, n2 = dx * dx + dy * dy;
    double t = n2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / n2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

// The UTC hours of that day at which the sun's local hour angle is hour_angle_deg.
double hours_at_hour_angle(calendar_date day, double hour_angle_deg, double latitude_deg,
                           double longitude_deg) {
  auto past = [&](double hours) {
    double h = sun_in_sky(day, hours, latitude_deg, longitude_deg).hour_angle_deg;
    return std::remainder(h - hour_angle_deg, 360) > 0;
  };
  // Local noon comes near 12 h less the longitude's hours; the line lies within 12 h of it.
  double noon = 12 - longitude_deg / 15 + hour_angle_deg / 15;
  double lo = noon - 1, hi = noon + 1;
  for (int i = 0; i < 60; ++i) {
    double mid = (lo + hi) / 2;
    (past(mid) ? hi : lo) = mid;
  }
  return lo;
}

std::string utc_text(calendar_date day, double hours) {
  int shift = static_cast<int>(std::floor(hours / 24));
  day = calendar_date_add_days(day, shift);
  int seconds = static_cast<int>(std::lround((hours - 24 * shift) * 3600));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", day.year, day.month, day.day,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

const json* line_of(const json& face, const std::string& time) {
  for (const json& line : face["lines"])
    if (line["time"] == time) return &line;
  return nullptr;
}

// On a horizontal dial, a wall declining west, a polar and an equatorial plate (both its
// faces), at the instant on a solstice when the sun's hour angle is a line's: the style's
// shadow lies along that line and the nodus's on the solstice's date line, within 0.05 mm.
TEST(Shadow, FallsOnTheLineOfItsHourAngleAndTheDateLineOfItsDay) {
  struct {
    const char* name;
    std::vector<option_text> plate;
    const char* line;
    calendar_date day;
    const char* date_line;
    const char* face;  // of an equatorial plate
  } cases[] = {
      {"horizontal, London", {{"latitude", "51.5"}, {"longitude", "-0.12"}, {"zone", "0"}},
       "14:30", {2026, 6, 21}, "june-solstice", nullptr},
      {"horizontal, Sydney", {{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"zone", "+10"}},
       "10:00", {2026, 12, 21}, "december-solstice", nullptr},
      {"wall S30W", {{"latitude", "52"}, {"longitude", "5"}, {"zone", "+1"}, {"plane", "vertical"},
                     {"facing", "S30W"}, {"nodus-height", "40"}},
       "15:00", {2026, 12, 21}, "december-solstice", nullptr},
      {"polar", {{"latitude", "52"}, {"longitude", "5"}, {"zone", "+1"}, {"plane", "polar"}},
       "10:30", {2026, 6, 21}, "june-solstice", nullptr},
      {"equatorial, summer", {{"latitude", "47.37"}, {"longitude", "8.55"}, {"zone", "+1"},
                              {"plane", "equatorial"}},
       "16:00", {2026, 6, 21}, "june-solstice", "upper"},
      {"equatorial, winter", {{"latitude", "47.37"}, {"longitude", "8.55"}, {"zone", "+1"},
                              {"plane", "equatorial"}},
       "13:00", {2026, 12, 21}, "december-solstice", "lower"},
  };
  for (const auto& c : cases) {
    std::vector<option_text> texts = c.plate;
    texts.insert(texts.end(), {{"date-lines", "solstices"}, {"output", "x.json"}, {"year", "2026"}});
    json plain = json::parse(render_of(texts).bytes);
    json face = c.face && std::string(c.face) == "lower" ? plain["lower_face"] : plain;
    const json* line = line_of(face, c.line);
    ASSERT_NE(line, nullptr) << c.name;
    double latitude = plain["site"]["latitude"], longitude = plain["site"]["longitude"];
    double hours = hours_at_hour_angle(c.day, (*line)["hour_angle"], latitude, longitude);
    texts.push_back({"at", utc_text(c.day, hours)});
    json shadowed = json::parse(render_of(texts).bytes);
    const json& shadow = shadowed["shadow"];
    ASSERT_TRUE(shadow["lit"].get<bool>()) << c.name;
    EXPECT_NEAR(shadow["hour_angle"].get<double>(), (*line)["hour_angle"].get<double>(), 0.005)
        << c.name;
    if (c.face) {
      EXPECT_EQ(shadow["face"], c.face) << c.name;
    }
    point a = point_of((*line)["from"]), b = point_of((*line)["to"]);
    for (const char* end : {"from", "to"})
      EXPECT_LT(off_line(point_of(shadow["style"][end]), a, b), 0.05) << c.name << " " << end;
    ASSERT_FALSE(shadow["nodus"].is_null()) << c.name;
    const json* date_line = nullptr;
    for (const json& curve : face["declination_lines"])
      if (curve["name"] == c.date_line) date_line = &curve;
    ASSERT_NE(date_line, nullptr) << c.name;
    EXPECT_LT(off_curve(point_of(shadow["nodus"]), *date_line), 0.05) << c.name;
  }
}

// Where the sun is down, or behind the face, the plate is still written: its shadow layer
// empty, the JSON's style and nodus null, the notes saying why.
TEST(Shadow, NoneWhereTheSunIsDownOrBehindTheFace) {
  struct {
    std::vector<option_text> plate;
    const char* at;
    const char* why;
  } cases[] = {
      {{{"latitude", "51.5"}, {"longitude", "-0.12"}, {"tz", "Europe/London"}},
       "2026-06-21T23:30", "the sun is below the horizon"},
      {{{"latitude", "51.5"}, {"longitude", "-0.12"}, {"tz", "Europe/London"},
        {"plane", "vertical"}, {"facing", "N"}},
       "2026-12-21T12:00", "the sun is behind the face"},
  };
  for (const auto& c : cases) {
    std::vector<option_text> texts = c.plate;
    texts.insert(texts.end(), {{"at", c.at}, {"date-lines", "solstices"}, {"nodus-height", "20"}});
    plate_scene scene = make_plate(options_of(texts));
    std::string notes;
    for (const layer& l : scene.layers) {
      if (l.name == "shadow") {
        EXPECT_TRUE(l.shapes.empty()) << c.at;
      }
      if (l.name == "notes")
        for (const shape& s : l.shapes) notes += s.text + "\n";
    }
    EXPECT_NE(notes.find(c.why), std::string::npos) << notes;
    texts.push_back({"output", "x.json"});
    json shadow = json::parse(render_of(texts).bytes)["shadow"];
    EXPECT_FALSE(shadow["lit"].get<bool>());
    EXPECT_TRUE(shadow["style"].is_null());
    EXPECT_TRUE(shadow["nodus"].is_null());
  }
}

// The instant as given and in UTC: in the zone's summer time, on a fixed zone, with an
// offset or Z of its own; the year of the sun is the instant's unless --year says so; a
// time the clocks show twice is taken the first time, with a warning.
TEST(Shadow, TheInstantIsTheSitesLegalTimeUnlessItSaysOtherwise) {
  struct {
    std::vector<option_text> texts;
    const char* at;
    const char* utc;
    int year;
    bool warned;
  } cases[] = {
      {{{"tz", "Europe/London"}, {"at", "2027-06-21T15:00"}}, "2027-06-21T15:00:00+01:00",
       "2027-06-21T14:00:00Z", 2027, false},
      {{{"tz", "Europe/London"}, {"at", "2027-01-10T15:00:30"}}, "2027-01-10T15:00:30+00:00",
       "2027-01-10T15:00:30Z", 2027, false},
      {{{"zone", "+1"}, {"at", "2026-07-01T12:00"}}, "2026-07-01T12:00:00+01:00",
       "2026-07-01T11:00:00Z", 2026, false},
      {{{"tz", "Europe/London"}, {"at", "2026-07-01T12:00-05:30"}}, "2026-07-01T12:00:00-05:30",
       "2026-07-01T17:30:00Z", 2026, false},
      {{{"tz", "Europe/London"}, {"at", "2026-07-01T00:30Z"}, {"year", "2030"}},
       "2026-07-01T00:30:00Z", "2026-07-01T00:30:00Z", 2030, false},
      {{{"tz", "Europe/London"}, {"at", "2026-10-25T01:30"}}, "2026-10-25T01:30:00+01:00",
       "2026-10-25T00:30:00Z", 2026, true},
  };
  for (const auto& c : cases) {
    std::vector<option_text> texts = {{"latitude", "51.5"}, {"longitude", "-0.12"},
                                      {"output", "x.json"}};
    texts.insert(texts.end(), c.texts.begin(), c.texts.end());
    options_result read = read_plate_options(texts);
    ASSERT_EQ(read.error, "") << c.at;
    EXPECT_EQ(read.options.year, c.year) << c.at;
    EXPECT_EQ(read.options.warnings.size(), c.warned ? 1u : 0u) << c.at;
    json shadow = json::parse(render_plate(read.options, read.output).bytes)["shadow"];
    EXPECT_EQ(shadow["at"], c.at);
    EXPECT_EQ(shadow["utc"], c.utc);
  }
  // now: the instant of reading, in the zone's time; without an instant to read, refused.
  options_result now = read_plate_options(
      {{"latitude", "51.5"}, {"longitude", "-0.12"}, {"tz", "Europe/London"}, {"at", "now"}},
      1782054000);  // 2026-06-21 15:00 UTC
  ASSERT_EQ(now.error, "");
  EXPECT_EQ(now.options.at.local_seconds, 16 * 3600);
  EXPECT_EQ(now.options.year, 2026);
  EXPECT_EQ(read_plate_options({{"latitude", "51.5"}, {"longitude", "0"}, {"at", "now"}}).error,
            "--at: now is not known here");
}

}  // namespace
