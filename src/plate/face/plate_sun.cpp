#include "plate/face/plate_sun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "plate/dial/shadows.h"
#include "plate/face/labels.h"
#include "plate/face/text_metrics.h"
#include "plate/dial/angles.h"

namespace plate {

namespace {

// Inside the band by this much, so that the largest nodus's shadow stays off its edge.
constexpr double winter_shadow_inset_mm = 2;

shape on_template(shape s) {
  s.block = BLOCK_TEMPLATE;
  return s;
}

shadow_caster caster_of(const face_layout& l, style_point nodus) {
  return {l.o.latitude_deg, l.frame, nodus};
}

// Runs of frame points to one list of sheet points with the indices where runs start.
template <typename Run, typename Point_of>
void join_runs(const std::vector<Run>& runs, Point_of point_of, std::vector<point>& points,
               std::vector<std::size_t>& breaks) {
  std::size_t count = points.size();
  for (const Run& run : runs) count += run.size();
  points.reserve(count);
  for (const Run& run : runs) {
    if (!points.empty()) breaks.push_back(points.size());
    for (const auto& p : run) points.push_back(point_of(p));
  }
}

std::string dates_text(plate_language lang, const std::vector<calendar_date>& dates) {
  std::string text;
  for (const calendar_date& date : dates) text += (text.empty() ? "" : ", ") + day_month_words(lang, date);
  return text;
}

// Beside a point of the line, reading along it, nearest first to a place halfway between
// the noon line and the dial's left edge, where the lines stand further apart than near
// noon. True when placed at the first free place.
bool label_beside_line(face_layout& l, const declination_line_data& line,
                       const std::string& text, double size_mm) {
  double preferred_x = (l.foot.x + l.plate.x0 + l.band_mm) / 2;
  std::vector<std::size_t> order;
  std::size_t step = std::max<std::size_t>(1, line.points.size() / 90);
  for (std::size_t i = 0; i < line.points.size(); i += step) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::fabs(line.points[a].x - preferred_x) < std::fabs(line.points[b].x - preferred_x);
  });
  for (std::size_t i : order)
    if (label_beside(l, "date-lines", line.points[i], tangent_at(line.points, line.breaks, i),
                     text, size_mm))
      return true;
  return false;
}

// In the band of numbers where the line runs into it.
bool label_in_band_of(face_layout& l, const declination_line_data& line,
                      const std::string& text, double size_mm) {
  for (point end : run_ends(line.points, line.breaks))
    if (label_in_band(l, "date-lines", end, text, size_mm)) return true;
  return false;
}

double table_text_mm(const face_layout& l) { return 0.75 * l.note_mm; }

// Column widths of the table: the day's column, then six months.
double day_column_mm(const face_layout& l) { return 2.2 * table_text_mm(l); }
double month_column_mm(const face_layout& l) { return 5.4 * table_text_mm(l); }
double table_row_mm(const face_layout& l) { return 1.35 * table_text_mm(l); }

}  // namespace

dial_outline outline_on_face(const face_layout& l) {
  dial_outline outline{};
  double b = l.band_mm;
  if (l.o.shape == PLATE_CIRCLE) {
    outline.kind = OUTLINE_CIRCLE;
    outline.centre = to_face(l, l.centre);
    outline.radius_mm = l.o.size_mm / 2 - b;
    return outline;
  }
  // The sheet's axes on the face (x to the right, y up the sheet): the rectangle's own.
  outline.axis_right = {l.face_right.x, l.face_up.x};
  outline.axis_up = {-l.face_right.y, -l.face_up.y};
  face_point low = to_face(l, {l.plate.x0 + b, l.plate.y1 - b});
  face_point high = to_face(l, {l.plate.x1 - b, l.plate.y0 + b});
  low = {low.right_mm * outline.axis_right.right_mm + low.up_mm * outline.axis_right.up_mm,
         low.right_mm * outline.axis_up.right_mm + low.up_mm * outline.axis_up.up_mm};
  high = {high.right_mm * outline.axis_right.right_mm + high.up_mm * outline.axis_right.up_mm,
          high.right_mm * outline.axis_up.right_mm + high.up_mm * outline.axis_up.up_mm};
  outline.kind = OUTLINE_RECTANGLE;
  outline.right_min_mm = low.right_mm, outline.up_min_mm = low.up_mm;
  outline.right_max_mm = high.right_mm, outline.up_max_mm = high.up_mm;
  return outline;
}

