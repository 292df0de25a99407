// Which of the server's visuals the windows use, and our pixels (0xAARRGGBB)
// in a visual's terms and back, from what the server says of its visuals.
// Nothing here talks to X, so that the tests can offer any set of visuals.
#pragma once

#include <cstddef>
#include <cstdint>

struct ChannelMasks {
    unsigned long red, green, blue;
};

// What the server says of one visual of the screen.
struct VisualOffer {
    bool trueColor;  // of the TrueColor class: a pixel is its colour, by the masks
    int depth;
    ChannelMasks masks;
};

struct VisualChoice {
    int index;  // in the offers; -1 when none of them can show our colours
    bool argb;  // 32 bits with 8 of alpha above 8-bit channels: a compositor can blend it
};

// A visual with alpha first, for translucency under a compositor; else the
// screen's default (index defaultIndex) when it is TrueColor, as it needs no
// colormap of its own; else the deepest TrueColor visual whose channels fill
// its depth. A colormapped visual (PseudoColor, say) would need a palette of
// its own: what it would show without one is black.
VisualChoice ChooseVisual(const VisualOffer *offers, size_t count, size_t defaultIndex);

// Each 8-bit channel scaled into its mask, whatever its width and position;
// alpha, where the visual has it, in the top byte, which no mask covers.
unsigned long PixelToChannels(uint32_t pixel, const ChannelMasks &masks, bool alpha);
// The inverse, to the nearest 8-bit value of each channel; alpha is dropped.
uint32_t PixelFromChannels(unsigned long value, const ChannelMasks &masks);
