// Our pixels in an image of the visual it was made for, and back.
#include "platform/linux/x11/visual_format.h"
#include "platform/linux/x11/x11.h"

static ChannelMasks MasksOf(const XImage *image)
{
    return {image->red_mask, image->green_mask, image->blue_mask};
}

unsigned long PixelToVisual(const XImage *image, uint32_t pixel, bool alpha)
{
    return PixelToChannels(pixel, MasksOf(image), alpha);
}

uint32_t PixelFromVisual(const XImage *image, unsigned long value)
{
    return PixelFromChannels(value, MasksOf(image));
}
