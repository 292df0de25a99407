// The one stock icon, IDI_WINLOGO, in a design of this layer's own that says
// what the gadget does: a dark rounded tile with a seven-segment digit above
// a bar filled to the part of the day that is left.
#include "platform/linux/host.h"
#include "platform/linux/ui/icon_pixels.h"
#include "platform/linux/ui/sampled_shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

struct StockIcon {
    int id;
};

static StockIcon logo{32517};

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // No module holds icon resources: only the stock icon exists.
    if (instance || name != IDI_WINLOGO)
        return nullptr;
    return (HICON)&logo;
}

struct Box {
    double left, top, right, bottom;
};

static bool Inside(const Box &b, double u, double v)
{
    return u >= b.left && u < b.right && v >= b.top && v < b.bottom;
}

// Signed distance to a rounded square inset by margin with corners of radius:
// negative inside.
static double RoundedSquareDistance(double u, double v, double margin, double radius)
{
    double half = 0.5 - margin - radius;
    double du = std::max(std::fabs(u - 0.5) - half, 0.0);
    double dv = std::max(std::fabs(v - 0.5) - half, 0.0);
    double outside = std::sqrt(du * du + dv * dv);
    double inside = std::min(std::max(std::fabs(u - 0.5), std::fabs(v - 0.5)) - half, 0.0);
    return outside + inside - radius;
}

// The seven segments in the usual order a to g: top, top right, bottom
// right, bottom, bottom left, top left, middle.
static Box Segment(int index)
{
    const double left = 0.31, right = 0.69, top = 0.12, bottom = 0.62;
    const double t = 0.08, gap = 0.015, middle = (top + bottom) / 2;
    switch (index) {
    case 0: return {left + t, top, right - t, top + t};
    case 1: return {right - t, top + t + gap, right, middle - t / 2 - gap};
    case 2: return {right - t, middle + t / 2 + gap, right, bottom - t - gap};
    case 3: return {left + t, bottom - t, right - t, bottom};
    case 4: return {left, middle + t / 2 + gap, left + t, bottom - t - gap};
    case 5: return {left, top + t + gap, left + t, middle - t / 2 - gap};
    default: return {left + t, middle - t / 2, right - t, middle + t / 2};
    }
}

// The digit 5: segments a, c, d, f and g.
static const bool LIT[7] = {true, false, true, true, false, true, true};
static const double BAR_FILLED = 0.62;

static uint32_t ShadeLogo(double u, double v, const void *)
{
    double edge = RoundedSquareDistance(u, v, 0.03, 0.2);
    if (edge > 0)
        return 0;
    if (edge > -0.05)
        return 0xFF6A7F9E;  // a light rim, so that the tile stands out on dark panels
    for (int i = 0; i < 7; i++)
        if (Inside(Segment(i), u, v))
            return LIT[i] ? 0xFFFFC94D : 0xFF3A4D68;
    const Box bar{0.17, 0.72, 0.83, 0.85};
    if (Inside(bar, u, v)) {
        double filledTo = bar.left + (bar.right - bar.left) * BAR_FILLED;
        return u < filledTo ? 0xFF4FDB9B : 0xFF3A4D68;
    }
    // The tile darkens towards the bottom.
    uint32_t shade = (uint32_t)(0x3A - 0x16 * v);
    return 0xFF000000 | (shade / 2) << 16 | (shade * 3 / 4) << 8 | shade;
}

bool DrawIconPixels(HICON icon, int width, int height, uint32_t *pixels)
{
    if (icon != (HICON)&logo || width <= 0 || height <= 0 || !pixels)
        return false;
    // Square, centred in the area given.
    int side = std::min(width, height);
    std::fill(pixels, pixels + (size_t)width * height, 0u);
    std::vector<uint32_t> square((size_t)side * side);
    SampleShape(side, side, ShadeLogo, nullptr, square.data());
    int x0 = (width - side) / 2, y0 = (height - side) / 2;
    for (int y = 0; y < side; y++)
        std::copy(square.begin() + (ptrdiff_t)y * side, square.begin() + (ptrdiff_t)(y + 1) * side,
                  pixels + (size_t)(y0 + y) * width + x0);
    return true;
}
