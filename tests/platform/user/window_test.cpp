// Creating and destroying windows, classes, and handles that are stale.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, CreationSendsItsMessagesBeforeReturning)
{
    HWND seenInCreate = nullptr;
    handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM l, LRESULT *) {
        if (m == WM_CREATE) {
            seenInCreate = IsWindow(hwnd) ? hwnd : nullptr;
            EXPECT_EQ(((CREATESTRUCTA *)l)->cx, 298);
        }
        return false;
    };
    HWND hwnd = Make();
    ASSERT_NE(hwnd, nullptr);
    // A pop-up gets no WM_GETMINMAXINFO; WM_SIZE and WM_MOVE follow WM_CREATE.
    EXPECT_EQ(logged, (Log{"WM_NCCREATE", "WM_CREATE", "WM_SIZE 0 298x100", "WM_MOVE 10,20"}));
    EXPECT_EQ(seenInCreate, hwnd) << "the handle works inside WM_CREATE";
    EXPECT_FALSE(IsWindowVisible(hwnd));
    HeadlessWindowState host = HeadlessWindow(hwnd);
    EXPECT_TRUE(host.exists);
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(Text(host.rect), Text(RECT{10, 20, 308, 120}));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "nothing to paint while hidden";
}

TEST_F(WindowTest, AVisibleStyleShowsTheWindowInsideCreation)
{
    HWND hwnd = Make(WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(logged, (Log{"WM_NCCREATE", "WM_CREATE", "WM_SIZE 0 298x100", "WM_MOVE 10,20",
                           "WM_SHOWWINDOW 1", "WM_WINDOWPOSCHANGING", "WM_ACTIVATE 1",
                           "WM_SETFOCUS", "WM_ERASEBKGND", "WM_WINDOWPOSCHANGED"}));
    EXPECT_TRUE(HeadlessWindow(hwnd).visible);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
}

TEST_F(WindowTest, AProcedureCanRefuseCreation)
{
    struct Case {
        UINT refusedAt;
        LRESULT answer;
        Log expected;
    } cases[] = {
        {WM_NCCREATE, FALSE, {"WM_NCCREATE", "WM_NCDESTROY"}},
        {WM_CREATE, -1, {"WM_NCCREATE", "WM_CREATE", "WM_NCDESTROY"}},
    };
    for (const Case &c : cases) {
        logged.clear();
        HWND made = nullptr;
        handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT *result) {
            if (m == WM_NCCREATE)
                made = hwnd;
            if (m == WM_CREATE)
                SetTimer(hwnd, 1, 10, nullptr);
            if (m != c.refusedAt)
                return false;
            *result = c.answer;
            return true;
        };
        EXPECT_EQ(Make(), nullptr);
        EXPECT_EQ(logged, c.expected);
        EXPECT_FALSE(IsWindow(made));
        EXPECT_FALSE(HeadlessWindow(made).exists) << "the front end's window is gone too";
        logged.clear();
        Pump(100);
        EXPECT_TRUE(logged.empty()) << "a timer set during creation died with the window";
    }
}

TEST_F(WindowTest, ClassesAreFoundByNameWhateverTheCase)
{
    WNDCLASSEXA duplicate = TestClass("windowtestCLASS");
    EXPECT_EQ(RegisterClassExA(&duplicate), 0);
    WNDCLASSEXA noSize = TestClass("Other1");
    noSize.cbSize = 0;
    WNDCLASSEXA noProc = TestClass("Other2");
    noProc.lpfnWndProc = nullptr;
    WNDCLASSEXA noName = TestClass(nullptr);
    WNDCLASSEXA emptyName = TestClass("");
    for (const WNDCLASSEXA *bad : {&noSize, &noProc, &noName, &emptyName})
        EXPECT_EQ(RegisterClassExA(bad), 0);
    EXPECT_NE(Make(WS_EX_TOOLWINDOW, WS_POPUP, "WINDOWTESTCLASS"), nullptr);
    EXPECT_EQ(Make(WS_EX_TOOLWINDOW, WS_POPUP, "Unregistered"), nullptr);
}

TEST_F(WindowTest, DestroyingHidesDeactivatesThenSendsDestroyAndNcDestroy)
{
    HWND hwnd = MakeShown();
    PostMessageA(hwnd, WM_USER, 0, 0);
    SetTimer(hwnd, 1, 10, nullptr);
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_ACTIVATE 0",
                           "WM_KILLFOCUS", "WM_DESTROY", "WM_NCDESTROY"}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(HeadlessWindow(hwnd).exists);
    logged.clear();
    Pump(100);
    EXPECT_TRUE(logged.empty()) << "its posted message and its timer went with it";
}

TEST_F(WindowTest, StaleAndNullHandlesFail)
{
    HWND stale = Make();
    DestroyWindow(stale);
    HDC screen = GetDC(nullptr);
    SIZE size{1, 1};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    struct Call {
        const char *name;
        std::function<bool(HWND)> fails;
    } calls[] = {
        {"GetClientRect", [](HWND h) { RECT r; return !GetClientRect(h, &r); }},
        {"GetWindowRect", [](HWND h) { RECT r; return !GetWindowRect(h, &r); }},
        {"SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 5, 5, 0); }},
        {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOWNORMAL); }},
        {"IsWindowVisible", [](HWND h) { return !IsWindowVisible(h); }},
        {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }},
        {"UpdateWindow", [](HWND h) { return !UpdateWindow(h); }},
        {"GetWindowLongA", [](HWND h) { return GetWindowLongA(h, GWL_EXSTYLE) == 0; }},
        {"SetWindowLongA", [](HWND h) { return SetWindowLongA(h, GWL_EXSTYLE, 0) == 0; }},
        {"SendMessageA", [](HWND h) { return SendMessageA(h, WM_NCCREATE, 0, 0) == 0; }},
        {"SetTimer", [](HWND h) { return h == nullptr || SetTimer(h, 1, 10, nullptr) == 0; }},
        {"KillTimer", [](HWND h) { return !KillTimer(h, 1); }},
        {"GetDC", [](HWND h) { return h == nullptr || GetDC(h) == nullptr; }},
        {"BeginPaint", [](HWND h) { PAINTSTRUCT ps; return BeginPaint(h, &ps) == nullptr; }},
        {"SetCapture", [](HWND h) { return SetCapture(h) == nullptr && GetCapture() == nullptr; }},
        {"UpdateLayeredWindow",
         [&](HWND h) {
             return !UpdateLayeredWindow(h, nullptr, nullptr, &size, screen, &origin, 0, &blend,
                                         ULW_ALPHA);
         }},
        {"PostMessageA", [](HWND h) { return h == nullptr || !PostMessageA(h, WM_USER, 0, 0); }},
        {"InvalidateRect", [](HWND h) { return h == nullptr || !InvalidateRect(h, nullptr, 0); }},
        {"GetMessageA", [](HWND h) { MSG m; return h == nullptr || GetMessageA(&m, h, 0, 0) == -1; }},
    };
    for (const Call &call : calls) {
        EXPECT_TRUE(call.fails(stale)) << call.name << " with a stale handle";
        EXPECT_TRUE(call.fails(nullptr)) << call.name << " with no window";
    }
    ReleaseDC(nullptr, screen);
}

}  // namespace
