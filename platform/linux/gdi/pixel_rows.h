// Runs of 32-bit pixels, written with the widest stores at hand: the copies
// and fills that every presented frame goes through.
#pragma once

#include <cstddef>
#include <cstdint>

// to[0, count) = pixel.
void FillPixels(uint32_t *to, size_t count, uint32_t pixel);
// to[i] = from[i] with its alpha byte set: how a window shows plain pixels.
void CopyPixelsOpaque(uint32_t *to, const uint32_t *from, size_t count);
