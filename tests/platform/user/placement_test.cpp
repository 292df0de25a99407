// Placement: SetWindowPos, the z-order band, growing, and moves by the window
// manager.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, TheFirstSetWindowPosActivatesTheWindow)
{
    HWND hwnd = Make();
    logged.clear();
    SetWindowPos(hwnd, nullptr, 0, 0, 300, 110, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_ACTIVATE 1", "WM_SETFOCUS",
                           "WM_WINDOWPOSCHANGED", "WM_SIZE 0 300x110"}));
    HWND other = Make();
    logged.clear();
    SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}));
}

TEST_F(WindowTest, SetWindowPosMovesSizesAndChangesTheBand)
{
    struct Case {
        const char *what;
        HWND after;
        int x, y, cx, cy;
        UINT flags;
        Log expected;
        RECT rect;
        bool topmost;
    } cases[] = {
        {"size", nullptr, 0, 0, 300, 110, SWP_NOMOVE | SWP_NOZORDER,
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_SIZE 0 300x110"},
         {10, 20, 310, 130}, false},
        {"same size", nullptr, 0, 0, 300, 110, SWP_NOMOVE | SWP_NOZORDER,
         {"WM_WINDOWPOSCHANGING"}, {10, 20, 310, 130}, false},
        {"move", nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER,
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE 40,50"},
         {40, 50, 340, 160}, false},
        {"move and size", HWND_NOTOPMOST, 60, 70, 298, 100, 0,
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE 60,70", "WM_SIZE 0 298x100"},
         {60, 70, 358, 170}, false},
        {"topmost", HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE,
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}, {60, 70, 358, 170}, true},
        {"topmost again", HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE,
         {"WM_WINDOWPOSCHANGING"}, {60, 70, 358, 170}, true},
        {"to the top of the band", HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE,
         {"WM_WINDOWPOSCHANGING"}, {60, 70, 358, 170}, true},
        {"not topmost, to the left edge", HWND_NOTOPMOST, -30, -40, 0, 0, SWP_NOSIZE,
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE -30,-40"},
         {-30, -40, 268, 60}, false},
        {"negative size is none", nullptr, 0, 0, -5, -5, SWP_NOMOVE | SWP_NOZORDER,
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_SIZE 0 0x0"},
         {-30, -40, -30, -40}, false},
    };
    HWND hwnd = Make();
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);  // activates
    for (const Case &c : cases) {
        logged.clear();
        EXPECT_TRUE(SetWindowPos(hwnd, c.after, c.x, c.y, c.cx, c.cy, c.flags)) << c.what;
        EXPECT_EQ(logged, c.expected) << c.what;
        RECT window, client, expectedClient{0, 0, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top};
        GetWindowRect(hwnd, &window);
        GetClientRect(hwnd, &client);
        EXPECT_EQ(Text(window), Text(c.rect)) << c.what;
        EXPECT_EQ(Text(client), Text(expectedClient)) << c.what;
        HeadlessWindowState host = HeadlessWindow(hwnd);
        EXPECT_EQ(Text(host.rect), Text(c.rect)) << c.what << ": the front end placed it";
        EXPECT_EQ(host.topmost, c.topmost) << c.what;
        EXPECT_EQ((GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmost) << c.what;
    }
}

// As Windows keeps them (seen under Wine): SetWindowPos holds positions to
// 16 bits and sizes to 0..32767, and a window made far out ends its right
// and bottom edges at the end of a LONG rather than past it.
TEST_F(WindowTest, ExtremeCoordinatesAreHeldWithinWhatWindowsKeeps)
{
    struct Case {
        int x, y, cx, cy;
        UINT flags;
        RECT rect;
    } cases[] = {
        {40000, -40000, 100000, 5, 0, {32767, -32768, 65534, -32763}},
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, 0, {32767, -32768, 65534, -1}},
        {10, 10, -5, -7, 0, {10, 10, 10, 10}},
        {INT32_MIN, INT32_MAX, 0, 0, SWP_NOSIZE, {-32768, 32767, -32768, 32767}},
    };
    HWND hwnd = Make();
    for (const Case &c : cases) {
        SetWindowPos(hwnd, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER);
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(Text(r), Text(c.rect)) << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
    }
    HWND far = CreateWindowExA(WS_EX_TOOLWINDOW, CLASS_NAME, "", WS_POPUP, 2147483000,
                               -2147483000, 100000, 3, nullptr, nullptr, nullptr, nullptr);
    RECT r;
    GetWindowRect(far, &r);
    EXPECT_EQ(Text(r), Text(RECT{2147483000, -2147483000, INT32_MAX, -2147482997}));
}

