// Runs of 32-bit pixels, written with the widest stores at hand: the copies
// and fills that every presented frame goes through.
#pragma once

#include <cstddef>
#include <cstdint>

// to[0, count) = pixel.
void FillPixels(uint32_t *to, size_t count, uint32_t pixel);
// to[i] = from[i] with its alpha byte set: how a window shows plain pixels.
void CopyPixelsOpaque(uint32_t *to, const uint32_t *from, size_t count);
// The same copies, to[i] = from[i] | alpha (alpha 0 or 0xFF000000), writing
// only what differs, as a window's picture takes a frame much like the last:
// whether anything did, with the first and one past the last pixel that did.
bool CopyPixelsChanged(uint32_t *to, const uint32_t *from, size_t count, uint32_t alpha,
                       size_t *first, size_t *end);
