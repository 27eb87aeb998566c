// The dialogue, the noon marker and the dial chart.
#include "Umbrastellacorn.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "io/transfer.h"

// Every formula is evaluated in the 80-bit extended format and rounded to single
// precision only where a value is stored or handed to sine, tangent or arc tangent.
static_assert(std::numeric_limits<long double>::digits == 64, "80-bit extended format needed");

using namespace std::string_view_literals;

static constexpr const char source_name[] = "Umbrastellacorn";

// The dial's constants are single-precision values; 3.1416 and 6.2832 lie just above pi
// and two pi, and pi itself is never used.
static constexpr float pi_approx = 3.1416f;
// Converts arc tangent results from radians back to degrees; radians() uses 3.1416 for the other
// direction, so the two conversions must stay matched.
static constexpr float two_pi_approx = 6.2832f;
static constexpr float full_turn = 360.0f;
static constexpr float degrees_per_hour = 15.0f;
static constexpr float minutes_per_degree = 4.0f;
static constexpr float minutes_per_hour = 60.0f;
static constexpr float low_latitude = 1.0f;
// Columns an hour line shifts per chart row at slope 1. The larger printout value spreads the
// lines wider: row 10 at slope 0.5 shifts 7 columns here and 10 there, after truncation.
static constexpr float console_aspect = 1.55f;
static constexpr float printout_aspect = 2.1f;

static constexpr std::string_view blank = " "sv;
static constexpr std::string_view printout_credit = "Sundial laid out by Umbrastellacorn."sv;
static constexpr std::string_view console_credit = "Sundial by Umbrastellacorn. [enter to end]"sv;
static_assert(printout_credit.size() == 36 && console_credit.size() == 42);

// ---- the numeric model ---------------------------------------------------------

static constexpr long double pi_ext = 3.14159265358979323846264338327950288L;

// Arguments below 2^63 in magnitude pass unchanged, and so does a NaN, which fails the comparison.
// Larger ones are brought within half a turn of zero, which suits both sine and tangent because
// each repeats after two pi.
static long double reduced(float x) {
  long double a = x;
  if (std::fabs(a) >= 0x1p63L) a = std::remainder(a, 2 * pi_ext);
  return a;
}

static long double sine(float x) { return std::sin(reduced(x)); }
static long double tangent(float x) { return std::tan(reduced(x)); }
static long double arc_tangent(float x) { return std::atan2(static_cast<long double>(x), 1.0L); }

// Widens an operand before the arithmetic; an expression of plain floats could be rounded to
// single precision before its result is widened.
static long double ext(float x) { return x; }

// Degrees to radians: the angle doubled by adding it to itself, times 3.1416, over 360.
static float radians(float degrees) {
  // Because 3.1416 exceeds pi, 90 degrees becomes 180 * 3.1416 / 360 = 1.5708, just past a quarter
  // turn. Its tangent is therefore huge and negative, and the line angle for hour 6 without a site
  // offset comes out near -90, not 90.
  return static_cast<float>(((ext(degrees) + ext(degrees)) * ext(pi_approx)) / ext(full_turn));
}

// ---- the dial chart ------------------------------------------------------------

static constexpr int32_t chart_height = 22;
// The layout "(78a)" in write_chart repeats this width and must change with it.
static constexpr int32_t chart_width = 78;
static char chart[chart_height][chart_width];  // chart[row - 1][column - 1]

static void fill_chart() {
  for (auto& row : chart)
    for (char& cell : row) cell = '.';
}

static char hour_character(int32_t hour) {
  if (hour == 0) return '|';
  if (hour > 0) return '/';
  return hour == -6 ? '*' : '\\';
}

// Draws one hour line into the chart, shifting it sideways in proportion to the row. For hour 3,
// latitude 40, aspect 2.1 and row 10, p is about 13.5, the offset -13 and the position 26, so the
// mark lands at index 51, 13 columns right of the noon index 38.
static void plot_hour(int32_t hour, float tan_ha, float sin_lat, float line_angle, float aspect) {
  // The negated test also rejects a NaN. The limit keeps the slope below about 5.7, so p stays
  // near 250 at most and the conversion to int32_t cannot overflow.
  if (!(line_angle >= -80.0f && line_angle <= 80.0f)) return;
  // Stops before chart_height, so row 22 keeps its dots.
  for (int32_t row = 1; row < chart_height; ++row) {
    long double p = (ext(static_cast<float>(row)) * ext(aspect)) * (ext(tan_ha) * ext(sin_lat));
    int32_t offset = static_cast<int32_t>(-p);
    int32_t position = offset + chart_width / 2;
    // Positions 1 to 77 map to indexes 76 down to 0; position 78 would give index -1. Where lines
    // share a cell the later hour wins: near the base at latitude 40, the '/' of hour 1 replaces
    // the '|' of noon.
    if (position > 0 && position < chart_width)
      chart[row - 1][chart_width - position - 1] = hour_character(hour);
  }
}