style_point nodus_point(const face_layout& l, double height_mm) {
  if (l.beyond)
    return l.style.parallel ? l.anchor : style_point{to_face(l, l.centre), l.support_height_mm};
  double rise = std::sin(radians(l.style.style_height_deg));
  double along_style = height_mm / rise;
  face_point s = l.style.substyle;
  double out = along_style * std::cos(radians(l.style.style_height_deg));
  return {{out * s.right_mm, out * s.up_mm}, height_mm};
}

double nodus_height_for(const face_layout& l) {
  if (l.beyond && (l.o.nodus_height_mm > 0 || l.o.nodus_automatic)) return l.support_height_mm;
  if (l.o.nodus_height_mm > 0) return l.o.nodus_height_mm;
  if (!l.o.nodus_automatic) return 0;
  // Near the polar circles the winter-solstice sun barely clears the horizon at noon and
  // the largest height shrinks to nothing; below a fiftieth of the plate a nodus is of no
  // use, so the winter's shadows are let go off the plate instead.
  return std::max(largest_nodus_on_plate_mm(l), 0.02 * l.o.size_mm);
}

double largest_nodus_on_plate_mm(const face_layout& l) {
  if (l.beyond) return 0;
  // Shadows grow with the nodus from the root: those of a nodus a unit up the style.
  double rise = std::sin(radians(l.style.style_height_deg));
  double scale = largest_nodus_scale(caster_of(l, nodus_point(l, rise)), outline_on_face(l),
                                     winter_shadow_inset_mm);
  double height = scale * rise;
  // Where the winter-solstice sun does not reach the face there is no shadow to keep.
  double winter = l.o.latitude_deg >= 0 ? -sun_declination_max_deg : sun_declination_max_deg;
  double hour = 0;
  if (!reference_hour(l.o.latitude_deg, l.frame, winter, &hour) && l.plane->name != PLANE_EQUATORIAL)
    height = 0;
  // A whole number of millimetres is easier to build, when it leaves one.
  return height >= 2 ? std::floor(height) : std::max(0.0, height);
}

void add_date_lines(face_layout& l, style_point nodus) {
  plate_data& d = *l.data;
  dial_outline outline = outline_on_face(l);
  shadow_caster caster = caster_of(l, nodus);
  for (const date_line& line : date_lines(l.o.date_lines, l.almanac)) {
    declination_line_data data{line.name, line.declination_deg, line.dates, {}, {}};
    auto runs = declination_line(caster, line.declination_deg, outline);
    join_runs(
        runs, [&](face_point p) { return to_sheet(l, p); }, data.points, data.breaks);
    d.declination_lines.push_back(std::move(data));
  }
}

void add_mean_time_points(face_layout& l, style_point nodus) {
  plate_data& d = *l.data;
  dial_outline outline = outline_on_face(l);
  shadow_caster caster = caster_of(l, nodus);
  dial_site site{l.o.latitude_deg, l.o.longitude_deg, l.o.meridian_deg};
  // With the zone's summer time on both rings, each figure is split: on the days of
  // summer time its clock time is the summer clock's.
  std::vector<double> summer = summer_days_of(l.o);
  for (hour_line& line : d.lines) {
    if (line.summer_only) continue;
    double clock_hours =
        std::stoi(line.time.substr(0, 2)) + std::stoi(line.time.substr(3)) / 60.0;
    auto runs = mean_time_line(l.almanac, site, clock_hours, summer, caster, outline);
    join_runs(
        runs, [&](const mean_time_sample& s) { return to_sheet(l, s.point); }, line.points,
        line.breaks);
    for (const auto& run : runs)
      for (const mean_time_sample& s : run) line.dates.push_back(s.date);
    if (summer.empty()) continue;
    int new_year = static_cast<int>(modified_julian_date({l.o.year, 1, 1}));
    for (const auto& run : runs)
      line.run_in_summer.push_back(
          summer[static_cast<int>(modified_julian_date(run.front().date)) - new_year] > 0);
  }
}

