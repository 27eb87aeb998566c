#include "io/open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int open_printout(unit& u) {
  std::snprintf(u.file_name, sizeof u.file_name, "fort.%d", u.number);
  // Read and write, created for its owner when missing, never truncated by the open:
  // the old contents go only when the first record is under way.
  int fd = open(u.file_name, O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return errno;
  u.file = u.file_name;
  stream_connect(u.s, fd);
  u.open = true;
  u.recl = default_recl;
  u.bytes_left = default_recl;
  u.last_record = 0;
  u.endfile = NO_ENDFILE;
  return 0;
}

const char* open_error_message(char* out, size_t cap, int err, const char* name) {
  switch (err) {
    case ENOENT: std::snprintf(out, cap, "File '%s' does not exist", name); break;
    case EACCES: std::snprintf(out, cap, "Permission denied trying to open file '%s'", name); break;
    case EEXIST: std::snprintf(out, cap, "File '%s' already exists", name); break;
    case EISDIR: std::snprintf(out, cap, "'%s' is a directory", name); break;
    default: std::snprintf(out, cap, "%s", std::strerror(err)); break;
  }
  return out;
}
