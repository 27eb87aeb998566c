// The plate as shapes in millimetres. Pure: from the options to a scene of named layers
// of plain shapes, and the dial's data for the JSON. Renderers draw the shapes as they
// are; every position is decided here, every text's too, with its box from the font's
// own metrics, so that no text lies on another or on a line.
//
// Sheet coordinates: millimetres, x to the right, y downward, origin at the sheet's
// top-left corner. The noon line runs from the gnomon's foot to the top of the sheet:
// north up and east right in the northern hemisphere, south up and east left in the
// southern one. The face holds the dial alone; the notes for the maker, the table and
// the gnomon's template stand on the sheet below it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plate/dial/plane.h"
#include "plate/sky/almanac.h"
#include "plate/sky/sun.h"
#include "plate/face/plate_options.h"

namespace plate {

struct point {
  double x, y;  // sheet millimetres
};

struct sheet_box {
  double x0, y0, x1, y1;  // sheet millimetres, x0 <= x1, y0 <= y1
};

enum shape_kind { SHAPE_LINE, SHAPE_POLYLINE, SHAPE_CIRCLE, SHAPE_TEXT };

// A colour: red, green and blue, each from 0 (none) to 1 (full); black is {0, 0, 0}.
struct ink {
  double red, green, blue;
};

inline ink grey(double level) { return {level, level, level}; }
inline bool is_grey(ink c) { return c.red == c.green && c.green == c.blue; }
enum text_align { ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT };
// Which part of the sheet a shape belongs to (the PDF may put them on different pages):
// the plate, the notes and table below it, the gnomon's template and the graph, a table
// of marks to set out on the ground. An equatorial plate has two faces, the lower drawn
// below the upper.
enum sheet_block {
  BLOCK_PLATE, BLOCK_LOWER_FACE, BLOCK_NOTES, BLOCK_TEMPLATE, BLOCK_MARKS, BLOCK_COUNT
};

struct shape {
  shape_kind kind = SHAPE_LINE;
  std::string id;  // empty unless something refers to it (hour lines: "line-1330")
  // SHAPE_LINE: pairs of points, one straight piece each. SHAPE_POLYLINE: the vertices.
  // SHAPE_CIRCLE and SHAPE_TEXT: the centre, or the text's anchor on its baseline.
  std::vector<point> points;
  bool closed = false;      // SHAPE_POLYLINE: back to the first vertex
  // SHAPE_POLYLINE: indices of the vertices that start a new run (a curve cut by the edge).
  std::vector<std::size_t> breaks;
  double radius_mm = 0;     // SHAPE_CIRCLE
  double stroke_mm = 0.3;   // lines, polylines and circles
  ink colour{0, 0, 0};      // of strokes, texts and fills
  bool filled = false;      // SHAPE_CIRCLE: a disc of the colour, its edge stroked too
  std::string text;         // SHAPE_TEXT, UTF-8
  double text_size_mm = 3;  // the font's em size
  text_align align = ALIGN_CENTER;
  double rotate_deg = 0;  // SHAPE_TEXT: clockwise on the sheet about the anchor
  sheet_box box{};        // SHAPE_TEXT: where its ink and advance lie on the sheet
  sheet_block block = BLOCK_PLATE;
};

struct layer {
  std::string name;  // outline, grid, hour-lines, meridian, date-lines, nodus, labels, notes,
                     // equation-of-time, gnomon-template
  std::vector<shape> shapes;
};

struct hour_line {
  std::string time;  // standard time, "13:30"
  double hour_angle_deg;
  double bearing_deg;          // on a horizontal face, of the shadow from the foot
  double lit_declination_deg;  // a declination at which the sun lights the face then
  point from, to;            // foot (or the gnomon's edge) to the band of numbers
  std::string label;         // whole hours: the number drawn; else empty
  std::string summer_label;  // --dst both: the summer-time number
  // Drawn for its summer number alone (half-hour summer time with --lines hours): with
  // --mean-time it gets no figure, the summer halves of the whole hours' figures lie there.
  bool summer_only;
  // --mean-time: the nodus's figure of eight at this clock time, a point for each day it
  // falls on the plate, with its date; breaks as in shape.
  std::vector<point> points;
  std::vector<calendar_date> dates;
  std::vector<std::size_t> breaks;
  // Whether each run is read on the summer clock (both rings from the zone's summer
  // time): that half stands an hour earlier, by the inner numbers. Empty without.
  std::vector<bool> run_in_summer;
};

// A date line: the nodus's shadow through a day on which the sun has that declination.
struct declination_line_data {
  std::string name;  // "june-solstice", "equinoxes", ...
  double declination_deg;
  std::vector<calendar_date> dates;
  std::vector<point> points;  // on the plate, over the hours the sun is up
  std::vector<std::size_t> breaks;
};

// A piece of a line of another hour, or of the sun's altitude or azimuth: one continuous
// run of the nodus's shadow over the year, within the dial.
struct sun_line_piece {
  sun_line_kind kind;
  int value;  // the hour of its system, or degrees
  std::vector<point> points;
};

// One face of the dial on the sheet.
struct plate_data {
  point foot;  // the face's origin: the style's root, or the point below its anchor
  bool has_meridian;  // the noon line: the sun lights the face at local apparent noon
  point meridian_from, meridian_to;
  bool has_substyle;  // drawn apart from the noon line, where the gnomon stands
  point substyle_from, substyle_to;
  bool substyle_named;  // its name stands beside it on the face
  bool has_root;  // the style meets the face, here (maybe beyond the plate)
  point root;
  // A point of the style: the sheet point below it and its height above the face (the
  // nodus when there is one), so that any shadow can be cast from the data alone.
  point style_foot;
  double style_point_height_mm;
  double bounds[4];  // the plate's xmin, ymin, xmax, ymax
  double band_mm;    // the band of numbers along the plate's edge; the dial lies inside it
  std::vector<hour_line> lines;
  // The gnomon along the substyle: its base from the root, the style's height at the
  // base's far end and (a support from a root beyond the plate) at its near end.
  double style_angle_deg, gnomon_base_mm, gnomon_height_mm, gnomon_near_height_mm;
  bool gnomon_shortened;
  double nodus_height_mm;  // 0 without a nodus
  double nodus_largest_mm;  // the largest that keeps the reference shadows on, or 0
  point nodus_foot;        // the point of the plate straight below the nodus
  bool nodus_foot_marked;  // on the dial and apart from the root: a ringed cross
  std::vector<declination_line_data> declination_lines;
  std::vector<sun_line_piece> sun_lines;  // in the order of the options' sets
  // Every day of the year at 12:00 UTC; for the JSON format and --eot-graph only.
  std::vector<eot_row> equation_of_time;
};

// --at: the shadow at one instant, and the sun that casts it.
struct shadow_data {
  bool given = false;
  int minute_of_day = 0;       // of a day's track: the minute on the site's clock
  sun_sky sun{};               // at the instant
  bool above_horizon = false;  // the sun's centre is up
  bool lit = false;            // and in front of a face: the shadow is drawn
  bool on_lower_face = false;  // an equatorial plate's: the lower face is the lit one
  point from{}, to{};          // the style's shadow: the edge the dial is read by
  bool two_edges = false;      // a thick gnomon's: the other edge too
  point other_from{}, other_to{};
  bool has_nodus = false;      // the nodus's shadow falls on the plate
  point nodus{};
};

// One page of the PDF: its size and where each block of the sheet goes on it. A page
// may show only a window of the sheet (a tile of a sheet larger than the paper, a part of
// a long table), or the whole sheet scaled down (how the tiles go together).
struct pdf_page {
  double width_mm, height_mm;
  bool has_block[BLOCK_COUNT];
  point offset[BLOCK_COUNT];  // page = offset + scale * sheet, for a block's shapes
  double scale = 1;
  bool clipped = false;  // the sheet shows within clip alone
  sheet_box clip{};      // page millimetres
  std::vector<shape> marks{};  // the page's own (its place, crosses, the grid), page millimetres
};

struct pdf_plan {
  std::vector<pdf_page> pages;
  int rows = 0, columns = 0;  // of tiles, when the sheet is cut into them; else 0
};

// A point of an analemmatic dial on the ground: millimetres from its centre.
struct ground_mark {
  std::string mark;  // "09:00", "2027-03-01", "east end"
  double east_mm, north_mm;
};

struct analemmatic_hour {
  std::string time;  // standard time, "09:30"
  double hour_angle_deg;
  double east_mm, north_mm;
  std::string label, summer_label;  // as an hour line's
};

struct analemmatic_date {
  calendar_date date;  // local
  std::string name;    // "" for the first of a month, "june-solstice", "march-equinox"...
  double declination_deg;  // at the site's apparent noon that day
  double north_mm;
};

// An analemmatic dial: the ellipse of hour points and the date scale on its minor axis,
// on the ground (east and north from the centre), and its plan on the sheet at 1:scale.
struct analemmatic_data {
  double major_axis_mm = 0, minor_axis_mm = 0;
  int scale = 0;
  point centre{};  // sheet millimetres
  std::vector<analemmatic_hour> hours;
  std::vector<analemmatic_date> dates;  // in the year's order
  // The marking-out table: the hour points, the dates, the ellipse's four ends.
  std::vector<ground_mark> marks;
};

// The plane as dialists give it (plane.h's figures, in degrees).
struct plane_data {
  double tilt_deg, facing_deg;
  plate_plane plane;
  double declination_deg, inclination_deg, style_height_deg, substyle_angle_deg,
      substyle_longitude_deg;
};

// A face of a solid on its net.
struct solid_face_data {
  std::string name;   // "front", "back", "left", "right", "top", "bottom"
  vec3 normal;        // outward: east, north, up
  plane_data plane;   // its figures as a plane
  bool lit;           // it carries a dial: the sun reaches it on some day, and it is not
                      // the face the solid stands on
  bool resting;       // it looks straight down (within a degree): the solid stands on it
  point polygon[4];   // its square on the sheet, corners in turn
  // A point (a, b) of the face, millimetres right and up from its centre as a person in
  // front of it sees it (up its slope), is the sheet point origin + a right + b up.
  point frame_origin, frame_right, frame_up;
  plate_data data;    // its dial, when lit
};

struct plate_scene {
  double width_mm, height_mm;  // the sheet
  std::vector<layer> layers;   // in drawing order
  plane_data plane;
  plate_data data;   // the face, or an equatorial plate's upper face
  bool has_lower_face;
  plate_data lower;  // an equatorial plate's lower face, seen from below
  shadow_data shadow;  // with --at
  // Asked for (plate_options::shadow_track): the shadow at every minute of --at's day on
  // the site's clock, its sun from the year's almanac.
  std::vector<shadow_data> shadow_track;
  // --solid: its faces on the net, in the order front, back, left, right, top, bottom.
  std::vector<solid_face_data> solid_faces;
  bool analemmatic = false;
  analemmatic_data ground;  // of an analemmatic dial
  pdf_plan pdf;
  std::vector<std::string> warnings;  // one line each, without the program's name
};

// The plate of the options, its sun read from the almanac of options.year (an almanac of
// another year is not used: the plate then makes its own).
plate_scene make_plate(const plate_options& options, const year_almanac& almanac);
// The same with the year's almanac made for it.
plate_scene make_plate(const plate_options& options);

// Plain shapes, and the scene's layer of a name (added at the end when it is new), for
// the parts that build the scene.
shape line_shape(point a, point b, double stroke_mm);
// A dashed line from a to b: dashes of dash_mm, gaps of gap_mm, a whole dash at each end.
shape dashed_line_shape(point a, point b, double stroke_mm, double dash_mm, double gap_mm);
// A polyline (its runs starting at breaks) dashed along its length, as straight pieces.
shape dashed_polyline_shape(const std::vector<point>& points, const std::vector<std::size_t>& breaks,
                            double stroke_mm, double dash_mm, double gap_mm);
shape polyline_shape(std::vector<point> points, bool closed, double stroke_mm);
shape circle_shape(point centre, double radius_mm, double stroke_mm);
// A text with its box; rotate_deg a multiple of 90 keeps the box tight.
shape text_shape(std::string text, point anchor, double size_mm, text_align align,
                 double rotate_deg = 0);
layer& layer_named(plate_scene& scene, const char* name);

// The hour number of a standard clock hour (0..23) as drawn: the hour on 24 hours, one
// ahead in summer time, midnight as 24.
std::string hour_label(int standard_hour, bool summer, plate_numerals numerals);

}  // namespace plate
