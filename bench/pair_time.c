// Wall time of two programs in paired runs: pair_time N DIR INPUT OUTPUT PROGRAM_A PROGRAM_B
// Each pair runs both programs once, the order alternating from pair to pair, in DIR with
// standard input from INPUT and standard output to OUTPUT (emptied each time). Prints the
// median microseconds of A and of B and the median of the pairs' ratios A/B.
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static const char *dir, *input, *output;

static double run_us(const char* program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {(char*)program, NULL};
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid;
  int status = 0;
  if (posix_spawn(&pid, program, &actions, NULL, argv, environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "pair_time: %s failed\n", program);
    exit(1);
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  posix_spawn_file_actions_destroy(&actions);
  return (double)(t1.tv_sec - t0.tv_sec) * 1e6 + (double)(t1.tv_nsec - t0.tv_nsec) / 1e3;
}

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* v, int n) {
  qsort(v, (size_t)n, sizeof *v, by_value);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: pair_time N DIR INPUT OUTPUT PROGRAM_A PROGRAM_B\n");
    return 2;
  }
  int n = atoi(argv[1]);
  dir = argv[2];
  input = argv[3];
  output = argv[4];
  double* a = malloc(sizeof(double) * (size_t)n);
  double* b = malloc(sizeof(double) * (size_t)n);
  double* ratio = malloc(sizeof(double) * (size_t)n);
  if (n < 1 || !a || !b || !ratio) return 2;
  for (int i = 0; i < 20; ++i) run_us(argv[5 + i % 2]);  // warm the caches
  for (int i = 0; i < n; ++i) {
    if (i % 2) {
      b[i] = run_us(argv[6]);
      a[i] = run_us(argv[5]);
    } else {
      a[i] = run_us(argv[5]);
      b[i] = run_us(argv[6]);
    }
    ratio[i] = a[i] / b[i];
  }
  printf("%.1f %.1f %.3f\n", median(a, n), median(b, n), median(ratio, n));
  return 0;
}
