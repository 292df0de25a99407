// The desktop's scale as the layer's windows take it: held to sizes a menu
// can be drawn at, lengths rounded to whole pixels, and the popup menu and
// the message box laid out and drawn at it, text and all.
#include "platform/linux/host.h"
#include "platform/linux/ui/ui_scale.h"
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

TEST(UiScale, TheDesktopsScaleIsHeldToSizesAMenuCanBeDrawnAt)
{
    struct Case {
        double reported, used;
    } cases[] = {
        {1, 1},
        {1.25, 1.25},
        {2, 2},
        {0.75, 0.75},
        {0.5, 0.5},
        {0.1, 0.5},
        {8, 8},
        {1000, 8},
        {0, 1},
        {-2, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 1},
    };
    for (const Case &c : cases) {
        HeadlessSetUiScale(c.reported);
        EXPECT_EQ(DesktopUiScale(), c.used) << c.reported;
    }
    HeadlessReset();
    EXPECT_EQ(DesktopUiScale(), 1) << "a reset desktop is at 96 dpi";
}

TEST(UiScale, LengthsAreRoundedToTheNearestPixelAndLinesStayVisible)
{
    struct Case {
        int pixels;
        double scale;
        int scaled;
    } cases[] = {
        {16, 1, 16},  {16, 2, 32},  {16, 1.5, 24}, {16, 1.25, 20}, {22, 1.5, 33},
        {3, 1.5, 5},  // 4.5 rounds up
        {3, 1.25, 4}, {1, 1.25, 1}, {1, 1.5, 2},   {1, 0.5, 1},    {1, 0.25, 1},
        {28, 0.75, 21}, {0, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScaleUiLength(c.pixels, c.scale), c.scaled) << c.pixels << " at " << c.scale;
}

// The extent of the dark pixels (the text's ink, a tick) inside area.
struct Ink {
    int width = 0, height = 0;
};

Ink InkIn(const HeadlessPicture &picture, const RECT &area, uint32_t below = 0x60)
{
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (LONG y = area.top; y < area.bottom; y++)
        for (LONG x = area.left; x < area.right; x++) {
            const uint32_t p = picture.At(x, y);
            if (((p >> 16) & 0xFF) < below && ((p >> 8) & 0xFF) < below && (p & 0xFF) < below) {
                left = std::min<int>(left, x);
                right = std::max<int>(right, x);
                top = std::min<int>(top, y);
                bottom = std::max<int>(bottom, y);
            }
        }
    return right < 0 ? Ink{} : Ink{right - left + 1, bottom - top + 1};
}

// Pixels in area that differ from their neighbour to the right or below
// within the same aligned 2 x 2 block: none when a half-size picture was
// doubled instead of drawn at the size.
int UnevenBlocks(const HeadlessPicture &picture, const RECT &area)
{
    int uneven = 0;
    for (LONG y = area.top & ~1; y + 1 < area.bottom; y += 2)
        for (LONG x = area.left & ~1; x + 1 < area.right; x += 2) {
            const uint32_t p = picture.At(x, y);
            uneven += p != picture.At(x + 1, y) || p != picture.At(x, y + 1) ||
                      p != picture.At(x + 1, y + 1);
        }
    return uneven;
}

int Height(const RECT &r)
{
    return r.bottom - r.top;
}

int Width(const RECT &r)
{
    return r.right - r.left;
}

// What a menu or a box looked like at one scale.
struct Seen {
    double scale;
    RECT window;
    std::vector<RECT> rows;  // the menu's items, or the box's OK button alone
    HeadlessPicture picture;
};

class AtScale : public ShellUi {
protected:
    void TearDown() override
    {
        HeadlessSetUiScale(1);
        ShellUi::TearDown();
    }
    Seen Menu(double scale)
    {
        HeadlessSetUiScale(scale);
        Seen at{scale, {}, {}, {}};
        Track([&](const HeadlessMenuState &m) {
            at.window = m.rect;
            for (const HeadlessMenuItem &item : m.items)
                at.rows.push_back(item.rect);
            at.picture = HeadlessPresented(m.hwnd);
        });
        return at;
    }
    Seen Box(double scale)
    {
        HeadlessSetUiScale(scale);
        Seen at{scale, {}, {}, {}};
        int waits = 0;
        HeadlessSetModalHandler([&] {
            HeadlessMessageBoxState b = HeadlessMessageBox();
            if (waits++ == 0) {
                at.window = b.rect;
                at.rows.push_back(b.okButton);
                at.picture = HeadlessPresented(b.hwnd);
                // The button is where the layout says, at this scale too.
                POINT c = Centre(b.okButton);
                HeadlessMouse(b.hwnd, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
                HeadlessMouse(b.hwnd, WM_LBUTTONUP, c.x, c.y);
            } else {
                ADD_FAILURE() << "a click on OK at scale " << scale << " did not close the box";
                HeadlessKey(b.hwnd, true, VK_RETURN);
            }
        });
        EXPECT_EQ(MessageBoxA(owner, "Daywane 1.0\nthe day's remaining part", "About",
                              MB_OK | MB_ICONINFORMATION),
                  IDOK);
        HeadlessSetModalHandler(nullptr);
        return at;
    }
};

// Sizes that are sums of a few rounded lengths: within a pixel or two of the
// exact product.
void ExpectScaled(int scaled, int base, double scale, int slack, const char *what)
{
    EXPECT_LE(std::abs(scaled - base * scale), slack)
        << what << " at " << scale << ": " << scaled << " for " << base;
}

TEST_F(AtScale, TheMenuIsLaidOutAndDrawnAtTheDesktopsScale)
{
    const Seen one = Menu(1);
    ASSERT_EQ(one.rows.size(), 6u);
    for (double scale : {1.5, 2.0}) {
        const Seen at = Menu(scale);
        ASSERT_EQ(at.rows.size(), 6u) << scale;
        ASSERT_EQ(at.picture.width, Width(at.window)) << scale;
        ASSERT_EQ(at.picture.height, Height(at.window)) << scale;
        // Twice as tall at 192 dpi; a pixel or two of rounding in between.
        ExpectScaled(Height(at.window), Height(one.window), scale, scale == 2 ? 0 : 4, "height");
        // Widths follow the text's advances, which are hinted at each size.
        ExpectScaled(Width(at.window), Width(one.window), scale, Width(one.window) / 10, "width");
        for (size_t i = 0; i < at.rows.size(); i++) {
            ExpectScaled(Height(at.rows[i]), Height(one.rows[i]), scale, 0, "a row");
            ExpectScaled(at.rows[i].top, one.rows[i].top, scale, 2, "a row's top");
            ExpectScaled(at.rows[i].left, one.rows[i].left, scale, 1, "a row's left");
            EXPECT_EQ(at.rows[i].right, Width(at.window) - at.rows[i].left) << scale;
        }
        // The text at its scaled size: the first item's ink, and the tick of
        // the checked second item (the column left of the text).
        auto text = [](const Seen &s, size_t i) {
            const RECT &row = s.rows[i];
            return RECT{row.left + ScaleUiLength(28, s.scale), row.top, row.right, row.bottom};
        };
        auto tick = [](const Seen &s, size_t i) {
            const RECT &row = s.rows[i];
            return RECT{row.left, row.top, row.left + ScaleUiLength(28, s.scale), row.bottom};
        };
        const Ink textAtOne = InkIn(one.picture, text(one, 0));
        const Ink textAt = InkIn(at.picture, text(at, 0));
        ASSERT_GT(textAtOne.height, 10) << "\"Open\", its underlined O and the p's descender";
        ExpectScaled(textAt.height, textAtOne.height, scale, 2, "the text's ink");
        ExpectScaled(textAt.width, textAtOne.width, scale, textAtOne.width / 8, "the text's ink");
        const Ink tickAtOne = InkIn(one.picture, tick(one, 1));
        const Ink tickAt = InkIn(at.picture, tick(at, 1));
        ASSERT_GT(tickAtOne.height, 6);
        ExpectScaled(tickAt.height, tickAtOne.height, scale, 2, "the tick");
        EXPECT_EQ(InkIn(at.picture, tick(at, 0)).height, 0) << "no tick on the first row";
        // The border is as thick as the scale makes a pixel; the panel within.
        const int border = ScaleUiLength(1, scale);
        for (int d = 0; d < border; d++)
            EXPECT_EQ(at.picture.At(d, Height(at.window) / 2) & 0xFFFFFF, 0x969696u) << scale;
        EXPECT_EQ(at.picture.At(border, Height(at.window) / 2) & 0xFFFFFF, 0xF2F2F2u) << scale;
    }
    // Drawn at the size, not doubled: the strokes' edges fall inside 2 x 2 blocks.
    const Seen two = Menu(2);
    RECT firstText = two.rows[0];
    firstText.left += ScaleUiLength(28, 2);
    EXPECT_GT(UnevenBlocks(two.picture, firstText), 20);
}

TEST_F(AtScale, TheNextMenuFollowsAChangeOfScale)
{
    const int heightAtOne = Height(Menu(1).window);
    EXPECT_EQ(Height(Menu(2).window), 2 * heightAtOne);
    EXPECT_EQ(Height(Menu(1).window), heightAtOne) << "and back";
    // A scale the layer does not draw at is held to one it does.
    EXPECT_EQ(Height(Menu(40).window), Height(Menu(8).window));
    EXPECT_EQ(Height(Menu(std::numeric_limits<double>::quiet_NaN()).window), heightAtOne);
}

TEST_F(AtScale, TheMessageBoxIsLaidOutAndDrawnAtTheDesktopsScale)
{
    const Seen one = Box(1);
    for (double scale : {1.5, 2.0}) {
        const Seen at = Box(scale);
        ASSERT_EQ(at.picture.width, Width(at.window)) << scale;
        ExpectScaled(Height(at.window), Height(one.window), scale, scale == 2 ? 0 : 3, "height");
        ExpectScaled(Width(at.window), Width(one.window), scale, Width(one.window) / 10, "width");
        const RECT button = at.rows[0], buttonAtOne = one.rows[0];
        ExpectScaled(Width(button), Width(buttonAtOne), scale, 0, "the button");
        ExpectScaled(Height(button), Height(buttonAtOne), scale, 0, "the button");
        ExpectScaled(Width(at.window) - button.right, Width(one.window) - buttonAtOne.right,
                     scale, 1, "the button's margin");
        // The lines' ink, between the mark and the right margin, above the band.
        auto lines = [](const Seen &s) {
            const int margin = ScaleUiLength(16, s.scale);
            return RECT{ScaleUiLength(60, s.scale), margin, Width(s.window) - margin,
                        s.rows[0].top - ScaleUiLength(11, s.scale) - margin};
        };
        const Ink inkAtOne = InkIn(one.picture, lines(one));
        ASSERT_GT(inkAtOne.height, 20) << "two lines of text";
        ExpectScaled(InkIn(at.picture, lines(at)).height, inkAtOne.height, scale, 3, "the text");
        // The mark's disc, a blue from its left edge to its right.
        const int mark = ScaleUiLength(32, scale), margin = ScaleUiLength(16, scale);
        const uint32_t left = at.picture.At(margin + mark / 8, margin + mark / 2) & 0xFFFFFF;
        const uint32_t beyond = at.picture.At(margin + mark + 2, margin + mark / 2) & 0xFFFFFF;
        EXPECT_GT(left & 0xFF, 0xB0u) << scale;
        EXPECT_LT(left >> 16, 0x40u) << scale;
        EXPECT_EQ(beyond, 0xFFFFFFu) << scale << ": the page beside the mark";
        // The button's double frame, twice as thick at twice the size.
        const int frame = 2 * ScaleUiLength(1, scale);
        const int y = Centre(button).y;
        for (int d = 0; d < frame; d++)
            EXPECT_EQ(at.picture.At(button.left + d, y) & 0xFFFFFF, 0x0078D7u) << scale;
        EXPECT_NE(at.picture.At(button.left + frame, y) & 0xFFFFFF, 0x0078D7u) << scale;
    }
}

}  // namespace
