// The gradient's two inner loops, in the widest vector unit the processor
// has: the bytes of a channel's arithmetic progression, and three channel
// rows interleaved into pixels. SSE2 is always there on x86; AVX2 and
// AVX-512 are chosen at run time where the build allows them
// (DAYWANE_WIDE_VECTORS: not with the 64-bit Windows compilers, which do not
// align the stack for 32-byte spills). Every unit gives the same bytes:
// integer arithmetic, exact in each.
#include "render/fill_kernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#define GRADIENT_SSE2 1
#if defined(__x86_64__) && defined(__GNUC__) && DAYWANE_WIDE_VECTORS
#define GRADIENT_WIDE 1
#endif
#endif

namespace {

#if !GRADIENT_SSE2
void ProgressionBytesPlain(uint64_t at, uint64_t increment, int shift, bool negative,
                           uint8_t *out, int32_t n)
{
    if (negative) {
        for (int32_t i = 0; i < n; i++, at += increment)
            out[i] = (uint8_t)(0u - (uint32_t)(at >> shift));
    } else {
        for (int32_t i = 0; i < n; i++, at += increment)
            out[i] = (uint8_t)(at >> shift);
    }
}
#endif

void InterleavePlain(const uint8_t *red, const uint8_t *green, const uint8_t *blue,
                     uint32_t *row, int32_t n)
{
    for (int32_t j = 0; j < n; j++)
        row[j] = (uint32_t)red[j] << 16 | (uint32_t)green[j] << 8 | blue[j];
}

#if GRADIENT_SSE2
// Sixteen bytes at a time: lane pairs hold positions k and k + 8.
void ProgressionBytesSse2(uint64_t at, uint64_t increment, int shift, bool negative,
                          uint8_t *out, int32_t n)
{
    __m128i v[8];
    for (int k = 0; k < 8; k++)
        v[k] = _mm_set_epi64x((long long)(at + (uint64_t)(k + 8) * increment),
                              (long long)(at + (uint64_t)k * increment));
    const __m128i step = _mm_set1_epi64x((long long)(16 * increment));
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i byte = _mm_set1_epi64x(0xFF);
    const __m128i zero = _mm_setzero_si128();
    for (int32_t i = 0; i < n; i += 16) {
        __m128i t[4];
        for (int k = 0; k < 4; k++) {
            // Each value's low byte; the pair's dwords become [2k, 2k+1, 2k+8, 2k+9].
            const __m128i even = _mm_and_si128(_mm_srl_epi64(v[2 * k], count), byte);
            const __m128i odd = _mm_and_si128(_mm_srl_epi64(v[2 * k + 1], count), byte);
            t[k] = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
            v[2 * k] = _mm_add_epi64(v[2 * k], step);
            v[2 * k + 1] = _mm_add_epi64(v[2 * k + 1], step);
        }
        const __m128i low = _mm_packs_epi32(_mm_unpacklo_epi64(t[0], t[1]),
                                            _mm_unpacklo_epi64(t[2], t[3]));
        const __m128i high = _mm_packs_epi32(_mm_unpackhi_epi64(t[0], t[1]),
                                             _mm_unpackhi_epi64(t[2], t[3]));
        __m128i bytes = _mm_packus_epi16(low, high);
        if (negative)
            bytes = _mm_sub_epi8(zero, bytes);
        _mm_storeu_si128((__m128i *)(out + i), bytes);
    }
}

void InterleaveSse2(const uint8_t *red, const uint8_t *green, const uint8_t *blue,
                    uint32_t *row, int32_t n)
{
    int32_t j = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; j + 16 <= n; j += 16) {
        const __m128i r = _mm_loadu_si128((const __m128i *)(red + j));
        const __m128i g = _mm_loadu_si128((const __m128i *)(green + j));
        const __m128i b = _mm_loadu_si128((const __m128i *)(blue + j));
        const __m128i bgLow = _mm_unpacklo_epi8(b, g);
        const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i rLow = _mm_unpacklo_epi8(r, zero);
        const __m128i rHigh = _mm_unpackhi_epi8(r, zero);
        _mm_storeu_si128((__m128i *)(row + j), _mm_unpacklo_epi16(bgLow, rLow));
        _mm_storeu_si128((__m128i *)(row + j + 4), _mm_unpackhi_epi16(bgLow, rLow));
        _mm_storeu_si128((__m128i *)(row + j + 8), _mm_unpacklo_epi16(bgHigh, rHigh));
        _mm_storeu_si128((__m128i *)(row + j + 12), _mm_unpackhi_epi16(bgHigh, rHigh));
    }
    InterleavePlain(red + j, green + j, blue + j, row + j, n - j);
}
#endif