// ---- records -------------------------------------------------------------------

// A read or write of the dialogue, named by its statement line.
static transfer statement(int32_t line) { return transfer{{line, source_name}, nullptr, {}, {}, 0, 0}; }

static void write_text(int32_t line, channel ch, std::string_view text) {
  transfer st = statement(line);
  begin_write(st, ch, "(A)");
  put_text(st, text.data(), text.size());
  end_write(st);
}

static void write_value(int32_t line, channel ch, std::string_view label, float value) {
  transfer st = statement(line);
  begin_write(st, ch, "(A, f8.2)");
  put_text(st, label.data(), label.size());
  put_real(st, value);
  end_write(st);
}

// The layout has four fields but only three items are put, so f7.3 receives no value.
static void write_hour_row(int32_t line, channel ch, int32_t hour, float hour_angle,
                           float line_angle) {
  transfer st = statement(line);
  begin_write(st, ch, "(i4, f10.2, f7.1, f7.3)");
  put_integer(st, hour);
  put_real(st, hour_angle);
  put_real(st, line_angle);
  end_write(st);
}

// Exact comparison of floats works here because the caller passes one of the two aspect constants
// unchanged.
static void write_chart(float aspect) {
  bool to_printout = aspect == printout_aspect;
  channel ch = to_printout ? CHANNEL_PRINTOUT : CHANNEL_CONSOLE;
  int32_t line = to_printout ? 163 : 165;
  // Row 1, where the hour lines converge, is written last and so forms the bottom of the chart.
  for (int32_t row = chart_height; row >= 1; --row) {
    transfer st = statement(line);
    begin_write(st, ch, "(78a)");
    for (int32_t column = 1; column <= chart_width; ++column)
      put_text(st, &chart[row - 1][column - 1], 1);
    end_write(st);
  }
}

// The initial blank is neither 'P' nor 'p', so an answer left unset selects the console.
static char read_answer() {
  char answer = ' ';
  transfer st = statement(66);
  begin_read(st, "(A)");
  get_text(st, &answer, 1);
  end_read(st);
  return answer;
}

static float read_degrees(int32_t line) {
  float value = 0.0f;
  transfer st = statement(line);
  begin_read(st, "(f8.2)");
  get_real(st, &value);
  end_read(st);
  return value;
}

static int32_t read_meridian() {
  int32_t value = 0;
  transfer st = statement(83);
  begin_read(st, "(i3)");
  get_integer(st, &value);
  end_read(st);
  return value;
}

// ---- the dialogue --------------------------------------------------------------

static void noon(int32_t hour) {
  if (hour != 0) return;
  write_text(185, CHANNEL_PRINTOUT, "noon");
  write_text(186, CHANNEL_CONSOLE, "noon");
}

static void opening_screen() {
  for (int i = 0; i < 20; ++i) write_text(54, CHANNEL_CONSOLE, blank);
  write_text(58, CHANNEL_CONSOLE, "*** Umbrastellacorn ~~ Tested Win8 1/24/14 ***");
  write_text(59, CHANNEL_CONSOLE, blank);
  write_text(60, CHANNEL_CONSOLE, blank);
  write_text(61, CHANNEL_CONSOLE, "*** LATITUDE  MUST HAVE AT LEAST 1 DECIMAL ***");
  write_text(62, CHANNEL_CONSOLE, "*** LONGITUDE MUST HAVE AT LEAST 1 DECIMAL ***");
  write_text(63, CHANNEL_CONSOLE, blank);
  write_text(65, CHANNEL_CONSOLE, "Assumes graph to DOS window. Enter P for printout instead:");
}

// Takes five consecutive statement numbers, starting at first_line.
static void write_header(int32_t first_line, channel ch, float latitude, float longitude,
                         int32_t meridian, float hour_corr) {
  write_value(first_line, ch, "Latitude:  ", latitude);
  write_value(first_line + 1, ch, "Longitude: ", longitude);
  write_value(first_line + 2, ch, "Reference: ", static_cast<float>(meridian));
  write_value(first_line + 3, ch, "hour.corr: ", hour_corr);
  write_text(first_line + 4, ch, blank);
}

