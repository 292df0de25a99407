#include "render/render.h"

#include <gtest/gtest.h>

namespace {

struct RectFigure {
    LONG left, top, right, bottom;
};

void ExpectRect(const RECT &actual, RectFigure expected, const char *what)
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

Layout LayoutFor(int width, int height, int secondsLeft = 86400)
{
    Layout layout;
    ComputeLayout(width, height, secondsLeft, &layout);
    return layout;
}

TEST(Layout, RunsWithAFullExtendedSignificand)
{
    EXPECT_EQ(ExtendedPrecisionBits(), 64);
    volatile long double one = 1.0L;
    long double third = one / 3;
    EXPECT_NE((long double)(double)third, third) << "long double rounds like a double";
}

TEST(Layout, DefaultSizeGivesEveryRectangleAndOrigin)
{
    Layout l = LayoutFor(298, 100, 43200);
    ExpectRect(l.clientRect, {0, 0, 298, 100}, "client");
    ExpectRect(l.captionRect, {1, 1, 296, 19}, "caption");
    ExpectRect(l.captionTextRect, {15, 3, 282, 17}, "caption text");
    ExpectRect(l.panelRect, {1, 19, 296, 98}, "panel");
    ExpectRect(l.barRect, {2, 20, 148, 97}, "bar at noon");
    ExpectRect(l.digitRect, {4, 22, 293, 95}, "digits");
    ExpectRect(l.labelRect, {249, 60, 293, 95}, "label");
    EXPECT_NEAR(l.digitScale, 289 / 39.05, 1e-12);

    const LONG litX[5] = {4, 52, 101, 150, 199};
    const LONG shadowX[5] = {5, 53, 102, 151, 200};
    for (int s = 0; s < 5; s++) {
        EXPECT_EQ(l.digitOrigin[s].x, litX[s]) << "slot " << s;
        EXPECT_EQ(l.digitOrigin[s].y, 22);
        EXPECT_EQ(l.digitShadowOrigin[s].x, shadowX[s]) << "slot " << s;
        EXPECT_EQ(l.digitShadowOrigin[s].y, 23);
    }
    EXPECT_EQ(l.smallOrigin[0].x, 248);
    EXPECT_EQ(l.smallOrigin[1].x, 272);
    EXPECT_EQ(l.smallOrigin[0].y, 59);
    EXPECT_EQ(l.smallOrigin[1].y, 59);
    EXPECT_EQ(l.smallShadowOrigin[0].x, 249);
    EXPECT_EQ(l.smallShadowOrigin[1].x, 273);
    EXPECT_EQ(l.smallShadowOrigin[0].y, 60);
    EXPECT_EQ(l.captionFontHeight, 11);
    EXPECT_EQ(l.secFontHeight, 37);
}

// The decimal constants are doubles just off their decimals, and every
// product is truncated: the outer right edge and the panel top land one
// pixel short of the decimal figures at these widths.
TEST(Layout, DoubleConstantsTruncateBelowTheirDecimals)
{
    struct Case {
        int width, height;
        LONG outerRight, panelTop;
    } cases[] = {
        {200, 67, 198, 12},
        {400, 135, 397, 25},
        {600, 202, 596, 38},
        {800, 270, 795, 51},
    };
    for (const Case &c : cases) {
        Layout l = LayoutFor(c.width, c.height);
        EXPECT_EQ(l.captionRect.right, c.outerRight) << c.width;
        EXPECT_EQ(l.panelRect.right, c.outerRight) << c.width;
        EXPECT_EQ(l.panelRect.top, c.panelTop) << c.width;
        EXPECT_EQ(l.captionRect.bottom, c.panelTop) << c.width;
    }
    ExpectRect(LayoutFor(200, 67).panelRect, {1, 12, 198, 65}, "panel 200");
    ExpectRect(LayoutFor(200, 67).captionRect, {1, 1, 198, 12}, "caption 200");
}

// With the digit row's width held in extended precision the pitch lies just
// below a whole pixel at these widths; a double 39.05 would move the digits.
TEST(Layout, DigitOriginsNeedTheExtendedRowWidth)
{
    struct Case {
        int width, height;
        LONG digitWidth;
        LONG x[5];
    } cases[] = {
        {74, 25, 71, {1, 12, 24, 36, 48}},
        {147, 50, 142, {2, 25, 49, 73, 97}},
        {220, 74, 213, {3, 38, 74, 110, 146}},
    };
    for (const Case &c : cases) {
        Layout l = LayoutFor(c.width, c.height);
        EXPECT_EQ(l.digitRect.right - l.digitRect.left, c.digitWidth) << c.width;
        for (int s = 0; s < 5; s++)
            EXPECT_EQ(l.digitOrigin[s].x, c.x[s]) << c.width << " slot " << s;
    }
    ExpectRect(LayoutFor(74, 25).digitRect, {1, 5, 72, 23}, "digits 74");
}

TEST(Layout, SmallestLockedSize)
{
    Layout l = LayoutFor(10, 3);
    ExpectRect(l.captionRect, {0, 0, 9, 0}, "caption");
    ExpectRect(l.panelRect, {0, 0, 9, 2}, "panel");
    ExpectRect(l.barRect, {1, 1, 8, 1}, "bar");
    ExpectRect(l.digitRect, {0, 0, 9, 2}, "digits");
    EXPECT_NEAR(l.digitScale, 9 / 39.05, 1e-12);
    const LONG x[5] = {0, 1, 3, 4, 6};
    for (int s = 0; s < 5; s++)
        EXPECT_EQ(l.digitOrigin[s].x, x[s]) << "slot " << s;
    EXPECT_EQ(l.captionFontHeight, 0);
    EXPECT_EQ(l.secFontHeight, 1);
}

TEST(Layout, BarLengthIsTheFloorOfTheDayLeft)
{
    // Interior width 293 at the default size.
    struct Case {
        int secondsLeft;
        LONG right;
    } cases[] = {
        {86400, 295},  // midnight: the whole interior
        {43200, 148},
        {295, 3},      // the first second with a visible bar
        {294, 2},      // the last 294 seconds show none
        {1, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LayoutFor(298, 100, c.secondsLeft).barRect.right, c.right) << c.secondsLeft;
}

TEST(Layout, BarStaysInsideANegativeInterior)
{
    for (int width : {0, 1, 2}) {
        Layout l = LayoutFor(width, 1);
        EXPECT_EQ(l.barRect.right, l.barRect.left) << width;
        EXPECT_GE(l.barRect.left, l.panelRect.left) << width;
    }
}

TEST(Layout, AspectRatioLocksTheDefaultSize)
{
    double ratio = ComputeAspectRatio();
    EXPECT_NEAR(ratio, 0.338, 0.001);
    EXPECT_EQ((int)(298 * (long double)ratio), 100);
    // 298 x ratio is about 100.84, which a corner drag of 298 x 100 relies on.
    EXPECT_GT(298 * (long double)ratio, 100.8L);
    EXPECT_LT(298 * (long double)ratio, 100.9L);
}

TEST(Layout, EveryWidthKeepsTheDigitRowInsideTheDigitArea)
{
    for (int width = 3; width <= 4000; width++) {
        int height = (int)(width * (long double)ComputeAspectRatio());
        Layout l = LayoutFor(width, height);
        ASSERT_GE(l.digitRect.right, l.digitRect.left) << width;
        ASSERT_GE(l.digitOrigin[0].x, l.digitRect.left) << width;
        ASSERT_LE(l.smallOrigin[1].x + (LONG)(5.420149 * 0.5 * l.digitScale), l.digitRect.right)
            << width;
        ASSERT_EQ(l.captionRect.bottom, l.panelRect.top) << width;
    }
}

}  // namespace
