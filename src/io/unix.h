// Streams over the devices: buffer windows and the device calls behind them.
#pragma once

#include <cstddef>
#include <cstdint>

enum endfile_state { NO_ENDFILE, AT_ENDFILE };

inline constexpr size_t window_size = 8192;

// An output stream. The window holds the bytes that wait to be written out; they start
// at the window's first byte, whose file position is window_offset.
struct stream {
  int fd;
  bool unbuffered;      // a terminal: records go to the device as they end
  bool special_file;    // not a regular file
  int64_t file_length;  // -1 when the device cannot be positioned
  char* buffer;
  size_t size;          // the window's capacity
  int64_t window_offset;
  size_t active;        // bytes waiting in the window
  char own[window_size];
};

// Binds a stream to an open descriptor and notes what kind of device it is.
void stream_connect(stream& s, int fd);

// Room for n bytes at the write position, which moves past them; the caller fills them.
// Waiting bytes are written out first when the piece does not fit. nullptr on a device
// failure, with *err the system's error number.
char* stream_reserve(stream& s, size_t n, int* err);

// Hands all waiting bytes to the device in one request (continued after a partial write,
// repeated after an interruption). 0, or the system's error number.
int stream_flush(stream& s);

// Writes bytes to the device directly, past the window (which must be empty).
int stream_write_direct(stream& s, const char* bytes, size_t n);

// Sets the file's length to the write position. 0, or the system's error number.
int stream_truncate(stream& s);

// Releases a window larger than the stream's own.
void stream_release(stream& s);

int64_t stream_write_position(const stream& s);

// The console input. With fd -1 the buffer is an in-memory input that ends after len.
struct input_stream {
  int fd;
  char* buffer;
  size_t capacity;
  size_t pos;       // next unconsumed character
  size_t len;       // characters received
  bool fill_whole;  // a regular file: a refill reads until full or the end of the file
};

inline constexpr int INPUT_END = -1;
inline constexpr int INPUT_FAILED = -2;

void input_connect(input_stream& in, int fd, char* buffer, size_t capacity);
void input_from_memory(input_stream& in, const char* bytes, size_t len);

// The next character (0 to 255) and consumes it, INPUT_END at the end of the input, or
// INPUT_FAILED with *err the system's error number.
int input_next(input_stream& in, int* err);

// The next character without consuming it.
int input_peek(input_stream& in, int* err);