void umbrastellacorn() {
  // Must precede plotting: the static array starts as NUL bytes, and write_chart sends every cell,
  // plotted or not.
  fill_chart();
  opening_screen();
  char answer = read_answer();
  float aspect = console_aspect;
  // The aspect also decides, in write_chart, which channel gets the chart; the tables go to both
  // channels either way.
  if (answer == 'P' || answer == 'p') aspect = printout_aspect;

  write_text(72, CHANNEL_CONSOLE, "Enter latitude       as nn.nn or nn.n");
  float latitude = read_degrees(73);
  // Only warns; the run goes on with the latitude as entered.
  if (latitude < low_latitude) {
    write_value(75, CHANNEL_CONSOLE, "DOUBLE CHECK LATITUDE, IT SEEMS TOO LOW", latitude);
    write_value(76, CHANNEL_PRINTOUT, "DOUBLE CHECK LATITUDE, IT SEEMS TOO LOW", latitude);
  }
  write_text(79, CHANNEL_CONSOLE, "Enter longitude      as nnn.n ");
  float longitude = read_degrees(80);
  write_text(82, CHANNEL_CONSOLE, "Enter legal meridian as nnn ");
  int32_t meridian = read_meridian();

  long double site_offset = ext(longitude) - ext(static_cast<float>(meridian));
  // Four minutes per degree, in hours: longitude 77.5 with meridian 75 gives 2.5 * 4 / 60, about
  // 0.17. It is only printed; the loop below applies the offset in degrees.
  float hour_corr = static_cast<float>((site_offset * ext(minutes_per_degree)) /
                                       ext(minutes_per_hour));
  float lat_rad = radians(latitude);
  float sin_lat = static_cast<float>(sine(lat_rad));

  write_header(93, CHANNEL_PRINTOUT, latitude, longitude, meridian, hour_corr);
  write_header(99, CHANNEL_CONSOLE, latitude, longitude, meridian, hour_corr);
  write_text(105, CHANNEL_PRINTOUT, "hour    hr.ang  hr.ln.angle  ");
  write_text(106, CHANNEL_PRINTOUT, "morning hours");
  write_text(107, CHANNEL_CONSOLE, "hour    hr.ang  hr.ln.angle  ");
  write_text(108, CHANNEL_CONSOLE, "morning hours");

  for (int32_t hour = -6; hour <= 6; ++hour) {
    // Called before and after the row, so "noon" frames the row of hour 0.
    noon(hour);
    // With longitude 77.5 and meridian 75, hour 1 gives 15 - 2.5 = 12.5 degrees.
    float hour_angle = static_cast<float>(
        ext(static_cast<float>(hour)) * ext(degrees_per_hour) -
        (ext(longitude) - ext(static_cast<float>(meridian))));
    float ha_rad = radians(hour_angle);
    float tan_ha = static_cast<float>(tangent(ha_rad));
    float slope = static_cast<float>(ext(tan_ha) * ext(sin_lat));
    // For hour 1 at latitude 40 without an offset, the slope is about 0.268 * 0.643 = 0.172 and
    // the line angle about 9.8 degrees.
    float line_angle =
        static_cast<float>((arc_tangent(slope) * ext(full_turn)) / ext(two_pi_approx));
    write_hour_row(118, CHANNEL_PRINTOUT, hour, hour_angle, line_angle);
    write_hour_row(119, CHANNEL_CONSOLE, hour, hour_angle, line_angle);
    noon(hour);
    // Only marks the array; the chart is written after the loop, once all the lines are in it.
    plot_hour(hour, tan_ha, sin_lat, line_angle, aspect);
  }

  write_text(151, CHANNEL_PRINTOUT, "afternoon hours");
  write_text(152, CHANNEL_PRINTOUT, blank);
  write_text(153, CHANNEL_PRINTOUT, printout_credit);
  write_text(154, CHANNEL_CONSOLE, "afternoon hours");
  write_text(155, CHANNEL_CONSOLE, blank);
  write_text(156, CHANNEL_CONSOLE, console_credit);
  write_chart(aspect);
  write_value(169, CHANNEL_PRINTOUT, "Aspect ratio (1.55 crt, 2.10 print file): ", aspect);
  write_text(170, CHANNEL_PRINTOUT, "*END*");
}
