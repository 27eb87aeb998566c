#include "io/transfer.h"

#include <cstdlib>
#include <cstring>

#include "io/open.h"
#include "io/read.h"
#include "io/write.h"

// The fields of the statement under way; the vector keeps its room between statements.
static format_data fmt;
static char message[512];

static const char terminator[] = {'\r', '\n'};

// ---- failures ----------------------------------------------------------------

[[noreturn]] static void fail(const transfer& st, error_kind kind, const char* text) {
  generate_error(&st.context, kind, text);
}

[[noreturn]] static void fail_os(const transfer& st, int err) {
  fail(st, ERROR_OS, std::strerror(err));
}

[[noreturn]] static void fail_layout(const transfer& st, int32_t pos, const char* text) {
  static char excerpt[sizeof message + 256];
  format_error_message(excerpt, sizeof excerpt, st.layout, pos, text);
  fail(st, ERROR_FORMAT, excerpt);
}

static void read_layout(transfer& st, std::string_view layout, format_direction direction) {
  st.layout = layout;
  st.walk = format_walk{0, 0};
  st.item = 0;
  st.text_left = 0;
  st.run_at = st.run_end = nullptr;
  format_error err = parse_format(fmt, layout, direction);
  if (err.message != nullptr) fail_layout(st, err.pos, err.message);
}

// The field that takes the next item, after the kind check; reports a reversion.
static const format_field& field_for(transfer& st, field_kind item, bool* reverted) {
  st.item++;
  if (st.text_left > 0) {
    // A text field again, as a chart row's 78 items meet "78a": it checks no kind, and
    // no reversion comes within its offers.
    st.text_left--;
    *reverted = false;
    return *st.text_run;
  }
  const format_field* field = next_field(fmt, st.walk, reverted);
  if (field == nullptr) fail(st, ERROR_FORMAT, "No field for the item in format");
  if (check_item_kind(message, sizeof message, *field, item, st.item) != nullptr)
    fail_layout(st, field->pos, message);
  if (field->kind == FIELD_TEXT) {
    st.text_run = field;
    st.text_left = take_further_offers(fmt, st.walk);
  }
  return *field;
}

// ---- writing -------------------------------------------------------------------

static void start_record(unit& u) { u.bytes_left = u.recl; }

// Room for one piece of the record in the channel's window.
static char* reserve(transfer& st, size_t n) {
  unit& u = *st.u;
  if (static_cast<int64_t>(n) > u.bytes_left) {
    // Only a file has a record limit; the console just starts counting again.
    if (u.file != nullptr) fail(st, ERROR_EOR, nullptr);
    start_record(u);
  }
  u.bytes_left -= static_cast<int64_t>(n);
  int err = 0;
  char* at = stream_reserve(u.s, n, &err);
  if (at == nullptr) fail(st, ERROR_END, nullptr);
  return at;
}

static void write_terminator(transfer& st) {
  stream& s = st.u->s;
  int err = 0;
  if (s.unbuffered) {
    // A terminal sees every record as it ends.
    err = stream_flush(s);
    if (err == 0) err = stream_write_direct(s, terminator, sizeof terminator);
  } else {
    char* at = stream_reserve(s, sizeof terminator, &err);
    if (at != nullptr) std::memcpy(at, terminator, sizeof terminator);
  }
  if (err != 0) fail_os(st, err);
  st.u->last_record++;
}

// ---- runs of text items ----
//
// The items of a text field offered again (a chart row's 78 items meeting "78a") take a
// short path while the record and the window both have room for them: their bytes go
// straight to the window's write position, and the channel counts them (and the statement
// its items) when the run is settled, before any other item and before the record ends.

static void settle_run(transfer& st) {
  if (st.run_at == nullptr) return;
  stream& s = st.u->s;
  auto used = static_cast<size_t>(st.run_at - (s.buffer + s.active));
  s.active += used;
  st.u->bytes_left -= static_cast<int64_t>(used);
  st.item += st.run_left - st.text_left;
  st.run_at = st.run_end = nullptr;
}

static void open_run(transfer& st) {
  unit& u = *st.u;
  size_t room = u.s.size - u.s.active;
  if (static_cast<int64_t>(room) > u.bytes_left) room = static_cast<size_t>(u.bytes_left);
  st.run_at = u.s.buffer + u.s.active;
  st.run_end = st.run_at + room;
  st.run_left = st.text_left;
  st.run_width = st.text_run->w;
}

static const format_field& output_field(transfer& st, field_kind item) {
  settle_run(st);
  bool reverted = false;
  const format_field& field = field_for(st, item, &reverted);
  if (reverted) {
    write_terminator(st);
    start_record(*st.u);
  }
  return field;
}

