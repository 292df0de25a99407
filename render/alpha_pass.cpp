// The alpha pass of a translucent frame (premultiplied pixels at the panel's
// alpha, the rest opaque) and the copies of a rectangle's pixels out of the
// back buffer and back.
#include "render/pixel_rows.h"

// row[0, count) scaled by a / 256, its alpha byte a.
static void Premultiply(uint32_t *row, int32_t count, uint32_t a)
{
    const uint32_t alphaBits = a << 24;
    int32_t j = 0;
#if defined(__SSE2__)
    // Each byte times a fits sixteen bits; the alpha byte is replaced.
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16((short)a);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i top = _mm_set1_epi32((int)alphaBits);
    for (; j + 4 <= count; j += 4) {
        __m128i *at = (__m128i *)(row + j);
        const __m128i p = _mm_loadu_si128(at);
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), factor), 8);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), factor), 8);
        const __m128i scaled = _mm_packus_epi16(low, high);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(scaled, colour), top));
    }
#endif
    for (; j < count; j++) {
        uint32_t p = row[j];
        uint32_t red = (((p >> 16) & 0xFF) * a) >> 8;
        uint32_t green = (((p >> 8) & 0xFF) * a) >> 8;
        uint32_t blue = ((p & 0xFF) * a) >> 8;
        row[j] = alphaBits | (red << 16) | (green << 8) | blue;
    }
}

// Sets the alpha byte of row[0, count).
static void SetOpaque(uint32_t *row, int32_t count)
{
    int32_t j = 0;
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi32((int)0xFF000000u);
    for (; j + 4 <= count; j += 4) {
        __m128i *at = (__m128i *)(row + j);
        _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), top));
    }
#endif
    for (; j < count; j++)
        row[j] |= 0xFF000000u;
}

void ApplyAlpha(const RECT *rect, uint32_t alpha, int32_t opaque)
{
    ApplyAlphaAround(rect, nullptr, 0, alpha, opaque);
}

void ApplyAlphaAround(const RECT *rect, const RECT *holes, int holeCount, uint32_t alpha,
                      int32_t opaque)
{
    const int32_t W = RectWidth(*rect);
    const int32_t H = RectHeight(*rect);
    const uint32_t a = alpha & 0xFF;
    GdiFlush();
    if (W <= 0 || H <= 0)
        return;
    const Holes in = HolesIn(rect, holes, holeCount);
    if (a == 255 || opaque) {
        for (int32_t i = 0; i < H; i++) {
            uint32_t *row = PixelRow(rect, i);
            VisitUncovered(in, W, i,
                           [&](int32_t from, int32_t to) { SetOpaque(row + from, to - from); });
        }
        return;
    }
    for (int32_t i = 0; i < H; i++) {
        uint32_t *row = PixelRow(rect, i);
        VisitUncovered(in, W, i, [&](int32_t from, int32_t to) {
            Premultiply(row + from, to - from, a);
        });
    }
}

void CopyPixelsOut(const RECT *rect, uint32_t *pixels)
{
    const int32_t W = RectWidth(*rect);
    GdiFlush();
    for (int32_t i = 0; i < RectHeight(*rect); i++)
        memcpy(pixels + (size_t)i * (size_t)W, PixelRow(rect, i), (size_t)W * 4);
}

void CopyPixelsIn(const RECT *rect, const uint32_t *pixels)
{
    const int32_t W = RectWidth(*rect);
    GdiFlush();
    for (int32_t i = 0; i < RectHeight(*rect); i++)
        memcpy(PixelRow(rect, i), pixels + (size_t)i * (size_t)W, (size_t)W * 4);
}
