// The sheet around the face: the notes for the maker and the equation-of-time table below
// the plate, then the gnomon's template with its instructions and, with --eot-graph, the
// graph; and how the PDF's pages share them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "plate/dial/nodus.h"
#include "plate/face/layout.h"
#include "plate/face/plate_sun.h"
#include "plate/face/text_metrics.h"

namespace plate {

namespace {

double width_of(const std::string& text, double size_mm) {
  text_extent e = text_extent_of(text);
  return (std::max(e.advance, e.ink_right) - std::min(0.0, e.ink_left)) * size_mm;
}

double widest(const std::vector<std::string>& lines, double size_mm) {
  double w = 0;
  for (const std::string& line : lines) w = std::max(w, width_of(line, size_mm));
  return w;
}

shape in_block(shape s, sheet_block block) {
  s.block = block;
  return s;
}

std::vector<std::string> note_lines(const face_layout& l) {
  const plate_options& o = l.o;
  const plate_data& d = l.scene.data;
  std::vector<std::string> lines = {
      degrees_text(o.latitude_deg, 'N', 'S') + "   " + degrees_text(o.longitude_deg, 'E', 'W'),
      utc_text(o.utc_offset_hours) + ", meridian " + degrees_text(o.meridian_deg, 'E', 'W') +
          (o.meridian_automatic ? " (nearest hour)" : "")};
  if (o.dst == DST_SUMMER)
    lines.push_back("numbers: summer time, " + utc_text(o.utc_offset_hours + 1));
  if (o.dst == DST_BOTH) {
    lines.push_back("outer numbers: standard time");
    lines.push_back("inner numbers: summer time");
  }
  lines.push_back(format("style angle %.2f\u00b0", std::fabs(o.latitude_deg)));
  lines.push_back("heavy line from the foot: the meridian (local noon)");
  if (d.nodus_height_mm > 0) {
    bool winter_on = d.nodus_height_mm <= largest_nodus_on_plate_mm(l);
    lines.push_back(format("nodus %.1f mm high", d.nodus_height_mm) +
                    (!o.nodus_automatic ? ""
                     : winter_on        ? " (winter solstice on the plate)"
                                        : " (winter solstice off the plate)"));
    lines.push_back("nodus foot: the ringed cross on the meridian");
  }
  if (o.mean_time) lines.push_back("figures of eight: clock time");
  lines.push_back(o.latitude_deg >= 0 ? "noon line to true north," : "noon line to true south,");
  lines.push_back(o.gnomon_thickness_mm > 0 ? "not magnetic; gnomon on the strip"
                                            : "not magnetic; gnomon on the ring");
  return lines;
}

// The notes with an arrow to the elevated pole beside them, top-left at corner; returns
// their width and height.
point add_notes(face_layout& l, point corner) {
  std::vector<std::string> lines = note_lines(l);
  double size = l.note_mm, leading = 1.45 * size, arrow_w = 2.2 * size;
  double text_x = corner.x + arrow_w + 0.5 * size;
  for (std::size_t i = 0; i < lines.size(); ++i)
    draw(l, "notes",
         in_block(text_shape(lines[i], {text_x, corner.y + leading * (i + 1)}, size, ALIGN_LEFT),
                  BLOCK_NOTES));
  double height = leading * lines.size() + 0.6 * size;
  // The arrow points up the sheet, as the noon line does: north, or south in the south.
  double ax = corner.x + arrow_w / 2, letter = 1.3 * size;
  double letter_base = corner.y + 0.3 * size + 0.73 * letter;
  double tip = letter_base + 0.6 * size, tail = std::max(tip + 3 * size, corner.y + height);
  draw(l, "notes",
       in_block(text_shape(l.o.latitude_deg >= 0 ? "N" : "S", {ax, letter_base}, letter,
                           ALIGN_CENTER),
                BLOCK_NOTES));
  draw(l, "notes", in_block(line_shape({ax, tail}, {ax, tip}, 0.35), BLOCK_NOTES));
  draw(l, "notes",
       in_block(polyline_shape({{ax - 0.45 * size, tip + size}, {ax, tip}, {ax + 0.45 * size, tip + size}},
                               false, 0.35),
                BLOCK_NOTES));
  return {arrow_w + 0.5 * size + widest(lines, size), std::max(height, tail - corner.y)};
}

std::vector<std::string> template_note_lines(const face_layout& l) {
  const plate_data& d = l.scene.data;
  bool north = l.o.latitude_deg >= 0;
  std::vector<std::string> lines = {
      "Cut out the gnomon. Stand it upright on the noon line, the",
      "marked angle at the foot and the style rising toward the",
      std::string(north ? "north" : "south") + " pole (the top of the plate).",
      format("Base %.1f mm, ", d.gnomon_base_mm) + format("height %.1f mm, ", d.gnomon_height_mm) +
          format("style angle %.2f\u00b0.", d.style_angle_deg)};
  if (d.gnomon_shortened)
    lines.push_back(
        format("The base is shortened to keep the gnomon %.0f mm high.", d.gnomon_height_mm));
  if (l.o.gnomon_thickness_mm > 0)
    lines.push_back(
        format("Cut it %.1f mm thick: it covers the marked strip.", l.o.gnomon_thickness_mm));
  if (d.nodus_height_mm > 0) {
    lines.push_back("The nodus: a notch or a bead on the style,");
    lines.push_back(format("%.1f mm high, ", d.nodus_height_mm) +
                    format("%.1f mm along the base from the foot.",
                           nodus_foot_distance_mm(l.o.latitude_deg, d.nodus_height_mm)));
  }
  lines.push_back("Printed at true scale, the bar below is 50 mm long:");
  return lines;
}

// The arc that marks the style angle at the foot.
double arc_radius_mm(const face_layout& l) {
  return std::min({0.6 * l.scene.data.gnomon_base_mm, 12.0, 4 * l.note_mm});
}

// A template's label beside p in the direction angle_deg (counterclockwise from the
// base, as the style rises), its ink centred across that direction.
shape label_toward(const std::string& text, point p, double angle_deg, double size_mm) {
  double t = angle_deg * std::numbers::pi / 180;
  text_extent e = text_extent_of(text);
  double lift = (e.ink_top + e.ink_bottom) / 2 * size_mm;
  text_align align = std::cos(t) > 0.2 ? ALIGN_LEFT : std::cos(t) < -0.2 ? ALIGN_RIGHT : ALIGN_CENTER;
  return in_block(text_shape(text, {p.x, p.y - lift}, size_mm, align), BLOCK_TEMPLATE);
}

// The style angle's value near the foot corner a: on the bisector beyond the arc when the
// triangle has room there, else outside it, above the style or left of it.
void add_angle_value(face_layout& l, point a, double arc_mm) {
  const plate_data& d = l.scene.data;
  std::string text = format("%.2f\u00b0", d.style_angle_deg);
  std::vector<shape> tries;
  double phi = d.style_angle_deg;
  for (double angle : {phi / 2, phi / 3, 2 * phi / 3, phi + 12, phi + 30, 120.0, 150.0})
    for (double distance : {arc_mm + 1.5, arc_mm + 4, arc_mm + 9, arc_mm + 15}) {
      double t = angle * std::numbers::pi / 180;
      tries.push_back(label_toward(text, {a.x + distance * std::cos(t), a.y - distance * std::sin(t)},
                                   angle, l.note_mm));
    }
  if (!place_first_free(l, "gnomon-template", tries)) l.left_off.push_back(text);
}

// The triangle with its angle marked and its captions, foot corner at a; returns the
// lowest y its captions reach.
double add_triangle(face_layout& l, point a) {
  const plate_data& d = l.scene.data;
  double size = l.note_mm;
  point b{a.x + d.gnomon_base_mm, a.y}, c{b.x, a.y - d.gnomon_height_mm};
  auto put = [&](shape s) { draw(l, "gnomon-template", in_block(std::move(s), BLOCK_TEMPLATE)); };
  put(polyline_shape({a, b, c}, true, 0.4));
  double r = arc_radius_mm(l);
  std::vector<point> arc;
  for (int i = 0; i <= 24; ++i) {
    double angle = d.style_angle_deg * std::numbers::pi / 180 * i / 24;
    arc.push_back({a.x + r * std::cos(angle), a.y - r * std::sin(angle)});
  }
  put(polyline_shape(arc, false, 0.25));
  // The right angle's mark, inside the triangle however narrow or low it is.
  double corner = std::min({3.0, d.gnomon_height_mm / 3, d.gnomon_base_mm / 3});
  put(polyline_shape({{b.x - corner, b.y}, {b.x - corner, b.y - corner}, {b.x, b.y - corner}},
                     false, 0.2));
  add_nodus_to_template(l, a);
  put(text_shape("foot", {a.x - 1.5, a.y + 0.36 * size}, size, ALIGN_RIGHT));
  put(text_shape("base: on the noon line, from the foot", {a.x, a.y + 1.4 * size}, size,
                 ALIGN_LEFT));
  return a.y + 1.4 * size + 0.3 * size;
}

// The instructions and the 50 mm bar with its top-left at (x, y); returns the bar's
// lowest y.
double add_instructions(face_layout& l, double x, double y) {
  double size = l.note_mm;
  for (const std::string& line : template_note_lines(l))
    draw(l, "notes", in_block(text_shape(line, {x, y += 1.45 * size}, size, ALIGN_LEFT), BLOCK_TEMPLATE));
  y += 1.2 * size;
  draw(l, "notes", in_block(line_shape({x, y}, {x + 50, y}, 0.3), BLOCK_TEMPLATE));
  for (double end : {x, x + 50})
    draw(l, "notes", in_block(line_shape({end, y - 1.5}, {end, y + 1.5}, 0.3), BLOCK_TEMPLATE));
  return y + 1.5;
}

}  // namespace

void place_notes(face_layout& l) {
  double x = l.plate.x0, top = l.plate.y1 + sheet_margin_mm;
  l.block_top[BLOCK_PLATE] = 0;
  l.block_bottom[BLOCK_PLATE] = top;
  l.block_top[BLOCK_NOTES] = top - sheet_margin_mm / 2;
  point notes = add_notes(l, {x, top});
  point table = eot_table_size(l);
  double gap = 3 * l.note_mm;
  // The table beside the notes when both fit across the plate's width, else below them.
  bool beside = notes.x + gap + table.x <= l.o.size_mm;
  point corner = beside ? point{x + notes.x + gap, top} : point{x, top + notes.y + l.note_mm};
  add_eot_table(l, corner);
  double bottom = std::max(top + notes.y, corner.y + table.y);
  l.content_width_mm = std::max({l.o.size_mm, notes.x, table.x, beside ? notes.x + gap + table.x : 0});
  l.block_bottom[BLOCK_NOTES] = bottom + sheet_margin_mm / 2;
}

void place_template(face_layout& l) {
  const plate_data& d = l.scene.data;
  double size = l.note_mm, x0 = l.plate.x0;
  double top = l.block_bottom[BLOCK_NOTES] + sheet_margin_mm / 2 + 2 * size;
  l.block_top[BLOCK_TEMPLATE] = top - 2 * size - sheet_margin_mm / 2;
  draw(l, "gnomon-template",
       in_block(text_shape("Gnomon template", {x0, top - 0.8 * size}, 1.2 * size, ALIGN_LEFT),
                BLOCK_TEMPLATE));
  point a{x0 + 4 * size, top + d.gnomon_height_mm};
  // A long gnomon (a low style carrying a nodus far out) widens the sheet.
  l.content_width_mm = std::max(l.content_width_mm, 4 * size + d.gnomon_base_mm + size);
  double triangle_bottom = add_triangle(l, a);
  std::vector<std::string> lines = template_note_lines(l);
  // The instructions beside the triangle when they fit there, else below it.
  double x = a.x + d.gnomon_base_mm + 4 * size, y = top - 0.45 * size;
  bool beside = x + widest(lines, size) <= x0 + l.content_width_mm;
  if (!beside) x = x0, y = triangle_bottom + 1.5 * size;
  double bottom = std::max(add_instructions(l, x, y), triangle_bottom);
  // The angle's value last, where nothing fixed of the template stands.
  add_angle_value(l, a, arc_radius_mm(l));
  if (l.o.eot_graph) bottom = add_eot_graph(l, {x0, bottom + 3 * size}, l.content_width_mm);
  l.block_bottom[BLOCK_TEMPLATE] = bottom + sheet_margin_mm;
  l.scene.height_mm = bottom + sheet_margin_mm;
  l.scene.width_mm = l.content_width_mm + 2 * sheet_margin_mm;
}

// The first page is the paper with the plate at the sheet's coordinates, and the notes
// below it when they fit; the rest goes to the top of a second page. The whole sheet
// shares one page when it fits.
void plan_pdf(face_layout& l) {
  double w = paper_width_mm(l.o.paper), h = paper_height_mm(l.o.paper);
  plate_scene& s = l.scene;
  pdf_plan& plan = s.pdf;
  pdf_page first{w, h, {true, false, false}, {}};
  if (s.width_mm <= w && s.height_mm <= h) {
    first.has_block[BLOCK_NOTES] = first.has_block[BLOCK_TEMPLATE] = true;
    plan.pages.push_back(first);
    return;
  }
  double plate_extent = l.block_bottom[BLOCK_PLATE];
  if (plate_extent > w || plate_extent > h) {
    first.width_mm = first.height_mm = plate_extent;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "the plate does not fit on %s paper: the PDF's first page is %.0f x %.0f mm",
                  paper_name(l.o.paper), plate_extent, plate_extent);
    plan.warning = buffer;
  }
  bool notes_first = s.width_mm <= first.width_mm && l.block_bottom[BLOCK_NOTES] <= first.height_mm;
  first.has_block[BLOCK_NOTES] = notes_first;
  plan.pages.push_back(first);
  // What is left moves to the top of a page of its own, as wide as the sheet if need be.
  sheet_block from = notes_first ? BLOCK_TEMPLATE : BLOCK_NOTES;
  double shift = l.block_top[from];
  pdf_page rest{std::max(w, s.width_mm), std::max(h, s.height_mm - shift), {false, false, false}, {}};
  for (int b = from; b < BLOCK_COUNT; ++b) {
    rest.has_block[b] = true;
    rest.offset[b] = {0, -shift};
  }
  plan.pages.push_back(rest);
}

}  // namespace plate
