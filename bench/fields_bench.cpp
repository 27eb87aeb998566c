// Nanoseconds per field and per record: the record layer's field editing against
// snprintf producing the same characters, with the heap allocations of each counted.
// Every case first checks that both sides give the same characters for all its values.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "count_allocations.h"
#include "io/format.h"
#include "io/transfer.h"
#include "io/unit.h"
#include "io/write.h"

// ---- the values -------------------------------------------------------------------

// The hour table of latitude 40, longitude 75, meridian 75, and values around it: other
// sites, small and large values, negatives, and values whose rounding carries.
static const std::vector<float> hour_angles = {
    -90, -75, -60, -45, -30, -15, 0, 15, 30, 45, 60, 75, 90,
    -92.5f, -77.5f, 0.4f, 1e5f, -97.5f, 9.996f, -0.096f, 99999.99f, 3.0f};
static const std::vector<float> line_angles = {
    89.99f, -67.38f, -48.09f, -32.73f, -20.36f, -9.76f, 0, 9.76f, 20.36f, 32.73f, 48.09f,
    67.38f, -89.99f, 0.4f, -92.5f, 99.96f, -0.96f, 0.95f, 12345.6f, -3.3f};
static const std::vector<float> header_values = {
    40, 75, 0, 0.4f, -6, 40.5f, 77.5f, -0.5f, 2.675f, 0.996f, 9999.99f, -9999.99f, 0.006f,
    12345.67f, -92.5f, 1.55f, 2.1f, 0.25f};
static const std::vector<int> hours = {-6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6,
                                       -999, 9999, 42};
static const std::vector<std::string_view> texts = {
    "Latitude:  ", " ", "*** Umbrastellacorn ~~ Tested Win8 1/24/14 ***",
    "Sundial by Umbrastellacorn. [enter to end]", "noon", ".", "hour    hr.ang  hr.ln.angle  "};

// ---- fields -----------------------------------------------------------------------

static format_field field_of(const char* layout) {
  format_data fmt;
  if (parse_format(fmt, layout, FORMAT_OUTPUT).message != nullptr) std::abort();
  return fmt.fields[0];
}

static size_t ours_real(char* out, const format_field& f, float v) {
  number_edit e;
  plan_real(e, f, v);
  edit_number(out, e);
  return static_cast<size_t>(e.width);
}

static size_t theirs_real(char* out, const format_field& f, float v) {
  return static_cast<size_t>(std::snprintf(out, 64, "%*.*f", f.w, f.d, static_cast<double>(v)));
}

static size_t ours_integer(char* out, const format_field& f, int v) {
  number_edit e;
  plan_integer(e, f, v);
  edit_number(out, e);
  return static_cast<size_t>(e.width);
}

static size_t theirs_integer(char* out, const format_field& f, int v) {
  return static_cast<size_t>(std::snprintf(out, 64, "%*d", f.w, v));
}

static size_t ours_text(char* out, const format_field& f, std::string_view t) {
  edit_text(out, f, t.data(), t.size());
  return text_width(f, t.size());
}

static size_t theirs_text(char* out, const format_field&, std::string_view t) {
  std::memcpy(out, t.data(), t.size());
  return t.size();
}

// Runs edit over the values in turn, one field per iteration; counts allocations.
template <typename Value, typename Edit>
static void field_case(benchmark::State& state, const char* layout,
                       const std::vector<Value>* values, Edit edit) {
  format_field f = field_of(layout);
  char out[64];
  size_t i = 0, n = values->size();
  uint64_t before = allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(edit(out, f, (*values)[i]));
    benchmark::ClobberMemory();
    if (++i == n) i = 0;
  }
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(allocation_count() - before), benchmark::Counter::kAvgIterations);
}

// Both editors give the same characters for every value, or the case is not run.
template <typename Value, typename Ours, typename Theirs>
static std::string differences(const char* layout, const std::vector<Value>& values, Ours ours,
                               Theirs theirs) {
  format_field f = field_of(layout);
  std::string found;
  for (const Value& v : values) {
    char a[64], b[64];
    std::string_view x(a, ours(a, f, v)), y(b, theirs(b, f, v));
    if (x != y) found += " [" + std::string(x) + "] vs [" + std::string(y) + "]";
  }
  return found;
}

template <typename Value, typename Ours, typename Theirs>
static void register_field(const char* name, const char* layout,
                           const std::vector<Value>* values, Ours ours, const char* baseline,
                           Theirs theirs) {
  std::string diff = differences(layout, *values, ours, theirs);
  if (!diff.empty()) {
    std::fprintf(stderr, "%s: the editors differ:%s\n", name, diff.c_str());
    std::exit(1);
  }
  std::string base = std::string("field ") + name;
  benchmark::RegisterBenchmark((base + "/ours").c_str(), [=](benchmark::State& s) {
    field_case(s, layout, values, ours);
  });
  benchmark::RegisterBenchmark((base + "/" + baseline).c_str(), [=](benchmark::State& s) {
    field_case(s, layout, values, theirs);
  });
}

// ---- records ----------------------------------------------------------------------

// A window as the record layer keeps one; when full it restarts (the device write that
// the record layer would make there is left out on both sides).
struct window {
  char bytes[window_size];
  size_t active = 0;
};

static char* reserve(window& w, size_t n) {
  if (n > sizeof w.bytes - w.active) w.active = 0;
  char* at = w.bytes + w.active;
  w.active += n;
  return at;
}

struct hour_row {
  int hour;
  float hour_angle;
  float line_angle;
};

