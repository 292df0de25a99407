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
