#include "platform/linux/x11/visual_format.h"

static bool Contiguous(unsigned long mask)
{
    if (!mask)
        return false;
    unsigned long low = mask >> __builtin_ctzl(mask);
    return (low & (low + 1)) == 0;
}

// Masks the conversion can fill: three runs of bits that do not overlap.
static bool UsableMasks(const ChannelMasks &m)
{
    return Contiguous(m.red) && Contiguous(m.green) && Contiguous(m.blue) &&
           (m.red & m.green) == 0 && (m.red & m.blue) == 0 && (m.green & m.blue) == 0;
}

static bool Argb(const VisualOffer &offer)
{
    return offer.trueColor && offer.depth == 32 && offer.masks.red == 0xFF0000 &&
           offer.masks.green == 0xFF00 && offer.masks.blue == 0xFF;
}

// Bits that no mask covers would be left 0: under a compositor, a depth-32
// visual reads them as alpha, and the window would not show.
static bool FillsDepth(const VisualOffer &offer)
{
    const ChannelMasks &m = offer.masks;
    return offer.depth >= 1 && offer.depth <= 32 &&
           __builtin_popcountl(m.red | m.green | m.blue) == offer.depth;
}

VisualChoice ChooseVisual(const VisualOffer *offers, size_t count, size_t defaultIndex)
{
    for (size_t i = 0; i < count; i++)
        if (Argb(offers[i]))
            return {(int)i, true};
    if (defaultIndex < count && offers[defaultIndex].trueColor &&
        UsableMasks(offers[defaultIndex].masks))
        return {(int)defaultIndex, false};
    int best = -1;
    for (size_t i = 0; i < count; i++) {
        const VisualOffer &offer = offers[i];
        if (offer.trueColor && UsableMasks(offer.masks) && FillsDepth(offer) &&
            (best < 0 || offer.depth > offers[best].depth))
            best = (int)i;
    }
    return {best, false};
}

unsigned long PixelToChannels(uint32_t pixel, const ChannelMasks &masks, bool alpha)
{
    auto channel = [](uint32_t value, unsigned long mask) -> unsigned long {
        if (!mask)
            return 0;
        int shift = __builtin_ctzl(mask);
        unsigned long top = mask >> shift;
        return ((value * top + 127) / 255) << shift;
    };
    unsigned long value = channel((pixel >> 16) & 0xFF, masks.red) |
                          channel((pixel >> 8) & 0xFF, masks.green) |
                          channel(pixel & 0xFF, masks.blue);
    return alpha ? value | (unsigned long)(pixel >> 24) << 24 : value;
}

uint32_t PixelFromChannels(unsigned long value, const ChannelMasks &masks)
{
    auto channel = [](unsigned long value, unsigned long mask) -> uint32_t {
        if (!mask)
            return 0;
        int shift = __builtin_ctzl(mask);
        unsigned long top = mask >> shift;
        return (uint32_t)((((value & mask) >> shift) * 255 + top / 2) / top);
    };
    return channel(value, masks.red) << 16 | channel(value, masks.green) << 8 |
           channel(value, masks.blue);
}
