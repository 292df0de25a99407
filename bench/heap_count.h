// Calls to the C library's allocator since the program started, so that a
// benchmark can show what one frame allocates (on glibc; elsewhere always 0).
#pragma once

#include <cstdint>

uint64_t HeapAllocations();
