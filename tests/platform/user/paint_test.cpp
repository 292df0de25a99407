// Painting: update regions, erasing, and when WM_PAINT comes.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, AnInvalidAreaIsPaintedOnceAndBeforeTimers)
{
    HWND hwnd = MakeShown();
    std::vector<RECT> painted;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *result) {
        if (m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        *result = 0;
        return true;
    };
    SetTimer(hwnd, 1, 10, nullptr);
    RECT a{1, 2, 10, 20}, b{30, 5, 40, 8};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, FALSE);
    Pump(10);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(Text(painted[0]), Text(RECT{1, 2, 40, 20}));
    EXPECT_EQ(logged, (Log{"WM_PAINT", "WM_TIMER 1"}));
}

TEST_F(WindowTest, AWindowThatDoesNotValidateIsAskedAgain)
{
    HWND hwnd = MakeShown();
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT *result) {
        *result = 0;
        return m == WM_PAINT;
    };
    InvalidateRect(hwnd, nullptr, FALSE);
    MSG msg;
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, (UINT)WM_PAINT);
        DispatchMessageA(&msg);
    }
    // The default handling validates.
    handler = nullptr;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, RedrawRequestsAndUpdateWindow)
{
    HWND hwnd = MakeShown();
    EXPECT_TRUE(UpdateWindow(hwnd));
    EXPECT_TRUE(logged.empty()) << "nothing invalid, nothing painted";
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT);
    EXPECT_TRUE(UpdateWindow(hwnd));
    EXPECT_EQ(logged, (Log{"WM_PAINT"})) << "UpdateWindow paints at once";
    logged.clear();
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(logged, (Log{"WM_PAINT", "WM_ERASEBKGND"})) << "painted at once, erased by BeginPaint";
    logged.clear();
    ShowWindow(hwnd, SW_HIDE);
    logged.clear();
    InvalidateRect(hwnd, nullptr, TRUE);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INTERNALPAINT);
    Pump(10);
    EXPECT_TRUE(logged.empty()) << "a hidden window is not painted";
}

TEST_F(WindowTest, ShowingErasesAndThePaintReportsAnUnhandledErase)
{
    HWND hwnd = Make();
    logged.clear();
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL)) << "it was hidden";
    EXPECT_EQ(logged, (Log{"WM_SHOWWINDOW 1", "WM_WINDOWPOSCHANGING", "WM_ACTIVATE 1",
                           "WM_SETFOCUS", "WM_ERASEBKGND", "WM_WINDOWPOSCHANGED"}));
    EXPECT_TRUE(HeadlessWindow(hwnd).visible);
    PAINTSTRUCT ps{};
    PaintInto(&ps);
    logged.clear();
    UpdateWindow(hwnd);
    EXPECT_EQ(logged, (Log{"WM_PAINT"}));
    EXPECT_TRUE(ps.fErase) << "the class has no brush, so the background was not erased";
    EXPECT_EQ(Text(ps.rcPaint), Text(RECT{0, 0, 298, 100}));
    logged.clear();
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWNORMAL));
    EXPECT_TRUE(logged.empty()) << "already visible";
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_EQ(logged, (Log{"WM_SHOWWINDOW 0", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED",
                           "WM_ACTIVATE 0", "WM_KILLFOCUS"}));
    EXPECT_FALSE(HeadlessWindow(hwnd).visible);
}

TEST_F(WindowTest, ALayeredWindowIsNotErasedOrPaintedWhenShown)
{
    HWND hwnd = Make(WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    logged.clear();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_EQ(logged, (Log{"WM_SHOWWINDOW 1", "WM_WINDOWPOSCHANGING", "WM_ACTIVATE 1",
                           "WM_SETFOCUS", "WM_WINDOWPOSCHANGED"}));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    InvalidateRect(hwnd, nullptr, FALSE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "but it is when invalidated";
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
}

}  // namespace
