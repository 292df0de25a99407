#include "platform/linux/gdi/pixel_rows.h"

#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void FillPixels(uint32_t *to, size_t count, uint32_t pixel)
{
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a 32-bit wchar_t");
    wmemset((wchar_t *)to, (wchar_t)pixel, count);
}

void CopyPixelsOpaque(uint32_t *to, const uint32_t *from, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi32((int)0xFF000000u);
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_loadu_si128((const __m128i *)(from + i));
        const __m128i b = _mm_loadu_si128((const __m128i *)(from + i + 4));
        _mm_storeu_si128((__m128i *)(to + i), _mm_or_si128(a, top));
        _mm_storeu_si128((__m128i *)(to + i + 4), _mm_or_si128(b, top));
    }
#endif
    for (; i < count; i++)
        to[i] = from[i] | 0xFF000000u;
}

bool CopyPixelsChanged(uint32_t *to, const uint32_t *from, size_t count, uint32_t alpha,
                       size_t *first, size_t *end)
{
    size_t i = 0, low = count, high = 0;
#if defined(__SSE2__)
    // Four pixels at a time; a group that differs is stored whole.
    const __m128i top = _mm_set1_epi32((int)alpha);
    for (; i + 4 <= count; i += 4) {
        const __m128i wanted = _mm_or_si128(_mm_loadu_si128((const __m128i *)(from + i)), top);
        const __m128i held = _mm_loadu_si128((const __m128i *)(to + i));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(wanted, held));
        if (same == 0xFFFF)
            continue;
        _mm_storeu_si128((__m128i *)(to + i), wanted);
        // Bytes 4k to 4k + 3 of the mask are pixel k.
        const unsigned differs = ~(unsigned)same & 0xFFFF;
        const size_t firstHere = i + (size_t)__builtin_ctz(differs) / 4;
        const size_t endHere = i + (size_t)(31 - __builtin_clz(differs)) / 4 + 1;
        low = firstHere < low ? firstHere : low;
        high = endHere;
    }
#endif
    for (; i < count; i++) {
        const uint32_t wanted = from[i] | alpha;
        if (to[i] == wanted)
            continue;
        to[i] = wanted;
        low = i < low ? i : low;
        high = i + 1;
    }
    if (low >= high)
        return false;
    *first = low;
    *end = high;
    return true;
}
