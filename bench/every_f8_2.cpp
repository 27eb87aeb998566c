// Every finite float through F8.2, today's fixed-point editing against the former one
// (tests/fuzz/reference_edit.h): the count compared, the count that differ (the first few
// shown) and the time. The positive values go to one thread and the negative ones to a
// second. Takes minutes on two cores: run it by hand, with nice, not in CI.
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "io/write.h"
#include "reference_edit.h"

namespace {

const format_field f8_2{FIELD_REAL, 1, 8, -1, 2, 1};

struct tally {
  uint64_t compared = 0;
  uint64_t differing = 0;
};

std::mutex report_lock;

void show_difference(float value, const char* ours, const char* theirs) {
  std::lock_guard<std::mutex> hold(report_lock);
  std::printf("  differ: bits 0x%08x (%.9g): [%.8s] against [%.8s]\n",
              std::bit_cast<uint32_t>(value), static_cast<double>(value), ours, theirs);
}

// The floats whose bits are sign | 0 .. sign | 0x7f7fffff (the largest finite one).
void compare_half(uint32_t sign, tally* t) {
  for (uint32_t bits = 0; bits <= 0x7f7fffffu; ++bits) {
    float value = std::bit_cast<float>(sign | bits);
    number_edit ours, theirs;
    plan_real(ours, f8_2, value);
    plan_real_reference(theirs, f8_2, value);
    char a[8], b[8];
    edit_number(a, ours);
    edit_number(b, theirs);
    ++t->compared;
    if (ours.width == 8 && theirs.width == 8 && std::memcmp(a, b, 8) == 0) continue;
    if (++t->differing <= 10) show_difference(value, a, b);
  }
}

}  // namespace

int main() {
  auto start = std::chrono::steady_clock::now();
  tally positive, negative;
  std::thread second(compare_half, 0x80000000u, &negative);
  compare_half(0, &positive);
  second.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  uint64_t compared = positive.compared + negative.compared;
  uint64_t differing = positive.differing + negative.differing;
  std::printf("F8.2, every finite float: %llu compared, %llu differing, %.0f s on 2 threads\n",
              static_cast<unsigned long long>(compared),
              static_cast<unsigned long long>(differing), seconds);
  return differing == 0 ? 0 : 1;
}
