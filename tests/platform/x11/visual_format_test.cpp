// The visual the windows use, from the visuals servers offer (Xvfb's at
// depths 8, 15, 16, 24 and 30, a server with alpha, one with none that shows
// colours), and our pixels in the terms of each visual's masks.
#include "platform/linux/x11/visual_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const ChannelMasks RGB332_LOW_RED = {0x7, 0x38, 0xC0};  // Xvfb's 8-bit TrueColor
const ChannelMasks RGB332 = {0xE0, 0x1C, 0x3};
const ChannelMasks RGB555 = {0x7C00, 0x3E0, 0x1F};
const ChannelMasks RGB565 = {0xF800, 0x7E0, 0x1F};
const ChannelMasks RGB888 = {0xFF0000, 0xFF00, 0xFF};
const ChannelMasks RGB101010 = {0x3FF00000, 0xFFC00, 0x3FF};
const ChannelMasks BGR101010 = {0x3FF, 0xFFC00, 0x3FF00000};
const ChannelMasks NONE = {0, 0, 0};

VisualOffer TrueColorOf(int depth, ChannelMasks masks)
{
    return {true, depth, masks};
}

// PseudoColor, GrayScale, StaticGray and DirectColor alike: not TrueColor.
VisualOffer Colormapped(int depth, ChannelMasks masks = NONE)
{
    return {false, depth, masks};
}

TEST(VisualChoice, TakesATrueColorVisualOfAnyDepthOverADefaultThatIsNone)
{
    struct Case {
        const char *what;
        std::vector<VisualOffer> offers;
        size_t defaultIndex;
        int chosen;
        bool argb;
    } cases[] = {
        {"Xvfb at depth 8: PseudoColor by default, 8-bit TrueColor among its visuals",
         {Colormapped(8), Colormapped(8), Colormapped(8, RGB332_LOW_RED),
          TrueColorOf(8, RGB332_LOW_RED), Colormapped(8, RGB332_LOW_RED), Colormapped(8)},
         0, 3, false},
        {"depth 24 with a 32-bit visual with alpha",
         {TrueColorOf(24, RGB888), Colormapped(24, RGB888), TrueColorOf(32, RGB888)}, 0, 2, true},
        {"depth 24 alone", {TrueColorOf(24, RGB888), Colormapped(24, RGB888)}, 0, 0, false},
        {"depth 16 with alpha at 32", {TrueColorOf(16, RGB565), TrueColorOf(32, RGB888)}, 0, 1, true},
        {"depth 15 alone", {TrueColorOf(15, RGB555), Colormapped(15, RGB555)}, 0, 0, false},
        {"depth 30, whose 32-bit visual has 10-bit channels",
         {TrueColorOf(30, BGR101010), TrueColorOf(30, RGB101010), TrueColorOf(32, RGB101010)}, 0,
         0, false},
        {"a colormapped default: the deepest TrueColor visual",
         {Colormapped(8), TrueColorOf(8, RGB332), TrueColorOf(24, RGB888), TrueColorOf(16, RGB565)},
         0, 2, false},
        {"a colormapped default and a 32-bit TrueColor visual with 2 bits no mask covers",
         {Colormapped(8), TrueColorOf(32, RGB101010), TrueColorOf(16, RGB565)}, 0, 2, false},
        {"the default TrueColor but with no masks to fill",
         {TrueColorOf(24, NONE), TrueColorOf(8, RGB332)}, 0, 1, false},
        {"the default TrueColor with overlapping masks",
         {TrueColorOf(16, {0xFF00, 0xFF0, 0xFF}), TrueColorOf(15, RGB555)}, 0, 1, false},
        {"no visual that shows colours", {Colormapped(8), Colormapped(8, RGB332_LOW_RED)}, 0, -1,
         false},
        {"DirectColor only", {Colormapped(24, RGB888)}, 0, -1, false},
        {"a colormapped default and a 32-bit TrueColor visual that no mask fills",
         {Colormapped(8), TrueColorOf(32, RGB101010)}, 0, -1, false},
        {"a default of 32 bits with 10-bit channels: the screen's own",
         {TrueColorOf(32, RGB101010)}, 0, 0, false},
        {"no visuals at all", {}, 0, -1, false},
        {"a default the list does not hold", {Colormapped(8), TrueColorOf(8, RGB332)}, 7, 1,
         false},
    };
    for (const Case &c : cases) {
        VisualChoice choice = ChooseVisual(c.offers.data(), c.offers.size(), c.defaultIndex);
        EXPECT_EQ(choice.index, c.chosen) << c.what;
        EXPECT_EQ(choice.argb, c.argb) << c.what;
    }
}