#if GRADIENT_WIDE
__attribute__((target("avx2"))) void ProgressionBytesAvx2(uint64_t at, uint64_t increment,
                                                          int shift, bool negative,
                                                          uint8_t *out, int32_t n)
{
    // Lane j of v[k] holds position 4 k + j.
    __m256i v[4];
    for (int k = 0; k < 4; k++)
        v[k] = _mm256_set_epi64x((long long)(at + (uint64_t)(4 * k + 3) * increment),
                                 (long long)(at + (uint64_t)(4 * k + 2) * increment),
                                 (long long)(at + (uint64_t)(4 * k + 1) * increment),
                                 (long long)(at + (uint64_t)(4 * k) * increment));
    const __m256i step = _mm256_set1_epi64x((long long)(16 * increment));
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i byte = _mm256_set1_epi64x(0xFF);
    // The packs below leave position P[p] at byte p, P = 0 4 1 5 8 12 9 13 2
    // 6 3 7 10 14 11 15; the shuffle puts each back.
    const __m128i order = _mm_setr_epi8(0, 2, 8, 10, 1, 3, 9, 11, 4, 6, 12, 14, 5, 7, 13, 15);
    const __m128i zero = _mm_setzero_si128();
    for (int32_t i = 0; i < n; i += 16) {
        // The low byte of each value (a channel is its floor's low byte).
        const __m256i s0 = _mm256_and_si256(_mm256_srl_epi64(v[0], count), byte);
        const __m256i s1 = _mm256_and_si256(_mm256_srl_epi64(v[1], count), byte);
        const __m256i s2 = _mm256_and_si256(_mm256_srl_epi64(v[2], count), byte);
        const __m256i s3 = _mm256_and_si256(_mm256_srl_epi64(v[3], count), byte);
        for (int k = 0; k < 4; k++)
            v[k] = _mm256_add_epi64(v[k], step);
        // Dwords [0 4 1 5 | 2 6 3 7] and [8 12 9 13 | 10 14 11 15].
        const __m256i t0 = _mm256_or_si256(s0, _mm256_slli_epi64(s1, 32));
        const __m256i t1 = _mm256_or_si256(s2, _mm256_slli_epi64(s3, 32));
        // Words [0 4 1 5 8 12 9 13 | 2 6 3 7 10 14 11 15].
        const __m256i words = _mm256_packus_epi32(t0, t1);
        __m128i bytes = _mm_shuffle_epi8(
            _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)),
            order);
        if (negative)
            bytes = _mm_sub_epi8(zero, bytes);
        _mm_storeu_si128((__m128i *)(out + i), bytes);
    }
}

