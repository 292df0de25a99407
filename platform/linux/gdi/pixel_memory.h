// Memory for pictures (DIB sections, window surfaces): mappings of their
// own, so that a picture freed gives its pages back to the system at once.
// From the heap they would stay with the process after a large window
// shrinks, the heap being left too fragmented to shrink with it.
#pragma once

#include <cstddef>

// bytes of zeroed memory, or null when there is none to be had (or bytes is 0).
void *AllocatePixelMemory(size_t bytes);
// Frees what AllocatePixelMemory gave for the same bytes; null is nothing.
void FreePixelMemory(void *memory, size_t bytes);
