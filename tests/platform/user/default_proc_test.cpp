// What DefWindowProc does: closing, default answers, the class brush.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, AClosedWindowIsDestroyedByDefault)
{
    HWND hwnd = MakeShown();
    HeadlessCloseRequest(hwnd);
    EXPECT_TRUE(IsWindow(hwnd)) << "the request is posted, not sent";
    Pump(0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(logged.front(), "WM_CLOSE");
    EXPECT_EQ(logged.back(), "WM_NCDESTROY");
}

TEST_F(WindowTest, DefaultAnswers)
{
    HWND hwnd = Make();
    EXPECT_EQ(DefWindowProcA(hwnd, WM_NCCREATE, 0, 0), TRUE);
    EXPECT_EQ(DefWindowProcA(hwnd, WM_ERASEBKGND, 0, 0), 0) << "no class brush";
    EXPECT_EQ(DefWindowProcA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(15, 25)), HTCLIENT);
    EXPECT_EQ(DefWindowProcA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(308, 25)), 0) << "outside";
    MINMAXINFO info{};
    info.ptMaxTrackSize = {7, 8};
    EXPECT_EQ(DefWindowProcA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info), 0);
    EXPECT_EQ(info.ptMaxTrackSize.x, 7);
    struct Case {
        WORD hit;
        int shape;
    } cases[] = {
        {HTCLIENT, 32644},  // the class cursor
        {HTCAPTION, 32512}, {13, 32642}, {17, 32642}, {14, 32643}, {16, 32643},
        {10, 32644},        {11, 32644}, {12, 32645}, {15, 32645},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DefWindowProcA(hwnd, WM_SETCURSOR, (WPARAM)hwnd, MAKELPARAM(c.hit, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(HeadlessCursorShape(), c.shape) << "hit " << c.hit;
    }
}

TEST_F(WindowTest, AClassBrushErasesTheBackground)
{
    WNDCLASSEXA wc = TestClass("Brushed");
    wc.hbrBackground = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    RegisterClassExA(&wc);
    HWND hwnd = Make(WS_EX_TOOLWINDOW, WS_POPUP, "Brushed");
    ShowWindow(hwnd, SW_SHOWNORMAL);
    HeadlessPicture picture = HeadlessPresented(hwnd);
    ASSERT_EQ(picture.width, 298);
    EXPECT_EQ(picture.At(0, 0), 0xFF123456u);
    EXPECT_EQ(picture.At(297, 99), 0xFF123456u);
    DestroyWindow(hwnd);
    DeleteObject(wc.hbrBackground);
}

}  // namespace
