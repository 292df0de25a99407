// Rules of painting and of the double click that the gadget's window relies
// on, written against the API alone: the same tests run natively over our
// layer and, built for Windows, over the real one under Wine.
#include "platform/winapi.h"

#if !defined(_WIN32)
#include "platform/linux/headless/headless.h"
#endif

#include <gtest/gtest.h>

#include <vector>

namespace {

const char RULES_CLASS[] = "DaywaneRulesTest";

std::vector<UINT> seen;  // the messages of interest the window got
bool handleErase;        // answer WM_ERASEBKGND as erased

LRESULT CALLBACK RulesProc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_ERASEBKGND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        seen.push_back(m);
        if (m == WM_ERASEBKGND)
            return handleErase ? 1 : 0;
        return 0;
    default: return DefWindowProcA(hwnd, m, w, l);
    }
}

class Rules : public testing::Test {
protected:
    HWND hwnd = nullptr;
    // Where the window is on the screen, so that pointer input finds it.
    static const int LEFT = 100, TOP = 100, WIDTH = 300, HEIGHT = 100;

    void SetUp() override
    {
        seen.clear();
        handleErase = false;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RulesProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = RULES_CLASS;
        RegisterClassExA(&wc);
        hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, RULES_CLASS, "rules", WS_POPUP,
                               LEFT, TOP, WIDTH, HEIGHT, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        DrainQueue();
        seen.clear();
    }
    void TearDown() override
    {
        DestroyWindow(hwnd);
        DrainQueue();
    }
    static void DrainQueue()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
};

TEST_F(Rules, AnEraseAskedForStaysWhenALaterInvalidationAsksForNone)
{
    handleErase = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
    PAINTSTRUCT ps;
    ASSERT_NE(BeginPaint(hwnd, &ps), nullptr);
    EXPECT_EQ(seen, std::vector<UINT>{WM_ERASEBKGND}) << "BeginPaint erases";
    EXPECT_FALSE(ps.fErase) << "and the window erased it";
    EndPaint(hwnd, &ps);

    // Unhandled, the erase is left to the paint.
    handleErase = false;
    seen.clear();
    InvalidateRect(hwnd, nullptr, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
    ASSERT_NE(BeginPaint(hwnd, &ps), nullptr);
    EXPECT_EQ(seen, std::vector<UINT>{WM_ERASEBKGND});
    EXPECT_TRUE(ps.fErase);
    EndPaint(hwnd, &ps);
}

// The frame cycle's request, an update region with an internal paint:
// looking at the queue leaves the paint there for the loop to take.
TEST_F(Rules, AFramesPaintSeenWithoutRemovingItIsStillDelivered)
{
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "still there";
    // A timer bounds the wait should the paint be gone.
    SetTimer(hwnd, 1, 2000, nullptr);
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    KillTimer(hwnd, 1);
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
    DispatchMessageA(&msg);  // the default handling validates it
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// Two presses of the left button at one point, `gapMs` apart (by the
// messages' times), each released 10 ms on.
void PressTwice(HWND hwnd, int x, int y, DWORD gapMs)
{
#if defined(_WIN32)
    auto send = [](DWORD flags, int sx, int sy, DWORD time) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = sx * 65536 / GetSystemMetrics(SM_CXSCREEN) + 1;
        in.mi.dy = sy * 65536 / GetSystemMetrics(SM_CYSCREEN) + 1;
        in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
        in.mi.time = time;
        SendInput(1, &in, sizeof in);
    };
    RECT r;
    GetWindowRect(hwnd, &r);
    const int sx = r.left + x, sy = r.top + y;
    const DWORD t = GetTickCount();
    send(MOUSEEVENTF_MOVE, sx, sy, t);
    send(MOUSEEVENTF_LEFTDOWN, sx, sy, t);
    send(MOUSEEVENTF_LEFTUP, sx, sy, t + 10);
    send(MOUSEEVENTF_LEFTDOWN, sx, sy, t + gapMs);
    send(MOUSEEVENTF_LEFTUP, sx, sy, t + gapMs + 10);
#else
    HeadlessMouse(hwnd, WM_MOUSEMOVE, x, y);
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    HeadlessAdvance(10);
    HeadlessMouse(hwnd, WM_LBUTTONUP, x, y);
    HeadlessAdvance(gapMs - 10);
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    HeadlessAdvance(10);
    HeadlessMouse(hwnd, WM_LBUTTONUP, x, y);
#endif
}

// Runs the queue until both presses came (the display may take a while to
// bring them), for at most five seconds.
void DeliverPresses()
{
#if defined(_WIN32)
    const DWORD start = GetTickCount();
    while (seen.size() < 2 && GetTickCount() - start < 5000) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            Sleep(5);
        }
    }
#else
    HeadlessPumpFor(0);
#endif
}

TEST_F(Rules, ASecondPressIsADoubleClickOnlyWithinTheDoubleClickTime)
{
    const UINT time = GetDoubleClickTime();
    EXPECT_EQ(time, 500u) << "Windows' default";
    struct Case {
        DWORD gap;
        UINT second;
    } cases[] = {
        {time - 1, WM_LBUTTONDBLCLK},
        {time, WM_LBUTTONDOWN},  // exactly the time apart is too late
        {time + 1, WM_LBUTTONDOWN},
        {10, WM_LBUTTONDBLCLK},
    };
    int x = 20;
    for (const Case &c : cases) {
        // Each case at a point of its own, too far from the last for a
        // press of one to pair with one of another.
        x += 40;
        seen.clear();
        PressTwice(hwnd, x, 50, c.gap);
        DeliverPresses();
        EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, c.second})) << "gap " << c.gap;
    }
}

}  // namespace