// What a window procedure writes into WM_WINDOWPOSCHANGING is held to the
// same limits as what SetWindowPos was given: the layer's rectangle must be
// one the display can hold, and an X server keeps positions and sizes in 16
// bits. (Windows, seen under Wine, takes the rewritten position as it is
// and refuses the whole request for a negative size.)
TEST_F(WindowTest, APlacementRewrittenOutOfRangeIsHeldToTheLimitsAgain)
{
    struct Case {
        int x, y, cx, cy;  // written over the request
        RECT rect;
    } cases[] = {
        {100000, 20, -5, 100, {32767, 20, 32767, 120}},
        {-100000, -40000, 70000, 40000, {-32768, -32768, -1, -1}},
        {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, {32767, -32768, 32767, -1}},
    };
    HWND hwnd = Make();
    for (const Case &c : cases) {
        SetWindowPos(hwnd, nullptr, 10, 20, 298, 100, SWP_NOZORDER);
        handler = [&c](HWND, UINT m, WPARAM, LPARAM l, LRESULT *) {
            if (m == WM_WINDOWPOSCHANGING) {
                WINDOWPOS *pos = (WINDOWPOS *)l;
                pos->x = c.x;
                pos->y = c.y;
                pos->cx = c.cx;
                pos->cy = c.cy;
            }
            return false;
        };
        SetWindowPos(hwnd, nullptr, 50, 60, 200, 67, SWP_NOZORDER);
        handler = nullptr;
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(Text(r), Text(c.rect)) << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
        EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text(c.rect)) << "the front end was told it";
    }
}

TEST_F(WindowTest, AGrownWindowRepaintsWhatItGained)
{
    HWND hwnd = MakeShown();
    PAINTSTRUCT ps{};
    PaintInto(&ps);
    SetWindowPos(hwnd, nullptr, 0, 0, 200, 67, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_SIZE 0 200x67"}));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "shrinking uncovers nothing";
    logged.clear();
    SetWindowPos(hwnd, nullptr, 0, 0, 220, 67, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_ERASEBKGND", "WM_WINDOWPOSCHANGED",
                           "WM_SIZE 0 220x67"}));
    Pump(0);
    EXPECT_EQ(Text(ps.rcPaint), Text(RECT{200, 0, 220, 67}));
}

TEST_F(WindowTest, TheWindowManagersMovesComeAsMoveAndSize)
{
    HWND hwnd = MakeShown();
    unsigned placements = HeadlessWindow(hwnd).placements;
    HeadlessUserPlace(hwnd, RECT{100, 200, 400, 310});
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_ERASEBKGND", "WM_WINDOWPOSCHANGED",
                           "WM_MOVE 100,200", "WM_SIZE 0 300x110"}))
        << "moved, and grown: what it gained is erased";
    EXPECT_EQ(HeadlessWindow(hwnd).placements, placements) << "it is already there";
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(Text(rect), Text(RECT{100, 200, 400, 310}));
    logged.clear();
    HeadlessUserPlace(hwnd, RECT{100, 200, 400, 310});
    EXPECT_TRUE(logged.empty()) << "no change, no message";
}

TEST_F(WindowTest, ExtendedStylesRoundTripButTopmostFollowsTheBand)
{
    HWND hwnd = Make();
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), (LONG)WS_EX_TOOLWINDOW);
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TOPMOST),
              (LONG)WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), (LONG)(WS_EX_TOOLWINDOW | WS_EX_LAYERED));
    EXPECT_EQ(HeadlessWindow(hwnd).exStyle, (DWORD)(WS_EX_TOOLWINDOW | WS_EX_LAYERED));
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), (LONG)(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_EQ((DWORD)GetWindowLongA(hwnd, GWL_STYLE) & (WS_POPUP | WS_VISIBLE),
              (DWORD)(WS_POPUP | WS_VISIBLE));
}

TEST_F(WindowTest, ScreenMetricsAreTheFrontEndsPrimaryMonitor)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    HeadlessStart(640, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
}

}  // namespace
