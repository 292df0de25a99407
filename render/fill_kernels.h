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
