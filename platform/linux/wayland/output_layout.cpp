// The outputs' layout in the layer's terms: pure arithmetic, tested alone.
#include "platform/linux/wayland/output_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

static LONG Saturated(int64_t value)
{
    return (LONG)std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

RECT LogicalRectFromMode(int x, int y, int modeWidth, int modeHeight, int transform, int scale)
{
    if (scale < 1)
        scale = 1;
    // Transforms 1, 3, 5 and 7 turn the output a quarter: width and height swap.
    if (transform & 1)
        std::swap(modeWidth, modeHeight);
    const int64_t width = std::max(modeWidth, 0) / scale, height = std::max(modeHeight, 0) / scale;
    return RECT{x, y, Saturated((int64_t)x + width), Saturated((int64_t)y + height)};
}

int PrimaryOutputIndex(const RECT *outputs, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (outputs[i].right > outputs[i].left && outputs[i].bottom > outputs[i].top)
            return (int)i;
    return -1;
}

RECT ScreenFromLogical(const RECT &logical, POINT corner)
{
    return RECT{Saturated((int64_t)logical.left - corner.x),
                Saturated((int64_t)logical.top - corner.y),
                Saturated((int64_t)logical.right - corner.x),
                Saturated((int64_t)logical.bottom - corner.y)};
}

// How far apart along one axis two spans are: 0 where they meet.
static int64_t Gap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
    if (a1 <= b0)
        return b0 - a1;
    if (b1 <= a0)
        return a0 - b1;
    return 0;
}

LayerPlace PlaceOnOutputs(const RECT *outputs, size_t count, const RECT &window)
{
    // An empty window is taken as its corner's pixel.
    const int64_t left = window.left, top = window.top;
    const int64_t right = std::max<int64_t>(window.right, left + 1);
    const int64_t bottom = std::max<int64_t>(window.bottom, top + 1);
    int best = -1;
    int64_t bestShared = 0;
    long double bestDistance = 0;
    for (size_t i = 0; i < count; i++) {
        const RECT &o = outputs[i];
        if (o.right <= o.left || o.bottom <= o.top)
            continue;
        const int64_t w = std::min<int64_t>(right, o.right) - std::max<int64_t>(left, o.left);
        const int64_t h = std::min<int64_t>(bottom, o.bottom) - std::max<int64_t>(top, o.top);
        const int64_t shared = w > 0 && h > 0 ? w * h : 0;
        const int64_t dx = Gap(left, right, o.left, o.right), dy = Gap(top, bottom, o.top, o.bottom);
        // Wider than any product of two LONG distances' squares.
        const long double distance = (long double)dx * dx + (long double)dy * dy;
        if (shared > bestShared ||
            (bestShared == 0 && shared == 0 && (best < 0 || distance < bestDistance))) {
            best = (int)i;
            bestShared = shared;
            bestDistance = distance;
        }
    }
    if (best < 0)
        return LayerPlace{-1, 0, 0};
    return LayerPlace{best, Saturated(left - outputs[best].left), Saturated(top - outputs[best].top)};
}

SurfaceScale ChooseSurfaceScale(int width, int height, int outputScale, double fractional,
                                bool viewporter)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    outputScale = std::max(outputScale, 1);
    const double scale = viewporter && fractional > 0 ? fractional : outputScale;
    if (scale == 1)
        return SurfaceScale{1, false, width, height};
    const bool whole = scale == (double)outputScale;
    if (whole && width % outputScale == 0 && height % outputScale == 0)
        return SurfaceScale{outputScale, false, width / outputScale, height / outputScale};
    if (!viewporter)
        return SurfaceScale{1, false, width, height};
    const auto logical = [&](int pixels) {
        const long rounded = std::lround(pixels / scale);
        return (int)std::max<long>(rounded, 1);
    };
    return SurfaceScale{1, true, logical(width), logical(height)};
}
