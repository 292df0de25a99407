// Which monitor a rectangle or a point is on where monitors meet: a
// monitor's right and bottom edges are the next one's, an empty rectangle
// goes by its corner, and off every monitor the flags decide.
#include "tests/platform/user/window_fixture.h"

namespace {

// Two monitors side by side, the right one lower and shorter, and a third
// under the left one:
//   A (0, 0)-(1280, 1024) primary   B (1280, 100)-(2560, 868)
//   C (0, 1024)-(1280, 1824)
const RECT A{0, 0, 1280, 1024}, B{1280, 100, 2560, 868}, C{0, 1024, 1280, 1824};

class Monitors : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        HeadlessSetMonitors({{A, A, true}, {B, B, false}, {C, C, false}});
    }
    // The monitor's rectangle, or an empty one for none.
    static RECT AreaOf(HMONITOR monitor)
    {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!monitor || !GetMonitorInfoA(monitor, &info))
            return RECT{};
        return info.rcMonitor;
    }
};

TEST_F(Monitors, RectanglesAtSharedEdgesAndPastThem)
{
    const RECT none{};
    struct Case {
        const char *what;
        RECT rect;
        RECT toNull, toNearest, toPrimary;  // the monitor for each flag
    } cases[] = {
        {"empty, on the edge A and B share", {1280, 500, 1280, 500}, B, B, B},
        {"empty, a pixel left of it", {1279, 500, 1279, 500}, A, A, A},
        {"empty, on the edge A and C share", {600, 1024, 600, 1024}, C, C, C},
        {"empty, on B's right edge", {2560, 500, 2560, 500}, none, B, A},
        {"one pixel on each side of the A-B edge, the rest in B", {1279, 500, 1290, 510}, B, B, B},
        {"more in A than in B", {1270, 500, 1285, 510}, A, A, A},
        {"just past B's right edge", {2560, 400, 2600, 450}, none, B, A},
        {"just below B", {1500, 868, 1600, 900}, none, B, A},
        // Nearest: the shortest gap, not the first or the primary monitor.
        {"under B, nearer to C than to B", {1290, 1500, 1300, 1510}, none, C, A},
        {"above B, nearer to B than to A", {2000, 90, 2010, 95}, none, B, A},
        {"far left, level with C", {-500, 1500, -400, 1600}, none, C, A},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Text(AreaOf(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONULL))), Text(c.toNull))
            << c.what;
        EXPECT_EQ(Text(AreaOf(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONEAREST))),
                  Text(c.toNearest))
            << c.what;
        EXPECT_EQ(Text(AreaOf(MonitorFromRect(&c.rect, MONITOR_DEFAULTTOPRIMARY))),
                  Text(c.toPrimary))
            << c.what;
    }
}

TEST_F(Monitors, PointsAtSharedEdgesAndPastThem)
{
    const RECT none{};
    struct Case {
        POINT point;
        RECT toNull, toNearest;
    } cases[] = {
        {{1280, 500}, B, B},      {{1279, 500}, A, A},      {{1280, 99}, none, A},
        {{1280, 100}, B, B},      {{2559, 867}, B, B},      {{2560, 867}, none, B},
        {{2559, 868}, none, B},   {{0, 1024}, C, C},        {{0, 1023}, A, A},
        {{-1, 0}, none, A},       {{1281, 1824}, none, C},  {{1500, 1000}, none, B},
    };
    for (const Case &c : cases) {
        const std::string at = std::to_string(c.point.x) + "," + std::to_string(c.point.y);
        EXPECT_EQ(Text(AreaOf(MonitorFromPoint(c.point, MONITOR_DEFAULTTONULL))), Text(c.toNull))
            << at;
        EXPECT_EQ(Text(AreaOf(MonitorFromPoint(c.point, MONITOR_DEFAULTTONEAREST))),
                  Text(c.toNearest))
            << at;
        EXPECT_EQ(Text(AreaOf(MonitorFromPoint(c.point, MONITOR_DEFAULTTOPRIMARY))),
                  Text(c.toNull.right ? c.toNull : A))
            << at;
    }
}

}  // namespace