void begin_write(transfer& st, channel ch, std::string_view layout) {
  st.u = ch == CHANNEL_PRINTOUT ? &printout_unit() : &console_unit();
  unit& u = *st.u;
  if (!u.open) {
    int err = open_printout(u);
    if (err != 0) fail(st, ERROR_OS, open_error_message(message, sizeof message, err, u.file_name));
  }
  read_layout(st, layout, FORMAT_OUTPUT);
  // The first record of a file replaces whatever the file held; a failure is no matter.
  if (u.file != nullptr && u.last_record == 0) (void)stream_truncate(u.s);
  start_record(u);
}

void put_text(transfer& st, const char* bytes, size_t len) {
  if (st.text_left > 0) {
    size_t width = st.run_width < 0 ? len : static_cast<size_t>(st.run_width);
    char* at = st.run_at;
    if (width <= static_cast<size_t>(st.run_end - at)) {
      // The statement is brought up to date first: the bytes written may alias it.
      st.text_left--;
      st.run_at = at + width;
      edit_text_to_width(at, width, bytes, len);
      return;
    }
  }
  size_t width = text_width(output_field(st, FIELD_TEXT), len);
  edit_text_to_width(reserve(st, width), width, bytes, len);
  if (st.text_left > 0) open_run(st);
}

void put_integer(transfer& st, int32_t value) {
  const format_field& field = output_field(st, FIELD_INTEGER);
  number_edit edit;
  plan_integer(edit, field, value);
  edit_number(reserve(st, static_cast<size_t>(edit.width)), edit);
}

void put_real(transfer& st, float value) {
  const format_field& field = output_field(st, FIELD_REAL);
  number_edit edit;
  plan_real(edit, field, value);
  edit_number(reserve(st, static_cast<size_t>(edit.width)), edit);
}

void end_write(transfer& st) {
  settle_run(st);
  write_terminator(st);
  unit& u = *st.u;
  if (u.endfile == NO_ENDFILE) {
    // The file's first record is written out and the file cut after it.
    int err = stream_flush(u.s);
    if (err == 0) err = stream_truncate(u.s);
    if (err != 0) fail_os(st, err);
    u.endfile = AT_ENDFILE;
  }
}

// ---- reading -------------------------------------------------------------------

// A work area of at least n characters: the fixed one, or a heap block for the item.
struct work_area {
  char* data;
  bool on_heap;
};

static work_area take_area(char* fixed, size_t n) {
  if (n <= work_area_size) return {fixed, false};
  char* block = static_cast<char*>(std::malloc(n));
  if (block == nullptr) os_error("Memory allocation failed");
  return {block, true};
}

static void give_back(work_area area) {
  if (area.on_heap) std::free(area.data);
}

static void check(const transfer& st, const read_result& r) {
  if (r.kind == ERROR_NONE) return;
  if (r.kind == ERROR_OS) fail_os(st, r.os_errno);
  fail(st, r.kind, r.message);
}

static void finish(transfer& st) {
  input_unit& in = console_input();
  check(st, finish_record(in.s, &st.sf_seen_eor, &in.endfile));
}

static void check_not_ended(const transfer& st) {
  if (console_input().endfile == AT_ENDFILE) fail(st, ERROR_END, nullptr);
}

static const format_field& input_field(transfer& st, field_kind item) {
  bool reverted = false;
  const format_field& field = field_for(st, item, &reverted);
  if (reverted) {
    finish(st);
    check_not_ended(st);
  }
  return field;
}

// Takes the item's field into a work area; the caller gives the area back.
static work_area take(transfer& st, size_t width, bool comma_mode, size_t* len) {
  static char field_area[work_area_size];
  work_area area = take_area(field_area, width);
  read_result r = take_field(console_input().s, width, comma_mode, area.data, len,
                             &st.sf_seen_eor);
  if (r.kind != ERROR_NONE) give_back(area);
  check(st, r);
  return area;
}

void begin_read(transfer& st, std::string_view layout) {
  st.u = nullptr;
  st.sf_seen_eor = 0;
  read_layout(st, layout, FORMAT_INPUT);
  check_not_ended(st);
}

void get_text(transfer& st, char* bytes, size_t len) {
  const format_field& field = input_field(st, FIELD_TEXT);
  size_t width = field.w < 0 ? len : static_cast<size_t>(field.w);
  size_t taken = 0;
  work_area area = take(st, width, false, &taken);
  convert_text(area.data, taken, bytes, len);
  give_back(area);
}

void get_integer(transfer& st, int32_t* value) {
  const format_field& field = input_field(st, FIELD_INTEGER);
  size_t taken = 0;
  work_area area = take(st, static_cast<size_t>(field.w), true, &taken);
  read_result r = convert_integer(area.data, taken, value);
  give_back(area);
  check(st, r);
}

void get_real(transfer& st, float* value) {
  const format_field& field = input_field(st, FIELD_REAL);
  size_t taken = 0;
  work_area area = take(st, static_cast<size_t>(field.w), true, &taken);
  static char text_area[work_area_size];
  work_area text = take_area(text_area, decimal_text_size(taken));
  read_result r = convert_real(area.data, taken, field.d, value, text.data);
  give_back(text);
  give_back(area);
  check(st, r);
}

void end_read(transfer& st) { finish(st); }
