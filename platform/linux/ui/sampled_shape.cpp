// Supersampled shapes: SAMPLES x SAMPLES points a pixel, averaged with
// premultiplied alpha so that edges blend with what lies below.
#include "platform/linux/ui/icon_pixels.h"
#include "platform/linux/ui/sampled_shape.h"

#include <algorithm>
#include <cmath>

static const int SAMPLES = 4;

void SampleShape(int width, int height, ShadeFunction shade, const void *context,
                 uint32_t *pixels)
{
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < SAMPLES; sy++) {
                for (int sx = 0; sx < SAMPLES; sx++) {
                    double u = (x + (sx + 0.5) / SAMPLES) / width;
                    double v = (y + (sy + 0.5) / SAMPLES) / height;
                    uint32_t c = shade(u, v, context);
                    uint32_t alpha = c >> 24;
                    a += alpha;
                    r += ((c >> 16) & 0xFF) * alpha;
                    g += ((c >> 8) & 0xFF) * alpha;
                    b += (c & 0xFF) * alpha;
                }
            }
            const uint32_t n = SAMPLES * SAMPLES;
            // Premultiplied: each channel is the mean of colour x alpha / 255.
            const uint32_t scale = 255 * n;
            uint32_t pa = (a + n / 2) / n;
            uint32_t pr = (r + scale / 2) / scale;
            uint32_t pg = (g + scale / 2) / scale;
            uint32_t pb = (b + scale / 2) / scale;
            pixels[(size_t)y * width + x] = pa << 24 | pr << 16 | pg << 8 | pb;
        }
    }
}

uint32_t CompositeOver(uint32_t below, uint32_t premultiplied)
{
    uint32_t alpha = premultiplied >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t under = (below >> shift) & 0xFF;
        uint32_t over = (premultiplied >> shift) & 0xFF;
        uint32_t value = over + (under * (255 - alpha) + 127) / 255;
        out |= (value > 255 ? 255 : value) << shift;
    }
    return out;
}

uint32_t StraightAlpha(uint32_t premultiplied)
{
    const uint32_t alpha = premultiplied >> 24;
    uint32_t out = alpha << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (premultiplied >> shift) & 0xFF;
        out |= (alpha ? std::min<uint32_t>(255, (c * 255 + alpha / 2) / alpha) : 0) << shift;
    }
    return out;
}

double DistanceToSegment(double u, double v, double u0, double v0, double u1, double v1)
{
    double du = u1 - u0, dv = v1 - v0;
    double length2 = du * du + dv * dv;
    double t = length2 > 0 ? ((u - u0) * du + (v - v0) * dv) / length2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double eu = u - (u0 + t * du), ev = v - (v0 + t * dv);
    return std::sqrt(eu * eu + ev * ev);
}
