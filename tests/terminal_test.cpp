// The console on a terminal: every record is on the screen when its write ends. And the
// number of device writes, counted with strace, on a terminal and on a file.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

// Reads from the terminal's master side until text has appeared; false after 10 s of silence.
static bool read_until(int master, std::string& screen, const std::string& text) {
  while (screen.find(text) == std::string::npos) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    char chunk[4096];
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) return false;
    screen.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

static void read_to_end(int master, std::string& screen) {
  read_until(master, screen, std::string(1, '\0'));  // stops at the end of the output
}

static int finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// argv: the program, or strace in front of it.
static pid_t start_on_terminal(int* master, const std::string& dir, const char* const* argv) {
  pid_t pid = forkpty(master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

TEST(terminal, each_question_is_on_the_screen_before_its_answer_is_typed) {
  std::string dir = make_temp_dir();
  const char* argv[] = {UMBRA_PROGRAM, nullptr};
  int master = -1;
  pid_t pid = start_on_terminal(&master, dir, argv);
  ASSERT_GT(pid, 0);
  struct { const char* question; const char* answer; } steps[] = {
      {"Enter P for printout instead:\r", "\n"},
      {"Enter latitude       as nn.nn or nn.n\r", "40.00\n"},
      {"Enter longitude      as nnn.n \r", "75.00\n"},
      {"Enter legal meridian as nnn \r", "75\n"},
  };
  std::string screen;
  for (const auto& s : steps) {
    ASSERT_TRUE(read_until(master, screen, s.question)) << "never shown: " << s.question;
    ASSERT_EQ(write(master, s.answer, std::string(s.answer).size()),
              static_cast<ssize_t>(std::string(s.answer).size()));
  }
  read_to_end(master, screen);
  close(master);
  EXPECT_EQ(finish(pid), 0);
  EXPECT_NE(screen.find("...................................\\.\\//./..."), std::string::npos);
}

// The leak checker of a sanitizer build cannot work under a tracer; nothing else changes.
static bool strace_works() {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

// Counts the write calls of the log that went to one descriptor.
static int writes_to(const std::string& log, int fd) {
  std::string needle = "write(" + std::to_string(fd) + ",";
  int count = 0;
  for (size_t at = 0; (at = log.find(needle, at)) != std::string::npos; at += needle.size())
    if (at == 0 || log[at - 1] == '\n') count++;
  return count;
}

// The descriptor that the trace shows "fort.1" opened on.
static int printout_descriptor(const std::string& log) {
  size_t at = log.find("\"fort.1\"");
  if (at == std::string::npos) return -1;
  size_t result = log.find(") = ", at);
  return result == std::string::npos ? -1 : std::atoi(log.c_str() + result + 4);
}

TEST(device_writes, a_console_in_a_file_gets_all_its_bytes_in_one_write_at_the_end) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot run here";
  std::string dir = make_temp_dir();
  write_file(dir + "/input", "\n40.00\n75.00\n75\n");
  std::string command = "cd '" + dir + "' && strace -o trace -e trace=write,openat '" UMBRA_PROGRAM
                        "' < input > console 2> errors";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string log = read_file(dir + "/trace");
  int printout = printout_descriptor(log);
  ASSERT_GT(printout, 2) << log;
  EXPECT_EQ(writes_to(log, 1), 1) << log;
  EXPECT_EQ(writes_to(log, printout), 2) << log;  // the first record, then the rest
  EXPECT_EQ(writes_to(log, 2), 0) << log;
  std::string first_printout_write = "write(" + std::to_string(printout) + ",";
  EXPECT_GT(log.find("write(1,"), log.find(first_printout_write)) << "the console left early";
}

TEST(device_writes, a_console_on_a_terminal_gets_two_writes_per_record) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot run here";
  std::string dir = make_temp_dir();
  std::string log_path = dir + "/trace";
  const char* argv[] = {"/usr/bin/strace", "-o", log_path.c_str(), "-e", "trace=write",
                        UMBRA_PROGRAM, nullptr};
  int master = -1;
  pid_t pid = start_on_terminal(&master, dir, argv);
  ASSERT_GT(pid, 0);
  std::string typed = "\n40.00\n75.00\n75\n";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string screen;
  read_to_end(master, screen);
  close(master);
  ASSERT_EQ(finish(pid), 0);
  // 20 blank lines, 7 opening records, 3 questions, 5 header lines, 2 headings, 13 rows,
  // 2 noons, 3 closing lines, 22 chart rows.
  int records = 20 + 7 + 3 + 5 + 2 + 13 + 2 + 3 + 22;
  EXPECT_EQ(writes_to(read_file(log_path), 1), 2 * records);
}
