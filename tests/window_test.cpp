// The window manager over the headless front end: the messages windows get
// and their order (as observed on Windows), the queue's order of retrieval,
// timers, painting, placement, presentation and the clock.
#include "platform/linux/headless.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char CLASS_NAME[] = "WindowTestClass";

// Every message a test window gets, described as "NAME details".
std::vector<std::string> logged;
// Lets a test answer a message itself; returns true when it did.
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)> handler;

std::string Describe(UINT m, WPARAM w, LPARAM l)
{
    auto xy = [](LPARAM p) {
        return std::to_string(GET_X_LPARAM(p)) + "," + std::to_string(GET_Y_LPARAM(p));
    };
    switch (m) {
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_SIZE: return "WM_SIZE " + std::to_string(w) + " " + std::to_string(LOWORD(l)) + "x" +
                         std::to_string(HIWORD(l));
    case WM_MOVE: return "WM_MOVE " + xy(l);
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW " + std::to_string(w);
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_ACTIVATE: return "WM_ACTIVATE " + std::to_string(LOWORD(w));
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_PAINT: return "WM_PAINT";
    case WM_TIMER: return "WM_TIMER " + std::to_string(w);
    case WM_CLOSE: return "WM_CLOSE";
    case WM_NCHITTEST: return "WM_NCHITTEST " + xy(l);
    case WM_SETCURSOR: return "WM_SETCURSOR " + std::to_string(LOWORD(l)) + " " + std::to_string(HIWORD(l));
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE " + std::to_string(w) + " " + xy(l);
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN " + std::to_string(w) + " " + xy(l);
    case WM_LBUTTONUP: return "WM_LBUTTONUP " + std::to_string(w) + " " + xy(l);
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK " + std::to_string(w) + " " + xy(l);
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN " + std::to_string(w) + " " + xy(l);
    case 0x00A1: return "WM_NCLBUTTONDOWN " + std::to_string(w) + " " + xy(l);
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND " + std::to_string(w);
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case WM_KEYDOWN: return "WM_KEYDOWN " + std::to_string(w);
    case WM_KEYUP: return "WM_KEYUP " + std::to_string(w);
    case WM_CHAR: return "WM_CHAR " + std::to_string(w);
    default: return "message " + std::to_string(m);
    }
}

LRESULT CALLBACK Recorder(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    logged.push_back(Describe(m, w, l));
    LRESULT result;
    if (handler && handler(hwnd, m, w, l, &result))
        return result;
    return DefWindowProcA(hwnd, m, w, l);
}

WNDCLASSEXA TestClass(const char *name, UINT style = 0)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = Recorder;
    wc.hCursor = LoadCursorA(nullptr, IDC_SIZEWE);
    wc.lpszClassName = name;
    return wc;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart(1280, 1024);
        logged.clear();
        handler = nullptr;
        WNDCLASSEXA wc = TestClass(CLASS_NAME);
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    void TearDown() override
    {
        handler = nullptr;
        HeadlessReset();
    }

    // A hidden 298 x 100 pop-up tool window at 10, 20, as the gadget makes.
    HWND Make(DWORD exStyle = WS_EX_TOOLWINDOW, DWORD style = WS_POPUP, const char *cls = CLASS_NAME)
    {
        return CreateWindowExA(exStyle, cls, "test", style, 10, 20, 298, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    // Made, shown, painted, and the log cleared.
    HWND MakeShown(DWORD exStyle = WS_EX_TOOLWINDOW)
    {
        HWND hwnd = Make(exStyle);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        logged.clear();
        return hwnd;
    }
    static void Pump(uint64_t ms) { HeadlessPumpFor(ms); }
};

using Log = std::vector<std::string>;

std::string Text(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// ---- Creation and destruction -------------------------------------------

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

// ---- The queue ----------------------------------------------------------

TEST_F(WindowTest, QuitComesOnceThePostedMessagesBeforeItAreDrained)
{
    HWND hwnd = Make();
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 2);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
}

TEST_F(WindowTest, RetrievalOrderIsPostedQuitInputPaintTimer)
{
    HWND hwnd = MakeShown();
    SetTimer(hwnd, 7, 10, nullptr);
    HeadlessAdvance(20);
    InvalidateRect(hwnd, nullptr, FALSE);
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 5, 6, 0x0001);
    PostQuitMessage(0);
    PostMessageA(hwnd, WM_USER, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT, WM_LBUTTONDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowTest, PeekWithoutRemovingLeavesTheMessage)
{
    HWND hwnd = MakeShown();
    PostMessageA(hwnd, WM_USER, 1, 2);
    MSG first, second;
    ASSERT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&second, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(first.message, second.message);
    EXPECT_EQ(first.lParam, 2);
    PostQuitMessage(1);
    EXPECT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE)) << "WM_QUIT stays until removed";
    EXPECT_EQ(first.message, (UINT)WM_QUIT);
}

