// Mouse and keyboard input: hit testing, capture, double clicks, keys and
// their characters.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, MouseInputIsHitTestedThenDelivered)
{
    HWND hwnd = MakeShown();
    HeadlessMouse(hwnd, WM_MOUSEMOVE, 1, 1);
    HeadlessMouse(hwnd, WM_MOUSEMOVE, 2, 2);
    HeadlessMouse(hwnd, WM_MOUSEMOVE, 5, 6);
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 5, 6, 0x0001);
    Pump(0);
    EXPECT_EQ(logged, (Log{"WM_NCHITTEST 15,26", "WM_SETCURSOR 1 512", "WM_MOUSEMOVE 0 5,6",
                           "WM_NCHITTEST 15,26", "WM_SETCURSOR 1 513", "WM_LBUTTONDOWN 1 5,6"}))
        << "moves in a row are one move";
    POINT where;
    GetCursorPos(&where);
    EXPECT_EQ(where.x, 15);
    EXPECT_EQ(where.y, 26);

    // A caption press starts the system's move, which the release ends.
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT *result) {
        *result = HTCAPTION;
        return m == WM_NCHITTEST;
    };
    logged.clear();
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 5, 6, 0x0001);
    HeadlessMouse(hwnd, WM_LBUTTONUP, 5, 6, 0);
    Pump(0);
    EXPECT_EQ(logged, (Log{"WM_NCHITTEST 15,26", "WM_SETCURSOR 2 513", "WM_NCLBUTTONDOWN 2 15,26",
                           "WM_SYSCOMMAND 61458", "WM_GETMINMAXINFO", "message 561",
                           "WM_CAPTURECHANGED", "message 562"}));
}

TEST_F(WindowTest, CaptureSendsAllMouseInputToTheCapturingWindow)
{
    HWND hwnd = MakeShown();
    EXPECT_EQ(SetCapture(hwnd), nullptr);
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_EQ(HeadlessPointerGrab(), hwnd);
    HeadlessMouse(hwnd, WM_MOUSEMOVE, -20, 150, 0x0001);
    Pump(0);
    EXPECT_EQ(logged, (Log{"WM_MOUSEMOVE 1 -20,150"})) << "no hit test, client coordinates";
    logged.clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(logged, (Log{"WM_CAPTURECHANGED"}));
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
    SetCapture(hwnd);
    DestroyWindow(hwnd);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(HeadlessPointerGrab(), nullptr) << "a destroyed window lets the pointer go";
}

TEST_F(WindowTest, ACaptureTheDisplayBreaksEndsAsIfReleased)
{
    HWND hwnd = MakeShown();
    HeadlessBreakCapture();
    EXPECT_TRUE(logged.empty()) << "no capture, nothing to tell";
    SetCapture(hwnd);
    logged.clear();
    HeadlessBreakCapture();
    EXPECT_EQ(logged, (Log{"WM_CAPTURECHANGED"}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
}

TEST_F(WindowTest, DoubleClicksForClassesThatAskForThem)
{
    WNDCLASSEXA wc = TestClass("Clicky", CS_DBLCLKS);
    RegisterClassExA(&wc);
    HWND plain = MakeShown();
    HWND clicky = Make(WS_EX_TOOLWINDOW, WS_POPUP, "Clicky");
    ShowWindow(clicky, SW_SHOWNORMAL);
    UpdateWindow(clicky);
    struct Case {
        HWND hwnd;
        uint64_t gap;
        int dx;
        const char *second;
    } cases[] = {
        {clicky, 100, 0, "WM_LBUTTONDBLCLK 1 5,6"},
        {clicky, 100, 1, "WM_LBUTTONDBLCLK 1 6,6"},
        {clicky, 600, 0, "WM_LBUTTONDOWN 1 5,6"},
        {clicky, 100, 5, "WM_LBUTTONDOWN 1 10,6"},
        {plain, 100, 0, "WM_LBUTTONDOWN 1 5,6"},
    };
    for (const Case &c : cases) {
        HeadlessAdvance(1000);
        HeadlessMouse(c.hwnd, WM_LBUTTONDOWN, 5, 6, 0x0001);
        HeadlessMouse(c.hwnd, WM_LBUTTONUP, 5, 6, 0);
        HeadlessAdvance(c.gap);
        HeadlessMouse(c.hwnd, WM_LBUTTONDOWN, 5 + c.dx, 6, 0x0001);
        logged.clear();
        Pump(0);
        ASSERT_EQ(logged.size(), 9u);
        EXPECT_EQ(logged[8], c.second) << "gap " << c.gap << " dx " << c.dx;
    }
}

TEST_F(WindowTest, KeysAndTheirCharacters)
{
    HWND hwnd = MakeShown();
    LPARAM downBits = 0, upBits = 0;
    handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT *) {
        if (m == WM_KEYDOWN)
            downBits = l;
        if (m == WM_KEYUP)
            upBits = l;
        return false;
    };
    HeadlessKey(hwnd, true, 'A', 'a');
    HeadlessKey(hwnd, false, 'A', 'a');
    HeadlessKey(hwnd, true, VK_LEFT, 0);
    Pump(0);
    EXPECT_EQ(logged, (Log{"WM_KEYDOWN 65", "WM_CHAR 97", "WM_KEYUP 65", "WM_KEYDOWN 37"}))
        << "TranslateMessage posts the character, which comes before further input; an arrow "
           "types none";
    EXPECT_EQ(downBits & 0xFFFF, 1) << "repeat count";
    EXPECT_EQ((DWORD)upBits >> 30, 3u) << "previous state and transition";
    MSG fake{hwnd, WM_KEYDOWN, 'B', 1, 0, {}};
    logged.clear();
    EXPECT_TRUE(TranslateMessage(&fake));
    Pump(0);
    EXPECT_TRUE(logged.empty()) << "only a key that was typed has a character";
}

}  // namespace
