// The analemmatic dial: its ground against the formulas, computed here from ERFA's sun
// directly; its plan at 1:N; its marks in the CSV as in the JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>

#include "plate/dial/geometry.h"
#include "plate/face/analemmatic.h"
#include "plate_support.h"

using namespace plate;

namespace {

double rad(double deg) { return deg * std::numbers::pi / 180; }

struct site_case {
  const char* name;
  std::vector<option_text> texts;
  double latitude_deg, longitude_deg, meridian_deg;
  // The local dates of the year's solstices and equinoxes (USNO, Earth's Seasons 2027:
  // 20 Mar 20:25, 21 Jun 14:11, 23 Sep 06:02, 22 Dec 02:42 UTC).
  std::map<std::string, std::string> seasons;
};

const site_case sites[] = {
    {"Toulouse, northern",
     {{"latitude", "43.6045"}, {"longitude", "1.4442"}, {"tz", "Europe/Paris"}},
     43.6045, 1.4442, 15,
     {{"march-equinox", "2027-03-20"}, {"june-solstice", "2027-06-21"},
      {"september-equinox", "2027-09-23"}, {"december-solstice", "2027-12-22"}}},
    // In summer time until April: the March equinox falls on the 21st there.
    {"Sydney, southern",
     {{"latitude", "33.8688S"}, {"longitude", "151.2093E"}, {"tz", "Australia/Sydney"}},
     -33.8688, 151.2093, 150,
     {{"march-equinox", "2027-03-21"}, {"june-solstice", "2027-06-22"},
      {"september-equinox", "2027-09-23"}, {"december-solstice", "2027-12-22"}}},
    // Ten hours behind UTC: the December solstice falls on the 21st there.
    {"Honolulu, tropical",
     {{"latitude", "21.3069"}, {"longitude", "157.8583W"}, {"zone", "-10"}},
     21.3069, -157.8583, -150,
     {{"march-equinox", "2027-03-20"}, {"june-solstice", "2027-06-21"},
      {"september-equinox", "2027-09-22"}, {"december-solstice", "2027-12-21"}}},
};

std::vector<option_text> ground_texts(const site_case& c) {
  std::vector<option_text> texts = c.texts;
  texts.insert(texts.end(), {{"dial", "analemmatic"}, {"size", "6000"}, {"year", "2027"},
                             {"lines", "quarter"}});
  return texts;
}

// The sun's declination at the site's apparent noon of a day, from ERFA without the
// almanac: mean noon less the equation of time, twice.
double declination_at_apparent_noon(calendar_date date, double longitude_deg) {
  double noon = 12 - longitude_deg / 15;
  for (int i = 0; i < 3; ++i) noon = 12 - longitude_deg / 15 - sun_at_utc(date, noon).equation_of_time_min / 60;
  return sun_at_utc(date, noon).declination_deg;
}

}  // namespace

// Every hour point at east = M sin H, north = M sin(phi) cos H, H the clock time's hour
// angle with the longitude and legal meridian; every date at north = M tan(delta) cos(phi),
// delta at that day's apparent noon; the minor axis M |sin phi|; a point for a time only
// when the sun is up then on some day.
TEST(Analemmatic, GroundFollowsTheFormulasNorthSouthAndInTheTropics) {
  const year_almanac almanac = make_year_almanac(2027);
  const double m = 3000;
  for (const site_case& c : sites) {
    plate_options o = options_of(ground_texts(c));
    analemmatic_data g = analemmatic_ground(o, almanac);
    double phi = rad(c.latitude_deg);
    EXPECT_NEAR(g.minor_axis_mm, 2 * m * std::fabs(std::sin(phi)), 1e-6) << c.name;
    ASSERT_FALSE(g.hours.empty()) << c.name;
    for (const analemmatic_hour& h : g.hours) {
      double clock = std::stoi(h.time.substr(0, 2)) + std::stoi(h.time.substr(3)) / 60.0;
      double hour_angle = 15 * (clock - 12) + c.longitude_deg - c.meridian_deg;
      EXPECT_NEAR(h.east_mm, m * std::sin(rad(hour_angle)), 1e-6) << c.name << " " << h.time;
      EXPECT_NEAR(h.north_mm, m * std::sin(phi) * std::cos(rad(hour_angle)), 1e-6) << c.name << " " << h.time;
      // Up on the longest day: the sun's altitude there at that hour angle.
      double longest = 23.44 * (c.latitude_deg > 0 ? 1 : -1);
      double up = std::sin(phi) * std::sin(rad(longest)) +
                  std::cos(phi) * std::cos(rad(longest)) * std::cos(rad(hour_angle));
      EXPECT_GT(up, 0) << c.name << " " << h.time;
    }
    // Quarter hours from the first to the last, none skipped.
    for (std::size_t i = 1; i < g.hours.size(); ++i)
      EXPECT_NEAR(std::remainder(g.hours[i].hour_angle_deg - g.hours[i - 1].hour_angle_deg, 360), 3.75, 1e-9)
          << c.name << " " << g.hours[i].time;
    int months = 0;
    for (const analemmatic_date& d : g.dates) {
      double delta = declination_at_apparent_noon(d.date, c.longitude_deg);
      EXPECT_NEAR(d.declination_deg, delta, 0.002) << c.name;
      EXPECT_NEAR(d.north_mm, m * std::tan(rad(delta)) * std::cos(phi), 0.1) << c.name;
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.date.year, d.date.month, d.date.day);
      if (d.name.empty()) {
        EXPECT_EQ(d.date.day, 1) << c.name;
        ++months;
      } else {
        EXPECT_EQ(c.seasons.at(d.name), text) << c.name << " " << d.name;
      }
    }
    EXPECT_EQ(months, 12) << c.name;
    EXPECT_EQ(g.dates.size(), 16u) << c.name;
    // The noon point toward the pole above the horizon, south of the centre in the south;
    // the June sun north of the equator stands the person north of the centre everywhere.
    const analemmatic_hour* noon = &g.hours[0];
    for (const analemmatic_hour& h : g.hours)
      if (std::fabs(h.hour_angle_deg) < std::fabs(noon->hour_angle_deg)) noon = &h;
    EXPECT_EQ(noon->north_mm > 0, c.latitude_deg > 0) << c.name;
    for (const analemmatic_date& d : g.dates) {
      if (d.name == "june-solstice") { EXPECT_GT(d.north_mm, 0) << c.name; }
      if (d.name == "december-solstice") { EXPECT_LT(d.north_mm, 0) << c.name; }
    }
  }
}

