// The DXF written directly, as ASCII release 12 (AC1009), the one every CAD and CAM
// program reads. One drawing unit is a millimetre; y runs upward from the sheet's bottom
// edge, as CAD has it. One DXF layer per scene layer, each with its own colour and every
// entity coloured by its layer, so that a CAM user chooses per layer what to cut and what
// to engrave. Strokes are centre lines: R12 has no line weight, and CAM programs follow a
// line's centre with the tool.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "plate/face/text_metrics.h"
#include "plate/render/render.h"
#include "plate/dial/angles.h"

namespace plate {

namespace {

// DejaVu Sans's capital height in ems (its H is 1493 of 2048 units high). A DXF text's
// height is its capitals' height, the SVG's font size the em.
constexpr double cap_height_em = 1493.0 / 2048;

// A layer's AutoCAD colour index; a layer not named here is white (black on paper).
struct layer_colour {
  const char* layer;
  int colour;
};
constexpr layer_colour layer_colours[] = {
    {"outline", 7},
    {"grid", 9},
    {"hour-lines", 5},
    {"meridian", 1},
    {"substyle", 6},
    {"date-lines", 3},
    {"nodus", 4},
    {"labels", 30},
    {"notes", 8},
    {"equation-of-time", 40},
    {"gnomon-template", 150},
    {"shadow", 250},
    {"italian-hours", 14},
    {"babylonian-hours", 174},
    {"temporal-hours", 94},
    {"altitude-lines", 34},
    {"azimuth-lines", 202},
    {"folds", 2},       // scored, not cut
    {"glue-tabs", 7},   // cut with the outline
};

int colour_of(const std::string& layer) {
  for (const layer_colour& c : layer_colours)
    if (layer == c.layer) return c.colour;
  // A solid's face, engraved as hour lines are.
  return layer.rfind("face-", 0) == 0 ? 5 : 7;
}

struct dxf_file {
  std::string out;
  double height_mm;  // the sheet's: y upward is this less the sheet's y
};

// A group: its code (0 to 999) right-aligned in three columns on one line, its value on
// the next.
void put_code(dxf_file& f, int code) {
  char text[4] = {' ', ' ', static_cast<char>('0' + code % 10), '\n'};
  if (code >= 10) text[1] = static_cast<char>('0' + code / 10 % 10);
  if (code >= 100) text[0] = static_cast<char>('0' + code / 100);
  f.out.append(text, 4);
}

void put_string(dxf_file& f, int code, const char* value) {
  put_code(f, code);
  f.out += value;
  f.out += '\n';
}

void put_integer(dxf_file& f, int code, int value) {
  put_code(f, code);
  char text[16];
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  f.out.append(text, static_cast<std::size_t>(end - text));
  f.out += '\n';
}

// Millimetres to four decimals, as "%.4f" writes them; never "-0.0000".
void put_number(dxf_file& f, int code, double value) {
  put_code(f, code);
  if (std::fabs(value) < 0.00005) value = 0;
  char text[400];  // "%.4f" of the largest double
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4).ptr;
  f.out.append(text, static_cast<std::size_t>(end - text));
  f.out += '\n';
}

// A point in DXF coordinates: x in the group code, y in code + 10, z in code + 20.
void put_xy(dxf_file& f, int code, double x, double y) {
  put_number(f, code, x);
  put_number(f, code + 10, y);
  put_number(f, code + 20, 0);
}

// A sheet point, y turned upward.
void put_point(dxf_file& f, int code, point p) { put_xy(f, code, p.x, f.height_mm - p.y); }

void put_entity(dxf_file& f, const char* kind, const std::string& layer) {
  put_string(f, 0, kind);
  put_string(f, 8, layer.c_str());
}

// ---- the entities ------------------------------------------------------------------

void put_lines(dxf_file& f, const std::string& layer, const shape& s) {
  for (std::size_t i = 0; i + 1 < s.points.size(); i += 2) {
    put_entity(f, "LINE", layer);
    put_point(f, 10, s.points[i]);
    put_point(f, 11, s.points[i + 1]);
  }
}

// One POLYLINE of the vertices [from, to).
void put_run(dxf_file& f, const std::string& layer, const shape& s, std::size_t from,
             std::size_t to, bool closed) {
  put_entity(f, "POLYLINE", layer);
  put_integer(f, 66, 1);  // vertices follow
  put_xy(f, 10, 0, 0);
  put_integer(f, 70, closed ? 1 : 0);
  for (std::size_t i = from; i < to; ++i) {
    put_entity(f, "VERTEX", layer);
    put_point(f, 10, s.points[i]);
  }
  put_entity(f, "SEQEND", layer);
}

// A polyline cut into runs: one POLYLINE each. A run of a single vertex draws nothing, as
// in the SVG.
void put_polyline(dxf_file& f, const std::string& layer, const shape& s) {
  std::size_t from = 0;
  for (std::size_t k = 0; k <= s.breaks.size(); ++k) {
    std::size_t to = k < s.breaks.size() ? s.breaks[k] : s.points.size();
    if (to >= from + 2) put_run(f, layer, s, from, to, s.closed && s.breaks.empty());
    from = to;
  }
}

// A disc as R12 draws one (AutoCAD's donut): a closed polyline of two half circles
// (bulge 1) half the radius out, as wide as the radius.
void put_disc(dxf_file& f, const std::string& layer, const shape& s) {
  double r = s.radius_mm;
  put_entity(f, "POLYLINE", layer);
  put_integer(f, 66, 1);  // vertices follow
  put_xy(f, 10, 0, 0);
  put_integer(f, 70, 1);  // closed
  put_number(f, 40, r);   // its width at each vertex
  put_number(f, 41, r);
  for (double side : {-1.0, 1.0}) {
    put_entity(f, "VERTEX", layer);
    put_point(f, 10, {s.points[0].x + side * r / 2, s.points[0].y});
    put_number(f, 42, 1);
  }
  put_entity(f, "SEQEND", layer);
}

void put_circle(dxf_file& f, const std::string& layer, const shape& s) {
  if (s.filled) return put_disc(f, layer, s);
  put_entity(f, "CIRCLE", layer);
  put_point(f, 10, s.points[0]);
  put_number(f, 40, s.radius_mm);
}

// UTF-8 as R12 reads it: ASCII as it is, every other character as \U+XXXX, "%%" (which
// starts a control code) as "%%%" for each of its percent signs.
void put_text_string(dxf_file& f, const std::string& text) {
  put_code(f, 1);
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      f.out += static_cast<char>(c);
      if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') f.out += "%%";
      ++i;
      continue;
    }
    int length = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    unsigned code_point = c & (0x7f >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k)
      code_point = code_point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    char escape[16];
    // \U+ holds four digits; no text of the plate lies beyond them.
    std::snprintf(escape, sizeof escape, "\\U+%04X", code_point <= 0xffff ? code_point : 0xfffd);
    f.out += escape;
    i += length;
  }
  f.out += '\n';
}

