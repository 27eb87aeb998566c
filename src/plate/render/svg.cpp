// The SVG written directly: one group per layer, named by its id, so that laser-cutter
// and CAD users can pick layers. Every element is appended to the one string (a plate
// with figures of eight holds some 20,000 numbers).
#include <charconv>
#include <cmath>
#include <cstdio>

#include "plate/render/render.h"

namespace plate {

namespace {

// Millimetres to three decimals, as "%.3f" writes them (the exact binary value rounded);
// never "-0.000". The product by 1000 is within 1e-7 of the exact one below 1e9, so it
// rounds alike unless it lies that near a half: those, and larger numbers, go the long
// way.
void put_number(std::string& out, double value) {
  double thousandths = value * 1000, below = std::floor(thousandths);
  if (std::fabs(thousandths) < 1e9 && std::fabs(thousandths - below - 0.5) > 1e-6) {
    long long n = static_cast<long long>(below) + (thousandths - below > 0.5 ? 1 : 0);
    char text[24], *end = text;
    if (n < 0) *end++ = '-';
    n = n < 0 ? -n : n;
    end = std::to_chars(end, text + sizeof text, n / 1000).ptr;
    *end++ = '.';
    *end++ = static_cast<char>('0' + n / 100 % 10);
    *end++ = static_cast<char>('0' + n / 10 % 10);
    *end++ = static_cast<char>('0' + n % 10);
    out.append(text, end);
    return;
  }
  if (std::fabs(value) < 0.0005) value = 0;
  char text[400];  // "%.3f" of the largest double
  auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  out.append(text, written.ptr);
}

// A point of a path or of a list: lead ("M", " L", " "...), x, between, y.
void put_point(std::string& out, const char* lead, point p, char between) {
  out += lead;
  put_number(out, p.x);
  out += between;
  put_number(out, p.y);
}

// name="number"
void put_attribute(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  put_number(out, value);
  out += '"';
}

void put_escaped(std::string& out, const std::string& text) {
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
}

void put_colour(std::string& out, ink colour) {
  auto level = [](double c) { return static_cast<int>(std::lround(c * 255)); };
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", level(colour.red), level(colour.green),
                level(colour.blue));
  out += buffer;
}

// The element's start with its id: <line id="line-1330"
void put_start(std::string& out, const char* element, const shape& s) {
  out += '<';
  out += element;
  if (s.id.empty()) return;
  out += " id=\"";
  put_escaped(out, s.id);
  out += '"';
}

// The stroke's attributes and the element's end.
void put_stroke_end(std::string& out, const shape& s) {
  if (s.filled) {
    out += " fill=\"";
    put_colour(out, s.colour);
    out += "\" stroke=\"";
  } else {
    out += " fill=\"none\" stroke=\"";
  }
  put_colour(out, s.colour);
  out += "\" stroke-width=\"";
  put_number(out, s.stroke_mm);
  out += "\" stroke-linecap=\"round\"/>";
}

void put_line(std::string& out, const shape& s) {
  const std::vector<point>& p = s.points;
  if (p.size() == 2) {
    put_start(out, "line", s);
    put_attribute(out, "x1", p[0].x);
    put_attribute(out, "y1", p[0].y);
    put_attribute(out, "x2", p[1].x);
    put_attribute(out, "y2", p[1].y);
    put_stroke_end(out, s);
    return;
  }
  put_start(out, "path", s);
  out += " d=\"";
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
    put_point(out, i == 0 ? "M" : " M", p[i], ' ');
    put_point(out, " L", p[i + 1], ' ');
  }
  out += '"';
  put_stroke_end(out, s);
}

// A polyline cut into runs: one path, a move at the start of each run.
void put_runs(std::string& out, const shape& s) {
  put_start(out, "path", s);
  out += " d=\"";
  for (std::size_t i = 0, next = 0; i < s.points.size(); ++i) {
    bool starts = i == 0 || (next < s.breaks.size() && s.breaks[next] == i);
    if (starts && i > 0) ++next;
    put_point(out, i == 0 ? "M" : starts ? " M" : " L", s.points[i], ' ');
  }
  out += '"';
  put_stroke_end(out, s);
}

void put_polyline(std::string& out, const shape& s) {
  if (!s.breaks.empty()) return put_runs(out, s);
  put_start(out, s.closed ? "polygon" : "polyline", s);
  out += " points=\"";
  for (std::size_t i = 0; i < s.points.size(); ++i)
    put_point(out, i == 0 ? "" : " ", s.points[i], ',');
  out += '"';
  put_stroke_end(out, s);
}

void put_text(std::string& out, const shape& s) {
  static const char* const anchors[] = {"start", "middle", "end"};
  const point& p = s.points[0];
  put_start(out, "text", s);
  put_attribute(out, "x", p.x);
  put_attribute(out, "y", p.y);
  put_attribute(out, "font-size", s.text_size_mm);
  out += " text-anchor=\"";
  out += anchors[s.align];
  out += "\" fill=\"";
  put_colour(out, s.colour);
  out += '"';
  if (s.rotate_deg != 0) {
    out += " transform=\"rotate(";
    put_number(out, s.rotate_deg);
    put_point(out, " ", p, ' ');
    out += ")\"";
  }
  out += '>';
  put_escaped(out, s.text);
  out += "</text>";
}

void put_element(std::string& out, const shape& s) {
  switch (s.kind) {
    case SHAPE_LINE:
      return put_line(out, s);
    case SHAPE_POLYLINE:
      return put_polyline(out, s);
    case SHAPE_CIRCLE:
      put_start(out, "circle", s);
      put_attribute(out, "cx", s.points[0].x);
      put_attribute(out, "cy", s.points[0].y);
      put_attribute(out, "r", s.radius_mm);
      return put_stroke_end(out, s);
    case SHAPE_TEXT:
      return put_text(out, s);
  }
}

// Enough room for the whole document, so that it is not copied as it grows: an element
// takes some 150 bytes besides its points, a point at most 20.
std::size_t svg_size_bound(const plate_scene& scene) {
  std::size_t bytes = 1024;
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes) bytes += 150 + s.text.size() + 20 * s.points.size();
  return bytes;
}

}  // namespace

std::string render_svg(const plate_scene& scene) {
  std::string out;
  out.reserve(svg_size_bound(scene));
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  std::string w, h;
  put_number(w, scene.width_mm);
  put_number(h, scene.height_mm);
  out += " width=\"" + w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  for (const layer& l : scene.layers) {
    out += "<g id=\"";
    put_escaped(out, l.name);
    out += '"';
    bool has_text = false;
    for (const shape& s : l.shapes) has_text = has_text || s.kind == SHAPE_TEXT;
    if (has_text) out += " font-family=\"DejaVu Sans, sans-serif\"";
    out += ">\n";
    for (const shape& s : l.shapes) {
      put_element(out, s);
      out += '\n';
    }
    out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace plate
