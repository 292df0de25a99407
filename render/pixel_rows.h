// The back buffer's rows as the direct pixel fills reach them: they write
// dibbits without going through GDI, after one GdiFlush so that queued GDI
// drawing has landed first, and leave out the holes a frame paints over
// afterwards. Shared by the fills (bevels.cpp, gradient.cpp, alpha_pass.cpp).
#pragma once

#include "base/base.h"
#include "render/render.h"

#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline size_t RowStride()
{
    return ((size_t)(uint32_t)dibinfo.dsBm.bmWidthBytes + 3) & ~(size_t)3;
}

inline uint32_t *PixelRow(const RECT *rect, int32_t row)
{
    return (uint32_t *)((uint8_t *)dibbits + (size_t)(rect->top + row) * RowStride()) +
           rect->left;
}

// row[0, count) = pixel. The C library's wide-character fill is a 32-bit
// fill where wchar_t has 32 bits, and uses the widest stores the processor
// has; elsewhere sixteen bytes at a time.
inline void Fill32(uint32_t *row, int32_t count, uint32_t pixel)
{
#if WCHAR_MAX > 0xFFFF
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a 32-bit wchar_t");
    wmemset((wchar_t *)row, (wchar_t)pixel, (size_t)count);
#else
    int32_t j = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32((int)pixel);
    for (; j + 8 <= count; j += 8) {
        _mm_storeu_si128((__m128i *)(row + j), four);
        _mm_storeu_si128((__m128i *)(row + j + 4), four);
    }
    if (j + 4 <= count) {
        _mm_storeu_si128((__m128i *)(row + j), four);
        j += 4;
    }
#endif
    for (; j < count; j++)
        row[j] = pixel;
#endif
}

inline int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// The holes in one rectangle, in its own coordinates and cut to it; empty
// ones are left out.
struct Holes {
    static constexpr int MOST = 4;
    int count;
    int32_t top[MOST], bottom[MOST], left[MOST], right[MOST];
};

inline Holes HolesIn(const RECT *rect, const RECT *holes, int holeCount)
{
    const int32_t W = RectWidth(*rect), H = RectHeight(*rect);
    Holes in{};
    for (int h = 0; h < holeCount && in.count < Holes::MOST; h++) {
        const RECT &hole = holes[h];
        const int32_t left = Clamp((int32_t)(hole.left - rect->left), 0, W);
        const int32_t right = Clamp((int32_t)(hole.right - rect->left), 0, W);
        const int32_t top = Clamp((int32_t)(hole.top - rect->top), 0, H);
        const int32_t bottom = Clamp((int32_t)(hole.bottom - rect->top), 0, H);
        if (left >= right || top >= bottom)
            continue;
        in.left[in.count] = left;
        in.right[in.count] = right;
        in.top[in.count] = top;
        in.bottom[in.count] = bottom;
        in.count++;
    }
    return in;
}

// The columns [from, to) of row i of a rectangle W wide that no hole
// covers, visited left to right.
template <typename Visit>
void VisitUncovered(const Holes &holes, int32_t W, int32_t i, Visit visit)
{
    int32_t from = 0;
    for (;;) {
        // The next hole on this row at or after from.
        int32_t start = W, end = W;
        for (int h = 0; h < holes.count; h++) {
            if (i < holes.top[h] || i >= holes.bottom[h] || holes.right[h] <= from ||
                holes.left[h] >= start)
                continue;
            start = holes.left[h] > from ? holes.left[h] : from;
            end = holes.right[h];
        }
        if (start > from)
            visit(from, start);
        if (end >= W)
            return;
        from = end;
    }
}
