// The analemmatic dial: its ground from the year's sun, its plan at 1:N with north up,
// the notes on how it is used and the table of marks to set it out with a tape measure.
#include "plate/face/analemmatic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "plate/dial/angles.h"
#include "plate/dial/plane.h"
#include "plate/face/layout.h"
#include "plate/face/text_metrics.h"
#include "plate/sky/zones.h"

namespace plate {

namespace {

constexpr double hour_text_mm = 3.5, date_text_mm = 2.4, note_text_mm = 3, marks_text_mm = 2.8;
constexpr double ellipse_stroke_mm = 0.35, scale_stroke_mm = 0.4;

std::string date_text(calendar_date d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// The solstices and equinoxes by the Sun's ecliptic longitude, in the year's order.
struct season_point {
  double longitude_deg;
  const char* name;
  const char* label;  // after the date on the plan
};
constexpr season_point seasons[] = {{0, "march-equinox", "equinox"},
                                    {90, "june-solstice", "solstice"},
                                    {180, "september-equinox", "equinox"},
                                    {270, "december-solstice", "solstice"}};

// The date a clock of the site shows at a UTC instant (a Modified Julian date): the
// zone's, summer time included, or the fixed offset of --zone or --meridian.
calendar_date local_date_at(const plate_options& o, double mjd) {
  calendar_date jan1{o.year, 1, 1};
  double days = mjd - modified_julian_date(jan1);
  calendar_date utc = calendar_date_add_days(jan1, static_cast<int>(std::floor(days)));
  double hours = 24 * (days - std::floor(days));
  double offset = o.tz_name.empty()
                      ? o.utc_offset_hours
                      : zone_offset_at_utc(o.tz_name, utc, static_cast<int>(std::floor(hours * 3600)));
  return calendar_date_add_days(jan1, static_cast<int>(std::floor(days + offset / 24)));
}

// The Sun's declination at the site's apparent noon of a local day: its mean noon less
// the equation of time, found again at that instant.
double noon_declination_deg(const plate_options& o, const year_almanac& almanac, calendar_date date) {
  double mean_noon = 12 - o.longitude_deg / 15;
  double eot = almanac_sun_at(almanac, date, mean_noon).equation_of_time_min;
  eot = almanac_sun_at(almanac, date, mean_noon - eot / 60).equation_of_time_min;
  return almanac_sun_at(almanac, date, mean_noon - eot / 60).declination_deg;
}

// The clock times that get a point, numbered, from the hour lines of a level face.
std::vector<analemmatic_hour> hour_points(const plate_options& o, const year_almanac& almanac,
                                          double m) {
  face_layout l{.o = o, .almanac = almanac};
  l.plane = &o.plane;
  l.frame = o.plane.faces[0].frame;
  plate_data lines{};
  l.data = &lines;
  find_lines(l);
  std::vector<analemmatic_hour> hours;
  double phi = radians(o.latitude_deg);
  for (const hour_line& line : lines.lines) {
    double h = radians(line.hour_angle_deg);
    hours.push_back({line.time, line.hour_angle_deg, m * std::sin(h), m * std::sin(phi) * std::cos(h),
                     line.label, line.summer_label});
  }
  return hours;
}

std::vector<analemmatic_date> date_marks(const plate_options& o, const year_almanac& almanac,
                                         double m) {
  std::vector<analemmatic_date> dates;
  for (int month = 1; month <= 12; ++month) dates.push_back({{o.year, month, 1}, "", 0, 0});
  for (const season_point& s : seasons)
    dates.push_back({local_date_at(o, almanac_longitude_mjd(almanac, s.longitude_deg)), s.name, 0, 0});
  auto key = [](const analemmatic_date& d) { return d.date.month * 100 + d.date.day; };
  std::stable_sort(dates.begin(), dates.end(),
                   [&](const auto& a, const auto& b) { return key(a) < key(b); });
  for (analemmatic_date& d : dates) {
    d.declination_deg = noon_declination_deg(o, almanac, d.date);
    d.north_mm = m * std::tan(radians(d.declination_deg)) * std::cos(radians(o.latitude_deg));
  }
  return dates;
}

}  // namespace

analemmatic_data analemmatic_ground(const plate_options& o, const year_almanac& almanac) {
  analemmatic_data g;
  double m = o.size_mm / 2, minor = m * std::fabs(std::sin(radians(o.latitude_deg)));
  g.major_axis_mm = 2 * m;
  g.minor_axis_mm = 2 * minor;
  g.hours = hour_points(o, almanac, m);
  g.dates = date_marks(o, almanac, m);
  for (const analemmatic_hour& h : g.hours) g.marks.push_back({h.time, h.east_mm, h.north_mm});
  for (const analemmatic_date& d : g.dates) g.marks.push_back({date_text(d.date), 0, d.north_mm});
  g.marks.push_back({"east end", m, 0});
  g.marks.push_back({"west end", -m, 0});
  g.marks.push_back({"north end", 0, minor});
  g.marks.push_back({"south end", 0, -minor});
  return g;
}

point analemmatic_plan_size_mm(const plate_options& o, int scale) {
  double m = o.size_mm / 2, phi = radians(o.latitude_deg);
  double north = std::max(m * std::fabs(std::sin(phi)),
                          m * std::tan(radians(sun_declination_max_deg)) * std::cos(phi));
  return {2 * m / scale + 2 * analemmatic_label_room_mm, 2 * north / scale + 2 * analemmatic_label_room_mm};
}

int analemmatic_scale(const plate_options& o) {
  if (o.scale > 0) return o.scale;
  plate_paper paper = o.paper == PAPER_PLATE ? PAPER_A4 : o.paper;
  double w = paper_width_mm(paper) - 2 * sheet_margin_mm, h = paper_height_mm(paper) - 2 * sheet_margin_mm;
  for (int n : analemmatic_scales) {
    point size = analemmatic_plan_size_mm(o, n);
    if ((size.x <= w && size.y <= h) || (size.x <= h && size.y <= w)) return n;
  }
  return analemmatic_scales[std::size(analemmatic_scales) - 1];
}

double analemmatic_plan_width_mm(const plate_options& o) {
  return analemmatic_plan_size_mm(o, analemmatic_scale(o)).x;
}

namespace {

// ---- the plan ------------------------------------------------------------------------

struct plan_frame {
  point centre;  // sheet
  double scale;  // ground millimetres per sheet millimetre
  point at(double east_mm, double north_mm) const {
    return {centre.x + east_mm / scale, centre.y - north_mm / scale};
  }
};

shape coloured(shape s, ink c) {
  s.colour = c;
  return s;
}

// The ellipse through the hour points, from the first to the last (all round when the
// sun is up at every hour), and its axes, dashed and grey, with their ends ringed.
void draw_ellipse(face_layout& l, const plan_frame& f) {
  const analemmatic_data& g = l.scene.ground;
  double m = g.major_axis_mm / 2, minor = g.minor_axis_mm / 2;
  double sin_phi = std::sin(radians(l.o.latitude_deg));
  for (const auto& [a, b] : {std::pair{point{-m, 0}, point{m, 0}}, std::pair{point{0, -minor}, point{0, minor}}})
    draw(l, "outline", coloured(dashed_line_shape(f.at(a.x, a.y), f.at(b.x, b.y), 0.15, 3, 2), grey(0.5)));
  for (const ground_mark& end : std::vector<ground_mark>(g.marks.end() - 4, g.marks.end()))
    draw(l, "outline", circle_shape(f.at(end.east_mm, end.north_mm), 1.0, 0.25));
  if (g.hours.empty()) return;
  double first = g.hours.front().hour_angle_deg, last = g.hours.back().hour_angle_deg;
  if (last < first) last += 360;
  int step_minutes = l.o.lines == LINES_HOURS ? 60 : l.o.lines == LINES_HALF ? 30 : 15;
  bool whole = static_cast<int>(g.hours.size()) * step_minutes >= 24 * 60;
  if (whole) first = -180, last = 180;
  std::vector<point> arc;
  int steps = std::max(2, static_cast<int>(std::ceil((last - first) / 0.5)));
  for (int i = 0; i <= steps; ++i) {
    double h = radians(first + (last - first) * i / steps);
    arc.push_back(f.at(m * std::sin(h), m * sin_phi * std::cos(h)));
  }
  draw(l, "hour-lines", polyline_shape(arc, whole, ellipse_stroke_mm));
}

// The outward normal of the ellipse at a ground point, on the sheet.
point outward(const analemmatic_data& g, double east_mm, double north_mm) {
  double a = g.major_axis_mm / 2, b = std::max(g.minor_axis_mm / 2, 1e-6);
  point n{east_mm / (a * a), -north_mm / (b * b)};
  double length = std::hypot(n.x, n.y);
  return length > 0 ? point{n.x / length, n.y / length} : point{0, -1};
}

// Every hour point a disc, the whole hours larger.
void draw_hour_dots(face_layout& l, const plan_frame& f) {
  for (const analemmatic_hour& h : l.scene.ground.hours) {
    shape dot = circle_shape(f.at(h.east_mm, h.north_mm), h.time.substr(3) == "00" ? 0.9 : 0.5, 0.2);
    dot.filled = true;
    dot.id = "hour-" + h.time.substr(0, 2) + h.time.substr(3);
    draw(l, "hour-lines", dot);
  }
}

// Each number beside its point outside the ellipse, the summer clock's inside it; placed
// after the date scale, which they keep clear of.
void draw_hour_numbers(face_layout& l, const plan_frame& f) {
  const analemmatic_data& g = l.scene.ground;
  for (const analemmatic_hour& h : g.hours)
    for (bool summer : {false, true}) {
      const std::string& text = summer ? h.summer_label : h.label;
      if (text.empty()) continue;
      point p = f.at(h.east_mm, h.north_mm), u = outward(g, h.east_mm, h.north_mm);
      double size = summer ? 0.8 * hour_text_mm : hour_text_mm, side = summer ? -1 : 1;
      // Out from the point, then slid along the ellipse either way (off an axis).
      std::vector<shape> tries;
      text_extent e = text_extent_of(text);
      point t{-u.y, u.x};
      for (double slide : {0.0, 0.6, -0.6, 1.2, -1.2, 2.0, -2.0, 3.0, -3.0})
        for (double gap : {1.8, 3.0, 4.5, 6.5, 9.0}) {
          double reach = gap + 0.5 * std::fabs(u.x) * e.advance * size + 0.5 * std::fabs(u.y) * 0.73 * size;
          point c = along(along(p, u, side * reach), t, slide * size);
          tries.push_back(text_shape(text, {c.x, c.y + 0.36 * size}, size, ALIGN_CENTER));
        }
      // TRANSLATORS: in the list of texts left off the plan; %s is an hour's number.
      if (!place_first_free(l, "labels", tries)) l.left_off.push_back(say(l.o.language, "the number %s", {text}));
    }
}

// Positions along the scale for labels of this height, each as near its mark as the
// others let it, none overlapping: neighbours that would overlap share a block centred
// on their marks.
std::vector<double> spread(const std::vector<double>& wanted, double gap) {
  struct cluster {
    std::size_t first, count;
    double top;
  };
  std::vector<cluster> clusters;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    clusters.push_back({i, 1, wanted[i]});
    while (clusters.size() > 1) {
      cluster& b = clusters.back();
      cluster& a = clusters[clusters.size() - 2];
      if (a.top + a.count * gap <= b.top) break;
      double sum = 0;
      for (std::size_t k = a.first; k < b.first + b.count; ++k) sum += wanted[k] - (k - a.first) * gap;
      a.count += b.count;
      a.top = sum / a.count;
      clusters.pop_back();
    }
  }
  std::vector<double> placed;
  for (const cluster& c : clusters)
    for (std::size_t k = 0; k < c.count; ++k) placed.push_back(c.top + k * gap);
  return placed;
}

// Whether a leader keeps clear of every text placed so far.
bool leader_is_clear(const face_layout& l, const shape& leader) {
  for (const sheet_box& b : l.index.boxes) {
    sheet_box k{b.x0 - text_pad_mm, b.y0 - text_pad_mm, b.x1 + text_pad_mm, b.y1 + text_pad_mm};
    if (segment_meets_box(leader.points[0], leader.points[1], k)) return false;
  }
  return true;
}

std::string date_label(plate_language lang, const analemmatic_date& d) {
  std::string date = day_month_words(lang, d.date);
  for (const season_point& s : seasons)
    if (d.name == s.name)
      // TRANSLATORS: a date on the analemmatic dial's scale, with the season's point that
      // falls on it; %s is the date ("20 Mar").
      return std::string_view(s.label) == "equinox" ? say(lang, "%s equinox", {date}) : say(lang, "%s solstice", {date});
  return date;
}

// The date scale along the minor axis: a tick for each date, the first half of the year
// labelled to the west and the second to the east, each label led to its tick.
void draw_date_scale(face_layout& l, const plan_frame& f) {
  const analemmatic_data& g = l.scene.ground;
  if (g.dates.empty()) return;
  double lo = 1e300, hi = -1e300;
  for (const analemmatic_date& d : g.dates) lo = std::min(lo, d.north_mm), hi = std::max(hi, d.north_mm);
  draw(l, "date-lines", line_shape(f.at(0, lo), f.at(0, hi), scale_stroke_mm));
  for (double side : {-1.0, 1.0}) {
    std::vector<const analemmatic_date*> half;
    for (const analemmatic_date& d : g.dates)
      if ((d.date.month <= 6) == (side < 0)) half.push_back(&d);
    std::sort(half.begin(), half.end(), [](auto a, auto b) { return a->north_mm > b->north_mm; });
    std::vector<double> wanted;
    for (const analemmatic_date* d : half) wanted.push_back(f.at(0, d->north_mm).y);
    std::vector<double> placed = spread(wanted, 1.3 * date_text_mm);
    for (std::size_t i = 0; i < half.size(); ++i) {
      point tick = f.at(0, half[i]->north_mm);
      draw(l, "date-lines", line_shape({tick.x - 1.5, tick.y}, {tick.x + 1.5, tick.y}, 0.25));
    }
    for (std::size_t i = 0; i < half.size(); ++i) {
      point tick = f.at(0, half[i]->north_mm);
      // Out from the scale as far as it takes to find room.
      bool done = false;
      for (double lift : {0.0, -1.6, 1.6, -3.2, 3.2})
        for (double out : {6.0, 10.0, 15.0, 21.0, 28.0}) {
          if (done) break;
          point label{tick.x + side * out, placed[i] + lift};
          shape text = text_shape(date_label(l.o.language, *half[i]), {label.x, label.y + 0.36 * date_text_mm},
                                  date_text_mm, side < 0 ? ALIGN_RIGHT : ALIGN_LEFT);
          shape leader = line_shape({tick.x + side * 1.8, tick.y}, {label.x - side * 0.6, label.y}, 0.12);
          if (!leader_is_clear(l, leader) || !place_if_free(l, "labels", text)) continue;
          draw(l, "date-lines", coloured(leader, grey(0.4)));
          done = true;
        }
    }
  }
}

// A north arrow in the first corner of the plan that is free.
void draw_north_arrow(face_layout& l) {
  const sheet_box& p = l.plate;
  double length = 12, size = 4;
  for (point corner : {point{p.x1 - 6, p.y0 + 2}, point{p.x0 + 6, p.y0 + 2}, point{p.x1 - 6, p.y1 - 18},
                       point{p.x0 + 6, p.y1 - 18}}) {
    sheet_box room{corner.x - 4, corner.y, corner.x + 4, corner.y + size + length + 2};
    if (!box_is_free(l.index, room, text_pad_mm) && corner.y != p.y1 - 18) continue;
    double tip = corner.y + size + 1.5;
    draw(l, "compass", text_shape(tr(l.o.language, "N"), {corner.x, corner.y + size}, size, ALIGN_CENTER));
    draw(l, "compass", line_shape({corner.x, tip + length}, {corner.x, tip}, 0.35));
    draw(l, "compass", polyline_shape({{corner.x - 1.5, tip + 3}, {corner.x, tip}, {corner.x + 1.5, tip + 3}},
                                    false, 0.35));
    return;
  }
}

// ---- the notes and the table of marks ----------------------------------------------------

std::string printed(const char* pattern, double a, double b = 0) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

std::vector<std::string> analemmatic_note_lines(const face_layout& l) {
  const analemmatic_data& g = l.scene.ground;
  plate_language lang = l.o.language;
  double m = g.major_axis_mm / 2, c = std::cos(radians(l.o.latitude_deg));
  std::vector<std::string> lines = site_note_lines(l.o);
  // TRANSLATORS: the analemmatic dial's ellipse, its axes in metres.
  lines.push_back(say(lang, "analemmatic dial: major axis %1$s m east to west, minor axis %2$s m",
                      {printed("%.2f", g.major_axis_mm / 1000), printed("%.2f", g.minor_axis_mm / 1000)}));
  // TRANSLATORS: the plan's scale (1:200); north is at the top of the sheet.
  lines.push_back(say(lang, "plan at 1:%s, north up", {printed("%g", g.scale)}));
  // TRANSLATORS: how to read and lay out the analemmatic dial: each \n ends a line; %1$s
  // and %2$s are lengths in metres. The scale is the dates' scale along the minor axis.
  std::string text = say(lang,
                         "Stand on today's date on the scale, facing the sun's side.\n"
                         "Read the time where your shadow crosses the ellipse.\n"
                         "Add the table's correction for clock time.\n"
                         "The scale runs along the true meridian, not magnetic north.\n"
                         "Ellipse by a string: pegs %1$s m east and west of the centre,\n"
                         "a loop of string round them and the chalk %2$s m long.\n"
                         "Marks from the centre: the table of marks.",
                         {printed("%.3f", m * c / 1000), printed("%.3f", (2 * m + 2 * m * c) / 1000)});
  for (std::string& line : text_lines(text)) lines.push_back(std::move(line));
  return lines;
}

// A bar of a round length on the ground, 25 to 60 mm on the plan: its length on the
// sheet and its caption.
std::pair<double, std::string> scale_bar(plate_language lang, int scale) {
  for (double ground_mm : {10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0,
                           20000.0, 50000.0}) {
    double on_sheet = ground_mm / scale;
    if (on_sheet < 25 && ground_mm < 50000) continue;
    // TRANSLATORS: a length on the ground, in metres or centimetres.
    std::string length = ground_mm >= 1000 ? say(lang, "%s m", {printed("%g", ground_mm / 1000)})
                                           : say(lang, "%s cm", {printed("%g", ground_mm / 10)});
    // TRANSLATORS: the caption of the plan's scale bar: %1$s is the scale (200 for 1:200),
    // %2$s the bar's length on the ground ("5 m").
    return {on_sheet, say(lang, "scale 1:%1$s: the bar is %2$s on the ground", {printed("%g", scale), length})};
  }
  return {0, ""};
}

// "1234.5", "\u2212 87.0": millimetres to a tenth as the table prints them.
std::string millimetres_text(double mm) {
  double tenths = std::round(mm * 10);
  std::string text = printed("%.1f", std::fabs(tenths) / 10);
  return tenths < 0 ? "\u2212" + text : text;
}

// A mark's name in the table: the ends of the axes in words, hours and dates as they are.
std::string mark_words(plate_language lang, const std::string& mark) {
  // TRANSLATORS: the ends of the ellipse's axes in the analemmatic dial's table of marks.
  if (mark == "east end") return tr(lang, "east end");
  if (mark == "west end") return tr(lang, "west end");
  if (mark == "north end") return tr(lang, "north end");
  if (mark == "south end") return tr(lang, "south end");
  return mark;
}

// The table of marks in columns of rows down the paper's printable height; as many
// columns across as its printable width takes, and when those are full, a further
// section a page below, where the PDF cuts the block.
void place_marks_table(face_layout& l) {
  const analemmatic_data& g = l.scene.ground;
  double size = marks_text_mm, row = 1.45 * size;
  double x0 = sheet_margin_mm, top = l.block_bottom[BLOCK_NOTES];
  plate_paper paper = l.o.paper == PAPER_PLATE ? PAPER_A4 : l.o.paper;
  double page_h = paper_height_mm(paper), width = paper_width_mm(paper) - 2 * sheet_margin_mm;
  plate_language lang = l.o.language;
  // TRANSLATORS: the heads of the table of marks' columns: the mark's name, and its
  // distances east and north of the centre in millimetres.
  std::string mark_head = tr(lang, "mark"), east_head = tr(lang, "east mm"), north_head = tr(lang, "north mm");
  double name_w = text_extent_of(mark_head).advance * size, number_w = 0;
  for (const ground_mark& mark : g.marks) {
    text_extent e = text_extent_of(mark_words(lang, mark.mark));
    name_w = std::max(name_w, e.advance * size);
    for (double v : {mark.east_mm, mark.north_mm})
      number_w = std::max(number_w, text_extent_of(millimetres_text(v)).advance * size);
  }
  for (const std::string& head : {east_head, north_head})
    number_w = std::max(number_w, text_extent_of(head).advance * size);
  double column_w = name_w + 2 * (number_w + 2 * size), gap = 2.5 * size;
  int across = std::max(1, static_cast<int>((width + gap) / (column_w + gap)));
  // TRANSLATORS: the title of the analemmatic dial's table of marks.
  std::vector<std::string> title = wrapped_lines(
      tr(lang, "Marks to set out, from the centre: east and north in millimetres (west and south negative)"),
      width, size);
  l.block_top[BLOCK_MARKS] = top;
  l.block_right[BLOCK_MARKS] = x0 + std::min(width, across * (column_w + gap)) + sheet_margin_mm;
  auto put = [&](const std::string& text, point at, text_align align) {
    draw(l, "marks", [&] {
      shape s = text_shape(text, at, size, align);
      s.block = BLOCK_MARKS;
      return s;
    }());
  };
  std::size_t next = 0;
  double section = top, bottom = top;
  while (next < g.marks.size()) {
    double y = section + sheet_margin_mm;
    if (section == top) {
      for (const std::string& line : title) put(line, {x0, y += row}, ALIGN_LEFT);
      y += 0.5 * row;
    }
    int rows = std::max(1, static_cast<int>((section + page_h - sheet_margin_mm - y) / row) - 1);
    for (int c = 0; c < across && next < g.marks.size(); ++c) {
      double x = x0 + c * (column_w + gap), yy = y + row;
      put(mark_head, {x, yy}, ALIGN_LEFT);
      put(east_head, {x + name_w + number_w + 2 * size, yy}, ALIGN_RIGHT);
      put(north_head, {x + column_w, yy}, ALIGN_RIGHT);
      shape rule = line_shape({x, yy + 0.4 * row}, {x + column_w, yy + 0.4 * row}, 0.15);
      rule.block = BLOCK_MARKS;
      draw(l, "marks", rule);
      for (int r = 0; r < rows && next < g.marks.size(); ++r, ++next) {
        const ground_mark& mark = g.marks[next];
        yy += row;
        put(mark_words(lang, mark.mark), {x, yy}, ALIGN_LEFT);
        put(decimal(lang, millimetres_text(mark.east_mm)), {x + name_w + number_w + 2 * size, yy}, ALIGN_RIGHT);
        put(decimal(lang, millimetres_text(mark.north_mm)), {x + column_w, yy}, ALIGN_RIGHT);
      }
      bottom = std::max(bottom, yy + 0.5 * row + sheet_margin_mm);
    }
    if (next < g.marks.size()) {
      section += page_h;
      l.block_breaks[BLOCK_MARKS].push_back(section);
      bottom = section;
    }
  }
  l.block_bottom[BLOCK_MARKS] = bottom;
}

}  // namespace

void lay_out_analemmatic(face_layout& l) {
  plate_scene& s = l.scene;
  s.analemmatic = true;
  s.ground = analemmatic_ground(l.o, l.almanac);
  if (l.o.daily_equation_of_time) s.data.equation_of_time = daily_equation_of_time(l.almanac);
  analemmatic_data& g = s.ground;
  g.scale = analemmatic_scale(l.o);
  point plan = analemmatic_plan_size_mm(l.o, g.scale);
  l.note_mm = note_text_mm;
  l.label_mm = hour_text_mm;
  l.plate = {sheet_margin_mm, sheet_margin_mm, sheet_margin_mm + plan.x, sheet_margin_mm + plan.y};
  l.centre = {(l.plate.x0 + l.plate.x1) / 2, (l.plate.y0 + l.plate.y1) / 2};
  g.centre = l.centre;
  l.index = make_collision_index(plan.x + 2 * sheet_margin_mm + 200, plan.y + 600, 4);
  plan_frame f{l.centre, static_cast<double>(g.scale)};
  for (const char* name : {"outline", "hour-lines", "date-lines", "compass", "labels", "notes",
                           "equation-of-time", "marks"})
    layer_named(s, name);
  draw_ellipse(l, f);
  draw_hour_dots(l, f);
  draw_date_scale(l, f);
  draw_hour_numbers(l, f);
  draw_north_arrow(l);
  l.block_top[BLOCK_PLATE] = 0;
  l.block_bottom[BLOCK_PLATE] = l.plate.y1 + sheet_margin_mm;
  l.block_right[BLOCK_PLATE] = l.plate.x1 + sheet_margin_mm;
  l.block_top[BLOCK_LOWER_FACE] = l.block_bottom[BLOCK_LOWER_FACE] = l.block_bottom[BLOCK_PLATE];
  // The notes and tables below the plan, as wide as a page of the paper.
  plate_paper paper = l.o.paper == PAPER_PLATE ? PAPER_A4 : l.o.paper;
  l.face_width_mm = std::min(plan.x, paper_width_mm(paper) - 2 * sheet_margin_mm);
  auto [bar_mm, bar_caption] = scale_bar(l.o.language, g.scale);
  place_notes(l, analemmatic_note_lines(l), tr(l.o.language, "N"), bar_mm, bar_caption);
  l.block_right[BLOCK_NOTES] = l.plate.x0 + l.content_width_mm + sheet_margin_mm;
  l.block_top[BLOCK_TEMPLATE] = l.block_bottom[BLOCK_TEMPLATE] = l.block_bottom[BLOCK_NOTES];
  place_marks_table(l);
  s.width_mm = std::max({l.block_right[BLOCK_PLATE], l.block_right[BLOCK_NOTES], l.block_right[BLOCK_MARKS]});
  s.height_mm = l.block_bottom[BLOCK_MARKS];
}

}  // namespace plate
