// Dials on any plane: the trade's formulas, every line the shadow of the style that the
// JSON gives, date lines and figures of eight back through the nodus, and the horizontal
// dial as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plate/dial/plane.h"
#include "plate/dial/shadows.h"
#include "plate/face/plate.h"
#include "plate/program/options.h"
#include "plate/program/plate_output.h"
#include "plate/render/render.h"
#include "plate_support.h"

using namespace plate;

namespace {

constexpr double rad_per_deg = std::numbers::pi / 180;
double sin_deg(double d) { return std::sin(d * rad_per_deg); }
double cos_deg(double d) { return std::cos(d * rad_per_deg); }
double tan_deg(double d) { return std::tan(d * rad_per_deg); }
double atan_deg(double x) { return std::atan(x) / rad_per_deg; }

// A vertical wall declining D from south (west positive) at latitude phi, as the trade
// gives it: style height sin SH = cos phi cos D; substyle from the vertical tan SD =
// sin D / tan phi; difference in longitude tan DL = tan D / sin phi; the hour line of H
// from the downward vertical, positive to the right, tan X = cos phi / (sin phi sin D +
// cos D cot H). (F. W. Cousins, Sundials, 1969; A. E. Waugh, Sundials: Their Theory and
// Construction, 1973, ch. 8.)
TEST(Plane, VerticalDecliningWallFollowsTheTradesFormulas) {
  struct {
    double latitude_deg, declination_deg;
  } const walls[] = {{52, 30}, {52, -30}, {40, 15}, {-33.87, 25}, {60, -70}};
  for (const auto& w : walls) {
    std::string name = std::to_string(w.latitude_deg) + " D " + std::to_string(w.declination_deg);
    double phi = std::abs(w.latitude_deg), d = w.declination_deg;
    // In the south the dialist's wall faces north; its declination counts from north.
    double facing = w.latitude_deg >= 0 ? 180 + d : std::fmod(360 - d, 360);
    face_frame face = make_face_frame(90, facing, w.latitude_deg);
    dial_style style = make_dial_style(face, w.latitude_deg);
    EXPECT_NEAR(style.style_height_deg, std::asin(cos_deg(phi) * cos_deg(d)) / rad_per_deg, 1e-9)
        << name;
    if (w.latitude_deg < 0) continue;  // the signs below are the northern trade's
    dialist_figures f = dialist_figures_of(90, facing, style);
    EXPECT_NEAR(f.declination_deg, d, 1e-9) << name;
    EXPECT_NEAR(f.substyle_angle_deg, atan_deg(sin_deg(d) / tan_deg(phi)), 1e-9) << name;
    EXPECT_NEAR(f.substyle_longitude_deg, atan_deg(tan_deg(d) / sin_deg(phi)), 1e-9) << name;
    for (double h : {-60.0, -30.0, -10.0, 15.0, 30.0, 45.0}) {
      double lit = 0;
      if (!lit_declination(w.latitude_deg, face, h, sun_declination_max_deg, &lit)) continue;
      hour_line_shape line = hour_line_on_face(face, style, {{0, 0}, 0}, w.latitude_deg, h, lit);
      double x = std::atan2(line.direction.right_mm, -line.direction.up_mm) / rad_per_deg;
      double expected = atan_deg(cos_deg(phi) / (sin_deg(phi) * sin_deg(d) + cos_deg(d) / tan_deg(h)));
      // The formula gives the line modulo a half turn; the shadow falls below the root.
      EXPECT_NEAR(std::remainder(x - expected, 180), 0, 1e-9) << name << " H " << h;
      EXPECT_LT(line.direction.up_mm, 0.1) << name << " H " << h << ": below the root";
    }
  }
  // At 52 N, 30 degrees west: the trade's worked figures.
  face_frame face = make_face_frame(90, 210, 52);
  dialist_figures f = dialist_figures_of(90, 210, make_dial_style(face, 52));
  EXPECT_NEAR(f.style_height_deg, 32.220, 0.0005);
  EXPECT_NEAR(f.substyle_angle_deg, 21.338, 0.0005);
  EXPECT_NEAR(f.substyle_longitude_deg, 36.229, 0.0005);
}

// A vertical south wall: tan X = cos phi tan H; a polar face's lines are parallel, h tan H
// from the substyle; an equatorial face's are 15 degrees apart.
TEST(Plane, SouthWallPolarAndEquatorialLines) {
  const double phi = 45;
  face_frame wall = make_face_frame(90, 180, phi);
  dial_style wall_style = make_dial_style(wall, phi);
  face_frame polar = make_face_frame(phi, 180, phi);
  dial_style polar_style = make_dial_style(polar, phi);
  face_frame equatorial = make_face_frame(90 - phi, 0, phi);
  dial_style equatorial_style = make_dial_style(equatorial, phi);
  EXPECT_TRUE(polar_style.parallel);
  EXPECT_NEAR(equatorial_style.style_height_deg, 90, 1e-9);
  for (double h : {-75.0, -45.0, -15.0, 15.0, 30.0, 60.0}) {
    double lit = 0;
    ASSERT_TRUE(lit_declination(phi, wall, h, 23.44, &lit)) << h;
    hour_line_shape line = hour_line_on_face(wall, wall_style, {{0, 0}, 0}, phi, h, lit);
    EXPECT_NEAR(line.direction.right_mm / -line.direction.up_mm, cos_deg(phi) * tan_deg(h), 1e-9) << h;
    ASSERT_TRUE(lit_declination(phi, polar, h, 23.44, &lit)) << h;
    hour_line_shape parallel = hour_line_on_face(polar, polar_style, {{0, 0}, 30}, phi, h, lit);
    EXPECT_FALSE(parallel.ray);
    EXPECT_NEAR(std::fabs(parallel.direction.up_mm), 1, 1e-9) << "along the substyle";
    EXPECT_NEAR(parallel.through.right_mm, 30 * tan_deg(h), 1e-9) << h;
    if (!lit_declination(phi, equatorial, h, 23.44, &lit)) continue;
    hour_line_shape round = hour_line_on_face(equatorial, equatorial_style, {{0, 0}, 0}, phi, h, lit);
    hour_line_shape noon = hour_line_on_face(equatorial, equatorial_style, {{0, 0}, 0}, phi, 0, lit);
    double between = std::acos(round.direction.right_mm * noon.direction.right_mm +
                               round.direction.up_mm * noon.direction.up_mm);
    EXPECT_NEAR(between / rad_per_deg, std::fabs(h), 1e-9) << h;
  }
}

// The options of a plate as the command line would take them.
std::vector<option_text> site(std::vector<option_text> more) {
  more.insert(more.begin(),
              {{"latitude", "52"}, {"longitude", "5"}, {"zone", "+1"}, {"year", "2026"}});
  return more;
}

// A sheet point of a face in space: the face's origin (the JSON's foot) at nought.
vec3 in_space(const face_frame& face, const nlohmann::json& foot, double x, double y,
              double height) {
  double right = x - foot[0].get<double>(), up = foot[1].get<double>() - y;
  return right * face.right + up * face.up + height * face.normal;
}

// Any point of a line, taken back through the style the JSON gives, gives the line's
// hour angle: the direction from the point to the style's point lies in the hour's plane.
void expect_lines_are_the_styles_shadow(const nlohmann::json& json, const nlohmann::json& face_json,
                                        const face_frame& face, const std::string& name) {
  double latitude = json["site"]["latitude"];
  const nlohmann::json& style = face_json["style"];
  vec3 style_point = in_space(face, face_json["foot"], style["foot"][0], style["foot"][1],
                              style["height"]);
  int checked = 0;
  for (const auto& line : face_json["lines"]) {
    for (double t : {0.05, 0.5, 1.0}) {
      double x = line["from"][0].get<double>() + t * (line["to"][0].get<double>() - line["from"][0].get<double>());
      double y = line["from"][1].get<double>() + t * (line["to"][1].get<double>() - line["from"][1].get<double>());
      vec3 toward = style_point - in_space(face, face_json["foot"], x, y, 0);
      // The hour's plane holds the style and the point: so does this direction.
      double hour = sun_of_vector(latitude, toward).hour_angle_deg;
      EXPECT_NEAR(std::remainder(hour - line["hour_angle"].get<double>(), 360), 0, 1e-6)
          << name << " " << line["time"] << " at " << t;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20) << name;
}

TEST(Plane, EveryLineIsTheShadowOfTheStyleTheJsonGives) {
  struct {
    const char* name;
    std::vector<option_text> texts;
  } const cases[] = {
      {"horizontal", site({})},
      {"horizontal Sydney", {{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"zone", "+10"}}},
      {"vertical S30W", site({{"plane", "vertical"}, {"facing", "S30W"}})},
      {"vertical N20E", site({{"plane", "vertical"}, {"facing", "N20E"}, {"lines", "quarter"}})},
      {"vertical E", site({{"plane", "vertical"}, {"facing", "E"}})},
      {"vertical 80", site({{"plane", "vertical"}, {"facing", "80"}, {"shape", "circle"}})},
      {"polar", site({{"plane", "polar"}})},
      {"polar south", {{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"plane", "polar"}}},
      {"equatorial", site({{"plane", "equatorial"}})},
      {"reclining SE", site({{"tilt", "30"}, {"facing", "SE"}})},
      {"reclining W", site({{"tilt", "60"}, {"facing", "W"}})},
      {"vertical 95, low style", site({{"tilt", "90"}, {"facing", "95"}, {"style-height", "25"}})},
  };
  for (const auto& c : cases) {
    plate_options o = options_of(c.texts);
    nlohmann::json json = nlohmann::json::parse(render_json(make_plate(o), o));
    const face_frame& face = o.plane.faces[0].frame;
    expect_lines_are_the_styles_shadow(json, json, face, c.name);
    EXPECT_EQ(json["plane"]["name"], c.name[0] == 'r' ? "reclining" : std::string(c.name).substr(0, std::string(c.name).find(' ')));
    if (json.contains("lower_face"))
      expect_lines_are_the_styles_shadow(json, json["lower_face"], o.plane.faces[1].frame,
                                         std::string(c.name) + " lower");
    // Bearings are a horizontal dial's only.
    EXPECT_EQ(json["lines"][0].contains("bearing"), o.plane.name == PLANE_HORIZONTAL) << c.name;
  }
}

// The nodus of a wall declining 30 degrees west: every point of its date lines, taken back
// through it, gives the line's declination; every point of a figure of eight gives the
// sun's hour angle and declination at the clock's instant on its date.
TEST(Plane, WallsDateLinesAndFiguresOfEightGoBackThroughTheNodus) {
  plate_options o = options_of(site({{"plane", "vertical"}, {"facing", "S30W"},
                                     {"nodus-height", "40"}, {"date-lines", "zodiac"},
                                     {"mean-time", ""}}));
  year_almanac almanac = make_year_almanac(2026);
  plate_data d = make_plate(o, almanac).data;
  face_frame face = make_face_frame(90, 210, 52);
  auto on_face = [&](point p) { return face_point{p.x - d.foot.x, d.foot.y - p.y}; };
  style_point nodus{on_face(d.style_foot), d.style_point_height_mm};
  EXPECT_EQ(d.style_point_height_mm, 40);
  int date_points = 0, eight_points = 0;
  for (const declination_line_data& line : d.declination_lines)
    for (const point& p : line.points) {
      sun_direction sun = sun_through_point(52, face, nodus, on_face(p));
      EXPECT_NEAR(sun.declination_deg, line.declination_deg, 0.01) << line.name;
      ++date_points;
    }
  dial_site where{52, 5, 15};
  for (const hour_line& line : d.lines) {
    double clock = std::stoi(line.time.substr(0, 2)) + std::stoi(line.time.substr(3)) / 60.0;
    for (std::size_t i = 0; i < line.points.size(); i += 7) {
      sun_direction sun = sun_through_point(52, face, nodus, on_face(line.points[i]));
      shadow_caster caster{52, face, nodus};
      mean_time_point expected = mean_time_shadow(almanac, where, clock, 0, line.dates[i], caster);
      EXPECT_NEAR(sun.hour_angle_deg, expected.hour_angle_deg, 1e-6) << line.time;
      EXPECT_NEAR(sun.declination_deg, expected.declination_deg, 1e-6) << line.time;
      ++eight_points;
    }
  }
  EXPECT_GT(date_points, 500);
  EXPECT_GT(eight_points, 200);
}

// The horizontal dial by name or by a tilt of nought is the plate of no plane options,
// byte for byte, in every format.
TEST(Plane, HorizontalByNameIsTheHorizontalDial) {
  for (const char* format : {"svg", "json", "pdf"}) {
    std::vector<option_text> plain = site({{"date-lines", "zodiac"}, {"output", std::string("a.") + format}});
    std::vector<option_text> named = plain, tilted = plain;
    named.push_back({"plane", "horizontal"});
    tilted.push_back({"tilt", "0"});
    std::string bytes = render_of(plain).bytes;
    EXPECT_EQ(render_of(named).bytes, bytes) << format;
    EXPECT_EQ(render_of(tilted).bytes, bytes) << format;
  }
}

// An equatorial face's nodus: the solstices' shadows are circles h / tan 23.44 from the rod,
// the equinox's at infinity (that sun only skims the face). A low nodus keeps them on the
// plate without a word; a high one is told the largest that would.
TEST(Plane, EquatorialNodusIsJudgedByTheSolsticesCircles) {
  plate_scene low = make_plate(options_of(site({{"plane", "equatorial"}, {"nodus-height", "20"},
                                                {"date-lines", "solstices"}})));
  EXPECT_TRUE(low.warnings.empty()) << low.warnings.front();
  plate_scene high = make_plate(options_of(site({{"plane", "equatorial"}, {"nodus-height", "60"},
                                                 {"date-lines", "solstices"}})));
  ASSERT_EQ(high.warnings.size(), 1u);
  std::size_t at = high.warnings[0].find("(");
  ASSERT_NE(at, std::string::npos) << high.warnings[0];
  double largest = std::stod(high.warnings[0].substr(at + 1));
  // The summer circle's noon point at that height falls 2 mm inside the band along the
  // noon line, or less than a millimetre of height short of it (whole millimetres).
  const plate_data& d = high.data;
  double reach = std::hypot(d.meridian_to.x - d.meridian_from.x, d.meridian_to.y - d.meridian_from.y);
  double radius = largest / tan_deg(23.44);
  EXPECT_LE(radius, reach - 2 + 1e-9) << high.warnings[0];
  EXPECT_GT(radius, reach - 2 - 1 / tan_deg(23.44)) << high.warnings[0];
  EXPECT_NEAR(high.data.nodus_largest_mm, largest, 1e-9);
}

// Bearings as dial makers write them: degrees, the sixteen points of the compass, and
// quadrant bearings from north or south.
TEST(Plane, FacingIsReadAsABearing) {
  struct {
    const char* text;
    double facing_deg;
  } const cases[] = {
      {"200", 200},      {"202.5\u00b0", 202.5}, {"360", 0},          {"N", 0},
      {"NNE", 22.5},     {"NE", 45},             {"ENE", 67.5},       {"E", 90},
      {"ESE", 112.5},    {"SE", 135},            {"SSE", 157.5},      {"S", 180},
      {"SSW", 202.5},    {"sw", 225},            {"WSW", 247.5},      {"W", 270},
      {"WNW", 292.5},    {"NW", 315},            {"nnw", 337.5},      {"S20W", 200},
      {"S20E", 160},     {"N15E", 15},           {"N15W", 345},       {"s30w", 210},
      {"S 30 W", 210},   {"S30\u00b0W", 210},    {"S30\u00b030'W", 210.5}, {"N 22 30 E", 22.5}};
  for (const auto& c : cases) {
    plate_options o = options_of(site({{"plane", "vertical"}, {"facing", c.text}}));
    EXPECT_NEAR(o.plane.facing_deg, c.facing_deg, 1e-9) << c.text;
    EXPECT_EQ(o.plane.tilt_deg, 90) << c.text;
  }
  plate_options polar = options_of(site({{"plane", "polar"}}));
  EXPECT_EQ(polar.plane.tilt_deg, 52);
  EXPECT_EQ(polar.plane.facing_deg, 180);
  plate_options south = options_of({{"latitude", "33.87S"}, {"longitude", "151.21E"},
                                    {"plane", "equatorial"}});
  EXPECT_NEAR(south.plane.tilt_deg, 90 - 33.87, 1e-9);
  EXPECT_EQ(south.plane.facing_deg, 180) << "facing the elevated pole, south";
  EXPECT_EQ(south.plane.name, PLANE_EQUATORIAL);
  EXPECT_EQ(options_of(site({{"tilt", "52"}, {"facing", "S"}})).plane.name, PLANE_POLAR);
}

// Whether the sun ever lights a face: the refusal of a face it never reaches rests on this.
// With the sun's whole range every face from horizontal to vertical is lit somewhere in the
// year (a summer sun sweeps more than half the horizon), so only a narrower range of days
// can leave one dark: at the equinoxes a north wall at 45 N sees the sun only edge-on.
TEST(Plane, LitSomeHourFindsTheDaysTheSunReachesAFace) {
  struct {
    double latitude_deg, tilt_deg, facing_deg, declination_max_deg;
    bool lit;
  } const cases[] = {
      {45, 90, 0, 0, false},     {45, 90, 0, 23.44, true},  {45, 90, 180, 0, true},
      {-45, 90, 180, 0, false},  {-45, 90, 180, 23.44, true}, {0, 90, 0, 23.44, true},
      {0, 90, 0, 10, true},      {60, 60, 0, 0, false},     {89, 90, 0, 23.44, true},
      {-89, 90, 180, 23.44, true}, {45, 0, 0, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lit_some_hour(c.latitude_deg, make_face_frame(c.tilt_deg, c.facing_deg, c.latitude_deg),
                            c.declination_max_deg),
              c.lit)
        << c.latitude_deg << " " << c.tilt_deg << " " << c.facing_deg << " " << c.declination_max_deg;
  for (double latitude_deg = -89; latitude_deg <= 89; latitude_deg += 8)
    for (double tilt_deg = 0; tilt_deg <= 90; tilt_deg += 15)
      for (double facing_deg = 0; facing_deg < 360; facing_deg += 15)
        EXPECT_TRUE(lit_some_hour(latitude_deg, make_face_frame(tilt_deg, facing_deg, latitude_deg), 23.44))
            << latitude_deg << " " << tilt_deg << " " << facing_deg;
}

}  // namespace