void draw_sun_strokes(face_layout& l) {
  const plate_data& d = *l.data;
  if (d.nodus_height_mm <= 0) return;
  for (const declination_line_data& line : d.declination_lines) {
    if (line.points.empty()) continue;
    bool solstice = std::fabs(line.declination_deg) > 23;
    shape s = polyline_shape(line.points, false, solstice ? 0.4 : 0.25);
    s.id = l.id_prefix + "date-" + line.name;
    s.breaks = line.breaks;
    draw(l, "date-lines", s);
  }
  // The nodus foot: a small ring crossed by a short stroke across the noon line, where it
  // falls on the dial (a low style carries its nodus beyond the plate).
  point p = d.nodus_foot;
  if (!inside_dial(l, p, 2.5) || std::hypot(p.x - l.foot.x, p.y - l.foot.y) < 2.5) return;
  l.data->nodus_foot_marked = true;
  draw(l, "nodus", circle_shape(p, 0.9, 0.25));
  draw(l, "nodus", line_shape({p.x - 2, p.y}, {p.x + 2, p.y}, 0.2));
}

// In order of preference: beside the line on the dial, in the band where the line meets
// it, then smaller.
namespace {

// A date line's label at the first of these sizes that finds a free place.
bool place_date_label(face_layout& l, const declination_line_data& line, const std::string& text,
                      double size_mm, std::initializer_list<double> shrinks) {
  for (double shrink : shrinks)
    if (label_beside_line(l, line, text, shrink * size_mm) ||
        label_in_band_of(l, line, text, shrink * size_mm))
      return true;
  return false;
}

}  // namespace

// In order of preference: beside the line, reading along it, or in the band where the
// line meets it; then smaller. A line of two dates that finds no place for both carries
// each date on its own, as small as it must.
void place_date_labels(face_layout& l) {
  double size = std::max(0.4 * l.label_mm, 1.4);
  plate_language lang = l.o.language;
  for (const declination_line_data& line : l.data->declination_lines) {
    if (line.points.empty()) continue;
    std::string text = dates_text(lang, line.dates);
    bool alone = line.dates.size() < 2;
    if (place_date_label(l, line, text, size, {1.0, 0.85, 0.72}) ||
        (alone && place_date_label(l, line, text, size, {0.6, 0.5})))
      continue;
    for (const calendar_date& date : alone ? std::vector<calendar_date>{} : line.dates)
      if (!place_date_label(l, line, day_month_words(lang, date), size, {1.0, 0.85, 0.72, 0.6, 0.5}))
        // TRANSLATORS: in the list of texts left off the plate: %1$s is one date of a date
        // line's label, %2$s the label's dates ("21 Mar, 23 Sep").
        l.left_off.push_back(say(lang, "the %1$s of the date line of %2$s", {day_month_words(lang, date), text}));
    // TRANSLATORS: in the list of texts left off the plate: %s is the line's date.
    if (alone) l.left_off.push_back(say(lang, "the date line of %s", {text}));
  }
}

double nodus_along_template(const face_layout& l) {
  const plate_data& d = *l.data;
  if (l.beyond) {
    point start = d.has_substyle ? d.substyle_from : d.meridian_from;
    return std::hypot(d.nodus_foot.x - start.x, d.nodus_foot.y - start.y);
  }
  return d.nodus_height_mm / std::tan(radians(l.style.style_height_deg));
}

