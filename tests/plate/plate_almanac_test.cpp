#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>
#include <vector>

#include "plate/dial/shadows.h"
#include "plate/sky/almanac.h"

namespace plate {
namespace {

bool same_day(calendar_date a, calendar_date b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The instants of a year that the sweep below compares, in hours from 1 January 0h UTC:
// the ends of the almanac's reach (a clock of zone +14 at the year's first minute is 14 h
// before it in UTC, one of zone -12 at its last 12 h after it), two nodes, and 48 more
// spread over the year at a phase that moves from year to year, so that over the years
// they fall everywhere between two nodes.
std::vector<double> sweep_hours(int year) {
  double year_hours = 24.0 * days_in_year(year);
  std::vector<double> hours = {-14, -13.5, year_hours + 13.5, year_hours + 14, 0, 48 * 91};
  double phase = std::fmod(year * 0.6180339887, 1.0);
  for (int k = 0; k < 48; k++) hours.push_back((k + phase) / 48 * year_hours);
  return hours;
}

// The almanac's sun against ERFA's own over every year the plate draws: the equation of
// time within 0.01 s, the declination and the ecliptic longitude within 0.001 arcminute.
TEST(YearAlmanac, FollowsErfaFrom1900To2100) {
  auto start = std::chrono::steady_clock::now();
  int compared = 0;
  double worst_eot_s = 0, worst_declination_arcmin = 0, worst_longitude_arcmin = 0;
  for (int year = 1900; year <= 2100; year++) {
    year_almanac almanac = make_year_almanac(year);
    for (double hours : sweep_hours(year)) {
      int day = static_cast<int>(std::floor(hours / 24));
      calendar_date date = calendar_date_add_days({year, 1, 1}, day);
      sun_state got = almanac_sun_at(almanac, date, hours - 24 * day);
      sun_state want = sun_at_utc(date, hours - 24 * day);
      double eot_s = std::abs(got.equation_of_time_min - want.equation_of_time_min) * 60;
      double declination = std::abs(got.declination_deg - want.declination_deg) * 60;
      double longitude =
          std::abs(std::remainder(got.ecliptic_longitude_deg - want.ecliptic_longitude_deg, 360)) * 60;
      EXPECT_LT(eot_s, 0.01) << year << " +" << hours << " h";
      EXPECT_LT(declination, 0.001) << year << " +" << hours << " h";
      EXPECT_LT(longitude, 0.001) << year << " +" << hours << " h";
      EXPECT_TRUE(got.ecliptic_longitude_deg >= 0 && got.ecliptic_longitude_deg < 360);
      worst_eot_s = std::max(worst_eot_s, eot_s);
      worst_declination_arcmin = std::max(worst_declination_arcmin, declination);
      worst_longitude_arcmin = std::max(worst_longitude_arcmin, longitude);
      ++compared;
    }
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%d instants of 1900-2100 in %.1f s (201 almanacs made): worst equation of time "
              "%.5f s, declination %.6f', ecliptic longitude %.6f'\n",
              compared, took.count(), worst_eot_s, worst_declination_arcmin,
              worst_longitude_arcmin);
}

// The days the sun reaches each thirtieth degree of longitude, the date lines' dates,
// are those of the direct search over ERFA's sun, in years across the range.
TEST(YearAlmanac, LongitudeDatesAreTheDirectSearchs) {
  for (int year : {1900, 1901, 1950, 2000, 2024, 2026, 2100}) {
    year_almanac almanac = make_year_almanac(year);
    for (int longitude = 0; longitude < 360; longitude += 30) {
      calendar_date got = almanac_longitude_date(almanac, longitude);
      calendar_date want = sun_longitude_date(year, longitude);
      EXPECT_TRUE(same_day(got, want))
          << year << " at " << longitude << ": " << day_month_text(got) << " against "
          << day_month_text(want);
    }
  }
}

// Outside its span (and with no nodes at all) the almanac is ERFA's sun itself.
TEST(YearAlmanac, OutsideItsSpanIsTheDirectSun) {
  year_almanac almanac = make_year_almanac(2026);
  year_almanac none{2026, 0, 2, {}};
  struct {
    const year_almanac& almanac;
    calendar_date date;
    double hours;
  } const cases[] = {
      {almanac, {2025, 12, 20}, 6}, {almanac, {2027, 1, 9}, 18}, {none, {2026, 6, 1}, 12}};
  for (const auto& c : cases) {
    sun_state got = almanac_sun_at(c.almanac, c.date, c.hours);
    sun_state want = sun_at_utc(c.date, c.hours);
    EXPECT_EQ(got.equation_of_time_min, want.equation_of_time_min) << day_month_text(c.date);
    EXPECT_EQ(got.declination_deg, want.declination_deg) << day_month_text(c.date);
  }
  EXPECT_TRUE(same_day(almanac_longitude_date(none, 90), sun_longitude_date(2026, 90)));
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
  std::vector<date_line> lines = date_lines(DATE_LINES_ZODIAC, make_year_almanac(2026));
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
  EXPECT_TRUE(date_lines(DATE_LINES_NONE, make_year_almanac(2026)).empty());
  std::vector<date_line> solstices = date_lines(DATE_LINES_SOLSTICES, make_year_almanac(2030));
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
  year_almanac almanac = make_year_almanac(2026);
  std::vector<eot_row> rows = eot_table_rows(almanac, -0.12);
  ASSERT_EQ(rows.size(), 36u);
  for (size_t i = 0; i < rows.size(); i++) {
    EXPECT_EQ(rows[i].date.month, static_cast<int>(i / 3) + 1);
    EXPECT_EQ(rows[i].date.day, 1 + 10 * static_cast<int>(i % 3));
  }
  EXPECT_NEAR(rows[3 * 1 + 1].minutes, -14.2, 0.05);  // February 11
  EXPECT_NEAR(rows[3 * 10].minutes, 16.4, 0.05);      // November 1
  std::vector<eot_row> west = eot_table_rows(almanac, -150);
  EXPECT_NEAR(west[0].minutes - sun_at_utc({2026, 1, 1}, 22).equation_of_time_min, 0, 0.01 / 60);
  EXPECT_EQ(daily_equation_of_time(make_year_almanac(2024)).size(), 366u);
  EXPECT_EQ(daily_equation_of_time(almanac).size(), 365u);
}

// The noon figure of eight of a site on its legal meridian: on a large plate one run of
// every day of the year, in order; cut by a plate that stops short of the summer shadows,
// the rest is still a single run from autumn to spring, joined across the new year.
TEST(MeanTimeLine, FigureOfEightRunsOverTheYear) {
  dial_site site{45, 15, 15};
  // A horizontal dial's nodus 50 mm high: its foot 50 mm up the noon line from the root.
  shadow_caster caster{45, make_face_frame(0, 0, 45), {{0, 50}, 50}};
  dial_outline large{OUTLINE_CIRCLE, 0, 0, 0, 0, {0, 0}, 1000};
  year_almanac almanac = make_year_almanac(2026);
  auto runs = mean_time_line(almanac, site, 12, {}, caster, large);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 365u);
  EXPECT_TRUE(same_day(runs[0].front().date, {2026, 1, 1}));
  EXPECT_TRUE(same_day(runs[0].back().date, {2026, 12, 31}));

  // The equinox shadow at noon lies h tan 45 = 50 mm beyond the nodus foot; summer's is
  // shorter. The plate stops 40 mm beyond it.
  dial_outline no_summer{OUTLINE_RECTANGLE, -1000, 1000, 90, 1090, {}, 0};
  runs = mean_time_line(almanac, site, 12, {}, caster, no_summer);
  ASSERT_EQ(runs.size(), 1u);
  const auto& run = runs[0];
  // 40 mm out is a noon sun 45 - atan(40 / 50) = 6.34 degrees north: from about
  // September 7 to April 5 it stands lower.
  EXPECT_EQ(day_month_text(run.front().date), "7 Sep");
  EXPECT_EQ(day_month_text(run.back().date), "5 Apr");
  for (size_t i = 1; i < run.size(); i++) {
    calendar_date next = calendar_date_add_days(run[i - 1].date, 1);
    EXPECT_EQ(day_month_text(next), day_month_text(run[i].date));
    EXPECT_GE(run[i].point.up_mm - 50, 40);
  }
  // With summer time from 29 March to 24 October the figure breaks on those days: the
  // clock's noon is the standard 11:00 between them. The winter's run goes on across the
  // new year.
  std::vector<double> summer(365, 0);
  for (int day = 87; day < 297; ++day) summer[day] = 1;
  runs = mean_time_line(almanac, site, 12, summer, caster, large);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(day_month_text(runs[0].front().date), "29 Mar");
  EXPECT_EQ(day_month_text(runs[0].back().date), "24 Oct");
  EXPECT_EQ(day_month_text(runs[1].front().date), "25 Oct");
  EXPECT_EQ(day_month_text(runs[1].back().date), "28 Mar");
  EXPECT_LT(runs[0].front().point.right_mm, -5) << "an hour before noon, west of the noon line";
}

// The default nodus: its winter-solstice noon shadow lands exactly at the plate's reach
// (the equinox's and the summer's fall short of it); above 66.56 degrees there is no
// winter-solstice noon sun on the face and so no such shadow to keep.
TEST(NodusHeight, LargestPutsWinterNoonAtTheReach) {
  dial_outline reach{OUTLINE_RECTANGLE, -1000, 1000, -1000, 120, {}, 0};
  for (double latitude : {51.5, -33.87, 10.0, 60.0}) {
    double phi = std::abs(latitude) * std::numbers::pi / 180;
    face_frame face = make_face_frame(0, 0, latitude);
    shadow_caster unit{latitude, face, {{0, std::cos(phi)}, std::sin(phi)}};
    double scale = largest_nodus_scale(unit, reach, 0);
    ASSERT_GT(scale, 0) << latitude;
    shadow_caster caster{latitude, face, {{0, scale * std::cos(phi)}, scale * std::sin(phi)}};
    face_point winter_noon{};
    double winter = latitude > 0 ? -23.44 : 23.44;
    ASSERT_TRUE(nodus_shadow(caster, 0, winter, &winter_noon));
    EXPECT_NEAR(winter_noon.up_mm, 120, 1e-9) << latitude;
    EXPECT_NEAR(winter_noon.right_mm, 0, 1e-9) << latitude;
  }
  double hour = 0;
  EXPECT_FALSE(reference_hour(70, make_face_frame(0, 0, 70), -23.44, &hour));
  EXPECT_FALSE(reference_hour(-66.6, make_face_frame(0, 0, -66.6), 23.44, &hour));
  EXPECT_TRUE(reference_hour(66.5, make_face_frame(0, 0, 66.5), -23.44, &hour));
  EXPECT_EQ(hour, 0);
}

}  // namespace
}  // namespace plate
