// Whole runs of the program: golden files, the printout's life, exit statuses.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

// Runs the whole program in fresh temporary directories and compares what comes out byte by byte:
// exit status, console, errors and the printout, which the program writes as fort.1 in its working
// directory. The golden tests take input and expected output from files that share one base name,
// so a new case needs only new files. The later tests prepare fort.1 or limit the run's output
// first, then check that the error report names the right place and that fort.1 holds exactly what
// it should.
static const std::string golden = std::string(UMBRA_TESTS_DIR) + "/golden/";

static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Leaves the other run options at their defaults; tests that need a pipe, a size limit or an
// unprivileged run fill run_options themselves.
static run_result run_in(const std::string& dir, const std::string& input) {
  run_options o;
  o.dir = dir;
  o.input = input;
  return run_program(o);
}

// Each *.input stands beside the console, errors, status and printout it must give.
// tests/golden/regenerate rewrites them; every change there is reviewed by hand.
static std::vector<std::string> golden_cases() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(golden))
    if (entry.path().extension() == ".input") names.push_back(entry.path().stem());
  // Directory iteration has no specified order; sorting gives the cases the same order on each
  // machine.
  std::sort(names.begin(), names.end());
  return names;
}

static void expect_golden(const std::string& name, bool through_pipe) {
  std::string base = golden + name;
  run_options o;
  o.dir = make_temp_dir();
  o.input = read_file(base + ".input");
  o.input_from_pipe = through_pipe;
  run_result r = run_program(o);
  // The status file ends with a newline, so status 2 is compared as "2\n".
  EXPECT_EQ(std::to_string(r.status) + "\n", read_file(base + ".status"));
  EXPECT_EQ(r.console, read_file(base + ".console"));
  EXPECT_EQ(r.errors, read_file(base + ".errors"));
  // A case without a .printout file still checks something: its run must leave no fort.1 at all.
  if (exists(base + ".printout"))
    EXPECT_EQ(read_file(o.dir + "/fort.1"), read_file(base + ".printout"));
  else
    EXPECT_FALSE(exists(o.dir + "/fort.1"));
}

TEST(program_golden, every_run_matches_its_expected_bytes) {
  std::vector<std::string> names = golden_cases();
  // Without this floor, a directory with few or no .input files would let the loop pass having
  // checked almost nothing.
  ASSERT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    expect_golden(name, false);
  }
}

// All lines arrive at once through a pipe: each entry still takes its own line.
TEST(program_golden, input_through_a_pipe_gives_the_same_runs) {
  for (const std::string& name : golden_cases()) {
    SCOPED_TRACE(name);
    expect_golden(name, true);
  }
}

static const std::string normal_site = "P\n40.00\n75.00\n75\n";
// The latitude 0.5 draws the low-latitude warning, so the first printout write comes earlier in
// the run than with normal_site.
static const std::string low_site = "P\n0.5\n75.00\n75\n";

// Gives the exact two lines of a run-time error: report(80, "End of file") ends the first line
// after the file name and puts "End of file" on the second.
static std::string report(int line, const std::string& message) {
  return "At line " + std::to_string(line) + " of file Umbrastellacorn\nRun-time error: " +
         message + "\n";
}

TEST(printout_file, an_old_printout_is_replaced_whole) {
  std::string dir = make_temp_dir();
  // If the new printout is shorter than this, writing over the file without truncating it would
  // leave a tail of x's.
  write_file(dir + "/fort.1", std::string(10000, 'x'));
  run_result r = run_in(dir, normal_site);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir + "/fort.1"), read_file(golden + "printout_chart.printout"));
}

TEST(printout_file, a_run_that_fails_before_its_first_printout_write_leaves_it_alone) {
  std::string dir = make_temp_dir();
  write_file(dir + "/fort.1", "old contents\n");
  // The input stops after the latitude, so reading the longitude meets the end of file. 40.00
  // draws no warning, so nothing has been written to the printout by then.
  run_result r = run_in(dir, "P\n40.00\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, report(80, "End of file"));
  EXPECT_EQ(read_file(dir + "/fort.1"), "old contents\n");
}

TEST(printout_file, a_new_printout_is_readable_and_writable_by_its_owner_only) {
  std::string dir = make_temp_dir();
  // With no bits masked, the file shows the mode the program asked for; a mask of 077 would turn
  // 0666 into 0600 and hide the difference.
  umask(0);
  run_result r = run_in(dir, normal_site);
  // Set before the first assertion, which returns on failure and would otherwise leave the open
  // mask to later tests.
  umask(022);
  struct stat st;
  ASSERT_EQ(stat((dir + "/fort.1").c_str(), &st), 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The first printout write is the low-latitude warning when there is one.
TEST(printout_file, a_read_only_printout_ends_the_run_at_the_first_printout_write) {
  struct { const char* name; std::string input; int line; } cases[] = {
      {"latitude line", normal_site, 93},
      {"low-latitude warning", low_site, 76},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    write_file(dir + "/fort.1", "kept\n");
    chmod((dir + "/fort.1").c_str(), 0444);
    run_options o;
    o.dir = dir;
    o.input = c.input;
    // File modes do not stop root, so the run must give up its privileges for 0444 to have effect.
    o.unprivileged = true;
    run_result r = run_program(o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, report(c.line, "Permission denied trying to open file 'fort.1'"));
    EXPECT_EQ(read_file(dir + "/fort.1"), "kept\n");
    EXPECT_EQ(r.console.find("Latitude:  "), std::string::npos);
  }
}

TEST(printout_file, a_directory_in_its_place_ends_the_run) {
  std::string dir = make_temp_dir();
  ASSERT_EQ(mkdir((dir + "/fort.1").c_str(), 0755), 0);
  run_result r = run_in(dir, normal_site);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, report(93, "'fort.1' is a directory"));
}

// Output that cannot be written out at the end of the run is reported, never lost
// silently; the other channel is still completed.
TEST(end_of_run, a_channel_that_cannot_take_its_bytes_fails_the_run) {
  const std::string printout = read_file(golden + "printout_chart.printout");
  // One channel fails in each case. /dev/full refuses console bytes while fort.1 gets the whole
  // printout; the 200-byte limit cuts fort.1 to its first 200 bytes while the console goes to
  // /dev/null.
  struct { const char* name; const char* stdout_path; long limit; std::string errors; std::string fort1; } cases[] = {
      {"full console", "/dev/full", -1,
       "Run-time error: Cannot write to 'standard output': No space left on device\n", printout},
      {"printout past the file size limit", "/dev/null", 200,
       "Run-time error: Cannot write to 'fort.1': File too large\n", printout.substr(0, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_options o;
    o.dir = make_temp_dir();
    o.input = normal_site;
    o.stdout_path = c.stdout_path;
    o.file_size_limit = c.limit;
    run_result r = run_program(o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(read_file(o.dir + "/fort.1"), c.fort1);
  }
}

TEST(end_of_run, a_failed_run_still_delivers_what_it_had_written) {
  std::string dir = make_temp_dir();
  // The first entry is blank, the second draws the warning, and the input ends at the longitude,
  // so the warning is the only record in fort.1.
  run_result r = run_in(dir, "\n0.5\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, report(80, "End of file"));
  EXPECT_EQ(read_file(dir + "/fort.1"), "DOUBLE CHECK LATITUDE, IT SEEMS TOO LOW    0.50\r\n");
  EXPECT_NE(r.console.find("Enter longitude      as nnn.n \r\n"), std::string::npos);
}
