// A cube with a dial on every face the sun reaches, laid out as the net that folds into
// it: six squares in a cross, each face's dial drawn as the single plate of its plane
// draws it, turned as the face lies on the net; the folds dashed, glue tabs on the edges
// that close the cube, each face named; beside it the notes (the cube's orientation and
// each face's figures) and below, a gnomon's template for each dial.
#include <algorithm>
#include <cmath>

#include "plate/dial/shadows.h"
#include "plate/face/layout.h"
#include "plate/face/plate_sun.h"
#include "plate/face/text_metrics.h"

namespace plate {

namespace {

constexpr double fold_dash_mm = 3, fold_gap_mm = 2, cut_stroke_mm = 0.4, fold_stroke_mm = 0.3;
// A face looking down within this of straight down is the one the cube stands on.
constexpr double resting_deg = 1;

// What a face's dial needs kept from its layout for its template.
struct face_state {
  plane_face face;
  double support_height_mm;
  style_point anchor;
};

// A face's name as the net and the notes write it; its English name stays the data's.
std::string face_words(plate_language lang, const std::string& name) {
  // TRANSLATORS: the cube's faces, named on the net, in the notes ("front: vertical, ...")
  // and in "Gnomon template: the %s face".
  if (name == cube_face_text(CUBE_FRONT)) return tr(lang, "front");
  if (name == cube_face_text(CUBE_BACK)) return tr(lang, "back");
  if (name == cube_face_text(CUBE_LEFT)) return tr(lang, "left");
  if (name == cube_face_text(CUBE_RIGHT)) return tr(lang, "right");
  if (name == cube_face_text(CUBE_TOP)) return tr(lang, "top");
  return tr(lang, "bottom");
}

// The kind of a face's plane, after its name in the notes.
const char* plane_words(plate_language lang, plate_plane plane) {
  switch (plane) {
    // TRANSLATORS: the kind of plane a cube's face lies in, in the notes ("left: vertical,
    // declination ..."); the word describes a face.
    case PLANE_HORIZONTAL: return tr(lang, "horizontal");
    case PLANE_VERTICAL: return tr(lang, "vertical");
    case PLANE_POLAR: return tr(lang, "polar");
    case PLANE_EQUATORIAL: return tr(lang, "equatorial");
    case PLANE_RECLINING: return tr(lang, "reclining");
    default: return tr(lang, "inclining");
  }
}

double tab_depth_mm(double edge_mm) { return std::min(12.0, 0.25 * edge_mm); }

// The net's origin: the top-left corner of its grid of squares on the sheet.
point net_origin(double edge_mm) {
  double tab = tab_depth_mm(edge_mm);
  return {sheet_margin_mm + tab, sheet_margin_mm + tab};
}

point square_corner(const cube_face& f, double edge_mm) {
  point o = net_origin(edge_mm);
  return {o.x + f.net_column * edge_mm, o.y + f.net_row * edge_mm};
}

// A direction in space on the sheet, along the face's square on the net (y down).
point on_net(const cube_face& f, vec3 v) { return {dot(v, f.net_right), -dot(v, f.net_up)}; }

// The four sides of a square: top, right, bottom, left, each from corner to corner
// clockwise on the sheet, and the neighbour's offset on the net's grid across it.
struct side {
  point a, b;
  int dc, dr;
};

std::array<side, 4> sides_of(point c, double e) {
  point tl = c, tr{c.x + e, c.y}, br{c.x + e, c.y + e}, bl{c.x, c.y + e};
  return {{{tl, tr, 0, -1}, {tr, br, 1, 0}, {br, bl, 0, 1}, {bl, tl, -1, 0}}};
}

bool on_net_at(const std::array<cube_face, 6>& faces, int column, int row) {
  for (const cube_face& f : faces)
    if (f.net_column == column && f.net_row == row) return true;
  return false;
}

// The edges the tabs go on: one of each pair of free edges that meet when the net is
// folded (the sides of the left, right and back squares against the top and bottom, and
// the back's far side against the left's).
bool tabbed(const cube_face& f, const side& s) {
  bool top_or_bottom = s.dr != 0;
  if (f.name == CUBE_LEFT || f.name == CUBE_RIGHT) return top_or_bottom;
  if (f.name == CUBE_BACK) return top_or_bottom || s.dc == 1;
  return false;
}

shape net_shape(shape s) {
  s.block = BLOCK_PLATE;
  return s;
}

// The folds dashed, the cut solid, a glue tab on each tabbed edge.
void draw_net(face_layout& l, const std::array<cube_face, 6>& faces) {
  double e = l.o.size_mm, tab = tab_depth_mm(e);
  for (const cube_face& f : faces)
    for (const side& s : sides_of(square_corner(f, e), e)) {
      bool fold = on_net_at(faces, f.net_column + s.dc, f.net_row + s.dr);
      bool first = s.dc + s.dr > 0;  // a fold between two squares, drawn once
      if (fold && first)
        draw(l, "folds", net_shape(dashed_line_shape(s.a, s.b, fold_stroke_mm, fold_dash_mm, fold_gap_mm)));
      if (fold) continue;
      if (!tabbed(f, s)) {
        draw(l, "outline", net_shape(line_shape(s.a, s.b, cut_stroke_mm)));
        continue;
      }
      point u{(s.b.x - s.a.x) / e, (s.b.y - s.a.y) / e}, out{u.y, -u.x};
      point a2 = along(along(s.a, out, tab), u, tab), b2 = along(along(s.b, out, tab), u, -tab);
      draw(l, "folds", net_shape(dashed_line_shape(s.a, s.b, fold_stroke_mm, fold_dash_mm, fold_gap_mm)));
      draw(l, "glue-tabs", net_shape(polyline_shape({s.a, a2, b2, s.b}, false, cut_stroke_mm)));
    }
}

// The face's name in its square: in the band along a side where it is free, or across
// the middle of a plain face.
void name_face(face_layout& l, const cube_face& f, const solid_face_data& data) {
  double e = l.o.size_mm, size = std::max(0.055 * e, 2.0);
  point c = square_corner(f, e);
  plate_language lang = l.o.language;
  std::string name = face_words(lang, cube_face_text(f.name));
  if (!data.lit) {
    // TRANSLATORS: under the name of a face of the cube that carries no dial.
    std::string why = data.resting ? tr(lang, "it stands on this face") : tr(lang, "no sun reaches this face");
    draw(l, "notes", net_shape(text_shape(name, {c.x + e / 2, c.y + e / 2}, 1.4 * size, ALIGN_CENTER)));
    draw(l, "notes", net_shape(text_shape(why, {c.x + e / 2, c.y + e / 2 + 1.6 * size}, 0.8 * size,
                                          ALIGN_CENTER)));
    return;
  }
  double b = data.data.band_mm;
  std::vector<shape> tries;
  for (double shrink : {1.0, 0.8, 0.65})
    for (double along_side : {0.5, 0.3, 0.7, 0.15, 0.85}) {
      double s = shrink * size, lift = 0.36 * s;
      tries.push_back(net_shape(text_shape(name, {c.x + along_side * e, c.y + b / 2 + lift}, s, ALIGN_CENTER)));
      tries.push_back(net_shape(text_shape(name, {c.x + along_side * e, c.y + e - b / 2 + lift}, s, ALIGN_CENTER)));
      tries.push_back(net_shape(text_shape(name, {c.x + b / 2 - lift, c.y + along_side * e}, s, ALIGN_CENTER, -90)));
      tries.push_back(net_shape(text_shape(name, {c.x + e - b / 2 - lift, c.y + along_side * e}, s, ALIGN_CENTER, -90)));
    }
  // TRANSLATORS: in the list of texts left off the plate; %s is a face's name ("front").
  if (!place_first_free(l, "notes", tries)) l.left_off.push_back(say(lang, "the %s face's name", {name}));
}

// One face of the cube: its plane and, when the sun reaches it, its dial on its square.
void lay_out_cube_face(face_layout& l, const cube_face& f, face_state& state, solid_face_data& d) {
  d.name = cube_face_text(f.name);
  d.normal = f.normal;
  double tilt = 0, facing = 0;
  tilt_and_facing_of(f.normal, tilt, facing);
  dial_plane plane = make_dial_plane(tilt, facing, l.o.latitude_deg, true);
  d.plane = figures_of(plane);
  d.resting = tilt > 180 - resting_deg;
  d.lit = !d.resting && plane.lit;
  double e = l.o.size_mm;
  point c = square_corner(f, e);
  d.polygon[0] = c, d.polygon[1] = {c.x + e, c.y}, d.polygon[2] = {c.x + e, c.y + e},
  d.polygon[3] = {c.x, c.y + e};
  d.frame_origin = {c.x + e / 2, c.y + e / 2};
  d.frame_right = on_net(f, plane.faces[0].frame.right);
  d.frame_up = on_net(f, plane.faces[0].frame.up);
  state.face = plane.faces[0];
  if (!d.lit) return;
  l.plane = &plane;
  l.face_right = d.frame_right, l.face_up = d.frame_up;
  l.layer_group = "face-" + d.name;
  std::size_t left_off = l.left_off.size();
  lay_out_face(l, plane.faces[0], &d.data, c, d.name + "-");
  // TRANSLATORS: in the list of texts left off the plate: %1$s is what was left off, %2$s
  // the face's name ("front").
  for (std::size_t i = left_off; i < l.left_off.size(); ++i)
    l.left_off[i] = say(l.o.language, "%1$s on the %2$s face", {l.left_off[i], face_words(l.o.language, d.name)});
  state.support_height_mm = l.support_height_mm;
  state.anchor = l.anchor;
  l.plane = nullptr;  // the plane is this function's own
}

// A face's plane as dialists give it: "left: vertical, declination 70.00\u00b0 W, ...".
std::string plane_line(plate_language lang, const std::string& name, const plane_data& p) {
  std::initializer_list<std::string> values = {
      name, plane_words(lang, p.plane), format("%.2f\u00b0", std::fabs(p.declination_deg)),
      p.declination_deg < 0 ? tr(lang, "E") : tr(lang, "W"), format("%.2f\u00b0", p.inclination_deg),
      format("%.2f\u00b0", p.style_height_deg), format("%.2f\u00b0", std::fabs(p.substyle_angle_deg))};
  // TRANSLATORS: %1$s is the face's name, %2$s its kind ("vertical"), %3$s and %4$s its
  // declination and E or W, %5$s its inclination, %6$s the style's height, %7$s the
  // substyle's angle from the vertical, to its left or right.
  if (p.substyle_angle_deg < 0)
    return say(lang, "%1$s: %2$s, declination %3$s %4$s, inclination %5$s, style height %6$s, substyle %7$s left",
               values);
  return say(lang, "%1$s: %2$s, declination %3$s %4$s, inclination %5$s, style height %6$s, substyle %7$s right",
             values);
}

// The cube as it stands and each face's plane, as dialists give them.
std::vector<std::string> cube_note_lines(const face_layout& l) {
  const cube_orientation& c = l.o.cube;
  plate_language lang = l.o.language;
  std::vector<std::string> lines = site_note_lines(l.o);
  // TRANSLATORS: %1$s is the cube's edge in millimetres, %2$s the bearing its front faces
  // ("200.0\u00b0 (S20W)"), %3$s its tilt and %4$s its turn about the front's normal ("20.00\u00b0").
  lines.push_back(say(lang, "cube of %1$s mm: front facing %2$s, tilted %3$s, turned %4$s",
                      {format("%g", l.o.size_mm), bearing_text(lang, c.facing_deg), format("%.2f\u00b0", c.tilt_deg),
                       format("%.2f\u00b0", c.roll_deg)}));
  for (const solid_face_data& f : l.scene.solid_faces) {
    const plane_data& p = f.plane;
    std::string name = face_words(lang, f.name);
    // TRANSLATORS: a line of the notes for each face of the cube; %1$s is its name.
    if (f.resting)
      lines.push_back(say(lang, "%s: it stands on this face, no dial", {name}));
    else if (!f.lit)
      lines.push_back(say(lang, "%s: no sun reaches it, no dial", {name}));
    else if (p.plane == PLANE_HORIZONTAL)
      lines.push_back(say(lang, "%1$s: horizontal, style height %2$s", {name, format("%.2f\u00b0", p.style_height_deg)}));
    else
      lines.push_back(plane_line(lang, name, p));
  }
  // TRANSLATORS: how to make the net into a cube: \n ends a line.
  for (std::string& line : text_lines(tr(lang, "cut on the solid lines, fold on the dashed ones,\n"
                                               "glue each tab inside the face it meets")))
    lines.push_back(std::move(line));
  bool noon = false, substyle = false;
  for (const solid_face_data& f : l.scene.solid_faces) {
    noon = noon || (f.lit && f.data.has_meridian);
    substyle = substyle || (f.lit && f.data.has_substyle);
  }
  if (noon) lines.push_back(tr(lang, "heavy line: local noon"));
  if (substyle) lines.push_back(tr(lang, "dashed line: the substyle, the gnomon's foot line"));
  return lines;
}

// A gnomon's template for each face that carries a dial, one under another.
void place_cube_templates(face_layout& l, const std::array<cube_face, 6>& faces,
                          std::vector<face_state>& states) {
  double size = l.note_mm, x0 = sheet_margin_mm;
  double y = l.block_bottom[BLOCK_NOTES] + sheet_margin_mm / 2;
  l.block_top[BLOCK_TEMPLATE] = y - sheet_margin_mm / 2;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    solid_face_data& f = l.scene.solid_faces[i];
    if (!f.lit) continue;
    dial_plane plane = make_dial_plane(f.plane.tilt_deg, f.plane.facing_deg, l.o.latitude_deg, true);
    l.plane = &plane;
    l.data = &f.data;
    l.frame = states[i].face.frame, l.style = states[i].face.style;
    l.beyond = states[i].face.root_beyond;
    l.support_height_mm = states[i].support_height_mm, l.anchor = states[i].anchor;
    // TRANSLATORS: the title over a cube's face's gnomon drawn at true scale; %s is the
    // face's name ("front").
    y = add_gnomon_template(l, {x0, y}, l.content_width_mm,
                            say(l.o.language, "Gnomon template: the %s face", {face_words(l.o.language, f.name)})) +
        2 * size;
    l.plane = nullptr;
  }
  l.block_bottom[BLOCK_TEMPLATE] = y + sheet_margin_mm;
  l.scene.height_mm = y + sheet_margin_mm;
  l.scene.width_mm = std::max(l.scene.width_mm, l.content_width_mm + 2 * sheet_margin_mm);
}

}  // namespace

