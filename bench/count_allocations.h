// Heap allocations of the benchmark program, counted since its start.
#pragma once

#include <cstdint>

uint64_t allocation_count();
