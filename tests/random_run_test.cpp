// Thousands of whole runs with generated entries and printout states. Whatever the input,
// a run ends with status 0 and nothing on standard error, or with status 2 and exactly one
// two-line report; the printout is either untouched or made of whole records.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "test_support.h"

// Builds random inputs and starting states of fort.1, runs the program on each pair and checks
// exit status, error report and printout against one another. One generator is passed by reference
// through all the helpers, so adding or removing a single draw changes every input after it. The
// state is set up before the run, and the same state together with the exit status then decides
// what fort.1 may hold. The first failing run ends the loop, with its input in the trace.
enum printout_state { PRINTOUT_ABSENT, PRINTOUT_OLD, PRINTOUT_READ_ONLY, PRINTOUT_DIRECTORY };

struct generator {
  std::mt19937 rng;
  // Gives 0 to n - 1; n must be above zero, since it is the divisor.
  int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  // chance(30) is true for the draws 0 to 29 out of 0 to 99.
  bool chance(int percent) { return below(100) < percent; }
};

// The list must not be empty. Repeating a choice raises its weight: line_end names "\n" twice, so
// half of its picks are plain newlines.
static std::string pick(generator& g, std::initializer_list<const char*> choices) {
  auto it = choices.begin();
  std::advance(it, g.below(static_cast<int>(choices.size())));
  return *it;
}

static std::string noise(generator& g, size_t length) {
  // Built with its length: the NUL is one of the characters.
  static const char characters[] = "0123456789.+-eEdD ,\t\r\nPpINxyz\0\x80\xff";
  // sizeof also counts the NUL that closes the literal, so one is taken off; the NUL inside the
  // list stays.
  static const std::string alphabet(characters, sizeof characters - 1);
  std::string s;
  for (size_t i = 0; i < length; ++i) {
    s += g.chance(90) ? alphabet[g.below(static_cast<int>(alphabet.size()))]
                      : static_cast<char>(g.below(256));
  }
  return s;
}

// Three draws in ten ignore which and give noise, an overlong entry or an empty one; the other
// seven pick from texts suited to that entry, so that enough runs get to the end.
static std::string entry(generator& g, int which) {
  switch (g.below(10)) {
    case 0: return noise(g, g.below(12));
    case 1: return std::string(g.chance(50) ? 9000 : 300, g.chance(50) ? ' ' : '7');
    case 2: return "";
    default: break;
  }
  switch (which) {
    case 0: return pick(g, {"P", "p", "C", " ", ",", "Print"});
    // 3.403E38 is just past the largest single, about 3.4028E38, and so gives a range error.
    case 1: return pick(g, {"40.00", "40", "0.5", "1.00", "-33.9", "89.99", "1.0E21", "3.403E38", "abc", "-", "."});
    case 2: return pick(g, {"75.00", "77.50", "-122.4", "4E1", "180", "1.5E 2", "40,5", "1.2.3", "99999999"});
    default: return pick(g, {"75", "075", "-75", "7500", "0", "7-5", "75.0", "+", "-"});
  }
}

static std::string line_end(generator& g) { return pick(g, {"\n", "\n", "\r\n", "\r"}); }

static std::string generated_input(generator& g) {
  std::string input;
  for (int which = 0; which < 4; ++which) input += entry(g, which) + line_end(g);
  // The cut may fall anywhere, even between CR and LF. The + 1 lets a draw keep the whole input,
  // and a draw of 0 leaves it empty.
  if (g.chance(30)) input.resize(static_cast<size_t>(g.below(static_cast<int>(input.size()) + 1)));
  return input;
}

static const std::string old_contents = "old printout\r\n";

static void prepare_printout(const std::string& dir, printout_state state) {
  std::string path = dir + "/fort.1";
  if (state == PRINTOUT_DIRECTORY) mkdir(path.c_str(), 0755);
  if (state == PRINTOUT_OLD || state == PRINTOUT_READ_ONLY) write_file(path, old_contents);
  // Must follow the write, since the mode would keep an ordinary user from opening the file to
  // fill it.
  if (state == PRINTOUT_READ_ONLY) chmod(path.c_str(), 0444);
}

