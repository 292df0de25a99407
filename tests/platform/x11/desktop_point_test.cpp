// A point of the desktop (a notification area's click on the session bus,
// which anyone there may send) in the layer's screen coordinates, with the
// primary monitor anywhere: to the ends of an int, saturated, never past.
#include "platform/linux/x11/desktop_point.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ScreenFromDesktop, AnyPointWithThePrimaryMonitorAnywhereIsSaturated)
{
    struct Case {
        POINT desktop, corner, screen;
    } cases[] = {
        {{100, 200}, {0, 0}, {100, 200}},
        {{2000, 300}, {1920, 0}, {80, 300}},                      // a primary right of another
        {{10, 10}, {-1280, -1024}, {1290, 1034}},                 // a primary left of and above
        {{INT_MIN, INT_MIN}, {1920, 1080}, {INT_MIN, INT_MIN}},   // past the low end
        {{INT_MAX, INT_MAX}, {-1920, -1080}, {INT_MAX, INT_MAX}}, // past the high end
        {{INT_MIN + 5, INT_MAX - 5}, {5, -5}, {INT_MIN, INT_MAX}},  // just at the ends
        {{INT_MIN + 5, INT_MAX - 5}, {4, -4}, {INT_MIN + 1, INT_MAX - 1}},
        {{INT_MAX, INT_MIN}, {1920, 1080}, {INT_MAX - 1920, INT_MIN}},
        {{INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}, {0, 0}},
        {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}},
    };
    for (const Case &c : cases) {
        const POINT got = ScreenFromDesktop(c.desktop, c.corner);
        EXPECT_EQ(got.x, c.screen.x) << c.desktop.x << " less " << c.corner.x;
        EXPECT_EQ(got.y, c.screen.y) << c.desktop.y << " less " << c.corner.y;
    }
}

}  // namespace
