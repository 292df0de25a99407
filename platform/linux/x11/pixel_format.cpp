// Our pixels (0xAARRGGBB) in an image of any visual, and back: each 8-bit
// channel scaled into its mask, whatever its width and position.
#include "platform/linux/x11/x11.h"

unsigned long PixelToVisual(const XImage *image, uint32_t pixel, bool alpha)
{
    auto channel = [](uint32_t value, unsigned long mask) -> unsigned long {
        if (!mask)
            return 0;
        int shift = __builtin_ctzl(mask);
        unsigned long top = mask >> shift;
        return ((value * top + 127) / 255) << shift;
    };
    unsigned long value = channel((pixel >> 16) & 0xFF, image->red_mask) |
                          channel((pixel >> 8) & 0xFF, image->green_mask) |
                          channel(pixel & 0xFF, image->blue_mask);
    // A 32-bit visual keeps its alpha in the top byte, which no mask covers.
    return alpha ? value | (unsigned long)(pixel >> 24) << 24 : value;
}

uint32_t PixelFromVisual(const XImage *image, unsigned long value)
{
    auto channel = [](unsigned long value, unsigned long mask) -> uint32_t {
        if (!mask)
            return 0;
        int shift = __builtin_ctzl(mask);
        unsigned long top = mask >> shift;
        return (uint32_t)((((value & mask) >> shift) * 255 + top / 2) / top);
    };
    return channel(value, image->red_mask) << 16 | channel(value, image->green_mask) << 8 |
           channel(value, image->blue_mask);
}
