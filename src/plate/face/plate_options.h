// What the person asks of the plate: the site, legal time, the drawing and the sun.
// Plain values; program/options.h reads them from their texts.
#pragma once

#include <string>
#include <vector>

#include "plate/sky/almanac.h"
#include "plate/sky/zones.h"

namespace plate {

enum plate_format { FORMAT_SVG, FORMAT_PDF, FORMAT_PNG, FORMAT_JSON, FORMAT_DXF };
enum plate_dst { DST_NONE, DST_SUMMER, DST_BOTH };
enum plate_lines { LINES_HOURS, LINES_HALF, LINES_QUARTER };
enum plate_numerals { NUMERALS_ARABIC, NUMERALS_ROMAN };
enum plate_shape { PLATE_SQUARE, PLATE_CIRCLE };
enum plate_paper { PAPER_A4, PAPER_LETTER, PAPER_A3 };
// The dial's plane by its name: reclining is any other face tilted between 0 and 90.
enum plate_plane { PLANE_HORIZONTAL, PLANE_VERTICAL, PLANE_POLAR, PLANE_EQUATORIAL, PLANE_RECLINING };

struct plate_options {
  double latitude_deg = 0;   // north positive
  double longitude_deg = 0;  // east positive
  double meridian_deg = 0;   // legal meridian, east positive
  double utc_offset_hours = 0;
  bool meridian_automatic = false;  // neither --zone nor --meridian: nearest whole hour
  // --place: the city as matched ("Tromsø", "Norway"); empty without.
  std::string place_name, place_country;
  // --tz, or the place's zone: its name, and its summer time in the year (the standard
  // offset above is the zone's); empty without.
  std::string tz_name;
  std::vector<summer_period> summer;
  double summer_offset_hours = 1;  // what the summer numbers add: 1, or the zone's
  // The face: its angle from the horizontal (0 facing up, 90 vertical), the bearing of its
  // outward normal (clockwise from true north; not used when the tilt is 0), its name.
  double tilt_deg = 0;
  double facing_deg = 0;
  plate_plane plane = PLANE_HORIZONTAL;
  // A style that runs along the face, or nearly (its root beyond the plate): its height
  // above the dial's centre. 0: chosen by the plate.
  double style_height_mm = 0;
  plate_dst dst = DST_NONE;
  plate_lines lines = LINES_HALF;
  plate_numerals numerals = NUMERALS_ARABIC;
  plate_shape shape = PLATE_SQUARE;
  double size_mm = 180;  // side of the square or diameter of the circle
  plate_paper paper = PAPER_A4;
  double grid_mm = 0;  // 0: no grid
  double gnomon_thickness_mm = 0;
  int dpi = 150;
  std::string output_path;  // empty when not given (the web form has none)
  plate_format format = FORMAT_SVG;
  // The sun: the year of the equation of time and the dates (the command line gives the
  // current year when --year is not given), the table and graph, the nodus.
  int year = 2026;
  eot_table_kind eot_table = EOT_TABLE_CLOCK;
  bool eot_graph = false;
  double nodus_height_mm = 0;     // 0: no nodus
  bool nodus_automatic = false;   // a nodus is wanted, its height chosen by the plate
  date_line_set date_lines = DATE_LINES_NONE;
  bool mean_time = false;  // clock-time lines as the nodus's figures of eight
  // What reading the options found worth saying (the other places a name matched), one
  // line each: the plate's warnings begin with them.
  std::vector<std::string> warnings;
};

// For each day of the year, the hours the clock runs ahead of standard time as the plate
// shows it: the zone's summer time when both rings are drawn from it, else none (empty).
std::vector<double> summer_days_of(const plate_options& o);

// The paper's width and height in millimetres (portrait).
double paper_width_mm(plate_paper paper);
double paper_height_mm(plate_paper paper);
const char* paper_name(plate_paper paper);
const char* plane_name(plate_plane plane);

}  // namespace plate