// A TEXT on its baseline. Aligned centre or right, the reader places it by its alignment
// point (11); the start point (10) is where it starts in DejaVu Sans, for readers that
// ignore the alignment.
void put_text(dxf_file& f, const std::string& layer, const shape& s) {
  double rotation = std::fmod(-s.rotate_deg, 360);  // counterclockwise with y upward
  if (rotation < 0) rotation += 360;
  double pull = s.align == ALIGN_LEFT ? 0 : s.align == ALIGN_CENTER ? 0.5 : 1;
  double back = pull * text_extent_of(s.text).advance * s.text_size_mm;
  double turn = radians(rotation);
  point anchor = s.points[0];
  put_entity(f, "TEXT", layer);
  put_xy(f, 10, anchor.x - back * std::cos(turn), f.height_mm - anchor.y - back * std::sin(turn));
  put_number(f, 40, s.text_size_mm * cap_height_em);
  put_text_string(f, s.text);
  if (rotation != 0) put_number(f, 50, rotation);
  if (s.align == ALIGN_LEFT) return;
  put_integer(f, 72, s.align == ALIGN_CENTER ? 1 : 2);
  put_point(f, 11, anchor);
}

void put_shape(dxf_file& f, const std::string& layer, const shape& s) {
  switch (s.kind) {
    case SHAPE_LINE:
      return put_lines(f, layer, s);
    case SHAPE_POLYLINE:
      return put_polyline(f, layer, s);
    case SHAPE_CIRCLE:
      return put_circle(f, layer, s);
    case SHAPE_TEXT:
      return put_text(f, layer, s);
  }
}

// ---- the sections ------------------------------------------------------------------

