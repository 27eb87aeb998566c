// Statements, records and channels, run in a child process as the program runs them:
// the console on a file, the printout "fort.1" in a temporary directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "io/open.h"
#include "io/transfer.h"
#include "io/unit.h"
#include "runtime/error.h"
#include "test_support.h"

// What a child left behind, read after it has ended. The directory is kept so that a test can also
// look at fort.1.
struct child_run {
  // The exit status, or -1 when the child did not exit normally, for example when a signal ended
  // it.
  int status;
  std::string console;
  std::string errors;
  std::string dir;
};

// Runs body in a child set up as the program sets itself up; input_fd becomes its
// standard input.
static child_run in_child(void (*body)(), const std::string& dir = make_temp_dir(),
                          int input_fd = -1) {
  // Bodies may end their process through a failure report, and they change units that belong to
  // the whole process. A child keeps both away from the test runner and gives each run fresh
  // units.
  pid_t pid = fork();
  if (pid == 0) {
    int out = open((dir + "/console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((dir + "/errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = input_fd >= 0 ? input_fd : open("/dev/null", O_RDONLY);
    // Status 126 marks a failed setup, apart from the statuses the tests use. _exit skips the exit
    // handlers and the stdio buffers inherited from the parent.
    if (out < 0 || err < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(126);
    // The standard descriptors are replaced before init_units, so the units start out on the files
    // of this run.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    init_units();
    // Records still held in memory when the body ends are written by this handler, so bodies need
    // not close anything themselves.
    std::atexit(close_units);
    body();
    // Reached when the body returns normally. A body that was meant to fail but comes back
    // therefore shows status 0 and fails its test.
    sys_exit(0);
  }
  int status = 0;
  // The files are read after the child has ended, when its exit handler has written the last
  // bytes.
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir + "/console"),
          read_file(dir + "/errors"), dir};
}

// Starts a transfer with the given line number and the file name "t", the two things report() puts
// into its first line.
static transfer statement(int32_t line) { return transfer{{line, "t"}, nullptr, {}, {}, 0, 0}; }

// One whole statement with a single item, in the required order: begin, put, end. Its line number
// is fixed at 10, which is why failures inside it are expected as report(10, ...).
static void write_text(channel ch, const char* layout, const std::string& text) {
  transfer st = statement(10);
  begin_write(st, ch, layout);
  put_text(st, text.data(), text.size());
  end_write(st);
}

// Builds the exact text a failing statement must leave on standard error. A layout error adds the
// layout and a caret line to the message.
static std::string report(int line, const std::string& message) {
  return "At line " + std::to_string(line) + " of file t\nRun-time error: " + message + "\n";
}

// ---- records -------------------------------------------------------------------

TEST(records, each_write_makes_its_fields_and_the_terminator) {
  // The bodies are plain function pointers, so these lambdas cannot capture; anything a case needs
  // has to be written inside its body.
  struct { const char* name; void (*body)(); std::string bytes; } cases[] = {
      {"one blank", [] { write_text(CHANNEL_PRINTOUT, "(A)", " "); }, " \r\n"},
      {"label and value",
       [] {
         // The text keeps its 11 characters, and 40.5 is right-aligned in eight columns as "
         // 40.50", which gives five blanks after the colon.
         transfer st = statement(93);
         begin_write(st, CHANNEL_PRINTOUT, "(A, f8.2)");
         put_text(st, "Latitude:  ", 11);
         put_real(st, 40.5f);
         end_write(st);
       },
       "Latitude:     40.50\r\n"},
      {"hour row stops before its fourth field",
       [] {
         // Three items for four fields: the record ends when the items run out, and the unused
         // f7.3 adds no blanks.
         transfer st = statement(118);
         begin_write(st, CHANNEL_PRINTOUT, "(i4, f10.2, f7.1, f7.3)");
         put_integer(st, -6);
         put_real(st, -90.0f);
         put_real(st, 90.0f);
         end_write(st);
       },
       "  -6    -90.00   90.0\r\n"},
      {"78 one-character items",
       [] {
         transfer st = statement(163);
         begin_write(st, CHANNEL_PRINTOUT, "(78a)");
         for (int i = 0; i < 78; ++i) put_text(st, i % 2 ? "/" : ".", 1);
         end_write(st);
       },
       [] { std::string s; for (int i = 0; i < 78; ++i) s += i % 2 ? '/' : '.'; return s + "\r\n"; }()},
      {"items past the last field start a new record",
       [] {
         // One field and two items: the layout is used again from its start, and each reuse begins
         // a new record.
         transfer st = statement(7);
         begin_write(st, CHANNEL_PRINTOUT, "(i4)");
         put_integer(st, 1);
         put_integer(st, 2);
         end_write(st);
         // The record count lives in the child's memory, so it is checked there and a mismatch is
         // passed on as status 3.
         if (printout_unit().last_record != 2) sys_exit(3);
       },
       "   1\r\n   2\r\n"},
      {"text field of a given width", [] { write_text(CHANNEL_PRINTOUT, "(a3, a6)", "abcdef"); },
       "abc\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_run r = in_child(c.body);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(read_file(r.dir + "/fort.1"), c.bytes);
    EXPECT_EQ(r.console, "");
  }
}

// The caret stands under the first character of the offending element: in "(i4, f10.2)" column 1
// for the i4 and column 5 for the f10.2. Item numbers start at 1. The bodies with a wrong item
// omit end_write, since the put before it must end the run.
TEST(records, a_malformed_layout_or_a_wrong_item_is_reported_with_a_caret) {
  struct { const char* name; void (*body)(); std::string errors; } cases[] = {
      {"unknown element", [] { write_text(CHANNEL_CONSOLE, "(A, q)", "x"); },
       report(10, "Unexpected element in format\n(A, q)\n    ^")},
      {"integer field given a real",
       [] {
         transfer st = statement(118);
         begin_write(st, CHANNEL_CONSOLE, "(i4, f10.2)");
         put_real(st, 1.0f);
       },
       report(118, "Expected INTEGER for item 1 in formatted transfer, got REAL\n(i4, f10.2)\n ^")},
      {"real field given text",
       [] {
         transfer st = statement(5);
         begin_write(st, CHANNEL_CONSOLE, "(i4, f10.2)");
         put_integer(st, 1);
         put_text(st, "x", 1);
       },
       report(5, "Expected REAL for item 2 in formatted transfer, got CHARACTER\n(i4, f10.2)\n     ^")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_run r = in_child(c.body);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, c.errors);
  }
}

// Only the printout has a record limit; on the console the count starts again.
TEST(records, a_record_past_its_limit_fails_on_the_printout_only) {
  // With a limit of 8, eight characters fit, so CR LF does not count towards it. The ninth
  // character fails the statement, and nothing of that item reaches the file, while the earlier
  // records are still written out at exit.
  child_run printout = in_child([] {
    write_text(CHANNEL_PRINTOUT, "(A)", "first");
    printout_unit().recl = 8;
    write_text(CHANNEL_PRINTOUT, "(A)", "12345678");
    write_text(CHANNEL_PRINTOUT, "(A)", "123456789");
  });
  EXPECT_EQ(printout.status, 2);
  EXPECT_EQ(printout.errors, report(10, "End of record"));
  EXPECT_EQ(read_file(printout.dir + "/fort.1"), "first\r\n12345678\r\n");

  // The same limit of 8 set on the console is not enforced: nine characters go through and the run
  // ends with status 0.
  child_run console = in_child([] {
    console_unit().recl = 8;
    write_text(CHANNEL_CONSOLE, "(A, A)", "123456789");
  });
  EXPECT_EQ(console.status, 0) << console.errors;
  EXPECT_EQ(console.console, "123456789\r\n");
}

// The items of a text field offered again go straight to the window while the record and
// the window have room; the channel must count them before anything else happens.
TEST(records, items_of_a_repeated_text_field) {
  struct {
    const char* name;
    void (*body)();
    int status;
    std::string printout;
    std::string errors;
  } cases[] = {
      {"more items than the field's offers start a new record",
       [] {
         // The field offers two items per record. "a" and "bc" fill the first; the empty item uses
         // up an offer in the second, so "d" comes after it on the same line.
         transfer st = statement(163);
         begin_write(st, CHANNEL_PRINTOUT, "(2a)");
         for (const char* item : {"a", "bc", "", "d"}) put_text(st, item, std::strlen(item));
         end_write(st);
       },
       0, "abc\r\nd\r\n", ""},
      {"a record past its limit within the run",
       [] {
         // Five items fill the record to its limit and the sixth fails. The five characters stay
         // in the printout without a terminator, because the record was never finished.
         write_text(CHANNEL_PRINTOUT, "(A)", "first");
         printout_unit().recl = 5;
         transfer st = statement(163);
         begin_write(st, CHANNEL_PRINTOUT, "(78a)");
         for (int i = 0; i < 6; ++i) put_text(st, "x", 1);
       },
       2, "first\r\nxxxxx", report(163, "End of record")},
      {"an item of the wrong kind after the run",
       [] {
         // "abc" + i points into the literal, so the three items are "a", "b" and "c". The failure
         // must name item 4, which shows that the items of the run were counted.
         transfer st = statement(5);
         begin_write(st, CHANNEL_PRINTOUT, "(3a, i4)");
         for (int i = 0; i < 3; ++i) put_text(st, "abc" + i, 1);
         put_real(st, 1.0f);
       },
       2, "abc", report(5, "Expected INTEGER for item 4 in formatted transfer, got REAL\n(3a, i4)\n     ^")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_run r = in_child(c.body);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(read_file(r.dir + "/fort.1"), c.printout);
  }
}

// ---- the printout's life ---------------------------------------------------------

static off_t file_size(const char* path) {
  struct stat st;
  // A missing file gives -1, which keeps it apart from an existing empty file with size 0.
  return stat(path, &st) == 0 ? st.st_size : -1;
}

// The size 7 is "first" plus CR LF, so the 10000 old bytes are gone after one record. It is still
// 7 after the second record, which waits in memory until the units are closed.
TEST(printout, its_first_record_replaces_the_old_contents_and_leaves_at_once) {
  std::string dir = make_temp_dir();
  write_file(dir + "/fort.1", std::string(10000, 'x'));
  child_run r = in_child(
      [] {
        write_text(CHANNEL_PRINTOUT, "(A)", "first");
        if (file_size("fort.1") != 7) sys_exit(3);  // written out and cut at once
        write_text(CHANNEL_PRINTOUT, "(A)", "second");
        if (file_size("fort.1") != 7) sys_exit(4);  // the rest waits for the end
      },
      dir);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(read_file(dir + "/fort.1"), "first\r\nsecond\r\n");
}

// The real does not fit the i4 and ends the run in the middle of the first record. The old
// contents are still replaced, and "abc" remains without a terminator.
TEST(printout, a_failure_in_its_first_record_leaves_the_fields_already_written) {
  std::string dir = make_temp_dir();
  write_file(dir + "/fort.1", std::string(10000, 'x'));
  child_run r = in_child(
      [] {
        transfer st = statement(93);
        begin_write(st, CHANNEL_PRINTOUT, "(A, i4)");
        put_text(st, "abc", 3);
        put_real(st, 1.0f);
      },
      dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(read_file(dir + "/fort.1"), "abc");
}

// ---- the window ------------------------------------------------------------------

TEST(window, bytes_leave_only_when_a_piece_does_not_fit) {
  child_run r = in_child([] {
    // Each record takes 3002 bytes with its CR LF. Two make 6004 and fit in the 8192-byte window;
    // 3000 more do not, so the 6004 leave first and the third record waits. The final size is 3 *
    // 3002 = 9006.
    std::string piece(3000, 'a');
    write_text(CHANNEL_CONSOLE, "(A)", piece);
    write_text(CHANNEL_CONSOLE, "(A)", piece);
    // The relative name works because the child has changed into its own directory, where its
    // standard output goes to this file.
    if (file_size("console") != 0) sys_exit(3);
    write_text(CHANNEL_CONSOLE, "(A)", piece);
    if (file_size("console") != 6004) sys_exit(4);
  });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.console.size(), 9006u);
}

// A chart row that reaches the window's end: the full window leaves before the item
// that does not fit, as for any other piece.
TEST(window, a_run_of_text_items_fills_it_and_goes_on_in_the_next) {
  child_run r = in_child([] {
    write_text(CHANNEL_CONSOLE, "(A)", std::string(8150, 'a'));  // 8152 bytes with CR LF
    transfer st = statement(165);
    begin_write(st, CHANNEL_CONSOLE, "(78a)");
    for (int i = 0; i < 40; ++i) put_text(st, "b", 1);
    // 8152 + 40 = 8192 fills the window exactly, and a full window does not leave by itself; the
    // next item pushes it out.
    if (file_size("console") != 0) sys_exit(3);
    put_text(st, "c", 1);
    if (file_size("console") != 8192) sys_exit(4);
    // Starts at 41 because forty "b" and one "c" are already out, so the row ends with 38 "c" and
    // 78 items in all.
    for (int i = 41; i < 78; ++i) put_text(st, "c", 1);
    end_write(st);
  });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.console,
            std::string(8150, 'a') + "\r\n" + std::string(40, 'b') + std::string(38, 'c') + "\r\n");
}

// 20000 bytes exceed the 8192-byte window. The short records around the large piece check that
// what was waiting goes out ahead of it and that normal buffering resumes afterwards.
TEST(window, a_piece_larger_than_the_window_gets_one_of_its_own) {
  child_run r = in_child([] {
    write_text(CHANNEL_CONSOLE, "(A)", "before");
    write_text(CHANNEL_CONSOLE, "(A)", std::string(20000, 'b'));
    write_text(CHANNEL_CONSOLE, "(A)", "after");
  });
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.console, "before\r\n" + std::string(20000, 'b') + "\r\nafter\r\n");
}

// ---- the end of the run ----------------------------------------------------------

TEST(end_of_run, the_completion_runs_once_however_often_it_is_called) {
  child_run r = in_child([] {
    write_text(CHANNEL_CONSOLE, "(A)", "console");
    write_text(CHANNEL_PRINTOUT, "(A)", "one");
    write_text(CHANNEL_PRINTOUT, "(A)", "two");
    // Closes the units by hand, after which the exit handler calls the same function again. The
    // second call must neither write the records twice nor report an error.
    close_units();
  });
  EXPECT_EQ(r.status, 0) << r.errors;  // a second close of the printout would be reported
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.console, "console\r\n");
  EXPECT_EQ(read_file(r.dir + "/fort.1"), "one\r\ntwo\r\n");
}

