#include "render/render.h"

#include <gtest/gtest.h>

namespace {

struct Rgb {
    uint32_t r, g, b;
};

Rgb Channels(COLORREF c)
{
    return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

int32_t MsLeftAt(int hour, int minute, int second, int ms)
{
    SYSTEMTIME t{};
    t.wHour = (WORD)hour;
    t.wMinute = (WORD)minute;
    t.wSecond = (WORD)second;
    t.wMilliseconds = (WORD)ms;
    return SecondsLeft(&t) * 1000 - ms;
}

TEST(HueRamp, PiecesAndBreakpoints)
{
    EXPECT_EQ(HueRamp(0.0), 0.0L);
    const double twelfth = 1.0 / 12.0;
    EXPECT_EQ(HueRamp(twelfth), 6 * (long double)twelfth);
    EXPECT_LT(HueRamp(twelfth), 0.5L);
    EXPECT_EQ(HueRamp(0.25), 1.0L);
    EXPECT_EQ(HueRamp(1.25), 1.0L);
    EXPECT_EQ(HueRamp(1.0 / 6.0), 1.0L) << "a breakpoint belongs to the piece above it";
    EXPECT_LT(HueRamp(0.5), 1.0L);
    EXPECT_GT(HueRamp(0.5), 0.99L);
    EXPECT_EQ(HueRamp(2.0 / 3.0), 0.0L);
    EXPECT_EQ(HueRamp(0.75), 0.0L);
    EXPECT_EQ((int)(255 * HueRamp(twelfth)), 127) << "truncated, not rounded";
    EXPECT_EQ((int)(255 * HueRamp(0.5)), 254);
}

TEST(HueRamp, OnlyTheFlatPieceGivesFullStrength)
{
    for (int i = 0; i < 150000; i++) {
        double x = i / 150000.0 * 3;
        uint32_t channel = (uint32_t)(255 * HueRamp(x));
        double f = x - (int)x;
        if (channel == 255) {
            ASSERT_TRUE(f >= 1.0 / 6.0 && f < 0.5) << x;
        }
        ASSERT_LE(channel, 255u);
    }
}

TEST(BarColours, CornersAtKnownTimes)
{
    struct Case {
        int h, m, s, ms;
        Rgb corners[4];
    } cases[] = {
        {12, 0, 0, 0, {{0, 255, 0}, {254, 254, 0}, {255, 0, 0}, {254, 0, 254}}},
        {12, 0, 1, 250, {{0, 255, 127}, {127, 255, 0}, {255, 127, 0}, {255, 0, 127}}},
        {0, 0, 0, 0, {{0, 255, 0}, {255, 254, 0}, {255, 0, 0}, {254, 0, 255}}},
        {23, 59, 59, 999, {{0, 255, 0}, {255, 254, 0}, {255, 0, 0}, {254, 0, 255}}},
        {12, 0, 15, 0, {{0, 255, 0}, {254, 254, 0}, {255, 0, 0}, {254, 0, 254}}},
    };
    for (const Case &c : cases) {
        COLORREF corners[4];
        ComputeBarColours(MsLeftAt(c.h, c.m, c.s, c.ms), corners);
        for (int k = 0; k < 4; k++) {
            Rgb got = Channels(corners[k]);
            EXPECT_TRUE(got.r == c.corners[k].r && got.g == c.corners[k].g &&
                        got.b == c.corners[k].b)
                << c.h << ":" << c.m << ":" << c.s << "." << c.ms << " corner " << k << " got ("
                << got.r << ", " << got.g << ", " << got.b << ")";
        }
    }
}

TEST(BarColours, ColoursPassFromCornerToCorner)
{
    COLORREF at2500[4], at5000[4], atNoon[4];
    ComputeBarColours(MsLeftAt(12, 0, 0, 0), atNoon);
    ComputeBarColours(MsLeftAt(12, 0, 2, 500), at2500);
    ComputeBarColours(MsLeftAt(12, 0, 5, 0), at5000);
    Rgb tl = Channels(at2500[0]);
    EXPECT_TRUE(tl.r == 0 && tl.g == 254 && tl.b == 254);
    Rgb tr = Channels(at2500[1]);
    EXPECT_TRUE(tr.r == 0 && tr.g == 255 && tr.b == 0) << "what the top-left showed 2.5 s before";
    Rgb blue = Channels(at5000[0]);
    EXPECT_TRUE(blue.r == 0 && blue.g == 0 && blue.b == 255);
}

TEST(BarColours, EveryQuarterMinuteStartsAtPureGreen)
{
    for (int hour = 0; hour < 24; hour += 5)
        for (int minute = 0; minute < 60; minute += 7)
            for (int second : {0, 15, 30, 45}) {
                COLORREF corners[4];
                ComputeBarColours(MsLeftAt(hour, minute, second, 0), corners);
                ASSERT_EQ(corners[0], 0x0000FF00u) << hour << ":" << minute << ":" << second;
            }
}

}  // namespace
