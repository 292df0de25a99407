// Anti-aliased pictures drawn from a shade function: each pixel is the mean
// of a grid of samples, so that one description serves at every size (the
// stock icon, the check mark and the information mark).
#pragma once

#include <cstdint>

// The colour at a point of the unit square (u right, v down, both 0 to 1):
// 0xAARRGGBB, not premultiplied; alpha 0 where the shape is absent.
typedef uint32_t (*ShadeFunction)(double u, double v, const void *context);

// Fills width x height premultiplied 0xAARRGGBB pixels, top row first.
void SampleShape(int width, int height, ShadeFunction shade, const void *context,
                 uint32_t *pixels);

// Distance from (u, v) to the segment from (u0, v0) to (u1, v1).
double DistanceToSegment(double u, double v, double u0, double v0, double u1, double v1);