TEST_F(WindowTest, SendMessageCallsTheProcedureAtOnce)
{
    HWND hwnd = Make();
    logged.clear();
    handler = [](HWND, UINT m, WPARAM w, LPARAM l, LRESULT *result) {
        if (m != WM_USER)
            return false;
        *result = (LRESULT)(w + l);
        return true;
    };
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 40, 2), 42);
    EXPECT_EQ(logged, (Log{"message 1024"}));
    EXPECT_TRUE(PostMessageA(hwnd, WM_USER, 1, 1));
    EXPECT_EQ(logged.size(), 1u) << "a posted message waits for its dispatch";
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&msg), 2);
    EXPECT_EQ(logged.size(), 2u);
}

// ---- Painting -----------------------------------------------------------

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
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *result) {
        if (m != WM_PAINT)
            return false;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        *result = 0;
        return true;
    };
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

// ---- Timers -------------------------------------------------------------

struct TimerLog {
    std::vector<DWORD> ticks;
    std::function<void()> inHandler;
};

void RecordTimers(HWND hwnd, TimerLog *log)
{
    handler = [hwnd, log](HWND h, UINT m, WPARAM, LPARAM, LRESULT *result) {
        if (m != WM_TIMER || h != hwnd)
            return false;
        log->ticks.push_back(GetTickCount());
        if (log->inHandler)
            log->inHandler();
        *result = 0;
        return true;
    };
}

TEST_F(WindowTest, TimersFireEveryPeriodWithTenMillisecondsAtLeast)
{
    struct Case {
        UINT elapse;
        std::vector<DWORD> expected;
    } cases[] = {
        {0, {10, 20, 30, 40, 50}},
        {1, {10, 20, 30, 40, 50}},
        {9, {10, 20, 30, 40, 50}},
        {10, {10, 20, 30, 40, 50}},
        {25, {25, 50}},
    };
    HWND hwnd = Make();
    for (const Case &c : cases) {
        HeadlessSetTickCount(0);
        TimerLog log;
        RecordTimers(hwnd, &log);
        EXPECT_EQ(SetTimer(hwnd, 1, c.elapse, nullptr), 1u);
        HeadlessPumpUntil(50);
        KillTimer(hwnd, 1);
        EXPECT_EQ(log.ticks, c.expected) << "elapse " << c.elapse;
    }
}

TEST_F(WindowTest, SettingATimerAgainReplacesItAndRestartsItsPeriod)
{
    HWND hwnd = Make();
    TimerLog log;
    RecordTimers(hwnd, &log);
    SetTimer(hwnd, 1, 100, nullptr);
    HeadlessPumpUntil(60);
    EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1u);
    HeadlessPumpUntil(300);
    EXPECT_EQ(log.ticks, (std::vector<DWORD>{160, 260}));
    SetTimer(hwnd, 1, 30, nullptr);
    log.ticks.clear();
    HeadlessPumpUntil(400);
    EXPECT_EQ(log.ticks, (std::vector<DWORD>{330, 360, 390})) << "a new period replaces the old";
}

TEST_F(WindowTest, TimersNeverPileUp)
{
    HWND hwnd = Make();
    TimerLog log;
    RecordTimers(hwnd, &log);
    SetTimer(hwnd, 1, 10, nullptr);
    // A loop that comes back a second late finds one WM_TIMER, not a hundred.
    HeadlessAdvance(1000);
    HeadlessPumpUntil(1005);
    EXPECT_EQ(log.ticks, (std::vector<DWORD>{1000}));
    HeadlessPumpUntil(1020);
    EXPECT_EQ(log.ticks, (std::vector<DWORD>{1000, 1010, 1020}))
        << "the next is due a period after the late delivery";

    // A handler that takes 35 ms gets the next tick as soon as it returns.
    log.ticks.clear();
    log.inHandler = [] { HeadlessAdvance(35); };
    HeadlessSetTickCount(0);
    SetTimer(hwnd, 1, 10, nullptr);
    HeadlessPumpUntil(100);
    EXPECT_EQ(log.ticks, (std::vector<DWORD>{10, 45, 80}));
}

