// The SVG written directly: one group per layer, named by its id, so that laser-cutter
// and CAD users can pick layers.
#include <cmath>
#include <cstdio>

#include "plate/render/render.h"

namespace plate {

namespace {

// Millimetres to three decimals; never "-0.000".
std::string number(double value) {
  if (std::fabs(value) < 0.0005) value = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string colour(double gray) {
  int level = static_cast<int>(std::lround(gray * 255));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", level, level, level);
  return buffer;
}

std::string stroke(const shape& s) {
  return " fill=\"none\" stroke=\"" + colour(s.gray) + "\" stroke-width=\"" + number(s.stroke_mm) +
         "\" stroke-linecap=\"round\"";
}

std::string id_attribute(const shape& s) {
  return s.id.empty() ? "" : " id=\"" + escaped(s.id) + "\"";
}

std::string line_element(const shape& s) {
  const std::vector<point>& p = s.points;
  if (p.size() == 2)
    return "<line" + id_attribute(s) + " x1=\"" + number(p[0].x) + "\" y1=\"" + number(p[0].y) +
           "\" x2=\"" + number(p[1].x) + "\" y2=\"" + number(p[1].y) + "\"" + stroke(s) + "/>";
  std::string d;
  for (std::size_t i = 0; i + 1 < p.size(); i += 2)
    d += (d.empty() ? "M" : " M") + number(p[i].x) + " " + number(p[i].y) + " L" +
         number(p[i + 1].x) + " " + number(p[i + 1].y);
  return "<path" + id_attribute(s) + " d=\"" + d + "\"" + stroke(s) + "/>";
}

// A polyline cut into runs: one path, a move at the start of each run.
std::string runs_element(const shape& s) {
  std::string d;
  for (std::size_t i = 0, next = 0; i < s.points.size(); ++i) {
    bool starts = i == 0 || (next < s.breaks.size() && s.breaks[next] == i);
    if (starts && i > 0) ++next;
    if (!d.empty()) d += ' ';
    d += starts ? 'M' : 'L';
    d += number(s.points[i].x);
    d += ' ';
    d += number(s.points[i].y);
  }
  return "<path" + id_attribute(s) + " d=\"" + d + "\"" + stroke(s) + "/>";
}

std::string polyline_element(const shape& s) {
  if (!s.breaks.empty()) return runs_element(s);
  std::string points;
  for (const point& p : s.points) {
    if (!points.empty()) points += ' ';
    points += number(p.x) + "," + number(p.y);
  }
  return std::string(s.closed ? "<polygon" : "<polyline") + id_attribute(s) + " points=\"" +
         points + "\"" + stroke(s) + "/>";
}

std::string text_element(const shape& s) {
  static const char* const anchors[] = {"start", "middle", "end"};
  const point& p = s.points[0];
  std::string rotate = s.rotate_deg == 0 ? ""
                                         : " transform=\"rotate(" + number(s.rotate_deg) + " " +
                                               number(p.x) + " " + number(p.y) + ")\"";
  return "<text" + id_attribute(s) + " x=\"" + number(p.x) + "\" y=\"" + number(p.y) +
         "\" font-size=\"" + number(s.text_size_mm) + "\" text-anchor=\"" + anchors[s.align] +
         "\" fill=\"" + colour(s.gray) + "\"" + rotate + ">" + escaped(s.text) + "</text>";
}

std::string element(const shape& s) {
  switch (s.kind) {
    case SHAPE_LINE:
      return line_element(s);
    case SHAPE_POLYLINE:
      return polyline_element(s);
    case SHAPE_CIRCLE:
      return "<circle" + id_attribute(s) + " cx=\"" + number(s.points[0].x) + "\" cy=\"" +
             number(s.points[0].y) + "\" r=\"" + number(s.radius_mm) + "\"" + stroke(s) + "/>";
    case SHAPE_TEXT:
      return text_element(s);
  }
  return "";
}

}  // namespace

std::string render_svg(const plate_scene& scene) {
  std::string w = number(scene.width_mm), h = number(scene.height_mm);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  for (const layer& l : scene.layers) {
    out += "<g id=\"" + escaped(l.name) + "\"";
    bool has_text = false;
    for (const shape& s : l.shapes) has_text = has_text || s.kind == SHAPE_TEXT;
    if (has_text) out += " font-family=\"DejaVu Sans, sans-serif\"";
    out += ">\n";
    for (const shape& s : l.shapes) out += element(s) + "\n";
    out += "</g>\n";
  }
  return out + "</svg>\n";
}

}  // namespace plate