// Where the shapes lie on the sheet, texts by their boxes; the sheet when there are none.
sheet_box extents_of(const plate_scene& scene) {
  sheet_box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  auto take = [&](double x0, double y0, double x1, double y1) {
    b = {std::fmin(b.x0, x0), std::fmin(b.y0, y0), std::fmax(b.x1, x1), std::fmax(b.y1, y1)};
  };
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes) {
      double r = s.kind == SHAPE_CIRCLE ? s.radius_mm : 0;
      if (s.kind == SHAPE_TEXT)
        take(s.box.x0, s.box.y0, s.box.x1, s.box.y1);
      else
        for (const point& p : s.points) take(p.x - r, p.y - r, p.x + r, p.y + r);
    }
  if (b.x0 > b.x1) return {0, 0, scene.width_mm, scene.height_mm};
  return b;
}

void put_header(dxf_file& f, const plate_scene& scene) {
  sheet_box e = extents_of(scene);
  put_string(f, 0, "SECTION");
  put_string(f, 2, "HEADER");
  put_string(f, 9, "$ACADVER");
  put_string(f, 1, "AC1009");
  put_string(f, 9, "$DWGCODEPAGE");
  put_string(f, 3, "ANSI_1252");
  put_string(f, 9, "$INSBASE");
  put_xy(f, 10, 0, 0);
  put_string(f, 9, "$EXTMIN");
  put_xy(f, 10, e.x0, f.height_mm - e.y1);
  put_string(f, 9, "$EXTMAX");
  put_xy(f, 10, e.x1, f.height_mm - e.y0);
  put_string(f, 9, "$LIMMIN");
  put_number(f, 10, 0);
  put_number(f, 20, 0);
  put_string(f, 9, "$LIMMAX");
  put_number(f, 10, scene.width_mm);
  put_number(f, 20, scene.height_mm);
  put_string(f, 9, "$MEASUREMENT");  // metric
  put_integer(f, 70, 1);
  put_string(f, 9, "$INSUNITS");  // millimetres, for readers that look for it
  put_integer(f, 70, 4);
  put_string(f, 0, "ENDSEC");
}

void put_table_start(dxf_file& f, const char* table, int entries) {
  put_string(f, 0, "TABLE");
  put_string(f, 2, table);
  put_integer(f, 70, entries);
}

void put_layer_entry(dxf_file& f, const char* name, int colour) {
  put_string(f, 0, "LAYER");
  put_string(f, 2, name);
  put_integer(f, 70, 0);
  put_integer(f, 62, colour);
  put_string(f, 6, "CONTINUOUS");
}

void put_tables(dxf_file& f, const plate_scene& scene) {
  put_string(f, 0, "SECTION");
  put_string(f, 2, "TABLES");
  put_table_start(f, "LTYPE", 1);
  put_string(f, 0, "LTYPE");
  put_string(f, 2, "CONTINUOUS");
  put_integer(f, 70, 0);
  put_string(f, 3, "Solid line");
  put_integer(f, 72, 65);
  put_integer(f, 73, 0);
  put_number(f, 40, 0);
  put_string(f, 0, "ENDTAB");
  put_table_start(f, "LAYER", static_cast<int>(scene.layers.size()) + 1);
  put_layer_entry(f, "0", 7);  // every drawing has it
  for (const layer& l : scene.layers) put_layer_entry(f, l.name.c_str(), colour_of(l.name));
  put_string(f, 0, "ENDTAB");
  put_table_start(f, "STYLE", 1);
  put_string(f, 0, "STYLE");
  put_string(f, 2, "STANDARD");
  put_integer(f, 70, 0);
  put_number(f, 40, 0);  // no fixed height: each text has its own
  put_number(f, 41, 1);
  put_number(f, 50, 0);
  put_integer(f, 71, 0);
  put_number(f, 42, 2.5);
  put_string(f, 3, "txt");  // the reader's own standard font
  put_string(f, 4, "");
  put_string(f, 0, "ENDTAB");
  put_string(f, 0, "ENDSEC");
}

}  // namespace

std::string render_dxf(const plate_scene& scene) {
  dxf_file f{"", scene.height_mm};
  put_header(f, scene);
  put_tables(f, scene);
  put_string(f, 0, "SECTION");
  put_string(f, 2, "ENTITIES");
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes) put_shape(f, l.name, s);
  put_string(f, 0, "ENDSEC");
  put_string(f, 0, "EOF");
  return f.out;
}

}  // namespace plate
