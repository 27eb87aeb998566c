#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

std::string make_temp_dir() {
  std::string pattern = "/tmp/umbra_test_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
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
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    throw std::runtime_error("cannot write " + path);
  }
  close(fd);
}


// Redirections and identity of the child, then the program itself.
[[noreturn]] static void start_child(const run_options& o, int input_fd, const std::string& out,
                                     const std::string& err) {
  int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out_fd < 0 || err_fd < 0 || chdir(o.dir.c_str()) != 0) _exit(126);
  dup2(input_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  if (o.unprivileged && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
  if (o.file_size_limit >= 0) {
    struct rlimit limit = {static_cast<rlim_t>(o.file_size_limit), static_cast<rlim_t>(o.file_size_limit)};
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  execl(UMBRA_PROGRAM, UMBRA_PROGRAM, static_cast<char*>(nullptr));
  _exit(127);
}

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
  if (o.unprivileged) chmod(o.dir.c_str(), 0777);
  pid_t pid = fork();
  if (pid == 0) start_child(o, input_fd, out, err);
  close(input_fd);
  if (o.input_from_pipe) {
    signal(SIGPIPE, SIG_IGN);
    (void)!write(pipe_fds[1], o.input.data(), o.input.size());
    close(pipe_fds[1]);
  }
  run_result r;
  r.status = wait_limited(pid, 20);
  r.console = o.stdout_path.empty() ? read_file(out) : "";
  r.errors = read_file(err);
  if (!o.input_from_pipe) unlink(in.c_str());
  unlink(err.c_str());
  if (o.stdout_path.empty()) unlink(out.c_str());
  return r;
}
