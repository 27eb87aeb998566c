// What the steps that lay out the sheet share. Private to the face.
#pragma once

#include <string>
#include <vector>

#include "plate/dial/plane.h"
#include "plate/face/collision.h"
#include "plate/face/plate.h"

namespace plate {

inline constexpr double sheet_margin_mm = 10;
// Clearance between a text's box and any stroke or other text.
inline constexpr double text_pad_mm = 0.4;

struct face_layout {
  const plate_options& o;
  const year_almanac& almanac;  // of o.year
  // The face being laid out: its frame, the style over it and where the face's origin
  // (the style's root, or the point below its anchor) lies on the sheet.
  const dial_plane* plane{};  // of the face being laid out: the options', or a solid's face's
  face_frame frame{};
  dial_style style{};
  style_point anchor{};  // the style's point over the origin: the root, or at the style's height
  bool beyond{};         // the root lies beyond the plate (or the style runs along the face)
  plate_data* data{};    // of this face: the scene's data, or its lower face's
  std::string id_prefix{};  // "" or "lower-", for the ids of the lower face's lines
  // A solid's face: all its shapes in one layer of this name ("face-front"), its square
  // cut by the net's outline rather than its own.
  std::string layer_group{};
  sheet_block face_block{};  // BLOCK_PLATE, or BLOCK_LOWER_FACE for the lower face
  sheet_box plate{};  // the plate's square, or the circle's bounding square
  point centre{};
  double band_mm{};   // the band of numbers along the edge; the dial lies inside it
  point foot{};       // the face's origin: the gnomon's foot (root) on the sheet
  // The face's right and up on the sheet (y down): the sheet's own axes, unless the face
  // is drawn turned (a solid's face on its net).
  point face_right{1, 0}, face_up{0, -1};
  double support_height_mm{};  // beyond: the style's height over the dial's centre
  double label_mm{};  // the hour numbers' font size
  double note_mm{};   // the notes' font size
  collision_index index{};  // strokes and texts on the sheet so far
  plate_scene scene{};
  std::vector<std::string> left_off{};  // texts that found no free place
  // The extent down the sheet of each block, margins included: the PDF pages by them.
  double block_top[BLOCK_COUNT]{}, block_bottom[BLOCK_COUNT]{};
  double block_right[BLOCK_COUNT]{};  // its right edge, margin included; 0: the sheet's
  // Where a block taller than a page may be cut between pages (a long table's sections).
  std::vector<double> block_breaks[BLOCK_COUNT]{};
  double content_width_mm{};  // what the blocks below the plate may fill
  double face_width_mm{};     // the notes and table go beside each other within this
};

// ---- the face's outline and its dial area (inside the band) -------------------------

// Whether p lies on the plate drawn in by inset_mm.
bool inside_plate(const face_layout& l, point p, double inset_mm);
// Whether p lies in the dial area (inside the band) drawn in by inset_mm.
bool inside_dial(const face_layout& l, point p, double inset_mm);
// Distance along the unit direction u from p (inside) to the plate's edge drawn in by
// inset_mm: to the band's inner edge with inset_mm = band_mm.
double distance_to_edge(const face_layout& l, point p, point u, double inset_mm);
// Whether a box lies wholly on the plate drawn in by inset_mm.
bool box_on_plate(const face_layout& l, const sheet_box& b, double inset_mm);
// Whether a box keeps clear of the dial area grown by pad_mm.
bool box_off_dial(const face_layout& l, const sheet_box& b, double pad_mm);
// Whether a box keeps clear of the plate drawn in by inset_mm, grown by pad_mm.
bool box_outside_inset(const face_layout& l, const sheet_box& b, double inset_mm, double pad_mm);

point along(point p, point u, double distance_mm);
// A point of the face on the sheet, and back.
point to_sheet(const face_layout& l, face_point p);
face_point to_face(const face_layout& l, point p);

// ---- shapes into layers, strokes into the index --------------------------------------

// Adds the shape to the layer and its strokes (or, for a text, its box) to the index.
void draw(face_layout& l, const char* layer_name, shape s);

// The text's box placed at its anchor, size, alignment and rotation.
sheet_box box_of_text(const shape& text);

// Draws the text when its box is free, clear of strokes by text_pad_mm and of other texts
// by apart_mm; false when it is not.
bool place_if_free(face_layout& l, const char* layer_name, const shape& text,
                   double apart_mm = text_pad_mm);
// Places the first of the candidate texts whose box is free; false when none is.
bool place_first_free(face_layout& l, const char* layer_name,
                      const std::vector<shape>& candidates);

std::string format(const char* pattern, double value);
// "51.50\u00b0 N": a latitude (north positive) or longitude (east positive) with its compass
// letter in the language.
std::string latitude_text(plate_language language, double value_deg);
std::string longitude_text(plate_language language, double value_deg);
// The compass letter of an east (positive) or west angle, as the notes write it.
const char* east_west(plate_language language, double value_deg);
std::string utc_text(double hours);

// sheet.cpp: a paragraph's lines ("\n" ends one), each no wider than width_mm at
// size_mm: a line that is wider (a translation's) is broken at its last space that fits.
std::vector<std::string> wrapped_lines(std::string_view paragraph, double width_mm, double size_mm);

// ---- the face's lines (dial_face.cpp) ---------------------------------------------------

// A direction of the face on the sheet (y down).
point sheet_direction(const face_layout& l, face_point d);
// To the right of the substyle, on the sheet.
point across_substyle(const face_layout& l);
// The part [t0, t1] of p + t u (t >= 0 for a ray) within the dial, inside the band.
bool clip_to_dial(const face_layout& l, point p, point u, bool ray, double& t0, double& t1);
// Which side of the gnomon casts the line's shadow: +1 to the substyle's right, -1 left;
// a line along the substyle goes with the hours after the substyle's.
double side_of(const face_layout& l, const hour_line_shape& shape, double hour_angle_deg);
// A line of the face, moved by offset on the sheet, clipped to the dial; false when it
// misses it.
bool segment_of(const face_layout& l, const hour_line_shape& shape, point offset, point& from,
                point& to);

// ---- the steps -------------------------------------------------------------------------

// plate.cpp: the plane's figures, as dialists give them, from its first face.
plane_data figures_of(const dial_plane& plane);
// plate.cpp: one face of a plane, its square's top-left corner at corner: its lines,
// numbers, the sun's curves, the shadow; ids of its lines prefixed ("lower-line-1300").
void lay_out_face(face_layout& l, const plane_face& face, plate_data* data, point corner,
                  const std::string& id_prefix);
void find_lines(face_layout& l);     // dial_face.cpp: the clock times the face gets
void place_origin(face_layout& l);   // where the root (or the style's foot point) sits
void end_lines(face_layout& l);      // each line to the band; the noon line, the substyle
void size_gnomon(face_layout& l);
void draw_outline(face_layout& l);
void draw_hour_lines(face_layout& l);
void draw_meridian(face_layout& l);  // the noon line, the substyle, the gnomon's foot
void place_substyle_label(face_layout& l);

void place_numbers(face_layout& l);          // numbers.cpp
double numbers_band_mm(const face_layout& l);  // numbers.cpp
// sheet.cpp: the notes below the dial (their lines, the word at the arrow up the sheet
// beside them, a bar of bar_mm under them with its caption) and the equation-of-time table.
void place_notes(face_layout& l, const std::vector<std::string>& lines, const std::string& arrow,
                 double bar_mm = 0, const std::string& bar_caption = "");
std::vector<std::string> note_lines(const face_layout& l);  // sheet.cpp: of a dial on a plane
// sheet.cpp: the site and its legal time: the place, the coordinates, the zone, which
// numbers are which and the year's summer time.
std::vector<std::string> site_note_lines(const plate_options& o);
std::string bearing_text(plate_language language, double bearing_deg);
std::string arrow_word(const face_layout& l);  // sheet.cpp: up the sheet from a plane's notes
void place_template(face_layout& l);         // sheet.cpp: the gnomon's template
// sheet.cpp: the template of the gnomon of the face laid out last (l.data, l.style, l.plane)
// with its title, top-left at corner, its instructions beside it within width_mm or
// below; returns its lowest y.
double add_gnomon_template(face_layout& l, point corner, double width_mm, const std::string& title);
// pages.cpp: the PDF's pages. A sheet whose dial fits the paper goes on pages of the
// paper block by block; a larger one is cut into tiles at true scale, after a page that
// shows how they go together; --paper plate: one page of the sheet's size.
void plan_pdf(face_layout& l);
// analemmatic.cpp: the analemmatic dial's plan, its notes and its table of marks.
void lay_out_analemmatic(face_layout& l);
// cube.cpp: a cube's net with a dial on every face the sun reaches, its notes and templates.
void lay_out_cube(face_layout& l);
// shadow.cpp: --at's sun (and the day's, asked for)
void find_shadow_sun(plate_scene& scene, const plate_options& o, const year_almanac& almanac);
void draw_shadow(face_layout& l);            // shadow.cpp: on the face the sun lights
// A caption in the margin below the plate being laid out (an equatorial plate's faces).
void add_face_caption(face_layout& l, const std::string& text, sheet_block block);

}  // namespace plate