// The status tells the kind of ending: 2 for a reported run-time failure, 4 for a report begun
// within another, 1 for an operating system error.
TEST(end_of_run, reports_end_the_run_with_their_statuses) {
  struct { const char* name; void (*body)(); int status; std::string errors; } cases[] = {
      {"failure report",
       [] {
         statement_context c{66, "Umbrastellacorn"};
         generate_error(&c, ERROR_END, nullptr);
       },
       2, "At line 66 of file Umbrastellacorn\nRun-time error: End of file\n"},
      {"system error without a message of its own",
       [] {
         statement_context c{93, "t"};
         // With ERROR_OS and no message the text is taken from errno, so it must be set right
         // before the call.
         errno = ENOSPC;
         generate_error(&c, ERROR_OS, nullptr);
       },
       2, report(93, "No space left on device")},
      {"a report begun during a report",
       [] {
         // This first call marks a report as under way. generate_error then finds the mark and
         // ends the run with status 4, printing nothing.
         recursion_check();
         statement_context c{66, "t"};
         generate_error(&c, ERROR_END, nullptr);
       },
       4, ""},
      {"memory",
       [] {
         // Here the system's own text comes first and the caller's message follows on the next
         // line.
         errno = ENOMEM;
         os_error("Memory allocation failed");
       },
       1, "Operating system error: Cannot allocate memory\nMemory allocation failed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_run r = in_child(c.body);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errors, c.errors);
  }
}

// Runs in the test process itself, since these functions return their texts instead of ending the
// run. ERROR_OS depends on the current errno, while the other kinds have fixed texts.
TEST(reports, texts_of_the_error_kinds_and_the_open_failures) {
  EXPECT_STREQ(translate_error(ERROR_EOR), "End of record");
  EXPECT_STREQ(translate_error(ERROR_END), "End of file");
  EXPECT_STREQ(translate_error(ERROR_FORMAT), "FORMAT error");
  EXPECT_STREQ(translate_error(ERROR_READ_VALUE), "Bad value during read");
  EXPECT_STREQ(translate_error(ERROR_READ_OVERFLOW), "Numeric overflow on read");
  errno = EACCES;
  EXPECT_STREQ(translate_error(ERROR_OS), std::strerror(EACCES));
  // The first four errors get wording that names the file; EROFS keeps the plain system text.
  struct { int err; const char* message; } opens[] = {
      {ENOENT, "File 'fort.1' does not exist"},
      {EACCES, "Permission denied trying to open file 'fort.1'"},
      {EEXIST, "File 'fort.1' already exists"},
      {EISDIR, "'fort.1' is a directory"},
      {EROFS, "Read-only file system"},
  };
  for (const auto& o : opens) {
    char out[128];
    EXPECT_STREQ(open_error_message(out, sizeof out, o.err, "fort.1"), o.message);
  }
  // A true result means that the construct is accepted, so a comma ending a numeric field does not
  // fail the read.
  EXPECT_TRUE(notify_std(nullptr, 0, "a comma ended a numeric field"));
}

// ---- reads -----------------------------------------------------------------------

static int input_fd(const std::string& bytes) {
  std::string path = make_temp_dir() + "/input";
  write_file(path, bytes);
  // The descriptor is opened in the parent and inherited through fork, where in_child makes it the
  // child's standard input.
  return open(path.c_str(), O_RDONLY);
}

TEST(reads, a_field_longer_than_the_work_area_is_read_whole) {
  // The entry is 340 blanks and four characters, 344 in all, still short of the 400 columns, so
  // the line feed ends the field. The leading blanks are ignored and the typed point overrides the
  // implied decimals, giving 12.5.
  std::string line = std::string(340, ' ') + "12.5\n";
  child_run r = in_child(
      [] {
        transfer st = statement(73);
        float value = 0;
        begin_read(st, "(f400.2)");
        get_real(st, &value);
        end_read(st);
        if (value != 12.5f) sys_exit(3);
      },
      make_temp_dir(), input_fd(line));
  EXPECT_EQ(r.status, 0) << r.errors;
}

// Once the end has been met while skipping, the next read fails without asking again:
// a pipe that never ends would otherwise hold the read for ever.
TEST(reads, a_remembered_end_fails_the_next_read_at_its_start) {
  // The write end stays open in the parent and nothing is written, so a real read would block
  // instead of seeing the end.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  child_run r = in_child(
      [] {
        // If the read does block, the alarm signal ends the child after five seconds, and status
        // -1 fails the test instead of hanging it.
        alarm(5);
        // Sets by hand the state that skipping to the end of the input would leave. begin_read
        // alone must then fail, with no item asked for.
        console_input().endfile = AT_ENDFILE;
        transfer st = statement(73);
        begin_read(st, "(f8.2)");
      },
      make_temp_dir(), fds[0]);
  // Both ends are closed after the child is done; closing the write end sooner could turn the
  // blocking read into an ordinary end of file.
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, report(73, "End of file"));
}

// The three failures strike at different points: a wrong item kind when the item is asked for, the
// zero width already in begin_read, and the system error in a read from a descriptor opened for
// writing only, which gives EBADF.
TEST(reads, failures_of_a_read_statement) {
  struct { const char* name; void (*body)(); int input; std::string errors; } cases[] = {
      {"integer field given a real item",
       [] {
         transfer st = statement(83);
         float value;
         begin_read(st, "(i3)");
         get_real(st, &value);
       },
       input_fd("75\n"),
       report(83, "Expected INTEGER for item 1 in formatted transfer, got REAL\n(i3)\n ^")},
      {"reading needs a width", [] { transfer st = statement(83); begin_read(st, "(i0)"); },
       input_fd("75\n"), report(83, "Positive width required in format\n(i0)\n  ^")},
      {"the system refuses the read",
       [] {
         transfer st = statement(66);
         char answer;
         begin_read(st, "(A)");
         get_text(st, &answer, 1);
       },
       open("/dev/null", O_WRONLY), report(66, std::strerror(EBADF))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_run r = in_child(c.body, make_temp_dir(), c.input);
    // Each row opened its own descriptor when the table was built, and the parent's copy is
    // released once the row has run.
    close(c.input);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, c.errors);
  }
}
