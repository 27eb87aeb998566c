// The dial geometry against published hour-line angles and against the console
// program's own hour table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "plate/dial/geometry.h"
#include "plate_support.h"

using namespace plate;

namespace {

double degrees_minutes(int degrees, int minutes) { return degrees + minutes / 60.0; }

// The angle of the 1 o'clock line with the noon line, from the published hour-line
// tables quoted in issue 9 (to the nearest minute of arc).
TEST(Geometry, OneOClockLineMatchesPublishedTables) {
  struct {
    const char* site;
    double latitude_deg, angle_deg;
  } cases[] = {
      {"London", degrees_minutes(51, 30), degrees_minutes(11, 51)},
      {"Madras", degrees_minutes(13, 4), degrees_minutes(3, 28)},
      {"Edinburgh", degrees_minutes(55, 57), degrees_minutes(12, 31)},
      {"Hammerfest", degrees_minutes(73, 40), degrees_minutes(14, 25)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(noon_line_angle_deg(c.latitude_deg, 15), c.angle_deg, 0.5 / 60) << c.site;
    // The morning line mirrors it, and south of the equator the angle is the same.
    EXPECT_NEAR(noon_line_angle_deg(c.latitude_deg, -15), -c.angle_deg, 0.5 / 60) << c.site;
    EXPECT_NEAR(noon_line_angle_deg(-c.latitude_deg, 15), c.angle_deg, 0.5 / 60) << c.site;
  }
}

TEST(Geometry, HourAngleIsPositiveInTheAfternoonAndEastOfTheMeridian) {
  struct {
    double clock_hours, longitude_deg, meridian_deg, hour_angle_deg;
  } cases[] = {
      {12, 0, 0, 0},    {13.5, 0, 0, 22.5},     {13.5, -0.12, 0, 22.38},
      {12, 15, 0, 15},  {12, 77.6, 82.5, -4.9}, {0, 0, 0, 180},
      {23, 10, 0, 175}, {1, -10, 0, -175},      {6, 151.21, 150, -88.79},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(hour_angle_deg(c.clock_hours, c.longitude_deg, c.meridian_deg), c.hour_angle_deg,
                1e-9)
        << c.clock_hours << " h at " << c.longitude_deg << " with meridian " << c.meridian_deg;
}

TEST(Geometry, ShadowBearingIsClockwiseFromTrueNorth) {
  struct {
    double latitude_deg, hour_angle_deg, bearing_deg;
  } cases[] = {
      {51.5, 0, 0},                // noon shadow points north
      {51.5, 15, 11.8428},         // afternoon: east of north
      {51.5, -15, 360 - 11.8428},  // morning: west of north
      {51.5, 90, 90},
      {51.5, -90, 270},
      {70.66, 180, 180},           // midnight sun: shadow points south
      {-33.87, 0, 180},            // south of the equator the noon shadow points south
      {-33.87, 15, 180 - 8.4933},  // afternoon: east of south
      {-33.87, -15, 180 + 8.4933},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(shadow_bearing_deg(c.latitude_deg, c.hour_angle_deg), c.bearing_deg, 1e-3)
        << "latitude " << c.latitude_deg << ", hour angle " << c.hour_angle_deg;
}

// Sunrise on the longest day without refraction: cos H = -tan phi tan 23.44 degrees. On a
// horizontal face the sun lights the face exactly when it is up.
TEST(Geometry, SunIsUpSomeDayUpToTheLongestDaysSunrise) {
  struct {
    double latitude_deg, hour_angle_deg;
    bool up;
  } cases[] = {
      {51.5, 122.9, true}, {51.5, 123.1, false}, {51.5, -122.9, true},  {51.5, -123.1, false},
      {5, 92.1, true},     {5, 92.3, false},     {-33.87, 106.9, true}, {-33.87, 107.1, false},
      {60, 179, false},    {66.5, 180, false},   {66.6, 180, true},     {70.66, 180, true},
      {-70.66, 180, true}, {1, 0, true},
  };
  for (const auto& c : cases) {
    double declination = 0;
    face_frame horizontal = make_face_frame(0, 0, c.latitude_deg);
    EXPECT_EQ(lit_declination(c.latitude_deg, horizontal, c.hour_angle_deg, 23.44, &declination),
              c.up)
        << "latitude " << c.latitude_deg << ", hour angle " << c.hour_angle_deg;
  }
}

// The hour table that umbrastellacorn prints: hour, hour angle, line angle to 0.1 degree.
// Its angle carries the latitude's sign (afternoon lines negative south of the equator).
TEST(Geometry, AgreesWithTheConsoleProgramsHourTable) {
  struct {
    const char* answers;
    double latitude_deg;
  } sites[] = {{"P\n40.00\n75.00\n75\n", 40},
               {"P\n51.50\n2.35\n0\n", 51.5},
               {"P\n-33.87\n151.21\n150\n", -33.87}};
  for (const auto& site : sites) {
    std::string dir = plate_temp_dir();
    plate_run run = run_in(UMBRA_PROGRAM, {}, dir, site.answers);
    ASSERT_EQ(run.status, 0) << run.err;
    int rows = 0;
    for (const std::string& line : lines_of(run.out)) {
      int hour;
      double hour_angle, line_angle;
      char rest;
      if (std::sscanf(line.c_str(), "%d %lf %lf%c", &hour, &hour_angle, &line_angle, &rest) != 4 ||
          rest != '\r' || std::abs(hour) > 5)
        continue;  // at six hours the console prints its tangent's overflow, +-90
      ++rows;
      double sign = site.latitude_deg < 0 ? -1 : 1;
      EXPECT_NEAR(sign * noon_line_angle_deg(site.latitude_deg, hour_angle), line_angle, 0.1)
          << site.answers << " hour " << hour;
    }
    EXPECT_EQ(rows, 11) << site.answers;
    std::system(("rm -rf " + dir).c_str());
  }
}

}  // namespace
