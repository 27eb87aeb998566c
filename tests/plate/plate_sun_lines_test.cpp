// The other hours (Italian, Babylonian, temporal) and the lines of the sun's altitude and
// azimuth: straight where they must be, every point true to its line's definition when
// taken back through the nodus, numbered, noted and drawn in their own colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "plate/dial/dial_plane.h"
#include "plate/dial/sun_lines.h"
#include "plate/render/render.h"
#include "plate_support.h"

using namespace plate;

namespace {

constexpr double rad_per_deg = std::numbers::pi / 180;

const char* kind_name(sun_line_kind kind) {
  static const char* const names[] = {"italian", "babylonian", "temporal", "altitude", "azimuth"};
  return names[kind];
}

// The greatest distance of a run's points from the straight line through its ends.
double bow_mm(const std::vector<face_point>& run) {
  face_point a = run.front(), b = run.back();
  double dx = b.right_mm - a.right_mm, dy = b.up_mm - a.up_mm, length = std::hypot(dx, dy);
  double most = 0;
  for (face_point p : run)
    most = std::max(most, std::fabs((p.right_mm - a.right_mm) * dy - (p.up_mm - a.up_mm) * dx) / length);
  return most;
}

// A known property: an Italian or Babylonian hour (the sun a fixed angle round a great
// circle from the horizon's crossing) and an azimuth (a vertical circle) cast straight
// lines through a point on any plane. A temporal hour's line is not straight, and the
// same check tells it.
TEST(SunLines, ItalianBabylonianAndAzimuthLinesAreStraightOnEveryPlane) {
  struct {
    const char* name;
    double tilt_deg, facing_deg, latitude_deg;
    bool lower;  // an equatorial plate's lower face
  } planes[] = {
      {"horizontal 45N", 0, 0, 45, false},      {"south wall 45N", 90, 180, 45, false},
      {"wall facing S30W 52N", 90, 210, 52, false}, {"reclining SE 34S", 40, 135, -34, false},
      {"north wall 34S", 90, 0, -34, false},    {"polar 45N", 45, 180, 45, false},
      {"equatorial upper 45N", 45, 0, 45, false}, {"equatorial lower 45N", 45, 0, 45, true},
      {"horizontal 70N", 0, 0, 70, false},
  };
  dial_outline outline{OUTLINE_RECTANGLE, -400, 400, -400, 400, {}, 0};
  for (const auto& plane : planes) {
    dial_plane p = make_dial_plane(plane.tilt_deg, plane.facing_deg, plane.latitude_deg);
    ASSERT_EQ(p.face_count == 2, plane.lower || (plane.tilt_deg == 45 && plane.facing_deg == 0))
        << plane.name;
    // Any point in front of the face casts them: here 30 mm out from the origin.
    shadow_caster caster{plane.latitude_deg, p.faces[plane.lower ? 1 : 0].frame, {{0, 0}, 30}};
    int straight = 0, temporal_bowed = 0;
    for (sun_line_kind kind : {SUN_LINE_ITALIAN, SUN_LINE_BABYLONIAN, SUN_LINE_AZIMUTH, SUN_LINE_TEMPORAL})
      for (int value = 0; value < (kind == SUN_LINE_AZIMUTH ? 360 : 24); value += kind == SUN_LINE_AZIMUTH ? 15 : 1)
        for (const auto& run : sun_line_shadow(caster, {kind, static_cast<double>(value)}, outline)) {
          if (run.size() < 3 || std::hypot(run.back().right_mm - run.front().right_mm,
                                            run.back().up_mm - run.front().up_mm) < 5)
            continue;
          if (kind == SUN_LINE_TEMPORAL) {
            temporal_bowed += bow_mm(run) > 0.05;
            continue;
          }
          ++straight;
          EXPECT_LT(bow_mm(run), 1e-6) << plane.name << ": " << kind_name(kind) << " " << value;
        }
    EXPECT_GT(straight, 10) << plane.name;
    EXPECT_GT(temporal_bowed, 0) << plane.name;
  }
}

// How far, in degrees of hour angle, a sun of hour angle H and declination d stands from
// the hour of its system by the definitions, multiplied out so that no short day divides:
//   Babylonian b = (H + H0) / 15, Italian i = 24 - (H0 - H) / 15, temporal t = 6 (H + H0) / H0,
// H0 the half day arc. False on a day without sunrise or sunset. Where the day's length
// turns (the polar circles' last sunrises and sunsets) H0 is ill-conditioned, and a point
// taken back may land a rounding beyond it: *tolerance_deg is wider there.
bool hour_residual_deg(sun_line_kind kind, double hour, double latitude_deg, double h_deg,
                       double d_deg, double* residual_deg, double* tolerance_deg) {
  double cos_h0 = -std::tan(latitude_deg * rad_per_deg) * std::tan(d_deg * rad_per_deg);
  if (std::fabs(cos_h0) > 1 + 1e-9) return false;
  double h0 = std::acos(std::clamp(cos_h0, -1.0, 1.0)) / rad_per_deg;
  if (kind == SUN_LINE_BABYLONIAN) *residual_deg = h_deg + h0 - 15 * hour;
  if (kind == SUN_LINE_ITALIAN) *residual_deg = h_deg - h0 + 15 * (24 - hour);
  if (kind == SUN_LINE_TEMPORAL) *residual_deg = (6 * (h_deg + h0) - hour * h0) / 6;
  *tolerance_deg = std::fabs(cos_h0) < 0.999 ? 1e-6 : 1e-4;
  return true;
}

struct line_checked {
  int points = 0;
  std::set<sun_line_kind> kinds;
};

// Each point of each piece taken back through the nodus: the sun up, in front of the face,
// between the solstices, and on its line by the definitions.
void check_face(const plate_options& o, int face_index, const plate_data& d, const std::string& name,
                line_checked& seen) {
  const face_frame& frame = o.plane.faces[face_index].frame;
  style_point nodus{{d.style_foot.x - d.foot.x, d.foot.y - d.style_foot.y}, d.style_point_height_mm};
  for (const sun_line_piece& piece : d.sun_lines) {
    std::string what = name + ": " + kind_name(piece.kind) + " " + std::to_string(piece.value);
    ASSERT_GE(piece.points.size(), 2u) << what;
    seen.kinds.insert(piece.kind);
    for (point p : piece.points) {
      ++seen.points;
      sun_direction sun = sun_through_point(o.latitude_deg, frame, nodus, {p.x - d.foot.x, d.foot.y - p.y});
      vec3 s = sun_vector(o.latitude_deg, sun.hour_angle_deg, sun.declination_deg);
      ASSERT_LE(std::fabs(sun.declination_deg), sun_declination_max_deg + 1e-7) << what;
      ASSERT_GT(s.z, -1e-9) << what << ": the sun below the horizon";
      ASSERT_GT(dot(s, frame.normal), -1e-9) << what << ": the sun behind the face";
      if (piece.kind == SUN_LINE_ALTITUDE) {
        ASSERT_NEAR(std::asin(s.z) / rad_per_deg, piece.value, 1e-6) << what;
      } else if (piece.kind == SUN_LINE_AZIMUTH) {
        double azimuth = std::atan2(s.x, s.y) / rad_per_deg;
        ASSERT_NEAR(std::remainder(azimuth - piece.value, 360), 0, 1e-6) << what;
      } else {
        double residual = 0, tolerance = 0;
        ASSERT_TRUE(hour_residual_deg(piece.kind, piece.value, o.latitude_deg, sun.hour_angle_deg,
                                      sun.declination_deg, &residual, &tolerance))
            << what << ": a day without sunrise or sunset";
        ASSERT_NEAR(residual, 0, tolerance) << what;
      }
    }
  }
}

TEST(SunLines, EveryPointTakenBackThroughTheNodusHoldsItsLinesDefinition) {
  const std::vector<option_text> all = {{"hours", "italian,babylonian,temporal"},
                                        {"altitude-lines", "10"},
                                        {"azimuth-lines", "15"},
                                        {"year", "2026"}};
  struct {
    const char* name;
    std::vector<option_text> texts;
  } cases[] = {
      {"Verona, south wall", {{"latitude", "45.44"}, {"longitude", "10.99"}, {"plane", "vertical"}, {"facing", "S"}}},
      {"Sydney, horizontal", {{"latitude", "33.87S"}, {"longitude", "151.21E"}}},
      {"Sydney, wall facing N30E, circle",
       {{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"plane", "vertical"}, {"facing", "N30E"},
        {"shape", "circle"}}},
      {"Tromso, horizontal", {{"latitude", "69.65"}, {"longitude", "18.96"}, {"nodus-height", "25"}}},
      {"Tromso, south wall", {{"latitude", "69.65"}, {"longitude", "18.96"}, {"plane", "vertical"},
                              {"facing", "S"}, {"nodus-height", "30"}}},
      {"reclining SE", {{"latitude", "52"}, {"longitude", "5"}, {"tilt", "40"}, {"facing", "SE"}}},
      {"equatorial", {{"latitude", "45.44"}, {"longitude", "10.99"}, {"plane", "equatorial"}}},
      {"polar", {{"latitude", "45.44"}, {"longitude", "10.99"}, {"plane", "polar"}}},
  };
  for (auto& c : cases) {
    c.texts.insert(c.texts.end(), all.begin(), all.end());
    plate_options o = options_of(c.texts);
    plate_scene scene = make_plate(o);
    line_checked seen;
    check_face(o, 0, scene.data, c.name, seen);
    if (scene.has_lower_face) check_face(o, 1, scene.lower, std::string(c.name) + ", lower face", seen);
    EXPECT_GT(seen.points, 500) << c.name;
    EXPECT_EQ(seen.kinds.size(), 5u) << c.name << ": a set with no line on the plate";
  }
}

// Beyond the polar circle the Italian and Babylonian hours stop at the days of midnight
// sun and of polar night: at 69.65 N the sun sets only while |d| < 20.35 degrees.
TEST(SunLines, BeyondThePolarCircleTheHoursStopWhereTheSunNoLongerSetsOrRises) {
  plate_options o = options_of({{"latitude", "69.65"}, {"longitude", "18.96"}, {"nodus-height", "25"},
                                {"hours", "italian,babylonian"}, {"size", "400"}, {"year", "2026"}});
  plate_scene scene = make_plate(o);
  const plate_data& d = scene.data;
  style_point nodus{{d.style_foot.x - d.foot.x, d.foot.y - d.style_foot.y}, d.style_point_height_mm};
  double most = 0;
  for (const sun_line_piece& piece : d.sun_lines)
    for (point p : piece.points)
      most = std::max(most, std::fabs(sun_through_point(o.latitude_deg, o.plane.faces[0].frame, nodus,
                                                        {p.x - d.foot.x, d.foot.y - p.y})
                                          .declination_deg));
  double limit = 90 - 69.65;
  EXPECT_LT(most, limit + 1e-9);
  EXPECT_GT(most, limit - 0.05) << "the lines stop short of the last day with a sunset";
}

// Every line is numbered in its own layer and colour, or named in a warning; each set that
// has lines is said in the notes; a set with none is warned of.
TEST(SunLines, EachLineIsNumberedInItsSetsLayerAndEachSetIsNoted) {
  plate_options o = options_of({{"place", "Verona, Italy"}, {"plane", "vertical"}, {"facing", "S"},
                                {"hours", "italian,babylonian,temporal"}, {"altitude-lines", "15"},
                                {"azimuth-lines", "20"}, {"year", "2026"}});
  plate_scene scene = make_plate(o);
  const char* layers[] = {"italian-hours", "babylonian-hours", "temporal-hours", "altitude-lines",
                          "azimuth-lines"};
  const std::string left_off_names[] = {"Italian hour ", "Babylonian hour ", "temporal hour ",
                                        "altitude line of ", "azimuth line of "};
  std::string warnings;
  for (const std::string& w : scene.warnings) warnings += w + "\n";
  std::string notes;
  for (const layer& l : scene.layers)
    if (l.name == "notes")
      for (const shape& s : l.shapes) notes += s.text + "\n";
  for (const char* note : {"Italian hours", "Babylonian hours", "temporal hours", "the sun's altitude",
                           "the sun's azimuth"})
    EXPECT_NE(notes.find(note), std::string::npos) << note;
  int labelled = 0;
  for (const sun_line_piece& piece : scene.data.sun_lines) {
    std::string number = std::to_string(piece.value) + (piece.kind >= SUN_LINE_ALTITUDE ? "\u00b0" : "");
    const layer* set = nullptr;
    for (const layer& l : scene.layers)
      if (l.name == layers[piece.kind]) set = &l;
    ASSERT_TRUE(set) << layers[piece.kind];
    bool texted = false, stroked = false;
    for (const shape& s : set->shapes) {
      EXPECT_FALSE(is_grey(s.colour)) << layers[piece.kind] << ": a grey or black shape";
      texted = texted || (s.kind == SHAPE_TEXT && s.text == number);
      stroked = stroked || (s.kind == SHAPE_POLYLINE && s.stroke_mm < 0.6);
    }
    EXPECT_TRUE(stroked) << layers[piece.kind];
    labelled += texted;
    std::string named = left_off_names[piece.kind] + number;
    if (!texted) {
      EXPECT_TRUE(warnings.find(named + ",") != std::string::npos ||
                  warnings.find(named + " and") != std::string::npos)
          << named << " neither numbered nor warned of:\n" << warnings;
    }
  }
  EXPECT_GT(labelled, 20);

}

// A set none of whose lines falls on the dial is warned of, not noted: on a north wall at
// 60 N the sun in front of it never stands 45 degrees high.
TEST(SunLines, ASetWithNoLineOnTheDialIsWarnedOfAndNotNoted) {
  plate_options o = options_of({{"latitude", "60"}, {"longitude", "0"}, {"plane", "vertical"},
                                {"facing", "N"}, {"nodus-height", "20"}, {"altitude-lines", "45"},
                                {"year", "2026"}});
  plate_scene scene = make_plate(o);
  EXPECT_TRUE(scene.data.sun_lines.empty());
  std::string warnings;
  for (const std::string& w : scene.warnings) warnings += w + "\n";
  EXPECT_NE(warnings.find("--altitude-lines: no line"), std::string::npos) << warnings;
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes)
      EXPECT_EQ(s.text.find("altitude"), std::string::npos) << s.text;
}

}  // namespace
