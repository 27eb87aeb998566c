// Counts every heap allocation of the benchmark program: malloc and its relatives are
// replaced by counting wrappers over glibc's own allocator, and operator new (which the
// C++ runtime builds on malloc) is counted through them.
#include "count_allocations.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t count, size_t n);
void* __libc_realloc(void* p, size_t n);
void* __libc_memalign(size_t alignment, size_t n);
void __libc_free(void* p);
}

static std::atomic<uint64_t> allocations{0};

static void note() { allocations.fetch_add(1, std::memory_order_relaxed); }

uint64_t allocation_count() { return allocations.load(std::memory_order_relaxed); }

extern "C" {

void* malloc(size_t n) {
  note();
  return __libc_malloc(n);
}

void* calloc(size_t count, size_t n) {
  note();
  return __libc_calloc(count, n);
}

void* realloc(void* p, size_t n) {
  note();
  return __libc_realloc(p, n);
}

void* memalign(size_t alignment, size_t n) {
  note();
  return __libc_memalign(alignment, n);
}

void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }

int posix_memalign(void** out, size_t alignment, size_t n) {
  void* p = memalign(alignment, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

void free(void* p) { __libc_free(p); }

}  // extern "C"
