#include "plate/face/plate_sun_lines.h"

#include <algorithm>
#include <cmath>

#include "plate/dial/sun_lines.h"
#include "plate/face/labels.h"
#include "plate/face/plate_sun.h"

namespace plate {

namespace {

// A set of lines as the plate draws it.
struct sun_line_set {
  sun_line_kind kind;
  const char* layer;
  ink colour;
  const char* label;  // a line's number on the plate
};

constexpr sun_line_set sun_line_sets[] = {
    {SUN_LINE_ITALIAN, "italian-hours", {0.68, 0.07, 0.07}, "%g"},
    {SUN_LINE_BABYLONIAN, "babylonian-hours", {0.08, 0.2, 0.68}, "%g"},
    {SUN_LINE_TEMPORAL, "temporal-hours", {0.05, 0.45, 0.15}, "%g"},
    {SUN_LINE_ALTITUDE, "altitude-lines", {0.72, 0.4, 0.04}, "%g\u00b0"},
    {SUN_LINE_AZIMUTH, "azimuth-lines", {0.5, 0.15, 0.65}, "%g\u00b0"},
};

// A line's label that found no room, in the warning: whole phrases, a number's place marked.
std::string left_off_text(plate_language lang, sun_line_kind kind, double value) {
  std::string v = format("%g", value), degrees = format("%g\u00b0", value);
  switch (kind) {
    // TRANSLATORS: in the list of texts left off the plate; %s is the hour's number.
    case SUN_LINE_ITALIAN: return say(lang, "the number of Italian hour %s", {v});
    case SUN_LINE_BABYLONIAN: return say(lang, "the number of Babylonian hour %s", {v});
    case SUN_LINE_TEMPORAL: return say(lang, "the number of temporal hour %s", {v});
    // TRANSLATORS: in the list of texts left off the plate; %s is an angle ("30\u00b0").
    case SUN_LINE_ALTITUDE: return say(lang, "the label of the altitude line of %s", {degrees});
    default: return say(lang, "the label of the azimuth line of %s", {degrees});
  }
}

// What a set's lines are, in the notes; the step for altitude and azimuth.
std::string note_text(plate_language lang, sun_line_kind kind, double step) {
  std::string v = format("%g\u00b0", step);
  switch (kind) {
    // TRANSLATORS: the notes' key to the lines of other hours than the clock's, by colour.
    case SUN_LINE_ITALIAN: return tr(lang, "dark red lines: Italian hours, the hours since the last sunset");
    case SUN_LINE_BABYLONIAN: return tr(lang, "dark blue lines: Babylonian hours, the hours since sunrise");
    case SUN_LINE_TEMPORAL:
      return tr(lang, "dark green lines: temporal hours, twelfths of the daylight since sunrise (6 at noon)");
    // TRANSLATORS: the notes' key to the lines of the sun's altitude or azimuth; %s is their
    // step ("10\u00b0").
    case SUN_LINE_ALTITUDE: return say(lang, "orange lines: the sun's altitude above the horizon, every %s", {v});
    default: return say(lang, "violet lines: the sun's azimuth from true north through east, every %s", {v});
  }
}

// The warning when none of a set's lines falls on the plate.
std::string none_text(plate_language lang, sun_line_kind kind) {
  switch (kind) {
    // TRANSLATORS: --hours, --altitude-lines and --azimuth-lines are options' names, and
    // italian, babylonian and temporal their values: keep them as they are.
    case SUN_LINE_ITALIAN: return tr(lang, "--hours italian: no line of the Italian hours falls on the dial");
    case SUN_LINE_BABYLONIAN: return tr(lang, "--hours babylonian: no line of the Babylonian hours falls on the dial");
    case SUN_LINE_TEMPORAL: return tr(lang, "--hours temporal: no line of the temporal hours falls on the dial");
    case SUN_LINE_ALTITUDE: return tr(lang, "--altitude-lines: no line of the sun's altitude falls on the dial");
    default: return tr(lang, "--azimuth-lines: no line of the sun's azimuth falls on the dial");
  }
}

// Thinner than the clock's whole hours (0.6 mm), as its half hours.
constexpr double sun_line_stroke_mm = 0.3;

const sun_line_set& set_of(sun_line_kind kind) { return sun_line_sets[kind]; }

// The lines of a set that the options ask for: every whole hour but those of sunrise and
// sunset (the horizon's shadow), or every step from the first, the horizon and the zenith
// left out.
std::vector<int> values_of(const plate_options& o, sun_line_kind kind) {
  std::vector<int> values;
  bool hours = std::find(o.hour_systems.begin(), o.hour_systems.end(), kind) != o.hour_systems.end();
  if (kind == SUN_LINE_ITALIAN || kind == SUN_LINE_BABYLONIAN)
    for (int hour = 1; hours && hour <= 23; ++hour) values.push_back(hour);
  if (kind == SUN_LINE_TEMPORAL)
    for (int hour = 1; hours && hour <= 11; ++hour) values.push_back(hour);
  if (kind == SUN_LINE_ALTITUDE)
    for (int a = o.altitude_step_deg; a > 0 && a < 90; a += o.altitude_step_deg) values.push_back(a);
  if (kind == SUN_LINE_AZIMUTH)
    for (int z = 0; o.azimuth_step_deg > 0 && z < 360; z += o.azimuth_step_deg) values.push_back(z);
  return values;
}

bool asked_for(const plate_options& o, sun_line_kind kind) { return !values_of(o, kind).empty(); }

bool drawn_on(const plate_data& d, sun_line_kind kind) {
  for (const sun_line_piece& piece : d.sun_lines)
    if (piece.kind == kind && !piece.points.empty()) return true;
  return false;
}

bool drawn(const face_layout& l, sun_line_kind kind) {
  return drawn_on(l.scene.data, kind) || (l.scene.has_lower_face && drawn_on(l.scene.lower, kind));
}

// The pieces of one line: a run of the face's pieces of the same set and number.
struct line_pieces {
  std::size_t first, end;
};

std::vector<line_pieces> lines_of(const std::vector<sun_line_piece>& pieces) {
  std::vector<line_pieces> lines;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (i == 0 || pieces[i].kind != pieces[i - 1].kind || pieces[i].value != pieces[i - 1].value)
      lines.push_back({i, i + 1});
    else
      lines.back().end = i + 1;
  return lines;
}

bool on_dial_edge(const face_layout& l, point p) {
  return !inside_dial(l, p, 0.01);
}

// Between a line's number and any other text: far enough that two numbers side by side
// never read as one (14 and 11 as 1411).
double apart_mm(double size_mm) { return std::max(text_pad_mm, 0.45 * size_mm); }

// The label in the band where a piece meets the dial's edge.
bool label_at_edge(face_layout& l, const sun_line_set& set, const std::vector<point>& points,
                   const std::string& text, double size_mm) {
  for (point end : {points.front(), points.back()})
    if (on_dial_edge(l, end) &&
        label_in_band(l, set.layer, end, text, size_mm, set.colour, apart_mm(size_mm)))
      return true;
  return false;
}

// Beside the piece, nearest its ends first: where the line ends, its number is read.
bool label_along(face_layout& l, const sun_line_set& set, const std::vector<point>& points,
                 const std::string& text, double size_mm) {
  std::size_t n = points.size(), step = std::max<std::size_t>(1, n / 40);
  std::vector<std::size_t> breaks;
  for (std::size_t k = 0; k < (n + 1) / 2; k += step)
    for (std::size_t i : {k, n - 1 - k})
      if (label_beside(l, set.layer, points[i], tangent_at(points, breaks, i), text, size_mm,
                       set.colour, apart_mm(size_mm)))
        return true;
  return false;
}

// On the dial beside its line, smaller if need be; else in the band, where the hour
// numbers stand.
bool place_line_label(face_layout& l, const line_pieces& line, double size_mm) {
  const std::vector<sun_line_piece>& pieces = l.data->sun_lines;
  const sun_line_set& set = set_of(pieces[line.first].kind);
  std::string text = format(set.label, pieces[line.first].value);
  for (bool in_band : {false, true})
    for (double shrink : {1.0, 0.85, 0.72})
      for (std::size_t i = line.first; i < line.end; ++i) {
        const std::vector<point>& points = pieces[i].points;
        if (in_band ? label_at_edge(l, set, points, text, shrink * size_mm)
                    : label_along(l, set, points, text, shrink * size_mm))
          return true;
      }
  return false;
}

}  // namespace

void name_sun_line_layers(face_layout& l) {
  for (const sun_line_set& set : sun_line_sets)
    if (asked_for(l.o, set.kind)) layer_named(l.scene, set.layer);
}

void add_sun_lines(face_layout& l, style_point nodus) {
  dial_outline outline = outline_on_face(l);
  shadow_caster caster{l.o.latitude_deg, l.frame, nodus};
  for (const sun_line_set& set : sun_line_sets)
    for (int value : values_of(l.o, set.kind))
      for (const auto& run : sun_line_shadow(caster, {set.kind, static_cast<double>(value)}, outline)) {
        if (run.size() < 2) continue;  // a line that only touches the dial
        sun_line_piece piece{set.kind, value, {}};
        piece.points.reserve(run.size());
        for (face_point p : run) piece.points.push_back(to_sheet(l, p));
        l.data->sun_lines.push_back(std::move(piece));
      }
}

void draw_sun_lines(face_layout& l) {
  const std::vector<sun_line_piece>& pieces = l.data->sun_lines;
  for (const line_pieces& line : lines_of(pieces)) {
    const sun_line_set& set = set_of(pieces[line.first].kind);
    shape s = polyline_shape({}, false, sun_line_stroke_mm);
    for (std::size_t i = line.first; i < line.end; ++i) {
      if (!s.points.empty()) s.breaks.push_back(s.points.size());
      s.points.insert(s.points.end(), pieces[i].points.begin(), pieces[i].points.end());
    }
    s.colour = set.colour;
    s.id = l.id_prefix + set.layer + "-" + std::to_string(pieces[line.first].value);
    draw(l, set.layer, s);
  }
}

void place_sun_line_labels(face_layout& l) {
  double size = std::max(0.4 * l.label_mm, 1.4);
  const std::vector<sun_line_piece>& pieces = l.data->sun_lines;
  for (const line_pieces& line : lines_of(pieces))
    if (!place_line_label(l, line, size))
      l.left_off.push_back(left_off_text(l.o.language, pieces[line.first].kind, pieces[line.first].value));
}

void add_sun_line_notes(const face_layout& l, std::vector<std::string>& lines) {
  for (const sun_line_set& set : sun_line_sets) {
    if (!drawn(l, set.kind)) continue;
    double step = set.kind == SUN_LINE_ALTITUDE  ? l.o.altitude_step_deg
                  : set.kind == SUN_LINE_AZIMUTH ? l.o.azimuth_step_deg
                                                 : 0;
    lines.push_back(note_text(l.o.language, set.kind, step));
  }
}

void add_sun_line_warnings(face_layout& l) {
  for (const sun_line_set& set : sun_line_sets)
    if (asked_for(l.o, set.kind) && !drawn(l, set.kind)) l.scene.warnings.push_back(none_text(l.o.language, set.kind));
}

}  // namespace plate
