// Helpers shared by the tests: temporary directories and whole files.
#pragma once

#include <string>

// A new empty directory under the system's temporary directory.
std::string make_temp_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// How to run the built program for a test.
struct run_options {
  std::string dir;             // working directory
  std::string input;           // standard input bytes
  bool input_from_pipe = false;  // a pipe instead of a regular file
  // Bound by file permissions: root runs the program as uid/gid 65534 (from a copy that
  // user can reach); any other user is bound already and runs it as itself.
  bool unprivileged = false;
  std::string stdout_path;     // empty: a file in dir named ".console"
  long file_size_limit = -1;   // bytes any file of the run may reach; -1: no limit
};

struct run_result {
  int status;  // exit status, or 128 + signal
  std::string console;
  std::string errors;
};

// Runs the program (UMBRA_PROGRAM) with a 20-second limit. Throws when the program could
// not be started at all, so that a set-up failure never passes for a run of the program.
run_result run_program(const run_options& options);