static void expect_report(const std::string& errors) {
  // The only program lines at which a run may stop; a new stopping place must be added here, and a
  // new message to the set below.
  static const std::set<std::string> lines = {"66", "73", "76", "80", "83", "93"};
  static const std::set<std::string> messages = {
      "End of file", "Bad value during floating point read",
      "Range error during floating point read", "Bad value during integer read",
      "Permission denied trying to open file 'fort.1'", "'fort.1' is a directory"};
  const std::string head = "At line ", middle = " of file Umbrastellacorn\nRun-time error: ";
  ASSERT_EQ(errors.compare(0, head.size(), head), 0) << errors;
  size_t at = errors.find(middle);
  ASSERT_NE(at, std::string::npos) << errors;
  EXPECT_TRUE(lines.count(errors.substr(head.size(), at - head.size()))) << errors;
  // Runs to the end of the errors, so anything printed after the first report stays in the message
  // and matches none of the set.
  std::string message = errors.substr(at + middle.size());
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message.back(), '\n');
  EXPECT_TRUE(messages.count(message.substr(0, message.size() - 1))) << errors;
}

static void expect_printout(const std::string& dir, printout_state state, int status) {
  std::string path = dir + "/fort.1";
  if (state == PRINTOUT_DIRECTORY) {
    EXPECT_TRUE(std::filesystem::is_directory(path));
    return;
  }
  bool present = access(path.c_str(), F_OK) == 0;
  if (!present) {
    // A missing fort.1 is right only if there was none before and the run failed.
    EXPECT_EQ(state, PRINTOUT_ABSENT);
    EXPECT_NE(status, 0);
    return;
  }
  std::string bytes = read_file(path);
  if (bytes == old_contents && state != PRINTOUT_ABSENT) return;  // untouched
  EXPECT_NE(state, PRINTOUT_READ_ONLY);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  if (status == 0) {
    // The closing record is seven bytes, five characters and CR LF. A failed run may stop after
    // any whole record, so it is not asked for one.
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "*END*\r\n");
  }
}

TEST(random_runs, every_run_ends_cleanly_whatever_its_input) {
  const char* count_setting = std::getenv("UMBRA_RANDOM_RUNS");
  // Text that is not a number gives 0 runs, and the test then fails at its end because 0 > 0 is
  // false.
  int runs = count_setting != nullptr ? std::atoi(count_setting) : 2000;
  generator g{std::mt19937(20261215)};
  int complete = 0;
  for (int run = 0; run < runs; ++run) {
    run_options o;
    o.dir = make_temp_dir();
    o.input = generated_input(g);
    o.input_from_pipe = g.chance(30);
    auto state = static_cast<printout_state>(g.below(4));
    o.unprivileged = state == PRINTOUT_READ_ONLY;
    prepare_printout(o.dir, state);
    run_result r = run_program(o);
    SCOPED_TRACE("run " + std::to_string(run) + " printout state " + std::to_string(state) +
                 " input " + testing::PrintToString(o.input));
    ASSERT_TRUE(r.status == 0 || r.status == 2) << "status " << r.status << "\n" << r.errors;
    if (r.status == 0) {
      EXPECT_EQ(r.errors, "");
      complete++;
    } else {
      expect_report(r.errors);
    }
    expect_printout(o.dir, state, r.status);
    std::filesystem::remove_all(o.dir);
    // Stops at the first bad run, so that one fault does not fill the log with thousands of
    // reports.
    if (HasFailure()) break;
  }
  // The generator must give both kinds of run, or the checks above prove little.
  EXPECT_GT(complete, runs / 10);
  // With 2000 runs, between 201 and 1799 must be complete.
  EXPECT_LT(complete, runs - runs / 10);
}
