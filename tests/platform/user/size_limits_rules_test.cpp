// The system's size loop with a window whose minimum tracking size is above
// its maximum: the minimum wins, whichever way the pointer goes. The same
// test runs natively over our layer's loop and, built for Windows, over
// Windows' own under Wine.
#include "platform/winapi.h"

#if !defined(_WIN32)
#include "platform/linux/headless/headless.h"
#endif

#include <gtest/gtest.h>

#include <vector>

namespace {

const char LIMITS_CLASS[] = "DaywaneSizeLimitsTest";
const POINT MIN_TRACK{400, 300}, MAX_TRACK{200, 150};

std::vector<SIZE> proposed;  // the size of each rectangle WM_SIZING offered
bool loopOver;

LRESULT CALLBACK LimitsProc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_GETMINMAXINFO:
        ((MINMAXINFO *)l)->ptMinTrackSize = MIN_TRACK;
        ((MINMAXINFO *)l)->ptMaxTrackSize = MAX_TRACK;
        return 0;
    case WM_SIZING: {
        const RECT *r = (const RECT *)l;
        proposed.push_back(SIZE{r->right - r->left, r->bottom - r->top});
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        SendMessageA(hwnd, WM_SYSCOMMAND, 0xF008, 0);  // the bottom-right corner
        loopOver = true;
        return 0;
    default: return DefWindowProcA(hwnd, m, w, l);
    }
}

// The pointer's path after the press, in screen coordinates: out past the
// maximum, further out, then in past the start; the release ends it.
const POINT PATH[] = {{420, 210}, {520, 320}, {150, 120}};

#if defined(_WIN32)
void SendMouse(DWORD flags, POINT at)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = at.x * 65536 / GetSystemMetrics(SM_CXSCREEN) + 1;
    in.mi.dy = at.y * 65536 / GetSystemMetrics(SM_CYSCREEN) + 1;
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

// Windows' loop keeps the pointer to itself: a timer's steps move it.
void CALLBACK NextStep(HWND, UINT, UINT_PTR id, DWORD)
{
    static size_t step;
    if (step < sizeof PATH / sizeof PATH[0]) {
        SendMouse(MOUSEEVENTF_MOVE, PATH[step++]);
        return;
    }
    SendMouse(MOUSEEVENTF_LEFTUP, PATH[step - 1]);
    KillTimer(nullptr, id);
}

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms && !loopOver) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            Sleep(5);
        }
    }
}
#endif

TEST(SizeLoopLimits, AMinimumAboveTheMaximumWins)
{
#if !defined(_WIN32)
    HeadlessStart(1280, 1024);
#endif
    proposed.clear();
    loopOver = false;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LimitsProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = LIMITS_CLASS;
    RegisterClassExA(&wc);
    // 300 x 100 at 100, 100; the press a pixel inside its bottom-right corner.
    HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, LIMITS_CLASS, "limits",
                                WS_POPUP, 100, 100, 300, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    const POINT press{399, 199};
#if defined(_WIN32)
    SendMouse(MOUSEEVENTF_MOVE, press);
    Pump(100);
    SetTimer(nullptr, 0, 60, NextStep);
    SendMouse(MOUSEEVENTF_LEFTDOWN, press);
    Pump(10000);
#else
    std::vector<HeadlessStep> steps;
    for (const POINT &p : PATH)
        steps.push_back(HeadlessStep{WM_MOUSEMOVE, (int)p.x, (int)p.y, MK_LBUTTON});
    steps.push_back(HeadlessStep{WM_LBUTTONUP, (int)PATH[2].x, (int)PATH[2].y, 0});
    HeadlessQueueInput(hwnd, steps);
    HeadlessMouse(hwnd, WM_MOUSEMOVE, press.x - 100, press.y - 100);
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, press.x - 100, press.y - 100, MK_LBUTTON);
    HeadlessPumpFor(0);
#endif
    ASSERT_TRUE(loopOver) << "the loop ended with the release";
    ASSERT_FALSE(proposed.empty());
    // Windows limits where the pointer may take the corner, and the press
    // was a pixel inside it: the size may come out a pixel short of the
    // minimum, never near the maximum.
    for (const SIZE &s : proposed) {
        EXPECT_GE(s.cx, MIN_TRACK.x - 1);
        EXPECT_LE(s.cx, MIN_TRACK.x);
        EXPECT_GE(s.cy, MIN_TRACK.y - 1);
        EXPECT_LE(s.cy, MIN_TRACK.y);
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 100) << "the opposite corner stays";
    EXPECT_EQ(r.top, 100);
    EXPECT_GE(r.right - r.left, MIN_TRACK.x - 1);
    EXPECT_GE(r.bottom - r.top, MIN_TRACK.y - 1);
    DestroyWindow(hwnd);
}

}  // namespace
