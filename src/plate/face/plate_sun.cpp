#include "plate/face/plate_sun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plate/dial/nodus.h"

namespace plate {

namespace {

constexpr double ring_inset_mm = 3;  // beyond a number's height: the numbers' ring

shape on_template(shape s) {
  s.block = BLOCK_TEMPLATE;
  return s;
}

// The nodus frame's point on the sheet (the frame is set out in nodus.h).
point to_sheet(const sun_frame& f, point nodus_foot, dial_point p) {
  return {nodus_foot.x + f.sign * p.east_mm, nodus_foot.y - p.pole_mm};
}

// The plate's outline in the nodus frame.
dial_outline outline_in_nodus_frame(const sun_frame& f, point nodus_foot) {
  dial_outline outline{};
  if (f.o.shape == PLATE_CIRCLE) {
    outline.kind = OUTLINE_CIRCLE;
    outline.centre = {nodus_foot.y - f.centre.y, f.sign * (f.centre.x - nodus_foot.x)};
    outline.radius_mm = f.o.size_mm / 2;
    return outline;
  }
  double east_a = f.sign * (f.bounds[0] - nodus_foot.x);
  double east_b = f.sign * (f.bounds[2] - nodus_foot.x);
  outline.kind = OUTLINE_RECTANGLE;
  outline.pole_min_mm = nodus_foot.y - f.bounds[3];
  outline.pole_max_mm = nodus_foot.y - f.bounds[1];
  outline.east_min_mm = std::min(east_a, east_b);
  outline.east_max_mm = std::max(east_a, east_b);
  return outline;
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

std::string dates_text(const std::vector<calendar_date>& dates) {
  std::string text;
  for (const calendar_date& date : dates) text += (text.empty() ? "" : ", ") + day_month_text(date);
  return text;
}

// The date line's label: its dates, halfway between the noon line and the plate's left
// edge, where the lines stand further apart than at noon.
shape date_label(const sun_frame& f, const declination_line_data& line, double size_mm) {
  double x = (f.foot.x + f.bounds[0]) / 2;
  point best = line.points.front();
  for (const point& p : line.points)
    if (std::fabs(p.x - x) < std::fabs(best.x - x)) best = p;
  // Above the line, or below it where the line leaves the plate at its top.
  double y = best.y - 0.8 - size_mm < f.bounds[1] + 0.5 ? best.y + 0.8 + size_mm : best.y - 0.8;
  return text_shape(dates_text(line.dates), {best.x + 1.2, y}, size_mm, ALIGN_LEFT);
}

void add_nodus_foot_mark(const sun_frame& f, plate_scene& scene) {
  layer& marks = layer_named(scene, "nodus");
  point p = scene.data.nodus_foot;
  shape ring;
  ring.kind = SHAPE_CIRCLE;
  ring.points = {p};
  ring.radius_mm = 0.9;
  ring.stroke_mm = 0.25;
  marks.shapes.push_back(ring);
  shape cross;
  cross.kind = SHAPE_LINE;
  cross.points = {{p.x - 2, p.y}, {p.x + 2, p.y}};
  cross.stroke_mm = 0.2;
  marks.shapes.push_back(cross);
  marks.shapes.push_back(
      text_shape("nodus foot", {p.x - 2.5, p.y + 0.3 * f.note_mm}, 0.8 * f.note_mm, ALIGN_RIGHT));
}

double table_text_mm(const sun_frame& f) { return 0.75 * f.note_mm; }

// Column widths of the table: the day's column, then six months.
double day_column_mm(const sun_frame& f) { return 2.2 * table_text_mm(f); }
double month_column_mm(const sun_frame& f) { return 5.4 * table_text_mm(f); }
double table_row_mm(const sun_frame& f) { return 1.35 * table_text_mm(f); }

}  // namespace

double nodus_height_for(const sun_frame& f) {
  if (f.o.nodus_height_mm > 0) return f.o.nodus_height_mm;
  if (!f.o.nodus_automatic) return 0;
  // Near the polar circles the winter-solstice sun barely clears the horizon at noon and
  // the largest height shrinks to nothing; below a fiftieth of the plate a nodus is of no
  // use, so the winter's shadows are let go off the plate instead.
  return std::max(largest_nodus_on_plate_mm(f), 0.02 * f.o.size_mm);
}

double largest_nodus_on_plate_mm(const sun_frame& f) {
  double to_edge = f.o.shape == PLATE_CIRCLE ? f.o.size_mm / 2 - (f.centre.y - f.foot.y)
                                             : f.foot.y - f.bounds[1];
  double reach = to_edge - f.label_mm - ring_inset_mm;
  double height = largest_nodus_height_mm(f.o.latitude_deg, reach);
  // A whole number of millimetres is easier to build, when it leaves one.
  return height >= 2 ? std::floor(height) : height;
}

void add_date_lines(const sun_frame& f, plate_scene& scene) {
  plate_data& d = scene.data;
  dial_outline outline = outline_in_nodus_frame(f, d.nodus_foot);
  layer& drawn = layer_named(scene, "date-lines");
  for (const date_line& line : date_lines(f.o.date_lines, f.almanac)) {
    declination_line_data data{line.name, line.declination_deg, line.dates, {}, {}};
    auto runs =
        declination_line(f.o.latitude_deg, line.declination_deg, d.nodus_height_mm, outline);
    join_runs(
        runs, [&](dial_point p) { return to_sheet(f, d.nodus_foot, p); }, data.points, data.breaks);
    if (!data.points.empty()) {
      bool solstice = std::fabs(line.declination_deg) > 23;
      shape s = polyline_shape(data.points, false, solstice ? 0.4 : 0.25);
      s.id = "date-" + line.name;
      s.breaks = data.breaks;
      drawn.shapes.push_back(std::move(s));
      drawn.shapes.push_back(date_label(f, data, 0.7 * f.note_mm));
    }
    d.declination_lines.push_back(std::move(data));
  }
  add_nodus_foot_mark(f, scene);
}

void add_mean_time_points(const sun_frame& f, plate_scene& scene) {
  plate_data& d = scene.data;
  dial_outline outline = outline_in_nodus_frame(f, d.nodus_foot);
  dial_site site{f.o.latitude_deg, f.o.longitude_deg, f.o.meridian_deg};
  for (hour_line& line : d.lines) {
    double standard_hours =
        std::stoi(line.time.substr(0, 2)) + std::stoi(line.time.substr(3)) / 60.0;
    auto runs = mean_time_line(f.almanac, site, standard_hours, 0, d.nodus_height_mm, outline);
    join_runs(
        runs, [&](const mean_time_sample& s) { return to_sheet(f, d.nodus_foot, s.point); },
        line.points, line.breaks);
    line.dates.reserve(line.points.size());
    for (const auto& run : runs)
      for (const mean_time_sample& s : run) line.dates.push_back(s.date);
  }
}

void add_nodus_to_template(const sun_frame& f, point template_foot, plate_scene& scene) {
  const plate_data& d = scene.data;
  if (d.nodus_height_mm <= 0) return;
  layer& t = layer_named(scene, "gnomon-template");
  double along = nodus_foot_distance_mm(f.o.latitude_deg, d.nodus_height_mm);
  point nodus{template_foot.x + along, template_foot.y - d.nodus_height_mm};
  shape ring;
  ring.kind = SHAPE_CIRCLE;
  ring.points = {nodus};
  ring.radius_mm = 1.0;
  ring.stroke_mm = 0.3;
  t.shapes.push_back(on_template(ring));
  shape drop = polyline_shape({nodus, {nodus.x, template_foot.y}}, false, 0.15);
  drop.gray = 0.4;
  t.shapes.push_back(on_template(drop));
  t.shapes.push_back(
      on_template(text_shape("nodus", {nodus.x - 2, nodus.y - 1}, f.note_mm, ALIGN_RIGHT)));
}

point eot_table_size(const sun_frame& f) {
  return {day_column_mm(f) + 6 * month_column_mm(f), 10 * table_row_mm(f) + 0.4 * f.note_mm};
}

void add_eot_table(const sun_frame& f, point corner, plate_scene& scene) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  layer& table = layer_named(scene, "equation-of-time");
  double size = table_text_mm(f), row = table_row_mm(f);
  bool clock = f.o.eot_table == EOT_TABLE_CLOCK;
  double y = corner.y + row;
  table.shapes.push_back(
      text_shape("Equation of time " + std::to_string(f.o.year), {corner.x, y}, size, ALIGN_LEFT));
  y += row;
  table.shapes.push_back(text_shape(clock ? "add to the sundial for clock time (\u2212 subtract)"
                                       : "sundial fast (+) or slow (\u2212)",
                                 {corner.x, y}, size, ALIGN_LEFT));
  std::vector<eot_row> rows = eot_table_rows(f.almanac, f.o.longitude_deg);
  for (int half = 0; half < 2; ++half) {
    y += row;
    double x = corner.x + day_column_mm(f) + month_column_mm(f);
    for (int m = 0; m < 6; ++m, x += month_column_mm(f))
      table.shapes.push_back(text_shape(months[6 * half + m], {x, y}, size, ALIGN_RIGHT));
    for (int day = 0; day < 3; ++day) {
      y += row;
      point anchor = {corner.x + day_column_mm(f), y};
      table.shapes.push_back(text_shape(std::to_string(1 + 10 * day), anchor, size, ALIGN_RIGHT));
      x = corner.x + day_column_mm(f) + month_column_mm(f);
      for (int m = 0; m < 6; ++m, x += month_column_mm(f)) {
        double minutes = rows[3 * (6 * half + m) + day].minutes;
        table.shapes.push_back(text_shape(signed_minutes_seconds_text(clock ? -minutes : minutes),
                                       {x, y}, size, ALIGN_RIGHT));
      }
    }
  }
}

double add_eot_graph(const sun_frame& f, point corner, plate_scene& scene) {
  static const char* const initials[] = {"J", "F", "M", "A", "M", "J",
                                         "J", "A", "S", "O", "N", "D"};
  layer& graph = layer_named(scene, "equation-of-time");
  const std::vector<eot_row>& days = scene.data.equation_of_time;
  double size = f.note_mm, width = std::min(120.0, f.bounds[2] - f.bounds[0] - 4 * size);
  double height = 0.3 * width, top = corner.y + 1.5 * size, left = corner.x + 3 * size;
  const double low = -16, high = 18;  // minutes
  auto y_of = [&](double minutes) { return top + (high - minutes) / (high - low) * height; };
  auto x_of = [&](double day) { return left + day / days.size() * width; };
  graph.shapes.push_back(on_template(text_shape(
      "Equation of time " + std::to_string(f.o.year) + ": minutes the sundial is fast (+) or slow",
      {corner.x, corner.y + size}, size, ALIGN_LEFT)));
  shape frame = polyline_shape(
      {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}}, true,
      0.2);
  graph.shapes.push_back(on_template(frame));
  for (int minutes = -15; minutes <= 15; minutes += 5) {
    shape grid = polyline_shape({{left, y_of(minutes)}, {left + width, y_of(minutes)}}, false,
                                minutes == 0 ? 0.25 : 0.1);
    grid.gray = minutes == 0 ? 0 : 0.6;
    graph.shapes.push_back(on_template(grid));
    char text[8];
    std::snprintf(text, sizeof text, "%s%d",
                  minutes > 0   ? "+"
                  : minutes < 0 ? "\u2212"
                                : "",
                  std::abs(minutes));
    graph.shapes.push_back(on_template(
        text_shape(text, {left - 0.8, y_of(minutes) + 0.36 * size}, 0.8 * size, ALIGN_RIGHT)));
  }
  for (std::size_t i = 0, month = 0; i < days.size(); ++i) {
    if (days[i].date.day != 1) continue;
    std::vector<point> tick = {{x_of(i), top + height}, {x_of(i), top + height + 1}};
    graph.shapes.push_back(on_template(polyline_shape(tick, false, 0.2)));
    graph.shapes.push_back(on_template(text_shape(
        initials[month++], {x_of(i + 15), top + height + 0.9 * size}, 0.8 * size, ALIGN_CENTER)));
  }
  std::vector<point> curve;
  for (std::size_t i = 0; i < days.size(); ++i)
    curve.push_back({x_of(i + 0.5), y_of(days[i].minutes)});
  graph.shapes.push_back(on_template(polyline_shape(curve, false, 0.35)));
  return top + height + 1.2 * size;
}

}  // namespace plate