TEST_F(WindowTest, KillTimerStopsItOnce)
{
    HWND hwnd = Make();
    TimerLog log;
    RecordTimers(hwnd, &log);
    SetTimer(hwnd, 1, 10, nullptr);
    SetTimer(hwnd, 2, 10, nullptr);
    HeadlessPumpUntil(15);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 3));
    log.ticks.clear();
    logged.clear();
    HeadlessPumpUntil(40);
    EXPECT_EQ(logged, (Log{"WM_TIMER 2", "WM_TIMER 2", "WM_TIMER 2"}));
}

int timerProcCalls;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    timerProcCalls++;
}

TEST_F(WindowTest, TimerProcsAndThreadTimers)
{
    timerProcCalls = 0;
    HWND hwnd = Make();
    logged.clear();
    SetTimer(hwnd, 5, 10, CountingTimerProc);
    UINT_PTR a = SetTimer(nullptr, 0, 10, CountingTimerProc);
    UINT_PTR b = SetTimer(nullptr, 0, 10, CountingTimerProc);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b) << "timers of no window get ids of their own";
    HeadlessPumpUntil(20);
    EXPECT_EQ(timerProcCalls, 6);
    EXPECT_TRUE(logged.empty()) << "a timer with a procedure bypasses the window procedure";
    // A forged WM_TIMER cannot make DispatchMessage call an arbitrary address.
    MSG forged{hwnd, WM_TIMER, 5, (LPARAM)&CountingTimerProc + 1, 0, {}};
    DispatchMessageA(&forged);
    MSG unregistered{hwnd, WM_TIMER, 9, (LPARAM)CountingTimerProc, 0, {}};
    DispatchMessageA(&unregistered);
    EXPECT_EQ(timerProcCalls, 6);
}

TEST_F(WindowTest, TheTickCountWrapsAndTimersKeepGoing)
{
    HeadlessSetTickCount(((uint64_t)1 << 32) - 15);
    HWND hwnd = Make();
    TimerLog log;
    RecordTimers(hwnd, &log);
    SetTimer(hwnd, 1, 10, nullptr);
    HeadlessPumpFor(50);
    EXPECT_EQ(log.ticks, (std::vector<DWORD>{0xFFFFFFFB, 5, 15, 25, 35}));
    EXPECT_EQ(GetTickCount(), 35u);
}

// ---- Placement ----------------------------------------------------------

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

TEST_F(WindowTest, AGrownWindowRepaintsWhatItGained)
{
    HWND hwnd = MakeShown();
    PAINTSTRUCT ps{};
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *result) {
        if (m != WM_PAINT)
            return false;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        *result = 0;
        return true;
    };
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

// ---- Default handling and input -----------------------------------------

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

// ---- Presentation -------------------------------------------------------

struct Dib {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ original;
    uint32_t *bits;
    int width, height;
    Dib(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void *pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = (uint32_t *)pixels;
        dc = CreateCompatibleDC(nullptr);
        original = SelectObject(dc, bitmap);
    }
    ~Dib()
    {
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    uint32_t &At(int x, int y) { return bits[(size_t)y * width + x]; }
    // A different value in every pixel, alpha included.
    void Pattern()
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                At(x, y) = 0x10000000u * (uint32_t)((x + y) % 15) + (uint32_t)(y << 12 | x);
    }
};

HWND MakeSized(DWORD exStyle, int w, int h)
{
    HWND hwnd = CreateWindowExA(exStyle, CLASS_NAME, "", WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                                nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

TEST_F(WindowTest, BitBltPresentsTheExactPixelsOpaque)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW, 8, 6);
    Dib source(8, 6);
    source.Pattern();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    unsigned before = HeadlessPresented(hwnd).presentations;
    // From (1, 2) of the source to (3, 1) of the window, 10 x 10: clipped to
    // both the window and the source.
    EXPECT_TRUE(BitBlt(hdc, 3, 1, 10, 10, source.dc, 1, 2, SRCCOPY));
    EndPaint(hwnd, &ps);
    HeadlessPicture picture = HeadlessPresented(hwnd);
    EXPECT_EQ(picture.presentations, before + 1);
    EXPECT_EQ(Text(picture.lastArea), Text(RECT{3, 1, 8, 5}));
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            bool copied = x >= 3 && y >= 1 && y < 5;
            uint32_t expected = copied ? source.At(x - 2, y + 1) | 0xFF000000 : 0;
            ASSERT_EQ(picture.At(x, y), expected) << x << "," << y;
        }
}

