// Fields taken over real descriptors: a pipe, a regular file, and a descriptor that
// cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "io/read.h"
#include "read_support.h"
#include "test_support.h"

namespace {

void write_all(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The four entries of a run, each field as the dialogue takes it.
struct entry {
  size_t width;
  bool comma_mode;
  const char* field;
};

const entry dialogue[] = {
    {1, false, "P"}, {8, true, "40.5"}, {8, true, "-74.0"}, {3, true, "075"}};

// A pipe whose ends are closed with the test.
struct pipe_ends {
  int fds[2] = {-1, -1};
  pipe_ends() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  ~pipe_ends() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void close_writer() {
    close(fds[1]);
    fds[1] = -1;
  }
};

TEST(pipe_input, lines_that_arrive_together_wait_in_the_buffer) {
  pipe_ends p;
  const std::string lines = "P\n40.5\n-74.0\n0755\n";
  write_all(p.fds[1], lines);
  char buffer[window_size];
  input_stream in;
  input_connect(in, p.fds[0], buffer, sizeof buffer);
  int sf_seen_eor = 0;
  for (const entry& e : dialogue) {
    EXPECT_EQ(take(in, e.width, e.comma_mode, &sf_seen_eor).field, e.field);
    // One refill brought every line; the later ones are served from the buffer.
    EXPECT_EQ(in.len, lines.size()) << e.field;
    EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);
  }
  EXPECT_EQ(in.pos, in.len);
  p.close_writer();
  EXPECT_EQ(take(in, 1, false, &sf_seen_eor).result.kind, ERROR_END);
}

// A refill from a pipe returns what is there, not waiting for the buffer to fill.
TEST(pipe_input, each_line_is_taken_as_it_arrives) {
  pipe_ends p;
  char buffer[window_size];
  input_stream in;
  input_connect(in, p.fds[0], buffer, sizeof buffer);
  int sf_seen_eor = 0;
  write_all(p.fds[1], "40.5\n");
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "40.5");
  EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);
  write_all(p.fds[1], "-74.0\n");
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "-74.0");
  EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);
}

TEST(pipe_input, field_without_terminator_then_closed_writer) {
  pipe_ends p;
  write_all(p.fds[1], "40.5");
  p.close_writer();
  char buffer[window_size];
  input_stream in;
  input_connect(in, p.fds[0], buffer, sizeof buffer);
  int sf_seen_eor = 0;
  taken latitude = take(in, 8, true, &sf_seen_eor);
  EXPECT_EQ(latitude.field, "40.5");
  EXPECT_EQ(sf_seen_eor, 1);
  EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);
  // The end was not remembered: the next field asks the pipe again and meets it.
  taken longitude = take(in, 8, true, &sf_seen_eor);
  EXPECT_EQ(longitude.result.kind, ERROR_END);
  EXPECT_EQ(longitude.result.message, nullptr);
}

// Every buffer size, down to one character, so that fields and CR LF straddle refills.
TEST(file_input, entries_read_alike_for_every_buffer_size) {
  const std::string dir = make_temp_dir();
  const std::string path = dir + "/entries";
  const std::string lines = "P\r\n40.5\r\n-74.0\r\n0755";
  write_file(path, lines);
  for (size_t capacity : {1, 2, 3, 4, 5, 7, 8, 8192}) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<char> buffer(capacity);
    input_stream in;
    input_connect(in, fd, buffer.data(), buffer.size());
    int sf_seen_eor = 0;
    for (const entry& e : dialogue) {
      EXPECT_EQ(take(in, e.width, e.comma_mode, &sf_seen_eor).field, e.field) << capacity;
      // A regular file is read until the buffer is full or the file ends.
      if (capacity > lines.size()) {
        EXPECT_EQ(in.len, lines.size());
      }
      endfile_state endfile = finish(in, &sf_seen_eor);
      EXPECT_EQ(endfile, e.width == 3 ? AT_ENDFILE : NO_ENDFILE) << capacity;
    }
    close(fd);
  }
  unlink(path.c_str());
  rmdir(dir.c_str());
}

TEST(file_input, end_met_inside_a_field_is_asked_again) {
  const std::string dir = make_temp_dir();
  const std::string path = dir + "/entries";
  write_file(path, "40.5");
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char buffer[window_size];
  input_stream in;
  input_connect(in, fd, buffer, sizeof buffer);
  int sf_seen_eor = 0;
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "40.5");
  EXPECT_EQ(finish(in, &sf_seen_eor), NO_ENDFILE);

  int appender = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(appender, 0);
  write_all(appender, "-74.0\n");
  close(appender);
  EXPECT_EQ(take(in, 8, true, &sf_seen_eor).field, "-74.0");
  close(fd);
  unlink(path.c_str());
  rmdir(dir.c_str());
}

// ---- a descriptor that cannot be read ----------------------------------------------

// An input connected to a file opened for writing only: every read of it fails.
struct write_only_file {
  std::string dir = make_temp_dir();
  std::string path = dir + "/write_only";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  char buffer[16];
  input_stream in;
  write_only_file() { input_connect(in, fd, buffer, sizeof buffer); }
  ~write_only_file() {
    close(fd);
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
};

TEST(read_failure, taking_a_field_gives_the_system_error) {
  write_only_file f;
  ASSERT_GE(f.fd, 0);
  int sf_seen_eor = 0;
  taken t = take(f.in, 8, true, &sf_seen_eor);
  EXPECT_EQ(t.result.kind, ERROR_OS);
  EXPECT_EQ(t.result.os_errno, EBADF);
  EXPECT_EQ(t.result.message, nullptr);
}

TEST(read_failure, skipping_the_record_gives_the_system_error) {
  write_only_file f;
  ASSERT_GE(f.fd, 0);
  int sf_seen_eor = 0;
  endfile_state endfile = NO_ENDFILE;
  read_result r = finish_record(f.in, &sf_seen_eor, &endfile);
  EXPECT_EQ(r.kind, ERROR_OS);
  EXPECT_EQ(r.os_errno, EBADF);
  EXPECT_EQ(endfile, NO_ENDFILE);
}

// The buffer ends with a CR, so looking for an LF after it needs a refill, which fails.
TEST(read_failure, looking_past_a_cr_gives_the_system_error) {
  write_only_file f;
  ASSERT_GE(f.fd, 0);
  char buffer[] = {'4', '\r'};
  input_stream in;
  input_connect(in, f.fd, buffer, sizeof buffer);
  in.len = sizeof buffer;
  int sf_seen_eor = 0;
  taken t = take(in, 8, true, &sf_seen_eor);
  EXPECT_EQ(t.result.kind, ERROR_OS);
  EXPECT_EQ(t.result.os_errno, EBADF);
}

}  // namespace
