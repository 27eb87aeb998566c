#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plate/dial/nodus.h"
#include "plate/sky/almanac.h"

namespace plate {
namespace {

bool same_day(calendar_date a, calendar_date b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The zodiac's date lines run north to south, and on the dates written beside a line the
// sun's declination is the line's, within a day's motion (at most 0.4 degree).
// The 2026 entries into the signs, as ephemerides give them (UTC): Aquarius Jan 20,
// Pisces Feb 18, Taurus Apr 20, Gemini May 21, Leo Jul 22, Virgo Aug 23, Scorpio Oct 23,
// Sagittarius Nov 22.
TEST(DateLines, ZodiacLinesCarryTheSignEntries) {
  struct {
    const char* name;
    double declination_deg;
    std::vector<calendar_date> dates;
  } const expected[] = {
      {"june-solstice", 23.44, {{2026, 6, 21}}},
      {"gemini-leo", 20.15, {{2026, 5, 21}, {2026, 7, 22}}},
      {"taurus-virgo", 11.47, {{2026, 4, 20}, {2026, 8, 23}}},
      {"equinoxes", 0, {{2026, 3, 20}, {2026, 9, 23}}},
      {"scorpio-pisces", -11.47, {{2026, 2, 18}, {2026, 10, 23}}},
      {"sagittarius-aquarius", -20.15, {{2026, 1, 20}, {2026, 11, 22}}},
      {"december-solstice", -23.44, {{2026, 12, 21}}},
  };
  std::vector<date_line> lines = date_lines(DATE_LINES_ZODIAC, 2026);
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); i++) {
    const auto& want = expected[i];
    const date_line& got = lines[i];
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.declination_deg, want.declination_deg) << want.name;
    ASSERT_EQ(got.dates.size(), want.dates.size()) << want.name;
    for (size_t k = 0; k < got.dates.size(); k++) {
      EXPECT_TRUE(same_day(got.dates[k], want.dates[k]))
          << want.name << ": " << day_month_text(got.dates[k]);
      EXPECT_NEAR(sun_at_utc(got.dates[k], 12).declination_deg, got.declination_deg, 0.4)
          << want.name;
    }
  }
}

TEST(DateLines, SetsHoldTheirLines) {
  EXPECT_TRUE(date_lines(DATE_LINES_NONE, 2026).empty());
  std::vector<date_line> solstices = date_lines(DATE_LINES_SOLSTICES, 2030);
  ASSERT_EQ(solstices.size(), 3u);
  EXPECT_EQ(solstices[0].name, "june-solstice");
  EXPECT_EQ(solstices[1].name, "equinoxes");
  EXPECT_EQ(solstices[2].name, "december-solstice");
  EXPECT_EQ(solstices[1].dates[0].year, 2030);
  EXPECT_EQ(day_month_text(solstices[2].dates[0]), "21 Dec");
}

// The table's cells: signed, rounded to the second, with a true minus sign.
TEST(EotTable, CellsAreSignedMinutesAndSeconds) {
  struct {
    double minutes;
    const char* text;
  } const cases[] = {
      {16.42, "+16m25s"},    {-14.1667, "\u221214m10s"}, {-0.5, "\u22120m30s"},
      {59.6 / 60, "+1m00s"}, {0.004, "0m00s"},           {-0.006, "0m00s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(signed_minutes_seconds_text(c.minutes), c.text) << c.minutes;
}

// 36 rows on the 1st, 11th and 21st; the local noon of a site far west is some hours
// later in UTC than Greenwich's, and the equation moves by up to half a minute a day.
TEST(EotTable, RowsOnThe1st11thAnd21st) {
  std::vector<eot_row> rows = eot_table_rows(2026, -0.12);
  ASSERT_EQ(rows.size(), 36u);
  for (size_t i = 0; i < rows.size(); i++) {
    EXPECT_EQ(rows[i].date.month, static_cast<int>(i / 3) + 1);
    EXPECT_EQ(rows[i].date.day, 1 + 10 * static_cast<int>(i % 3));
  }
  EXPECT_NEAR(rows[3 * 1 + 1].minutes, -14.2, 0.05);  // February 11
  EXPECT_NEAR(rows[3 * 10].minutes, 16.4, 0.05);      // November 1
  std::vector<eot_row> west = eot_table_rows(2026, -150);
  EXPECT_NEAR(west[0].minutes - sun_at_utc({2026, 1, 1}, 22).equation_of_time_min, 0, 1e-9);
  EXPECT_EQ(daily_equation_of_time(2024).size(), 366u);
  EXPECT_EQ(daily_equation_of_time(2026).size(), 365u);
}

// The noon figure of eight of a site on its legal meridian: on a large plate one run of
// every day of the year, in order; cut by a plate that stops short of the summer shadows,
// the rest is still a single run from autumn to spring, joined across the new year.
TEST(MeanTimeLine, FigureOfEightRunsOverTheYear) {
  dial_site site{45, 15, 15};
  const double height_mm = 50;
  dial_outline large{OUTLINE_CIRCLE, 0, 0, 0, 0, {0, 0}, 1000};
  auto runs = mean_time_line(site, 12, 0, 2026, height_mm, large);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 365u);
  EXPECT_TRUE(same_day(runs[0].front().date, {2026, 1, 1}));
  EXPECT_TRUE(same_day(runs[0].back().date, {2026, 12, 31}));

  // The equinox shadow at noon lies h tan 45 = 50 mm out; summer's is shorter.
  dial_outline no_summer{OUTLINE_RECTANGLE, 40, 1000, -1000, 1000, {}, 0};
  runs = mean_time_line(site, 12, 0, 2026, height_mm, no_summer);
  ASSERT_EQ(runs.size(), 1u);
  const auto& run = runs[0];
  // 40 mm out is a noon sun 45 - atan(40 / 50) = 6.34 degrees north: from about
  // September 7 to April 5 it stands lower.
  EXPECT_EQ(day_month_text(run.front().date), "7 Sep");
  EXPECT_EQ(day_month_text(run.back().date), "5 Apr");
  for (size_t i = 1; i < run.size(); i++) {
    calendar_date next = calendar_date_add_days(run[i - 1].date, 1);
    EXPECT_EQ(day_month_text(next), day_month_text(run[i].date));
    EXPECT_GE(run[i].point.pole_mm, 40);
  }
}

// The default nodus: its winter-solstice noon shadow lands exactly at the plate's reach;
// above 66.56 degrees there is no winter-solstice noon sun and so no such height.
TEST(NodusHeight, LargestPutsWinterNoonAtTheReach) {
  for (double latitude : {51.5, -33.87, 10.0, 60.0}) {
    double height = largest_nodus_height_mm(latitude, 120);
    ASSERT_GT(height, 0) << latitude;
    dial_point winter_noon{};
    double winter = latitude > 0 ? -23.44 : 23.44;
    ASSERT_TRUE(nodus_shadow_point(latitude, 0, winter, height, &winter_noon));
    EXPECT_NEAR(nodus_foot_distance_mm(latitude, height) + winter_noon.pole_mm, 120, 1e-9)
        << latitude;
  }
  EXPECT_EQ(largest_nodus_height_mm(70, 120), 0);
  EXPECT_EQ(largest_nodus_height_mm(-66.6, 120), 0);
}

}  // namespace
}  // namespace plate