// The plan draws each hour point at the centre plus its ground position over N, north up;
// N is the first usual scale at which the plan fits the paper, or --scale.
TEST(Analemmatic, PlanIsTheGroundAtOneToN) {
  struct {
    std::vector<option_text> texts;
    int scale;
  } cases[] = {
      {{{"size", "6000"}}, 50},                   // 1:25 is too tall for A4 either way
      {{{"size", "6000"}, {"paper", "a3"}}, 20},  // on A3 turned
      {{{"size", "500"}}, 5},
      {{{"size", "6000"}, {"scale", "7"}}, 7},    // any whole number asked for
  };
  for (const auto& c : cases) {
    std::vector<option_text> texts = ground_texts(sites[0]);
    texts.insert(texts.end(), c.texts.begin(), c.texts.end());
    plate_scene scene = make_plate(options_of(texts));
    const analemmatic_data& g = scene.ground;
    EXPECT_EQ(g.scale, c.scale) << c.texts[0].second;
    int checked = 0;
    for (const layer& l : scene.layers)
      for (const shape& s : l.shapes)
        for (const analemmatic_hour& h : g.hours)
          if (s.id == "hour-" + h.time.substr(0, 2) + h.time.substr(3)) {
            EXPECT_NEAR(s.points[0].x, g.centre.x + h.east_mm / g.scale, 1e-9) << h.time;
            EXPECT_NEAR(s.points[0].y, g.centre.y - h.north_mm / g.scale, 1e-9) << h.time;
            ++checked;
          }
    EXPECT_EQ(checked, static_cast<int>(g.hours.size()));
  }
}

// The CSV holds the JSON's hour points, dates and the ellipse's ends, in that order, each
// to a tenth of a millimetre, under its header.
TEST(Analemmatic, CsvHoldsTheMarksOfTheJson) {
  for (const site_case& c : sites) {
    std::vector<option_text> texts = ground_texts(c);
    texts.push_back({"output", "yard.json"});
    nlohmann::json j = nlohmann::json::parse(render_of(texts).bytes)["analemmatic"];
    texts.back() = {"output", "yard.csv"};
    std::vector<std::string> lines = lines_of(render_of(texts).bytes);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "mark,east_mm,north_mm");
    std::vector<std::tuple<std::string, double, double>> expected;
    for (const auto& h : j["hours"]) expected.push_back({h["time"], h["east"], h["north"]});
    for (const auto& d : j["dates"]) expected.push_back({d["date"], 0.0, d["north"]});
    for (const auto& e : j["ends"]) expected.push_back({e["mark"], e["east"], e["north"]});
    ASSERT_EQ(lines.size(), expected.size() + 1) << c.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      std::istringstream line(lines[i + 1]);
      std::string mark, east, north;
      std::getline(line, mark, ',');
      std::getline(line, east, ',');
      std::getline(line, north);
      EXPECT_EQ(mark, std::get<0>(expected[i])) << lines[i + 1];
      for (auto [text, value] : {std::pair{east, std::get<1>(expected[i])}, {north, std::get<2>(expected[i])}}) {
        EXPECT_EQ(text.find('.'), text.size() - 2) << lines[i + 1] << ": one decimal";
        EXPECT_NEAR(std::stod(text), value, 0.05 + 1e-9) << lines[i + 1];
        EXPECT_NE(text, "-0.0") << lines[i + 1];
      }
    }
    EXPECT_EQ(j["major_axis"], 6000);
    EXPECT_EQ(j["minor_axis"], std::lround(6000 * std::fabs(std::sin(rad(c.latitude_deg)))));
    EXPECT_EQ(lines.back().substr(0, 10), "south end,");
  }
}