void add_nodus_to_template(face_layout& l, point template_foot) {
  const plate_data& d = *l.data;
  if (d.nodus_height_mm <= 0) return;
  double along_base = nodus_along_template(l);
  point nodus{template_foot.x + along_base, template_foot.y - d.nodus_height_mm};
  draw(l, "gnomon-template", on_template(circle_shape(nodus, 1.0, 0.3)));
  shape drop = polyline_shape({nodus, {nodus.x, template_foot.y}}, false, 0.15);
  drop.colour = grey(0.4);
  draw(l, "gnomon-template", on_template(drop));
  // Left of the nodus, clear of the style that runs down to the left; or right of the
  // gnomon's back when the style is steep.
  std::vector<shape> tries;
  const char* name = tr(l.o.language, "nodus");
  for (double up : {1.5, 3.0, 5.0})
    tries.push_back(on_template(text_shape(name, {nodus.x - 2, nodus.y - up}, l.note_mm, ALIGN_RIGHT)));
  double back = template_foot.x + l.data->gnomon_base_mm + 1.5;
  tries.push_back(on_template(text_shape(name, {back, nodus.y + 0.36 * l.note_mm}, l.note_mm, ALIGN_LEFT)));
  // TRANSLATORS: in the list of texts left off the plate: the nodus's mark on the template.
  if (!place_first_free(l, "gnomon-template", tries)) l.left_off.push_back(tr(l.o.language, "the nodus's label"));
}

namespace {

// What the table is for, a line or two above it. With both rings from the zone's summer
// time its values hold for the ring of the day: the outer numbers in standard time, the
// inner ones in summer time.
std::vector<std::string> eot_table_caption(const face_layout& l) {
  bool clock = l.o.eot_table == EOT_TABLE_CLOCK;
  plate_language lang = l.o.language;
  const std::string minus = "\u2212";
  // TRANSLATORS: what the equation-of-time table's values are, under its title; each \n
  // ends a line; %s is the minus sign of the table's values. The figures of eight are the
  // mean-time lines.
  if (l.o.mean_time)
    return {clock ? tr(lang, "clock minus sundial time: the figures of eight include it")
                  : say(lang, "sundial fast (+) or slow (%s): the figures of eight include it", {minus})};
  if (!clock) return {say(lang, "sundial fast (+) or slow (%s)", {minus})};
  if (summer_days_of(l.o).empty()) return {say(lang, "add to the sundial for clock time (%s subtract)", {minus})};
  return text_lines(say(lang, "add to the sundial for clock time (%s subtract), read on\n"
                              "the outer numbers, in summer time on the inner ones",
                        {minus}));
}

// The table's title: "Equation of time 2026".
std::string eot_table_title(const face_layout& l) {
  // TRANSLATORS: the equation-of-time table's title; %s is the year.
  return say(l.o.language, "Equation of time %s", {std::to_string(l.o.year)});
}

// The table's width: its columns, or its title and caption where they are wider.
double eot_table_width_mm(const face_layout& l) {
  double width = day_column_mm(l) + 6 * month_column_mm(l), size = table_text_mm(l);
  std::vector<std::string> texts = eot_table_caption(l);
  texts.push_back(eot_table_title(l));
  for (const std::string& text : texts) {
    text_extent e = text_extent_of(text);
    width = std::max(width, (std::max(e.advance, e.ink_right) - std::min(0.0, e.ink_left)) * size);
  }
  return width;
}

}  // namespace

point eot_table_size(const face_layout& l) {
  if (l.o.eot_table == EOT_TABLE_NONE) return {0, 0};
  double rows = 9 + eot_table_caption(l).size();
  return {eot_table_width_mm(l), rows * table_row_mm(l) + 0.4 * l.note_mm};
}

