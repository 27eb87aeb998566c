// A cube of dials: its faces in space from its orientation, the net that folds into it,
// and each face's dial as the single plate of that plane draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "plate/dial/dial_plane.h"
#include "plate/dial/solid.h"
#include "plate/face/plate.h"
#include "plate_support.h"

using namespace plate;

namespace {

double length(vec3 v) { return std::sqrt(dot(v, v)); }

// Upright, turned, tilted back and standing on a corner: the six faces are the cube's
// (unit, square to one another, in opposite pairs), and each face's square on the net,
// seen from outside, runs along two of its edges without a mirror.
TEST(Cube, FacesAreACubesAndTheNetSeesThemFromOutside) {
  const cube_orientation cubes[] = {
      {180, 90, 0}, {200, 90, 0}, {180, 60, 30}, {0, 54.7356, 45}, {135, 120, 10}};
  for (const cube_orientation& c : cubes) {
    std::array<cube_face, 6> faces = cube_faces(c);
    std::string name = std::to_string(c.facing_deg) + "/" + std::to_string(c.tilt_deg) + "/" +
                       std::to_string(c.roll_deg);
    for (const cube_face& f : faces) {
      EXPECT_NEAR(length(f.normal), 1, 1e-12) << name;
      EXPECT_NEAR(dot(f.net_right, f.normal), 0, 1e-12) << name;
      EXPECT_NEAR(dot(f.net_up, f.normal), 0, 1e-12) << name;
      vec3 out = cross(f.net_right, f.net_up);
      EXPECT_NEAR(dot(out, f.normal), 1, 1e-12) << name << " " << cube_face_text(f.name);
      for (const cube_face& g : faces) {
        double d = dot(f.normal, g.normal);
        EXPECT_NEAR(std::fabs(d), &f == &g || d < -0.5 ? 1 : 0, 1e-12) << name;
      }
    }
    // Neighbours on the net share an edge on the cube: the edge between two squares
    // side by side runs along both faces' net_up (or net_right) the same way, and leaves
    // each toward the other's normal.
    for (const cube_face& f : faces)
      for (const cube_face& g : faces) {
        int dc = g.net_column - f.net_column, dr = g.net_row - f.net_row;
        if (std::abs(dc) + std::abs(dr) != 1) continue;
        vec3 along = dc != 0 ? f.net_up : f.net_right;
        vec3 toward = dc != 0 ? dc * f.net_right : -dr * f.net_up;
        EXPECT_NEAR(dot(along, dc != 0 ? g.net_up : g.net_right), 1, 1e-12) << name;
        EXPECT_NEAR(dot(toward, g.normal), 1, 1e-12)
            << name << " " << cube_face_text(f.name) << " to " << cube_face_text(g.name);
      }
  }
  // On a corner: one body diagonal (front, top and left corner's) stands vertical.
  std::array<cube_face, 6> corner = cube_faces({0, 54.7356, 45});
  vec3 diagonal = corner[CUBE_FRONT].normal + corner[CUBE_TOP].normal + corner[CUBE_LEFT].normal;
  EXPECT_NEAR(diagonal.z / length(diagonal), 1, 1e-5);
}

// ---- the net on the sheet --------------------------------------------------------

constexpr double edinburgh_lat = 55.9521, edinburgh_lon = -3.1965;
constexpr double degree = std::numbers::pi / 180;

struct orientation_case {
  const char* facing;
  const char* tilt;
  const char* roll;
};

const orientation_case orientations[] = {
    {"180", "90", "0"}, {"200", "90", "0"}, {"180", "54.7356", "45"}, {"135", "120", "10"}, {"0", "30", "-70"}};

std::vector<option_text> cube_texts(const orientation_case& c, std::vector<option_text> more = {}) {
  std::vector<option_text> texts = {{"latitude", std::to_string(edinburgh_lat)},
                                    {"longitude", std::to_string(edinburgh_lon)},
                                    {"zone", "0"},
                                    {"solid", "cube"},
                                    {"facing", c.facing},
                                    {"tilt", c.tilt},
                                    {"roll", c.roll}};
  texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

plate_scene cube_scene(const orientation_case& c, std::vector<option_text> more = {}) {
  return make_plate(options_of(cube_texts(c, more)));
}

std::string name_of(const orientation_case& c) {
  return std::string(c.facing) + "/" + c.tilt + "/" + c.roll;
}

// A sheet point of a face in the face's own millimetres, right and up from its centre,
// through the face's frame.
point on_face(const solid_face_data& f, point p) {
  double dx = p.x - f.frame_origin.x, dy = p.y - f.frame_origin.y;
  point r = f.frame_right, u = f.frame_up;
  double det = r.x * u.y - r.y * u.x;
  return {(dx * u.y - dy * u.x) / det, (r.x * dy - r.y * dx) / det};
}

// The face's own right and up in space, from its plane as a single plate sees it.
face_frame frame_in_space(const solid_face_data& f) {
  return make_dial_plane(f.plane.tilt_deg, f.plane.facing_deg, edinburgh_lat, true).faces[0].frame;
}

vec3 in_space(const solid_face_data& f, double edge_mm, point p) {
  face_frame frame = frame_in_space(f);
  point a = on_face(f, p);
  return edge_mm / 2 * f.normal + a.x * frame.right + a.y * frame.up;
}

// Every face's square on the sheet, taken through its frame into space, is a face of the
// one cube of that orientation: its corners are the cube's corners, and a corner two
// squares share on the net is one corner on the cube.
TEST(Cube, TheNetFoldsIntoTheCube) {
  for (const orientation_case& c : orientations) {
    plate_scene scene = cube_scene(c, {{"size", "80"}});
    ASSERT_EQ(scene.solid_faces.size(), 6u) << name_of(c);
    std::array<cube_face, 6> axes = cube_faces(options_of(cube_texts(c)).cube);
    for (const solid_face_data& f : scene.solid_faces) {
      EXPECT_NEAR(std::hypot(f.frame_right.x, f.frame_right.y), 1, 1e-9);
      for (point p : f.polygon) {
        vec3 x = in_space(f, 80, p);
        for (int i : {CUBE_FRONT, CUBE_RIGHT, CUBE_TOP})
          EXPECT_NEAR(std::fabs(dot(x, axes[i].normal)), 40, 1e-6) << name_of(c) << " " << f.name;
      }
      for (const solid_face_data& g : scene.solid_faces)
        for (point p : f.polygon)
          for (point q : g.polygon)
            if (&f != &g && std::hypot(p.x - q.x, p.y - q.y) < 1e-9) {
              vec3 d = in_space(f, 80, p) - in_space(g, 80, q);
              EXPECT_NEAR(std::sqrt(dot(d, d)), 0, 1e-6) << name_of(c) << " " << f.name << "/" << g.name;
            }
    }
  }
}

// The sun's direction (east, north, up) at an hour angle west of noon and a declination.
vec3 sun_toward(double hour_angle_deg, double declination_deg) {
  double h = hour_angle_deg * degree, d = declination_deg * degree, phi = edinburgh_lat * degree;
  return {-std::cos(d) * std::sin(h), std::sin(d) * std::cos(phi) - std::cos(d) * std::cos(h) * std::sin(phi),
          std::sin(d) * std::sin(phi) + std::cos(d) * std::cos(h) * std::cos(phi)};
}

double distance_to_line(point p, point a, point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

// On every lit face, upward or downward, the style's shadow at a line's hour falls along
// that line: on the days the sun reaches the face at that hour, the shadow of the style's
// point (its foot and height in the JSON) lies on the line, in face millimetres.
TEST(Cube, EveryFacesStyleCastsItsShadowAlongItsLines) {
  for (const orientation_case& c : orientations) {
    plate_scene scene = cube_scene(c);
    for (const solid_face_data& f : scene.solid_faces) {
      if (!f.lit) continue;
      face_frame frame = frame_in_space(f);
      point foot = on_face(f, f.data.style_foot);
      double height = f.data.style_point_height_mm;
      int cast = 0;
      for (const hour_line& line : f.data.lines)
        for (double declination : {-20.0, 0.0, 20.0}) {
          vec3 s = sun_toward(line.hour_angle_deg, declination);
          if (s.z <= 0 || dot(s, frame.normal) < 0.05) continue;
          double k = height / dot(s, frame.normal);
          point shadow{foot.x - k * dot(s, frame.right), foot.y - k * dot(s, frame.up)};
          EXPECT_LT(distance_to_line(shadow, on_face(f, line.from), on_face(f, line.to)), 1e-6)
              << name_of(c) << " " << f.name << " " << line.time;
          ++cast;
        }
      EXPECT_GT(cast, 0) << name_of(c) << " " << f.name;
    }
  }
}

point unit(point a, point b) {
  double l = std::hypot(b.x - a.x, b.y - a.y);
  return {(b.x - a.x) / l, (b.y - a.y) / l};
}

// A face whose plane a single plate can draw (tilted 90 degrees or less): the single plate
// of that plane draws the same lines at the same hour angles in the same directions, all
// through the style's root. A face whose square stands square to its own up and right (not
// turned on the cube) is that plate exactly: the same ends and root from its centre.
TEST(Cube, EachFaceIsTheSinglePlateOfItsPlane) {
  int compared = 0, exact = 0;
  for (const orientation_case& c : orientations) {
    plate_scene scene = cube_scene(c);
    for (const solid_face_data& f : scene.solid_faces) {
      if (!f.lit || f.plane.tilt_deg > 90) continue;
      std::vector<option_text> texts = {{"latitude", std::to_string(edinburgh_lat)},
                                        {"longitude", std::to_string(edinburgh_lon)},
                                        {"zone", "0"},
                                        {"size", "50"},
                                        {"tilt", std::to_string(f.plane.tilt_deg)}};
      if (f.plane.tilt_deg > 0) texts.push_back({"facing", std::to_string(f.plane.facing_deg)});
      plate_scene single = make_plate(options_of(texts));
      const plate_data& d = single.data;
      point centre{(d.bounds[0] + d.bounds[2]) / 2, (d.bounds[1] + d.bounds[3]) / 2};
      auto own = [&](point p) { return point{p.x - centre.x, centre.y - p.y}; };
      bool square = std::fabs(std::fabs(f.frame_right.x) - 1) < 1e-9 || std::fabs(f.frame_right.x) < 1e-9;
      std::string name = name_of(c) + " " + f.name;
      // A turned square may catch a line's tip in a corner that the plate's misses.
      if (square) {
        EXPECT_EQ(f.data.lines.size(), d.lines.size()) << name;
      }
      ASSERT_EQ(f.data.has_root, d.has_root) << name;
      std::map<std::string, hour_line> plate_lines = by_time(single);
      std::size_t common = 0;
      for (const hour_line& a : f.data.lines) {
        if (!plate_lines.count(a.time)) continue;
        const hour_line& b = plate_lines[a.time];
        ++common;
        EXPECT_NEAR(a.hour_angle_deg, b.hour_angle_deg, 1e-6) << name;
        point fa = on_face(f, a.from), ta = on_face(f, a.to), fb = own(b.from), tb = own(b.to);
        point ua = unit(fa, ta), ub = unit(fb, tb);
        EXPECT_NEAR(ua.x * ub.x + ua.y * ub.y, 1, 1e-9) << name << " " << a.time;
        if (d.has_root) {
          EXPECT_LT(distance_to_line(on_face(f, f.data.root), fa, ta), 1e-6) << name << " " << a.time;
          EXPECT_LT(distance_to_line(own(d.root), fb, tb), 1e-6) << name << " " << a.time;
        }
        if (!square) continue;
        for (auto [p, q] : {std::pair{fa, fb}, std::pair{ta, tb}}) {
          EXPECT_NEAR(p.x, q.x, 1e-6) << name << " " << a.time;
          EXPECT_NEAR(p.y, q.y, 1e-6) << name << " " << a.time;
        }
      }
      EXPECT_GE(common + 2, std::max(f.data.lines.size(), d.lines.size())) << name;
      if (square && d.has_root) {
        EXPECT_NEAR(on_face(f, f.data.root).x, own(d.root).x, 1e-6) << name;
        EXPECT_NEAR(on_face(f, f.data.root).y, own(d.root).y, 1e-6) << name;
      }
      ++compared;
      exact += square;
    }
  }
  EXPECT_GE(compared, 12);
  EXPECT_GE(exact, 5);
}

// The dialists' figures of a plane declining D from the south (west positive) and
// reclining R from the vertical (negative when it leans forward): style height, substyle
// from the vertical, difference in longitude.
struct trade_figures {
  double style_height_deg, substyle_deg, longitude_deg;
};

trade_figures trade(double declination_deg, double tilt_deg) {
  double d = declination_deg * degree, r = (90 - tilt_deg) * degree, phi = edinburgh_lat * degree;
  double sh = std::asin(std::cos(r) * std::cos(phi) * std::cos(d) - std::sin(r) * std::sin(phi));
  double sd = std::atan(std::sin(d) / (std::sin(r) * std::cos(d) + std::cos(r) * std::tan(phi)));
  double dl = std::atan(std::sin(d) / (std::sin(phi) * std::cos(d) + std::tan(r) * std::cos(phi)));
  return {sh / degree, sd / degree, dl / degree};
}

// Two angles the same line makes: equal but for a half turn.
double line_angle_difference(double a_deg, double b_deg) {
  double d = std::fmod(a_deg - b_deg, 180);
  return std::min(std::fabs(d), 180 - std::fabs(d));
}

// The cube on its corner and the cube facing S20W: every dial face's figures are the
// trade's for its plane, the plane taken from the face's normal alone.
TEST(Cube, FiguresOfEveryFaceAreTheTradesForItsPlane) {
  for (const orientation_case& c : {orientations[1], orientations[2]}) {
    plate_scene scene = cube_scene(c);
    for (const solid_face_data& f : scene.solid_faces) {
      if (!f.lit || std::fabs(f.normal.z) > 1 - 1e-9) continue;  // a horizontal face: no declination
      double facing = std::atan2(f.normal.x, f.normal.y) / degree;
      double tilt = std::acos(f.normal.z) / degree;
      trade_figures t = trade(facing - 180, tilt);
      std::string name = name_of(c) + " " + f.name;
      EXPECT_NEAR(f.plane.style_height_deg, std::fabs(t.style_height_deg), 1e-6) << name;
      EXPECT_LT(line_angle_difference(f.plane.substyle_angle_deg, t.substyle_deg), 1e-6) << name;
      EXPECT_LT(line_angle_difference(f.plane.substyle_longitude_deg, t.longitude_deg), 1e-6) << name;
    }
  }
}

// The face the cube rests on carries no dial; a cube held tilted rests on none, and its
// faces that look downward are dials like any other.
TEST(Cube, OnlyTheFaceItRestsOnIsPlain) {
  plate_scene upright = cube_scene(orientations[0]);
  for (const solid_face_data& f : upright.solid_faces) {
    EXPECT_EQ(f.lit, f.name != "bottom") << f.name;
    EXPECT_EQ(f.resting, f.name == "bottom") << f.name;
    EXPECT_EQ(f.data.lines.empty(), !f.lit) << f.name;
  }
  plate_scene tipped = cube_scene(orientations[3]);
  int downward = 0;
  for (const solid_face_data& f : tipped.solid_faces) {
    EXPECT_TRUE(f.lit && !f.resting) << f.name;
    downward += f.normal.z < 0;
  }
  EXPECT_EQ(downward, 3);
}

}  // namespace
