// The floor for a whole run: a program that does nothing but the run's input and output.
// It reads standard input as Umbrastellacorn does (into an 8192-byte buffer, a regular
// file until it is full or ends), then writes the bytes of the golden run for that input
// to the same places with the same writes: the printout's first record, the console, the
// rest of the printout. It knows only the two runs of bench/run: answer "P" or not,
// latitude 40.00, longitude 75.00, meridian 75.
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "golden_bytes.h"

static char input[8192];

static size_t read_input(void) {
  struct stat st;
  int whole = fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
  size_t got = 0;
  while (got < sizeof input) {
    ssize_t n = read(STDIN_FILENO, input + got, sizeof input - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (size_t)n;
    if (!whole) break;
  }
  return got;
}

static int write_all(int fd, const unsigned char* bytes, size_t n) {
  while (n > 0) {
    ssize_t done = write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return 1;
    bytes += done;
    n -= (size_t)done;
  }
  return 0;
}

// The length of the first record: up to and including its line feed.
static size_t first_record(const unsigned char* bytes, size_t n) {
  const unsigned char* end = memchr(bytes, '\n', n);
  return end ? (size_t)(end - bytes) + 1 : n;
}

int main(void) {
  size_t got = read_input();
  int to_printout = got > 0 && (input[0] == 'P' || input[0] == 'p');
  const unsigned char* console = to_printout ? printout_chart_console : console_chart_console;
  size_t console_n = to_printout ? printout_chart_console_length : console_chart_console_length;
  const unsigned char* printout = to_printout ? printout_chart_printout : console_chart_printout;
  size_t printout_n =
      to_printout ? printout_chart_printout_length : console_chart_printout_length;
  int fd = open("fort.1", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return 2;
  size_t first = first_record(printout, printout_n);
  int failed = write_all(fd, printout, first);
  failed |= write_all(STDOUT_FILENO, console, console_n);
  failed |= write_all(fd, printout + first, printout_n - first);
  failed |= close(fd) != 0;
  return failed ? 2 : 0;
}
