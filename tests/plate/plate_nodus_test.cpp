#include "plate/dial/shadows.h"

#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

namespace plate {
namespace {

constexpr double rad_per_deg = std::numbers::pi / 180;
constexpr double solstice_deg = 23.44;
constexpr double almanac_hour_angle_deg = 0.01 / 240, almanac_declination_deg = 0.001 / 60;

double tan_deg(double degrees) { return std::tan(degrees * rad_per_deg); }

struct site_case {
  const char* name;
  double latitude_deg;
};

const site_case sites[] = {
    {"London 51.5N", 51.5},
    {"Sydney 33.87S", -33.87},
    {"Hammerfest 70.66N", 70.66},
    {"Ushuaia 54.8S", -54.8},
};

// A horizontal dial's nodus at that height on a style rising from the root at |phi|: its
// foot h / tan|phi| up the noon line from the root.
shadow_caster horizontal_nodus(double latitude_deg, double height_mm) {
  double foot_to_nodus = height_mm / tan_deg(std::abs(latitude_deg));
  return {latitude_deg, make_face_frame(0, 0, latitude_deg), {{0, foot_to_nodus}, height_mm}};
}

// A point on the horizontal face as toward the elevated pole from the nodus foot, and
// toward the east (on the sheet the east is right in the north, left in the south).
struct pole_east {
  double pole_mm, east_mm;
};

pole_east from_nodus_foot(const shadow_caster& c, face_point p) {
  double east = c.latitude_deg >= 0 ? 1 : -1;
  return {p.up_mm - c.nodus.foot.up_mm, east * p.right_mm};
}

// A square plate of 180 mm with the gnomon's foot (the root) 30 mm above its lower edge.
const dial_outline square_plate{OUTLINE_RECTANGLE, -90, 90, -30, 150, {}, 0};
const dial_outline round_plate{OUTLINE_CIRCLE, 0, 0, 0, 0, {0, 60}, 90};

// On the equinox the shadow runs straight across the noon line h tan|phi| beyond the nodus
// foot; at noon on the local summer and winter solstices it falls h tan(|phi| - 23.44) and
// h tan(|phi| + 23.44) beyond it (the sun's zenith distance at noon is |phi| - d).
TEST(NodusShadow, NoonPointsOfSolsticesAndEquinox) {
  const double height_mm = 50;
  for (const site_case& site : sites) {
    double phi = std::abs(site.latitude_deg);
    double summer_deg = site.latitude_deg > 0 ? solstice_deg : -solstice_deg;
    struct {
      const char* line;
      double declination_deg;
      double expected_mm;
    } const lines[] = {
        {"summer solstice", summer_deg, height_mm * tan_deg(phi - solstice_deg)},
        {"equinox", 0, height_mm * tan_deg(phi)},
        {"winter solstice", -summer_deg, height_mm * tan_deg(phi + solstice_deg)},
    };
    for (const auto& line : lines) {
      if (phi + solstice_deg >= 90 && line.declination_deg == -summer_deg) continue;
      shadow_caster caster = horizontal_nodus(site.latitude_deg, height_mm);
      face_point shadow{};
      ASSERT_TRUE(nodus_shadow(caster, 0, line.declination_deg, &shadow))
          << site.name << ' ' << line.line;
      pole_east point = from_nodus_foot(caster, shadow);
      EXPECT_NEAR(point.pole_mm, line.expected_mm, 1e-9) << site.name << ' ' << line.line;
      EXPECT_NEAR(point.east_mm, 0, 1e-9) << site.name << ' ' << line.line;
    }
    for (double hour_angle : {-60.0, -15.0, 30.0, 75.0}) {
      shadow_caster caster = horizontal_nodus(site.latitude_deg, height_mm);
      face_point shadow{};
      if (!nodus_shadow(caster, hour_angle, 0, &shadow)) continue;
      EXPECT_NEAR(from_nodus_foot(caster, shadow).pole_mm, height_mm * tan_deg(phi), 1e-9)
          << site.name << " equinox at " << hour_angle;
    }
  }
}

// The nodus sits on the style, so its shadow lies on the style's shadow: the hour line,
// which leaves the gnomon's foot at theta from the noon line, tan theta = sin|phi| tan H,
// toward the east in the afternoon (the sun then in the west) in both hemispheres.
TEST(NodusShadow, LiesOnTheHourLineOfItsHourAngle) {
  const double height_mm = 40;
  for (const site_case& site : sites) {
    double phi = std::abs(site.latitude_deg);
    shadow_caster caster = horizontal_nodus(site.latitude_deg, height_mm);
    double foot_to_nodus = caster.nodus.foot.up_mm;
    EXPECT_NEAR(foot_to_nodus, height_mm / tan_deg(phi), 1e-9) << site.name;
    for (double hour_angle : {-75.0, -30.0, 15.0, 45.0, 80.0}) {
      for (double declination : {-20.15, -11.47, 11.47, 20.15}) {
        face_point shadow{};
        if (!nodus_shadow(caster, hour_angle, declination, &shadow)) continue;
        pole_east point = from_nodus_foot(caster, shadow);
        double theta = std::atan2(point.east_mm, point.pole_mm + foot_to_nodus);
        double expected = std::atan(std::sin(phi * rad_per_deg) * tan_deg(hour_angle));
        EXPECT_NEAR(theta, expected, 1e-9) << site.name << " H " << hour_angle;
        EXPECT_EQ(point.east_mm > 0, hour_angle > 0) << site.name << " H " << hour_angle;
      }
    }
  }
}

// Every point of every date line, taken back through the nodus, gives the line's
// declination, at an hour angle when the sun is up; it lies on the plate, a line cut by the
// plate's edge ends on that edge, and a line whose noon point is on the plate is drawn.
TEST(DeclinationLine, PointsGoBackToTheirDeclinationAndStayOnThePlate) {
  const double height_mm = 30;
  const double declinations[] = {-23.44, -20.15, -11.47, 0, 11.47, 20.15, 23.44};
  for (const site_case& site : sites) {
    for (bool round : {false, true}) {
      dial_outline outline = round ? round_plate : square_plate;
      shadow_caster caster = horizontal_nodus(site.latitude_deg, height_mm);
      for (double declination : declinations) {
        std::string name = std::string(site.name) + (round ? " round " : " square ") +
                           std::to_string(declination);
        double half_day = sunrise_hour_angle_deg(site.latitude_deg, declination);
        auto pieces = declination_line(caster, declination, outline);
        face_point noon{};
        if (nodus_shadow(caster, 0, declination, &noon) && outline_contains(outline, noon)) {
          EXPECT_FALSE(pieces.empty()) << name << " has its noon point on the plate";
        }
        for (const auto& piece : pieces) {
          ASSERT_GE(piece.size(), 2u) << name;
          for (const face_point& point : piece) {
            sun_direction sun =
                sun_through_point(site.latitude_deg, caster.face, caster.nodus, point);
            EXPECT_NEAR(sun.declination_deg, declination, 0.01) << name;
            EXPECT_LE(std::abs(sun.hour_angle_deg), half_day + 1e-6) << name;
            dial_outline grown = outline;
            grown.up_min_mm -= 1e-6, grown.up_max_mm += 1e-6;
            grown.right_min_mm -= 1e-6, grown.right_max_mm += 1e-6, grown.radius_mm += 1e-6;
            EXPECT_TRUE(outline_contains(grown, point)) << name;
          }
          if (half_day < 180) {  // an open curve: both ends on the edge
            for (const face_point& end : {piece.front(), piece.back()}) {
              dial_outline shrunk = outline;
              shrunk.up_min_mm += 1e-6, shrunk.up_max_mm -= 1e-6;
              shrunk.right_min_mm += 1e-6, shrunk.right_max_mm -= 1e-6, shrunk.radius_mm -= 1e-6;
              EXPECT_FALSE(outline_contains(shrunk, end)) << name << " end inside the plate";
            }
          }
        }
      }
    }
  }
}

// Beyond the polar circle the winter solstice sun never rises (no line) and the summer
// solstice sun never sets: its line closes on itself around the nodus foot.
TEST(DeclinationLine, PolarDaysAndNights) {
  const double latitude_deg = 80;
  dial_outline everywhere{OUTLINE_CIRCLE, 0, 0, 0, 0, {0, 0}, 1e6};
  shadow_caster caster = horizontal_nodus(latitude_deg, 30);
  EXPECT_TRUE(declination_line(caster, -23.44, everywhere).empty());
  auto pieces = declination_line(caster, 23.44, everywhere);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(pieces[0].front().up_mm, pieces[0].back().up_mm, 1e-9);
  EXPECT_NEAR(pieces[0].front().right_mm, pieces[0].back().right_mm, 1e-9);
  EXPECT_EQ(sunrise_hour_angle_deg(latitude_deg, 23.44), 180);
  EXPECT_EQ(sunrise_hour_angle_deg(latitude_deg, -23.44), 0);
  EXPECT_NEAR(sunrise_hour_angle_deg(0, 23.44), 90, 1e-12);
}

// A point of a mean-time line is the sun at the instant the clock shows: the standard time
// (clock less summer time) less the zone is UTC, and the sun's hour angle at the site is
// Greenwich's, 15 (UTC - 12) + EoT / 4 degrees, plus the longitude. The zone may move the
// instant to the day before. The sun comes from the year's almanac, within 0.01 s of time
// (0.00004 degree of hour angle) and 0.001 arcminute of ERFA's.
TEST(MeanTime, PointIsTheSunAtTheClocksInstant) {
  struct {
    const char* name;
    dial_site site;
    double clock_hours;
    int dst_hours;
    calendar_date date;
    calendar_date utc_date;
    double utc_hours;
  } const cases[] = {
      {"London noon", {51.5, -0.12, 0}, 12, 0, {2026, 11, 3}, {2026, 11, 3}, 12},
      {"London 15:00 summer time", {51.5, -0.12, 0}, 15, 1, {2026, 6, 21}, {2026, 6, 21}, 14},
      {"Sydney 8:00", {-33.87, 151.21, 150}, 8, 0, {2026, 2, 11}, {2026, 2, 10}, 22},
      {"Denver 9:30", {39.74, -104.99, -105}, 9.5, 0, {2026, 12, 21}, {2026, 12, 21}, 16.5},
  };
  const double height_mm = 50;
  year_almanac almanac = make_year_almanac(2026);
  for (const auto& c : cases) {
    shadow_caster caster = horizontal_nodus(c.site.latitude_deg, height_mm);
    mean_time_point got =
        mean_time_shadow(almanac, c.site, c.clock_hours, c.dst_hours, c.date, caster);
    sun_state sun = sun_at_utc(c.utc_date, c.utc_hours);
    double expected_hour_angle = std::remainder(
        15 * (c.utc_hours - 12) + sun.equation_of_time_min / 4 + c.site.longitude_deg, 360);
    EXPECT_NEAR(got.hour_angle_deg, expected_hour_angle, almanac_hour_angle_deg) << c.name;
    EXPECT_NEAR(got.declination_deg, sun.declination_deg, almanac_declination_deg) << c.name;
    ASSERT_TRUE(got.lit) << c.name;
    sun_direction back =
        sun_through_point(c.site.latitude_deg, caster.face, caster.nodus, got.point);
    EXPECT_NEAR(back.hour_angle_deg, expected_hour_angle, almanac_hour_angle_deg) << c.name;
    EXPECT_NEAR(back.declination_deg, sun.declination_deg, almanac_declination_deg) << c.name;
  }
}

// At the legal meridian, clock noon falls east of the noon line when the sundial is fast
// (early November: the sun has already crossed the meridian) and west of it when it is
// slow (mid February), by the equation of time.
TEST(MeanTime, NoonFigureOfEightLeansWithTheEquationOfTime) {
  dial_site on_meridian{45, 15, 15};
  year_almanac almanac = make_year_almanac(2026);
  shadow_caster caster = horizontal_nodus(45, 50);
  mean_time_point november = mean_time_shadow(almanac, on_meridian, 12, 0, {2026, 11, 3}, caster);
  mean_time_point february = mean_time_shadow(almanac, on_meridian, 12, 0, {2026, 2, 11}, caster);
  EXPECT_NEAR(november.hour_angle_deg, 16.4 / 4, 0.03);
  EXPECT_NEAR(february.hour_angle_deg, -14.2 / 4, 0.03);
  EXPECT_GT(november.point.right_mm, 0);
  EXPECT_LT(february.point.right_mm, 0);
}

}  // namespace
}  // namespace plate