void lay_out_cube(face_layout& l) {
  double e = l.o.size_mm, tab = tab_depth_mm(e);
  l.label_mm = 0.03 * e;  // as on a single plate of the face's size
  l.note_mm = std::clamp(0.017 * 4 * e, 2.5, 4.0);
  double net_width = 4 * e + 2 * tab, net_height = 3 * e + 2 * tab;
  l.scene.width_mm = net_width + 2 * sheet_margin_mm;
  l.index = make_collision_index(l.scene.width_mm, net_height + 14 * e + 400, std::max(4.0, e / 30));
  for (const char* name : {"outline", "folds", "glue-tabs"}) layer_named(l.scene, name);
  find_shadow_sun(l.scene, l.o, l.almanac);
  if (l.o.daily_equation_of_time || l.o.eot_graph)
    l.scene.data.equation_of_time = daily_equation_of_time(l.almanac);
  std::array<cube_face, 6> faces = cube_faces(l.o.cube);
  std::vector<face_state> states(faces.size());
  l.scene.solid_faces.resize(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i)
    lay_out_cube_face(l, faces[i], states[i], l.scene.solid_faces[i]);
  l.layer_group.clear();
  l.face_right = {1, 0}, l.face_up = {0, -1};
  draw_net(l, faces);
  for (std::size_t i = 0; i < faces.size(); ++i) name_face(l, faces[i], l.scene.solid_faces[i]);
  l.scene.plane = figures_of(l.o.plane);
  l.block_top[BLOCK_PLATE] = 0;
  l.block_bottom[BLOCK_PLATE] = sheet_margin_mm + net_height + sheet_margin_mm;
  l.block_right[BLOCK_PLATE] = sheet_margin_mm + net_width + sheet_margin_mm;
  l.block_top[BLOCK_LOWER_FACE] = l.block_bottom[BLOCK_LOWER_FACE] = l.block_bottom[BLOCK_PLATE];
  l.plate = {sheet_margin_mm, sheet_margin_mm, sheet_margin_mm + net_width, sheet_margin_mm + net_height};
  l.face_width_mm = net_width;
  l.data = &l.scene.data;
  l.face_block = BLOCK_PLATE;
  place_notes(l, cube_note_lines(l), "");
  place_cube_templates(l, faces, states);
}

}  // namespace plate