__attribute__((target("avx2"))) void InterleaveAvx2(const uint8_t *red, const uint8_t *green,
                                                    const uint8_t *blue, uint32_t *row,
                                                    int32_t n)
{
    int32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i r = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i *)(red + j)));
        const __m256i g = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i *)(green + j)));
        const __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i *)(blue + j)));
        const __m256i p = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16),
                                                          _mm256_slli_epi32(g, 8)), b);
        _mm256_storeu_si256((__m256i *)(row + j), p);
    }
    InterleavePlain(red + j, green + j, blue + j, row + j, n - j);
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) void ProgressionBytesAvx512(
    uint64_t at, uint64_t increment, int shift, bool negative, uint8_t *out, int32_t n)
{
    __m512i low = _mm512_set_epi64(
        (long long)(at + 7 * increment), (long long)(at + 6 * increment),
        (long long)(at + 5 * increment), (long long)(at + 4 * increment),
        (long long)(at + 3 * increment), (long long)(at + 2 * increment),
        (long long)(at + increment), (long long)at);
    const __m512i eight = _mm512_set1_epi64((long long)(8 * increment));
    __m512i high = _mm512_add_epi64(low, eight);
    const __m512i step = _mm512_set1_epi64((long long)(16 * increment));
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i zero = _mm_setzero_si128();
    // (Zero-masked forms with every lane kept: the compiler warns of the
    // plain ones' undefined sources.)
    for (int32_t i = 0; i < n; i += 16) {
        // Each lane's low byte: positions 0 to 7 and 8 to 15.
        const __m128i a = _mm512_maskz_cvtepi64_epi8(0xFF, _mm512_maskz_srl_epi64(0xFF, low, count));
        const __m128i b =
            _mm512_maskz_cvtepi64_epi8(0xFF, _mm512_maskz_srl_epi64(0xFF, high, count));
        __m128i bytes = _mm_unpacklo_epi64(a, b);
        if (negative)
            bytes = _mm_sub_epi8(zero, bytes);
        _mm_storeu_si128((__m128i *)(out + i), bytes);
        low = _mm512_add_epi64(low, step);
        high = _mm512_add_epi64(high, step);
    }
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) void InterleaveAvx512(
    const uint8_t *red, const uint8_t *green, const uint8_t *blue, uint32_t *row, int32_t n)
{
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const __mmask16 all = 0xFFFF;
        const __m512i r =
            _mm512_maskz_cvtepu8_epi32(all, _mm_loadu_si128((const __m128i *)(red + j)));
        const __m512i g =
            _mm512_maskz_cvtepu8_epi32(all, _mm_loadu_si128((const __m128i *)(green + j)));
        const __m512i b =
            _mm512_maskz_cvtepu8_epi32(all, _mm_loadu_si128((const __m128i *)(blue + j)));
        const __m512i p = _mm512_or_si512(
            _mm512_or_si512(_mm512_maskz_slli_epi32(all, r, 16), _mm512_maskz_slli_epi32(all, g, 8)),
            b);
        _mm512_storeu_si512((void *)(row + j), p);
    }
    InterleavePlain(red + j, green + j, blue + j, row + j, n - j);
}
#endif

struct Units {
    GradientUnits name;
    ProgressionBytesFunction progression;
    InterleaveFunction interleave;
    int valueRunBits;
};

const Units UNITS[] = {
#if GRADIENT_SSE2
    {GradientUnits::SSE2, ProgressionBytesSse2, InterleaveSse2, 3},
#else
    {GradientUnits::SSE2, ProgressionBytesPlain, InterleavePlain, 2},
#endif
#if GRADIENT_WIDE
    {GradientUnits::AVX2, ProgressionBytesAvx2, InterleaveAvx2, 4},
    {GradientUnits::AVX512, ProgressionBytesAvx512, InterleaveAvx512, 4},
#endif
};

bool Supported(GradientUnits units)
{
#if GRADIENT_WIDE
    switch (units) {
    case GradientUnits::SSE2: return true;
    case GradientUnits::AVX2: return __builtin_cpu_supports("avx2");
    case GradientUnits::AVX512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    }
    return false;
#else
    return units == GradientUnits::SSE2;
#endif
}

const Units *Widest()
{
    const Units *widest = &UNITS[0];
    for (const Units &units : UNITS)
        if (Supported(units.name))
            widest = &units;
    return widest;
}

const Units *inuse = Widest();

}  // namespace

GradientKernels CurrentGradientKernels()
{
    return GradientKernels{inuse->progression, inuse->interleave, inuse->valueRunBits};
}

bool UseGradientUnits(GradientUnits units)
{
    if (!Supported(units))
        return false;
    for (const Units &each : UNITS)
        if (each.name == units) {
            inuse = &each;
            return true;
        }
    return false;
}

GradientUnits WidestGradientUnits()
{
    return Widest()->name;
}