int Bits(unsigned long mask)
{
    return __builtin_popcountl(mask);
}

unsigned long Level(unsigned long value, unsigned long mask)
{
    return (value & mask) >> __builtin_ctzl(mask);
}

// Each channel goes to the level of its mask nearest its 8-bit value, and
// back to the 8-bit value nearest that level; no channel reaches another's
// bits, and only a visual with alpha carries it.
TEST(VisualPixels, EachChannelTakesItsNearestLevel)
{
    struct Case {
        const char *what;
        ChannelMasks masks;
        bool alpha;
    } cases[] = {
        {"8-bit, red low", RGB332_LOW_RED, false}, {"8-bit, red high", RGB332, false},
        {"15-bit", RGB555, false},                  {"16-bit", RGB565, false},
        {"24-bit", RGB888, false},                  {"30-bit", RGB101010, false},
        {"30-bit, blue high", BGR101010, false},    {"32-bit with alpha", RGB888, true},
    };
    for (const Case &c : cases) {
        const unsigned long masks[3] = {c.masks.red, c.masks.green, c.masks.blue};
        const int shifts[3] = {16, 8, 0};
        for (int ch = 0; ch < 3; ch++) {
            const unsigned long top = (1ul << Bits(masks[ch])) - 1;
            for (uint32_t v = 0; v < 256; v++) {
                const uint32_t pixel = 0x5A000000u | v << shifts[ch];
                const unsigned long out = PixelToChannels(pixel, c.masks, c.alpha);
                const double exact = v * (double)top / 255;
                ASSERT_LE(std::fabs((double)Level(out, masks[ch]) - exact), 0.5)
                    << c.what << ", channel " << ch << ", value " << v;
                const unsigned long others = (c.masks.red | c.masks.green | c.masks.blue) & ~masks[ch];
                ASSERT_EQ(out & others, 0u) << c.what << ", channel " << ch << ", value " << v;
                const unsigned long all = c.masks.red | c.masks.green | c.masks.blue;
                if (c.alpha)
                    ASSERT_EQ(out & ~all, 0x5A000000u) << c.what << ": alpha, value " << v;
                else
                    ASSERT_EQ(out & ~all, 0u) << c.what << ": bits beyond the masks, value " << v;
                const uint32_t back = PixelFromChannels(out, c.masks);
                const double level = (double)Level(out, masks[ch]) * 255 / top;
                ASSERT_LE(std::fabs((double)(back >> shifts[ch] & 0xFF) - level), 0.5)
                    << c.what << ", channel " << ch << ", value " << v;
                ASSERT_EQ(back & ~(0xFFu << shifts[ch]), 0u) << c.what << ", channel " << ch;
            }
        }
        EXPECT_EQ(PixelToChannels(0x00FFFFFF, c.masks, false),
                  c.masks.red | c.masks.green | c.masks.blue)
            << c.what << ": white fills every mask";
        EXPECT_EQ(PixelFromChannels(c.masks.red | c.masks.green | c.masks.blue, c.masks), 0xFFFFFFu)
            << c.what << ": and comes back white";
        EXPECT_EQ(PixelToChannels(0xFF000000, c.masks, false), 0u) << c.what << ": black";
    }
}

// Values worked by hand: what the gadget's colours look like in 8 and 16 bits.
TEST(VisualPixels, TheGadgetsColoursInFewBits)
{
    struct Case {
        ChannelMasks masks;
        uint32_t pixel;
        unsigned long value;
    } cases[] = {
        {RGB565, 0xFF8040, 0xF800 | 32 << 5 | 8},                 // 31, 31.6 -> 32, 7.8 -> 8
        {RGB565, 0x808080, 16 << 11 | 32 << 5 | 16},              // the digits' grey shadow
        {RGB332_LOW_RED, 0x808080, 4 | 4 << 3 | 2 << 6},          // 3.5 -> 4, 1.5 -> 2
        {RGB332_LOW_RED, 0x123456, 0 | 1 << 3 | 1 << 6},          // 0.49, 1.43, 1.01
        {RGB101010, 0x00FF01, 0x3FF << 10 | 4},                   // 1 -> 4.01 -> 4
    };
    for (const Case &c : cases)
        EXPECT_EQ(PixelToChannels(c.pixel, c.masks, false), c.value) << std::hex << c.pixel;
}

}  // namespace