static std::vector<hour_row> hour_rows() {
  std::vector<hour_row> rows;
  for (size_t i = 0; i < line_angles.size(); ++i)
    rows.push_back({hours[i % hours.size()], hour_angles[i % hour_angles.size()],
                    line_angles[i]});
  return rows;
}

static const format_field i4 = field_of("(i4)");
static const format_field f10_2 = field_of("(f10.2)");
static const format_field f7_1 = field_of("(f7.1)");

// "(i4, f10.2, f7.1, f7.3)" with three items, field by field into the window.
static void ours_row(window& w, const hour_row& r) {
  number_edit e;
  plan_integer(e, i4, r.hour);
  edit_number(reserve(w, static_cast<size_t>(e.width)), e);
  plan_real(e, f10_2, r.hour_angle);
  edit_number(reserve(w, static_cast<size_t>(e.width)), e);
  plan_real(e, f7_1, r.line_angle);
  edit_number(reserve(w, static_cast<size_t>(e.width)), e);
  std::memcpy(reserve(w, 2), "\r\n", 2);
}

// The same record in one snprintf call; its NUL is overwritten by the next record.
static void theirs_row(window& w, const hour_row& r) {
  char* at = reserve(w, 24);
  int n = std::snprintf(at, 24, "%*d%*.*f%*.*f\r\n", 4, r.hour, 10, 2,
                        static_cast<double>(r.hour_angle), 7, 1,
                        static_cast<double>(r.line_angle));
  w.active -= 24 - static_cast<size_t>(n);
}

// The same record through the statements of the record layer, on the console channel
// bound to /dev/null: the layout is read, the fields walked, the window written out.
static void statement_row(window&, const hour_row& r) {
  transfer st{{119, "Umbrastellacorn"}, nullptr, {}, {}, 0, 0};
  begin_write(st, CHANNEL_CONSOLE, "(i4, f10.2, f7.1, f7.3)");
  put_integer(st, r.hour);
  put_real(st, r.hour_angle);
  put_real(st, r.line_angle);
  end_write(st);
}

static const char chart_row[] =
    "..\\...............\\.......\\......\\....|..../....../......./.............../...";
static_assert(sizeof chart_row == 79);

static void memcpy_chart_row(window& w, const hour_row&) {
  char* at = reserve(w, 80);
  std::memcpy(at, chart_row, 78);
  std::memcpy(at + 78, "\r\n", 2);
}

// "(78a)" with 78 one-character items, as the dial chart is written.
static void statement_chart_row(window&, const hour_row&) {
  transfer st{{165, "Umbrastellacorn"}, nullptr, {}, {}, 0, 0};
  begin_write(st, CHANNEL_CONSOLE, "(78a)");
  for (int column = 0; column < 78; ++column) put_text(st, &chart_row[column], 1);
  end_write(st);
}

template <typename Write>
static void record_case(benchmark::State& state, Write write) {
  static window w;
  std::vector<hour_row> rows = hour_rows();
  size_t i = 0, n = rows.size();
  write(w, rows[0]);  // a first statement sizes the layout's list of fields
  uint64_t before = allocation_count();
  for (auto _ : state) {
    write(w, rows[i]);
    benchmark::ClobberMemory();
    if (++i == n) i = 0;
  }
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(allocation_count() - before), benchmark::Counter::kAvgIterations);
}

static std::string row_text(void (*write)(window&, const hour_row&), const hour_row& r) {
  window w;
  write(w, r);
  return std::string(w.bytes, w.active);
}

static void register_records() {
  for (const hour_row& r : hour_rows()) {
    std::string a = row_text(ours_row, r), b = row_text(theirs_row, r);
    if (a != b) {
      std::fprintf(stderr, "hour row: the editors differ: [%s] vs [%s]\n", a.c_str(), b.c_str());
      std::exit(1);
    }
  }
  benchmark::RegisterBenchmark("record hour row/ours", [](benchmark::State& s) {
    record_case(s, ours_row);
  });
  benchmark::RegisterBenchmark("record hour row/snprintf", [](benchmark::State& s) {
    record_case(s, theirs_row);
  });
  benchmark::RegisterBenchmark("statement hour row/ours", [](benchmark::State& s) {
    record_case(s, statement_row);
  });
  benchmark::RegisterBenchmark("statement hour row/snprintf", [](benchmark::State& s) {
    record_case(s, theirs_row);
  });
  benchmark::RegisterBenchmark("statement chart row/ours", [](benchmark::State& s) {
    record_case(s, statement_chart_row);
  });
  benchmark::RegisterBenchmark("statement chart row/memcpy", [](benchmark::State& s) {
    record_case(s, memcpy_chart_row);
  });
}

// ---- the program ------------------------------------------------------------------

// A count that misses operator new or malloc would report zero allocations for anything.
static void check_counting() {
  uint64_t before = allocation_count();
  int* volatile p = new int(1);
  delete p;
  void* volatile q = std::malloc(16);
  std::free(q);
  if (allocation_count() - before != 2) {
    std::fprintf(stderr, "the allocation count does not see new and malloc\n");
    std::exit(1);
  }
}

int main(int argc, char** argv) {
  check_counting();
  init_units();
  int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_device < 0) return 1;
  stream_connect(console_unit().s, null_device);

  register_field("F10.2", "(f10.2)", &hour_angles, ours_real, "snprintf", theirs_real);
  register_field("F8.2", "(f8.2)", &header_values, ours_real, "snprintf", theirs_real);
  register_field("F7.1", "(f7.1)", &line_angles, ours_real, "snprintf", theirs_real);
  register_field("I4", "(i4)", &hours, ours_integer, "snprintf", theirs_integer);
  register_field("A", "(a)", &texts, ours_text, "memcpy", theirs_text);
  register_records();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
