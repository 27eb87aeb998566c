// One operation of the record layer repeated a given number of times, for counting its
// instructions: bench/run runs it under callgrind for n and for 2n repetitions, and the
// difference over n is the cost of one, without the start-up.
//
//   per_operation layout TEXT N   reads the output layout TEXT
//   per_operation chart ITEMS N   writes "(78a)" statements of ITEMS one-character items
//                                 on the console channel bound to /dev/null
//   per_operation fields N        edits N fixed-point fields, those of the printout run in turn
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "io/format.h"
#include "io/transfer.h"
#include "io/unit.h"
#include "io/write.h"

// The values and fields of the printout run for latitude 40, longitude 75, meridian 75:
// the header, the hour angles, the line angles, the aspect ratio.
struct run_field {
  int32_t w, d;
  float value;
};

static const run_field run_fields[] = {
    {8, 2, 40.0f},     {8, 2, 75.0f},     {8, 2, 75.0f},     {8, 2, 0.0f},
    {10, 2, -90.0f},   {10, 2, -75.0f},   {10, 2, -60.0f},   {10, 2, -45.0f},
    {10, 2, -30.0f},   {10, 2, -15.0f},   {10, 2, 0.0f},     {10, 2, 15.0f},
    {10, 2, 30.0f},    {10, 2, 45.0f},    {10, 2, 60.0f},    {10, 2, 75.0f},
    {10, 2, 90.0f},    {7, 1, 89.99f},    {7, 1, -67.38f},   {7, 1, -48.09f},
    {7, 1, -32.73f},   {7, 1, -20.36f},   {7, 1, -9.76f},    {7, 1, 0.0f},
    {7, 1, 9.76f},     {7, 1, 20.36f},    {7, 1, 32.73f},    {7, 1, 48.09f},
    {7, 1, 67.38f},    {7, 1, -89.99f},   {8, 2, 2.1f},
};

static int usage() {
  std::fprintf(stderr, "usage: per_operation layout TEXT N | chart ITEMS N | fields N\n");
  return 2;
}

static void read_layouts(std::string_view text, long n) {
  format_data fmt;
  for (long i = 0; i < n; ++i)
    if (parse_format(fmt, text, FORMAT_OUTPUT).message != nullptr) std::exit(1);
}

static void write_chart_rows(int items, long n) {
  static const char cells[] =
      "..\\...............\\.......\\......\\....|..../....../......./.............../...";
  static_assert(sizeof cells == 79);
  if (items < 0 || items > 78) std::exit(2);
  int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_device < 0) std::exit(1);
  stream_connect(console_unit().s, null_device);
  for (long i = 0; i < n; ++i) {
    transfer st{{165, "Umbrastellacorn"}, nullptr, {}, {}, 0, 0};
    begin_write(st, CHANNEL_CONSOLE, "(78a)");
    for (int column = 0; column < items; ++column)
      put_text(st, &cells[column], 1);
    end_write(st);
  }
}

static void edit_fields(long n) {
  static char out[64];
  const long count = sizeof run_fields / sizeof run_fields[0];
  for (long i = 0; i < n; ++i) {
    const run_field& f = run_fields[i % count];
    number_edit edit;
    plan_real(edit, format_field{FIELD_REAL, 1, f.w, -1, f.d, 1}, f.value);
    edit_number(out, edit);
  }
}

int main(int argc, char** argv) {
  init_units();
  if (argc == 4 && std::strcmp(argv[1], "layout") == 0) {
    read_layouts(argv[2], std::atol(argv[3]));
  } else if (argc == 4 && std::strcmp(argv[1], "chart") == 0) {
    write_chart_rows(std::atoi(argv[2]), std::atol(argv[3]));
  } else if (argc == 3 && std::strcmp(argv[1], "fields") == 0) {
    edit_fields(std::atol(argv[2]));
  } else {
    return usage();
  }
  return 0;
}
