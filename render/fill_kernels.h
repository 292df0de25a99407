// The exact arithmetic inside the gradient fill, visible to tests: they
// check it against the long double formulation it replaces.
#pragma once

#include <cstdint>

// (int64_t)(255 x v, computed exactly) & 0xFF, with no extended precision,
// for |v| below 2^53 / 255 (gradient values lie within [0, 1] but for rounding).
uint32_t ExactChannel(double v);

// The channel bytes ExactChannel(x) of the pixels 0 to count - 1 of a
// gradient row whose value starts at start and moves by step per pixel,
// each pixel's value being the previous one plus step rounded to double.
void ChannelRowValues(double start, double step, int32_t count, uint8_t *out);

// The gradient's inner loops. A progression's bytes: out[i] = (at + i x
// increment) >> shift, its low byte, negated when negative, for i < n,
// written sixteen at a time (out has room for them); and three channel rows
// interleaved into pixels. Values that run for fewer than 2^valueRunBits
// pixels are made by the first, longer runs one run at a time.
typedef void (*ProgressionBytesFunction)(uint64_t at, uint64_t increment, int shift,
                                         bool negative, uint8_t *out, int32_t n);
typedef void (*InterleaveFunction)(const uint8_t *red, const uint8_t *green,
                                   const uint8_t *blue, uint32_t *row, int32_t n);
struct GradientKernels {
    ProgressionBytesFunction progression;
    InterleaveFunction interleave;
    int valueRunBits;
};
GradientKernels CurrentGradientKernels();

// The vector unit they use: the widest the processor has, unless a test
// asks for another; false, and nothing changed, for one it lacks.
enum class GradientUnits { SSE2, AVX2, AVX512 };
bool UseGradientUnits(GradientUnits units);
GradientUnits WidestGradientUnits();
