// Writing a back buffer (32-bit 0xAARRGGBB words, rows top-down) to a file
// or to standard output ("-").
#pragma once

#include <cstdint>
#include <cstdio>

struct BufferImage {
    const uint32_t *pixels;
    int width;
    int height;
    bool premultipliedAlpha;  // translucent frame: keep and un-premultiply alpha
};

bool WriteBgra(FILE *file, const BufferImage &image);
bool WriteBmp(FILE *file, const BufferImage &image);
// Linux builds only: PNG through libpng.
bool WritePng(FILE *file, const BufferImage &image);

// The straight (not premultiplied) colour channel of a premultiplied one.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha);