TEST_F(WindowTest, BitBltThroughAPaintContextReachesOnlyThePaintedArea)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW, 8, 6);
    UpdateWindow(hwnd);
    Dib source(8, 6);
    source.Pattern();
    RECT area{2, 2, 4, 3};
    InvalidateRect(hwnd, &area, FALSE);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    BitBlt(hdc, 0, 0, 8, 6, source.dc, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
    HeadlessPicture picture = HeadlessPresented(hwnd);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            bool inside = x >= 2 && x < 4 && y == 2;
            ASSERT_EQ(picture.At(x, y), inside ? source.At(x, y) | 0xFF000000 : 0) << x << "," << y;
        }
    HDC whole = GetDC(hwnd);
    BitBlt(whole, 0, 0, 8, 6, source.dc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, whole);
    EXPECT_EQ(HeadlessPresented(hwnd).At(7, 5), source.At(7, 5) | 0xFF000000)
        << "GetDC's context reaches the whole client area";
}

TEST_F(WindowTest, BitBltBetweenBitmapsCopiesAllFourBytes)
{
    Dib source(6, 5), dest(6, 5);
    source.Pattern();
    EXPECT_TRUE(BitBlt(dest.dc, 1, 1, 4, 3, source.dc, 2, 2, SRCCOPY));
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) {
            bool copied = x >= 1 && x < 5 && y >= 1 && y < 4 && x + 1 < 6 && y + 1 < 5;
            ASSERT_EQ(dest.At(x, y), copied ? source.At(x + 1, y + 1) : 0u) << x << "," << y;
        }
    // Within one bitmap, a copy downwards reads rows before overwriting them.
    Dib scroll(3, 4);
    scroll.Pattern();
    std::vector<uint32_t> original(scroll.bits, scroll.bits + 12);
    BitBlt(scroll.dc, 0, 1, 3, 3, scroll.dc, 0, 0, SRCCOPY);
    for (int y = 1; y < 4; y++)
        for (int x = 0; x < 3; x++)
            ASSERT_EQ(scroll.At(x, y), original[(size_t)(y - 1) * 3 + x]) << x << "," << y;
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, 0x00EE0086)) << "SRCPAINT";
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, screen, 0, 0, SRCCOPY)) << "no bitmap to read";
    ReleaseDC(nullptr, screen);
}

TEST_F(WindowTest, UpdateLayeredWindowPresentsPremultipliedPixels)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 4, 3);
    Dib source(6, 4);
    source.At(2, 1) = 0x80402010;  // half-transparent, premultiplied
    source.At(5, 3) = 0xFFFFFFFF;
    source.At(3, 1) = 0x00000000;
    SIZE size{4, 3};
    POINT from{2, 1};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &from, 0, &blend,
                                    ULW_ALPHA));
    HeadlessPicture picture = HeadlessPresented(hwnd);
    ASSERT_EQ(picture.width, 4);
    EXPECT_EQ(picture.At(0, 0), 0x80402010u);
    EXPECT_EQ(picture.At(1, 0), 0x00000000u);
    EXPECT_EQ(picture.At(3, 2), 0xFFFFFFFFu);
    // A constant alpha scales every channel of every pixel.
    blend.SourceConstantAlpha = 128;
    UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &from, 0, &blend, ULW_ALPHA);
    picture = HeadlessPresented(hwnd);
    EXPECT_EQ(picture.At(0, 0), 0x40201008u);
    EXPECT_EQ(picture.At(3, 2), 0x80808080u);
}

// Pixels that carry no alpha of their own show opaque, scaled only by the
// constant alpha.
TEST_F(WindowTest, UpdateLayeredWindowWithoutSourceAlpha)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 2, 1);
    Dib source(2, 1);
    source.At(0, 0) = 0x00402010;
    source.At(1, 0) = 0x12FFFFFF;
    SIZE size{2, 1};
    POINT origin{0, 0};
    struct Case {
        DWORD flags;
        BYTE constant;
        uint32_t first, second;
    };
    const Case cases[] = {
        {ULW_OPAQUE, 255, 0xFF402010u, 0xFFFFFFFFu},
        {ULW_OPAQUE, 128, 0xFF402010u, 0xFFFFFFFFu},
        {ULW_ALPHA, 255, 0xFF402010u, 0xFFFFFFFFu},
        {ULW_ALPHA, 128, 0x80201008u, 0x80808080u},
    };
    for (const Case &c : cases) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, 0};
        ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &origin, 0,
                                        &blend, c.flags));
        HeadlessPicture picture = HeadlessPresented(hwnd);
        EXPECT_EQ(picture.At(0, 0), c.first) << c.flags << " " << (int)c.constant;
        EXPECT_EQ(picture.At(1, 0), c.second) << c.flags << " " << (int)c.constant;
    }
}

