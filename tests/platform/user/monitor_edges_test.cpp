// A monitor's right and bottom edges are outside it, and an empty rectangle
// is on the monitor that holds its corner, as a point is: the rules at the
// edges of a display of one monitor (the headless front end's, and the
// private Xvfb display that Wine runs the Windows build on). Edges that
// monitors share: monitors_test.cpp.
#include "platform/winapi.h"

#if !defined(_WIN32)
#include "platform/linux/headless/headless.h"
#endif

#include <gtest/gtest.h>

namespace {

class MonitorEdges : public testing::Test {
protected:
    RECT primary{};
    void SetUp() override
    {
#if !defined(_WIN32)
        HeadlessStart(1280, 1024);
#endif
        const POINT origin{0, 0};
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTONULL), &info));
        primary = info.rcMonitor;
        ASSERT_EQ(primary.left, 0);
        ASSERT_EQ(primary.top, 0);
    }
};

TEST_F(MonitorEdges, JustInsideIsOnTheMonitorAndJustPastIsNot)
{
    const HMONITOR on = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    const LONG W = primary.right, H = primary.bottom;
    struct Case {
        const char *what;
        RECT rect;
        bool inside;
    } cases[] = {
        {"empty, at the last column", {W - 1, 10, W - 1, 10}, true},
        {"empty, on the right edge", {W, 10, W, 10}, false},
        {"empty, on the bottom edge", {10, H, 10, H}, false},
        {"empty, at the last row", {10, H - 1, 10, H - 1}, true},
        {"a pixel wide, at the last column", {W - 1, 10, W, 20}, true},
        {"starting at the right edge", {W, 10, W + 40, 20}, false},
        {"ending at the left edge", {-40, 10, 0, 20}, false},
        {"empty, left of the left edge", {-1, 10, -1, 10}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONULL), c.inside ? on : nullptr)
            << c.what;
        EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONEAREST), on) << c.what;
        EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTOPRIMARY), on) << c.what;
        if (c.rect.left == c.rect.right) {
            const POINT p{c.rect.left, c.rect.top};
            EXPECT_EQ(MonitorFromPoint(p, MONITOR_DEFAULTTONULL), c.inside ? on : nullptr)
                << c.what << ", as a point";
            EXPECT_EQ(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), on) << c.what;
        }
    }
}

}  // namespace
