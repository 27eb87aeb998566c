/*
 * Gives the plate's tests their temporary folders, file access, child processes, option parsing
 * and PNG decoding. Both public ways of running a program end in one function, which swaps the
 * language settings, forks, and passes input and output through three hidden files in the working
 * folder. Those files are read back and deleted once the child has ended, so a folder listing
 * taken afterwards shows just what the program left. The option helpers report a refusal as a test
 * failure but still return a value.
 */
#include "plate_support.h"

#include "other_user.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string plate_temp_dir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp writes the final name over the X's in place, so the
  // string must be writable.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plate-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string plate_read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened reads as an empty string, the same as an empty file.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void plate_write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> plate_dir_names(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The environment less its language settings, with these instead.
std::vector<std::string> with_language_settings(std::vector<std::string> environment,
                                                const std::vector<std::string>& settings) {
  std::erase_if(environment, [](const std::string& entry) {
    // The "=" keeps each match to the whole name; other settings, such as LC_CTYPE, pass through.
    for (const char* name : {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="})
      if (entry.starts_with(name)) return true;
    return false;
  });
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

plate_run run_with(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, const std::string& input, bool unprivileged,
                   const std::vector<std::string>& settings) {
  std::string in_path = dir + "/.stdin", out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  plate_write_file(in_path, input);
  // The checkout may sit where uid 65534 cannot go: that user runs a copy of the program,
  // with copies of the files the sanitizers read.
  bool other_user = unprivileged && geteuid() == 0;
  std::string path = other_user ? program_copy_for_other_user(program) : program;
  std::vector<std::string> environment = with_language_settings(
      other_user ? environment_for_other_user(folder_of_path(path)) : environment_of_this_process(),
      settings);
  // These pointers look into the strings of environment, which must not change before execve.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{path.data()};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // The paths are opened after this chdir, so dir should be absolute: a relative "x" would be
    // sought as x/x/.stdin and end in 121.
    if (chdir(dir.c_str()) != 0) _exit(120);
    int in = open(in_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    dup2(in, 0), dup2(out, 1), dup2(err, 2);
    umask(022);
    // Groups go first, since after setuid the process may no longer change them. The output files
    // are already open, so the new user needs no right to create them.
    if (other_user && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(122);
    // The alarm outlives execve; a program that leaves SIGALRM alone is killed by it, giving 128 +
    // 14 = 142 on Linux.
    alarm(30);
    execve(path.c_str(), argv.data(), envp.data());
    // Reached only if execve fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(123);
  }
  int status = 0;
  waitpid(child, &status, 0);
  plate_run result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                   plate_read_file(out_path), plate_read_file(err_path)};
  for (const std::string& p : {in_path, out_path, err_path}) unlink(p.c_str());
  return result;
}

}  // namespace

plate_run run_in(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, const std::string& input, bool unprivileged) {
  return run_with(program, args, dir, input, unprivileged, {"LANG=C.UTF-8"});
}

plate_run run_in_language(const std::string& program, const std::vector<std::string>& args,
                          const std::string& dir, const std::vector<std::string>& settings) {
  return run_with(program, args, dir, "", false, settings);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // "a\n\nb\n" gives "a", "" and "b": empty lines in the middle are kept.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

plate::plate_options options_of(std::vector<plate::option_text> texts) {
  plate::options_result read = plate::read_plate_options(texts);
  EXPECT_EQ(read.error, "");
  return read.options;
}

plate::plate_output render_of(std::vector<plate::option_text> texts) {
  plate::options_result read = plate::read_plate_options(texts);
  EXPECT_EQ(read.error, "");
  return plate::render_plate(read.options, read.output);
}

namespace {

struct png_reader {
  const std::string& bytes;
  std::size_t at = 0;
};

cairo_status_t read_png_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<png_reader*>(closure);
  // With 10 bytes in all and 8 read, a request for 4 fails (12 > 10) rather than returning a short
  // read.
  if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_surface_t* decode_png(const std::string& bytes) {
  png_reader reader{bytes};
  // The caller owns the surface and must destroy it.
  return cairo_image_surface_create_from_png_stream(read_png_bytes, &reader);
}

std::map<std::string, plate::hour_line> by_time(const plate::plate_scene& scene) {
  std::map<std::string, plate::hour_line> lines;
  // If two lines share a time, the later one replaces the earlier.
  for (const plate::hour_line& line : scene.data.lines) lines[line.time] = line;
  return lines;
}