TEST_F(WindowTest, UpdateLayeredWindowRefusals)
{
    HWND layered = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 4, 3);
    HWND plain = MakeSized(WS_EX_TOOLWINDOW, 4, 3);
    Dib source(4, 3);
    SIZE size{4, 3}, tooBig{5, 3};
    POINT origin{0, 0}, shifted{1, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    unsigned before = HeadlessPresented(layered).presentations;
    EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, &size, source.dc, &origin, 0, &blend,
                                     ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &tooBig, source.dc, &origin, 0,
                                     &blend, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, source.dc, &shifted, 0,
                                     &blend, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, source.dc, &origin, 0,
                                     nullptr, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, source.dc, &origin, 0,
                                     &blend, ULW_COLORKEY));
    EXPECT_EQ(HeadlessPresented(layered).presentations, before);
    RECT rect;
    GetWindowRect(layered, &rect);
    EXPECT_EQ(Text(rect), Text(RECT{0, 0, 4, 3})) << "a refused update leaves the size alone";
}

TEST_F(WindowTest, UpdateLayeredWindowMovesAndSizesTheWindow)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 4, 3);
    Dib source(10, 10);
    SIZE size{6, 5};
    POINT to{30, 40}, origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    logged.clear();
    ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &to, &size, source.dc, &origin, 0, &blend,
                                    ULW_ALPHA));
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE 30,40",
                           "WM_SIZE 0 6x5"}));
    EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text(RECT{30, 40, 36, 45}));
    EXPECT_EQ(HeadlessPresented(hwnd).width, 6);
}

TEST_F(WindowTest, AWindowThatStopsBeingLayeredShowsOpaque)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 2, 1);
    Dib source(2, 1);
    source.At(0, 0) = 0x40102030;
    SIZE size{2, 1};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &origin, 0, &blend, ULW_ALPHA);
    SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(HeadlessPresented(hwnd).At(0, 0), 0xFF102030u);
}

// ---- Clock, module, cursors ---------------------------------------------

TEST_F(WindowTest, LocalTimeMovesOnWithTheClock)
{
    SYSTEMTIME start{2024, 2, 0, 29, 23, 59, 59, 990};
    HeadlessSetLocalTime(start);
    HWND hwnd = Make();
    SetTimer(hwnd, 1, 10, nullptr);
    HeadlessPumpFor(25);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wDayOfWeek, 5) << "a Friday";
    EXPECT_EQ(now.wHour, 0);
    EXPECT_EQ(now.wMinute, 0);
    EXPECT_EQ(now.wSecond, 0);
    EXPECT_EQ(now.wMilliseconds, 15);
}

TEST_F(WindowTest, ModuleFileNameIsTheExecutableTruncatedAsWindowsDoes)
{
    char real[4096] = {0};
    ssize_t length = readlink("/proc/self/exe", real, sizeof real - 1);
    ASSERT_GT(length, 4);
    char path[4096];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), (DWORD)length);
    EXPECT_STREQ(path, real);
    for (DWORD size : {(DWORD)1, (DWORD)5, (DWORD)length}) {
        memset(path, 'x', sizeof path);
        EXPECT_EQ(GetModuleFileNameA(nullptr, path, size), size);
        EXPECT_EQ(strlen(path), size - 1);
        EXPECT_EQ(strncmp(path, real, size - 1), 0);
    }
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, (DWORD)length + 1), (DWORD)length);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x80)) << "HIGH_PRIORITY_CLASS";
}

TEST_F(WindowTest, CursorsAreSharedPerId)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorA(nullptr, IDC_SIZENS), arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(LoadCursorA(nullptr, IDC_SIZENS)), arrow);
    EXPECT_EQ(HeadlessCursorShape(), 32645);
    SetCursor(nullptr);
    EXPECT_EQ(HeadlessCursorShape(), 0) << "no cursor";
}

}  // namespace
