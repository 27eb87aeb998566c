#include "io/unix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "runtime/error.h"

// ---- output ----------------------------------------------------------------

void stream_connect(stream& s, int fd) {
  struct stat st;
  bool known = fstat(fd, &st) == 0;
  s.fd = fd;
  s.unbuffered = known && S_ISCHR(st.st_mode) && isatty(fd);
  s.special_file = !(known && S_ISREG(st.st_mode));
  s.file_length = s.special_file ? -1 : st.st_size;
  s.buffer = s.own;
  s.size = window_size;
  s.active = 0;
  off_t here = lseek(fd, 0, SEEK_CUR);
  s.window_offset = here < 0 ? 0 : here;
}

int64_t stream_write_position(const stream& s) {
  return s.window_offset + static_cast<int64_t>(s.active);
}

static int write_all(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    ssize_t done = write(fd, bytes, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += done;
    n -= static_cast<size_t>(done);
  }
  return 0;
}

int stream_flush(stream& s) {
  if (s.active == 0) return 0;
  int err = write_all(s.fd, s.buffer, s.active);
  // The bytes are given up either way: the window restarts at the write position.
  s.window_offset += static_cast<int64_t>(s.active);
  s.active = 0;
  return err;
}

int stream_write_direct(stream& s, const char* bytes, size_t n) {
  int err = write_all(s.fd, bytes, n);
  s.window_offset += static_cast<int64_t>(n);
  return err;
}

// A piece larger than the stream's own window gets a window of its own size.
static void grow_window(stream& s, size_t n) {
  if (n <= s.size) return;
  char* bigger = static_cast<char*>(std::malloc(n));
  if (bigger == nullptr) os_error("Memory allocation failed");
  stream_release(s);
  s.buffer = bigger;
  s.size = n;
}

// Out of line, so that a piece that fits (nearly every one) costs no stack frame.
[[gnu::noinline]] static char* reserve_after_flush(stream& s, size_t n, int* err) {
  *err = stream_flush(s);
  if (*err != 0) return nullptr;
  grow_window(s, n);
  s.active = n;
  return s.buffer;
}

char* stream_reserve(stream& s, size_t n, int* err) {
  if (n > s.size - s.active) return reserve_after_flush(s, n, err);
  char* at = s.buffer + s.active;
  s.active += n;
  return at;
}

int stream_truncate(stream& s) {
  int64_t at = stream_write_position(s);
  if (lseek(s.fd, at, SEEK_SET) < 0) return errno == ESPIPE ? 0 : errno;
  if (!s.special_file && ftruncate(s.fd, at) == 0) s.file_length = at;
  return 0;
}

void stream_release(stream& s) {
  if (s.buffer != s.own) std::free(s.buffer);
  s.buffer = s.own;
  s.size = window_size;
}

// ---- input -----------------------------------------------------------------

void input_connect(input_stream& in, int fd, char* buffer, size_t capacity) {
  struct stat st;
  in.fd = fd;
  in.buffer = buffer;
  in.capacity = capacity;
  in.pos = 0;
  in.len = 0;
  in.fill_whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void input_from_memory(input_stream& in, const char* bytes, size_t len) {
  in.fd = -1;
  in.buffer = const_cast<char*>(bytes);  // never written: an in-memory input is not refilled
  in.capacity = len;
  in.pos = 0;
  in.len = len;
  in.fill_whole = false;
}

// One read of the system; a regular file is read until the buffer is full or it ends.
static int refill(input_stream& in, int* err) {
  if (in.fd < 0) return INPUT_END;
  size_t got = 0;
  while (got < in.capacity) {
    ssize_t n = read(in.fd, in.buffer + got, in.capacity - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return INPUT_FAILED;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (!in.fill_whole) break;
  }
  in.pos = 0;
  in.len = got;
  return got == 0 ? INPUT_END : 0;
}

int input_peek(input_stream& in, int* err) {
  if (in.pos == in.len) {
    int state = refill(in, err);
    if (state != 0) return state;
  }
  return static_cast<unsigned char>(in.buffer[in.pos]);
}

int input_next(input_stream& in, int* err) {
  int c = input_peek(in, err);
  if (c >= 0) in.pos++;
  return c;
}