void add_eot_table(face_layout& l, point corner) {
  if (l.o.eot_table == EOT_TABLE_NONE) return;
  double size = table_text_mm(l), row = table_row_mm(l);
  bool clock = l.o.eot_table == EOT_TABLE_CLOCK;
  auto put = [&](std::string text, point anchor, text_align align) {
    shape s = text_shape(std::move(text), anchor, size, align);
    s.block = BLOCK_NOTES;
    draw(l, "equation-of-time", s);
  };
  double y = corner.y + row;
  put(eot_table_title(l), {corner.x, y}, ALIGN_LEFT);
  for (const std::string& line : eot_table_caption(l)) put(line, {corner.x, y += row}, ALIGN_LEFT);
  std::vector<eot_row> rows = eot_table_rows(l.almanac, l.o.longitude_deg);
  for (int half = 0; half < 2; ++half) {
    y += row;
    double x = corner.x + day_column_mm(l) + month_column_mm(l);
    for (int m = 0; m < 6; ++m, x += month_column_mm(l)) put(month_abbreviation(l.o.language, 1 + 6 * half + m), {x, y}, ALIGN_RIGHT);
    for (int day = 0; day < 3; ++day) {
      y += row;
      put(std::to_string(1 + 10 * day), {corner.x + day_column_mm(l), y}, ALIGN_RIGHT);
      x = corner.x + day_column_mm(l) + month_column_mm(l);
      for (int m = 0; m < 6; ++m, x += month_column_mm(l)) {
        const eot_row& cell = rows[3 * (6 * half + m) + day];
        put(signed_minutes_seconds_text(clock ? -cell.minutes : cell.minutes), {x, y}, ALIGN_RIGHT);
      }
    }
  }
}

double add_eot_graph(face_layout& l, point corner, double width_mm) {
  const std::vector<eot_row>& days = l.scene.data.equation_of_time;
  double size = l.note_mm, small = 0.8 * size;
  double left = corner.x + 3 * size, width = std::min(120.0, width_mm - 3 * size);
  double height = 0.3 * width, top = corner.y + 1.6 * size;
  const double low = -16, high = 18;  // minutes
  auto y_of = [&](double minutes) { return top + (high - minutes) / (high - low) * height; };
  auto x_of = [&](double day) { return left + day / days.size() * width; };
  auto put = [&](shape s) { draw(l, "equation-of-time", on_template(std::move(s))); };
  // TRANSLATORS: the equation-of-time graph's title; %s is the year.
  put(text_shape(say(l.o.language, "Equation of time %s: minutes the sundial is fast (+) or slow",
                     {std::to_string(l.o.year)}),
                 {corner.x, corner.y + size}, size, ALIGN_LEFT));
  put(polyline_shape(
      {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}}, true,
      0.2));
  for (int minutes = -15; minutes <= 15; minutes += 5) {
    shape grid = polyline_shape({{left, y_of(minutes)}, {left + width, y_of(minutes)}}, false,
                                minutes == 0 ? 0.25 : 0.1);
    grid.colour = grey(minutes == 0 ? 0 : 0.6);
    put(grid);
    char text[8];
    std::snprintf(text, sizeof text, "%s%d",
                  minutes > 0   ? "+"
                  : minutes < 0 ? "\u2212"
                                : "",
                  std::abs(minutes));
    put(text_shape(text, {left - 1.2, y_of(minutes) + 0.36 * small}, small, ALIGN_RIGHT));
  }
  // The month's initial below its tick, clear of it.
  double initials_y = top + height + 1 + 1.2 + 0.75 * small;
  for (std::size_t i = 0, month = 0; i < days.size(); ++i) {
    if (days[i].date.day != 1) continue;
    put(polyline_shape({{x_of(i), top + height}, {x_of(i), top + height + 1}}, false, 0.2));
    put(text_shape(month_initial(l.o.language, static_cast<int>(++month)), {x_of(i + 15), initials_y}, small,
                   ALIGN_CENTER));
  }
  std::vector<point> curve;
  for (std::size_t i = 0; i < days.size(); ++i)
    curve.push_back({x_of(i + 0.5), y_of(days[i].minutes)});
  put(polyline_shape(curve, false, 0.35));
  return initials_y + 0.5 * small;
}

}  // namespace plate
