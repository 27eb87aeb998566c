// The plate as shapes in millimetres. Pure: from the options to a scene of named layers
// of plain shapes, and the dial's data for the JSON. Renderers draw the shapes as they
// are; every position is decided here.
//
// Sheet coordinates: millimetres, x to the right, y downward, origin at the sheet's
// top-left corner. The noon line runs from the gnomon's foot to the top of the sheet:
// north up and east right in the northern hemisphere, south up and east left in the
// southern one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plate/sky/almanac.h"
#include "plate/face/plate_options.h"

namespace plate {

struct point {
  double x, y;  // sheet millimetres
};

enum shape_kind { SHAPE_LINE, SHAPE_POLYLINE, SHAPE_CIRCLE, SHAPE_TEXT };
enum text_align { ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT };
// Which part of the sheet a shape belongs to (the PDF may put them on different pages).
enum sheet_block { BLOCK_PLATE, BLOCK_TEMPLATE };

struct shape {
  shape_kind kind = SHAPE_LINE;
  std::string id;  // empty unless something refers to it (hour lines: "line-1330")
  // SHAPE_LINE: pairs of points, one straight piece each, in order along the line; the
  // gaps between pieces leave room for numbers and notes. SHAPE_POLYLINE: the vertices.
  // SHAPE_CIRCLE and SHAPE_TEXT: the centre, or the text's anchor on its baseline.
  std::vector<point> points;
  bool closed = false;      // SHAPE_POLYLINE: back to the first vertex
  // SHAPE_POLYLINE: indices of the vertices that start a new run (a curve cut by the edge).
  std::vector<std::size_t> breaks;
  double radius_mm = 0;     // SHAPE_CIRCLE
  double stroke_mm = 0.3;   // lines, polylines and circles
  double gray = 0;          // 0 black .. 1 white, for strokes and text
  std::string text;         // SHAPE_TEXT, UTF-8
  double text_size_mm = 3;  // the font's em size
  text_align align = ALIGN_CENTER;
  double rotate_deg = 0;  // SHAPE_TEXT: clockwise on the sheet about the anchor
  sheet_block block = BLOCK_PLATE;
};

struct layer {
  std::string name;  // outline, grid, hour-lines, meridian, date-lines, nodus, labels, notes,
                     // equation-of-time, gnomon-template
  std::vector<shape> shapes;
};

struct hour_line {
  std::string time;  // standard time, "13:30"
  double hour_angle_deg, bearing_deg;
  point from, to;            // foot (or the gnomon's edge) to the plate's edge
  std::string label;         // whole hours: the number drawn; else empty
  std::string summer_label;  // --dst both: the summer-time number
  // --mean-time: the nodus's figure of eight at this clock time, a point for each day it
  // falls on the plate, with its date; breaks as in shape.
  std::vector<point> points;
  std::vector<calendar_date> dates;
  std::vector<std::size_t> breaks;
};

// A date line: the nodus's shadow through a day on which the sun has that declination.
struct declination_line_data {
  std::string name;  // "june-solstice", "equinoxes", ...
  double declination_deg;
  std::vector<calendar_date> dates;
  std::vector<point> points;  // on the plate, over the hours the sun is up
  std::vector<std::size_t> breaks;
};

struct plate_data {
  point foot;
  point meridian_from, meridian_to;
  double bounds[4];  // the plate's xmin, ymin, xmax, ymax
  std::vector<hour_line> lines;
  double style_angle_deg, gnomon_base_mm, gnomon_height_mm;
  bool gnomon_shortened;
  double nodus_height_mm;  // 0 without a nodus
  point nodus_foot;        // the point of the plate straight below the nodus
  std::vector<declination_line_data> declination_lines;
  // Every day of the year at 12:00 UTC; for the JSON format and --eot-graph only.
  std::vector<eot_row> equation_of_time;
};

// One page of the PDF: its size and where each block of the sheet goes on it.
struct pdf_page {
  double width_mm, height_mm;
  bool has_block[2];
  point offset[2];  // added to the sheet coordinates of a block's shapes
};

struct pdf_plan {
  std::vector<pdf_page> pages;
  std::string warning;  // when the plate is larger than the paper
};

struct plate_scene {
  double width_mm, height_mm;  // the sheet
  std::vector<layer> layers;   // in drawing order
  plate_data data;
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
shape polyline_shape(std::vector<point> points, bool closed, double stroke_mm);
shape circle_shape(point centre, double radius_mm, double stroke_mm);
shape text_shape(std::string text, point anchor, double size_mm, text_align align);
layer& layer_named(plate_scene& scene, const char* name);

// The hour number of a standard clock hour (0..23) as drawn: the hour on 24 hours, one
// ahead in summer time, midnight as 24.
std::string hour_label(int standard_hour, bool summer, plate_numerals numerals);

}  // namespace plate
