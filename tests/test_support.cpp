/*
 * Runs the program under test in a child process and collects its exit status, output and error
 * text, beside small helpers for temporary folders and whole files. run_program prepares input and
 * environment and forks; start_child redirects, drops rights, sets limits and execs. The parent
 * then feeds a piped input, reads the report pipe until it closes, waits for the exit, and only
 * after that reads and removes the capture files. A failure reported by the child becomes a
 * std::runtime_error, and a run that outlasts its limit gives status -1.
 */
#include "test_support.h"

#include "other_user.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

std::string make_temp_dir() {
  const char* root = std::getenv("TMPDIR");
  std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") +
                        "/umbra_test_XXXXXX";
  // mkdtemp replaces the six X's inside pattern itself, so the same string is the finished name to
  // return.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + strerror(errno));
  return pattern;
}

std::string read_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::string bytes;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
  close(fd);
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  // A short write counts as a failure too, so a test does not go on with a truncated file.
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    throw std::runtime_error("cannot write " + path);
  }
  close(fd);
}

// A failed step of the child's set-up goes back to the parent through a pipe that closes
// on exec, so that it can never pass for a run of the program.
[[noreturn]] static void child_failed(int report_fd, const char* step) {
  char text[256];
  int n = snprintf(text, sizeof text, "%s: %s", step, strerror(errno));
  (void)!write(report_fd, text, n > 0 ? static_cast<size_t>(n) : 0);
  _exit(127);
}

// Redirections and identity of the child, then the program itself.
[[noreturn]] static void start_child(const run_options& o, const std::string& program,
                                     char* const* environment, int input_fd,
                                     const std::string& out, const std::string& err,
                                     int report_fd) {
  // Both files are opened before chdir, so relative names still resolve from the parent's folder,
  // and before the change of user, so they open with the caller's rights.
  int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out_fd < 0 || err_fd < 0) child_failed(report_fd, "opening the output files");
  if (chdir(o.dir.c_str()) != 0) child_failed(report_fd, "entering the run's folder");
  // The copies made by dup2 do not carry the close-on-exec flag, so a piped input stays open as
  // descriptor 0 while its original closes at the exec.
  dup2(input_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  // The group has to change first: once setuid has given up root, setgid would be refused.
  if (o.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
    child_failed(report_fd, "becoming uid 65534");
  if (o.file_size_limit >= 0) {
    struct rlimit limit = {static_cast<rlim_t>(o.file_size_limit), static_cast<rlim_t>(o.file_size_limit)};
    // A write past the limit raises SIGXFSZ, which ends a process by default. Ignoring it lasts
    // across the exec, so the program sees the write fail with EFBIG instead.
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) child_failed(report_fd, "limiting file sizes");
  }
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  execve(program.c_str(), argv, environment);
  child_failed(report_fd, ("starting " + program).c_str());
}

// What the child reported before it could start the program; empty once the program ran.
static std::string child_report(int report_fd) {
  std::string text;
  char chunk[256];
  // Blocks until the last write end closes, which happens at a successful exec or at the child's
  // exit.
  for (ssize_t n; (n = read(report_fd, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  close(report_fd);
  return text;
}

// Polls every half millisecond, so 20 seconds are 40000 rounds. A child still running after that
// is killed and reaped, and -1 stands apart from exit codes and from 128 + signal.
static int wait_limited(pid_t pid, int seconds) {
  int status = 0;
  for (int waited = 0; waited < seconds * 2000; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    struct timespec tick = {0, 500000};
    nanosleep(&tick, nullptr);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

run_result run_program(const run_options& o) {
  std::string out = o.stdout_path.empty() ? o.dir + "/.console" : o.stdout_path;
  std::string err = o.dir + "/.errors";
  std::string in = o.dir + "/.input";
  int pipe_fds[2] = {-1, -1};
  int input_fd;
  if (o.input_from_pipe) {
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    input_fd = pipe_fds[0];
  } else {
    write_file(in, o.input);
    input_fd = open(in.c_str(), O_RDONLY);
  }
  // The build folder may sit where uid 65534 cannot go (a checkout under a home folder of
  // mode 0700): that user runs a copy, with copies of what the sanitizers read.
  std::string program = UMBRA_PROGRAM;
  std::vector<std::string> environment = environment_of_this_process();
  if (o.unprivileged && geteuid() == 0) {
    chmod(o.dir.c_str(), 0777);
    program = program_copy_for_other_user(program);
    environment = environment_for_other_user(folder_of_path(program));
  }
  std::vector<char*> environment_pointers;
  for (std::string& entry : environment) environment_pointers.push_back(entry.data());
  environment_pointers.push_back(nullptr);
  int report_fds[2];
  if (pipe2(report_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0)
    start_child(o, program, environment_pointers.data(), input_fd, out, err, report_fds[1]);
  // The parent must drop its own write end, or child_report would wait for an end that never
  // comes.
  close(report_fds[1]);
  close(input_fd);
  if (o.input_from_pipe) {
    signal(SIGPIPE, SIG_IGN);
    (void)!write(pipe_fds[1], o.input.data(), o.input.size());
    // Closing the last write end is what gives the program its end of input.
    close(pipe_fds[1]);
  }
  std::string failure = child_report(report_fds[0]);
  run_result r;
  // The child is reaped before a reported failure is thrown, so no zombie stays behind.
  r.status = wait_limited(pid, 20);
  if (!failure.empty())
    throw std::runtime_error("the program could not be started" +
                             std::string(o.unprivileged ? " unprivileged" : "") + ": " + failure);
  r.console = o.stdout_path.empty() ? read_file(out) : "";
  r.errors = read_file(err);
  if (!o.input_from_pipe) unlink(in.c_str());
  unlink(err.c_str());
  if (o.stdout_path.empty()) unlink(out.c_str());
  return r;
}
