// Where the gadget's window goes, on every target: a stored rectangle that
// cannot be formed gives way to the default, a window off every monitor is
// brought back onto the nearest one and one on a monitor stays exactly; and
// a taskbar that starts again gets the icon again.
#include "app/shell.h"
#include "tests/support/settings_file.h"

#if !defined(_WIN32)
#include "platform/linux/headless/headless.h"
#endif

#include <gtest/gtest.h>

#include <string>

namespace {

RECT Read(const char *contents)
{
    SettingsFile settings(contents);
    RECT window{};
    ReadSettings(&window);
    return window;
}

// The default position, where a case expects it.
const LONG CENTRED = INT32_MIN + 1;

struct StoredCase {
    const char *what;
    const char *contents;
    LONG left;  // or CENTRED
    LONG top;
    LONG width;
    LONG height;
};

// Every far edge fits a LONG, or the default position stands in.
TEST(StoredGeometry, ARectangleThatCannotBeFormedTakesTheDefaultPosition)
{
    const LONG centredLeft = (GetSystemMetrics(SM_CXSCREEN) - DEFAULT_WIDTH) / 2;
    const LONG centredTop = (GetSystemMetrics(SM_CYSCREEN) - DEFAULT_HEIGHT) / 2;
    const StoredCase cases[] = {
        {"both at the end", "[Daywane]\nleft=2147483647\ntop=2147483647\nwidth=16384\nheight=16384\n",
         CENTRED, CENTRED, 16384, 16384},
        {"one past", "[Daywane]\nleft=2147483600\ntop=5\nwidth=48\n", CENTRED, 5, 48, 100},
        {"just past", "[Daywane]\nleft=7\ntop=2147483548\n", 7, CENTRED, 298, 100},
        {"just fits", "[Daywane]\nleft=2147483349\ntop=2147483547\n", 2147483349, 2147483547, 298,
         100},
        {"the least", "[Daywane]\nleft=-2147483648\ntop=-2147483648\n", INT32_MIN, INT32_MIN, 298,
         100},
    };
    for (const StoredCase &c : cases) {
        const RECT r = Read(c.contents);
        EXPECT_EQ(r.left, c.left == CENTRED ? centredLeft : c.left) << c.what;
        EXPECT_EQ(r.top, c.top == CENTRED ? centredTop : c.top) << c.what;
        EXPECT_EQ(r.right - r.left, c.width) << c.what;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.what;
    }
}

// The primary monitor's work area, which every target has.
RECT PrimaryWork()
{
    const RECT corner{0, 0, 1, 1};
    MONITORINFO info;
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetMonitorInfoA(MonitorFromRect(&corner, MONITOR_DEFAULTTOPRIMARY), &info));
    return info.rcWork;
}

RECT At(LONG left, LONG top, LONG width = DEFAULT_WIDTH, LONG height = DEFAULT_HEIGHT)
{
    return RECT{left, top, left + width, top + height};
}

struct PlaceCase {
    const char *what;
    RECT stored;
    RECT expected;
};

// Positions relative to the primary monitor's work area, whatever its size.
TEST(StoredGeometry, AWindowOffEveryMonitorComesOntoTheNearestAndOneOnAMonitorStays)
{
    const RECT w = PrimaryWork();
    const LONG farRight = w.right - DEFAULT_WIDTH, farBottom = w.bottom - DEFAULT_HEIGHT;
    const PlaceCase cases[] = {
        {"well inside", At(w.left + 100, w.top + 150), At(w.left + 100, w.top + 150)},
        {"far right and below", At(w.right + 4000, w.bottom + 3000), At(farRight, farBottom)},
        {"far left and above", At(w.left - 5000, w.top - 5000), At(w.left, w.top)},
        {"the least LONG", At(INT32_MIN, INT32_MIN), At(w.left, w.top)},
        {"32 x 16 inside, kept", At(w.right - 32, w.bottom - 16), At(w.right - 32, w.bottom - 16)},
        {"31 wide inside", At(w.right - 31, w.top + 10), At(farRight, w.top + 10)},
        {"15 high inside", At(w.left + 10, w.bottom - 15), At(w.left + 10, farBottom)},
        {"hanging off the left, 40 inside", At(w.left - 258, w.top), At(w.left - 258, w.top)},
        {"hanging off the top, 10 inside", At(w.left, w.top - 90), At(w.left, w.top)},
        {"a small window wholly inside", At(w.right - 10, w.bottom - 3, 10, 3),
         At(w.right - 10, w.bottom - 3, 10, 3)},
        {"larger than the work area, over it", At(w.left - 20000, w.top, 40000, 13000),
         At(w.left - 20000, w.top, 40000, 13000)},
        {"larger than the work area, off it", At(w.right + 100, w.top + 50, 40000, 13000),
         At(w.left, w.top, 40000, 13000)},
    };
    for (const PlaceCase &c : cases) {
        RECT window = c.stored;
        const bool moved = MoveOntoMonitor(&window);
        EXPECT_TRUE(EqualRect(&window, &c.expected))
            << c.what << ": " << window.left << "," << window.top << " " << window.right << ","
            << window.bottom;
        EXPECT_EQ(moved, !EqualRect(&c.stored, &c.expected)) << c.what;
    }
}

// The shell's icon as it stands: Windows tells through NIM_MODIFY, which
// only an existing icon takes; the headless front end shows its records.
bool IconShown(HWND hwnd)
{
#if defined(_WIN32)
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = hwnd;
    record.uID = NIID_MAIN;
    return Shell_NotifyIconA(NIM_MODIFY, &record) != FALSE;
#else
    return HeadlessTrayIcon(hwnd, NIID_MAIN).added;
#endif
}

// As Windows documents: a taskbar that starts again has lost every icon and
// sends the registered "TaskbarCreated" to every top-level window.
TEST(StoredGeometry, ATaskbarStartedAgainGetsTheIconAgain)
{
#if !defined(_WIN32)
    HeadlessStart(1280, 1024);
#endif
    SettingsFile settings;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CreateMainWindow());
    testing::internal::GetCapturedStdout();
    const HWND hwnd = hwndmain;
    EXPECT_TRUE(IconShown(hwnd));
    NOTIFYICONDATAA lost{};
    lost.cbSize = NOTIFYICONDATAA_V1_SIZE;
    lost.hWnd = hwnd;
    lost.uID = NIID_MAIN;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &lost)) << "as a taskbar that goes loses it";
    EXPECT_FALSE(IconShown(hwnd));
    const UINT created = RegisterWindowMessageA("TaskbarCreated");
    ASSERT_NE(created, 0u);
    EXPECT_EQ(RegisterWindowMessageA("taskbarcreated"), created) << "names match in any case";
    SendMessageA(hwnd, created, 0, 0);
    EXPECT_TRUE(IconShown(hwnd));
    SendMessageA(hwnd, created, 0, 0);
    EXPECT_TRUE(IconShown(hwnd)) << "a second announcement changes nothing";
    DestroyWindow(hwnd);
    EXPECT_FALSE(IconShown(hwnd)) << "removed with the window";
    hwndmain = nullptr;
#if !defined(_WIN32)
    HeadlessReset();
#endif
}

}  // namespace
