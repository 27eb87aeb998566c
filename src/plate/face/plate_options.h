// What the person asks of the plate: the site, legal time, the drawing and the sun.
// Plain values; program/options.h reads them from their texts. Nothing here says which
// file the plate goes to: the face draws the same plate for every format.
#pragma once

#include <string>
#include <vector>

#include "plate/dial/dial_plane.h"
#include "plate/dial/solid.h"
#include "plate/face/words.h"
#include "plate/dial/sun_lines.h"
#include "plate/sky/almanac.h"
#include "plate/sky/zones.h"

namespace plate {

enum plate_dst { DST_NONE, DST_SUMMER, DST_BOTH };
enum plate_lines { LINES_HOURS, LINES_HALF, LINES_QUARTER };
enum plate_numerals { NUMERALS_ARABIC, NUMERALS_ROMAN };
enum plate_shape { PLATE_SQUARE, PLATE_CIRCLE };
// PAPER_PLATE: one page exactly the sheet's size (print shops, plotters).
enum plate_paper { PAPER_A4, PAPER_LETTER, PAPER_A3, PAPER_PLATE };
// The kind of dial: a dial on a plane with a style, or an analemmatic dial on level ground
// whose gnomon is a person standing on the date scale.
enum plate_dial { DIAL_PLANE, DIAL_ANALEMMATIC };
// A solid with a dial on every face the sun reaches, laid out as a net.
enum plate_solid { SOLID_NONE, SOLID_CUBE };

// --at: the instant whose shadow the plate shows, in UTC and on the clock it was given in.
struct plate_instant {
  bool given = false;
  calendar_date utc_date{};
  int utc_seconds = 0;  // of the day, 0..86399
  calendar_date local_date{};
  int local_seconds = 0;
  int offset_minutes = 0;  // the clock's offset from UTC, east positive
  bool zulu = false;       // given as UTC with a Z
};

struct plate_options {
  double latitude_deg = 0;   // north positive
  double longitude_deg = 0;  // east positive
  double meridian_deg = 0;   // legal meridian, east positive
  double utc_offset_hours = 0;
  bool meridian_automatic = false;  // neither --zone nor --meridian: nearest whole hour
  // --place: the city as matched ("Tromsø", "Norway"), in English for scripts; empty
  // without. And as the notes name it, in the plate's language ("München, Deutschland").
  std::string place_name, place_country;
  std::string place_name_shown;
  // --tz, or the place's zone: its name, and its summer time in the year (the standard
  // offset above is the zone's); empty without.
  std::string tz_name;
  std::vector<summer_period> summer;
  double summer_offset_hours = 1;  // what the summer numbers add: 1, or the zone's
  // The face's plane, from its tilt and facing at the site's latitude: computed once, when
  // the options are read (read_plate_options).
  dial_plane plane{};
  // A style that runs along the face, or nearly (its root beyond the plate): its height
  // above the dial's centre. 0: chosen by the plate.
  double style_height_mm = 0;
  plate_dst dst = DST_NONE;
  plate_lines lines = LINES_HALF;
  plate_numerals numerals = NUMERALS_ARABIC;
  plate_shape shape = PLATE_SQUARE;
  double size_mm = 180;  // side of the square or diameter of the circle; analemmatic: major axis
  plate_paper paper = PAPER_A4;
  plate_dial dial = DIAL_PLANE;
  // --solid: its orientation (the plane above is then its front face's) and its edge in
  // size_mm.
  plate_solid solid = SOLID_NONE;
  cube_orientation cube{};
  int scale = 0;  // --scale: the analemmatic plan at 1:scale; 0: the first usual one that fits
  double grid_mm = 0;  // 0: no grid
  double gnomon_thickness_mm = 0;
  // The sun: the year of the equation of time and the dates (the command line gives the
  // current year when --year is not given), the table and graph, the nodus.
  int year = 2026;
  eot_table_kind eot_table = EOT_TABLE_CLOCK;
  bool eot_graph = false;
  double nodus_height_mm = 0;     // 0: no nodus
  bool nodus_automatic = false;   // a nodus is wanted, its height chosen by the plate
  date_line_set date_lines = DATE_LINES_NONE;
  bool mean_time = false;  // clock-time lines as the nodus's figures of eight
  // Shadows of the nodus beside the clock's hours: the other hours' systems asked for
  // (SUN_LINE_ITALIAN, _BABYLONIAN, _TEMPORAL), and lines of the sun's altitude and
  // azimuth every so many degrees (0: none).
  std::vector<sun_line_kind> hour_systems;
  int altitude_step_deg = 0, azimuth_step_deg = 0;
  // Every day's equation of time in the plate's data: the graph needs it, and the program
  // asks for it when it writes the data out.
  bool daily_equation_of_time = false;
  plate_language language = LANGUAGE_EN;  // of the plate's words
  plate_instant at;  // the shadow's instant (--at); not given: no shadow
  // The shadow at every minute of --at's day besides (the program asks it for the
  // designer, whose slider and play show it without drawing the plate again).
  bool shadow_track = false;
  // What reading the options found worth saying (the other places a name matched), one
  // line each: the plate's warnings begin with them.
  std::vector<std::string> warnings;
};

// For each day of the year, the hours the clock runs ahead of standard time as the plate
// shows it: the zone's summer time when both rings are drawn from it, else none (empty).
std::vector<double> summer_days_of(const plate_options& o);

// The paper's width and height in millimetres (portrait); PAPER_PLATE: A4's.
double paper_width_mm(plate_paper paper);
double paper_height_mm(plate_paper paper);
const char* paper_name(plate_paper paper);
}  // namespace plate
