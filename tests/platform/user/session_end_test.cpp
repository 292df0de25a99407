// The end of a session over the headless front end: what ends it (a signal,
// the display going away), what the windows are sent and in which order, and
// that the loop ends whatever the windows do.
#include "platform/linux/headless/headless.h"
#include "platform/linux/host.h"
#include "platform/linux/user/session_end.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

const LPARAM ENDSESSION_CRITICAL = 0x40000000;

std::vector<std::string> logged;
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)> handler;
HWND first, second;

std::string NameOf(HWND hwnd)
{
    return hwnd == first ? "first" : hwnd == second ? "second" : "other";
}

LRESULT CALLBACK Recorder(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_QUERYENDSESSION || m == WM_ENDSESSION)
        logged.push_back((m == WM_QUERYENDSESSION ? "query " : "end ") + NameOf(hwnd) + " " +
                         std::to_string(w) + (l == ENDSESSION_CRITICAL ? " critical" : " ?"));
    LRESULT result;
    if (handler && handler(hwnd, m, w, l, &result))
        return result;
    return DefWindowProcA(hwnd, m, w, l);
}

// What brings the end of the session.
struct Trigger {
    const char *what;
    void (*fire)();
};
const Trigger TRIGGERS[] = {
    {"SIGTERM", [] { raise(SIGTERM); }},
    {"SIGHUP", [] { raise(SIGHUP); }},
    {"SIGINT", [] { raise(SIGINT); }},
    {"the display going away", HeadlessLoseDisplay},
};

class SessionEnd : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart(1280, 1024);
        ASSERT_TRUE(CatchSessionEndSignals());
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = "SessionEndTest";
        ASSERT_TRUE(RegisterClassExA(&wc));
    }
    void TearDown() override
    {
        ReleaseSessionEndSignals();
        HeadlessReset();
        logged.clear();
        handler = nullptr;
        first = second = nullptr;
    }
    void OpenTwo()
    {
        first = CreateWindowExA(0, "SessionEndTest", "first", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                nullptr, nullptr, nullptr, nullptr);
        second = CreateWindowExA(0, "SessionEndTest", "second", WS_POPUP, 60, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_TRUE(first && second);
        logged.clear();
    }
    // Runs the loop as the gadget's would; the quit code, or -1 without one.
    int Pump()
    {
        int code = -1;
        return HeadlessPumpFor(1000, &code) ? code : -1;
    }
};

// Every window is asked, hidden ones too, then every window is told; nobody
// may refuse, as when Windows forces the end.
TEST_F(SessionEnd, EveryWindowIsAskedThenToldAndTheLoopEnds)
{
    for (const Trigger &trigger : TRIGGERS) {
        OpenTwo();
        // The first refuses: it is told all the same.
        handler = [](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT *result) {
            if (m != WM_QUERYENDSESSION || hwnd != first)
                return false;
            *result = FALSE;
            return true;
        };
        trigger.fire();
        EXPECT_TRUE(logged.empty()) << trigger.what << ": nothing is sent before the loop runs";
        EXPECT_EQ(Pump(), 0) << trigger.what;
        std::vector<std::string> expected = {"query first 0 critical", "query second 0 critical",
                                             "end first 1 critical", "end second 1 critical"};
        EXPECT_EQ(logged, expected) << trigger.what;
        // Windows that outlive the session are the program's to destroy.
        EXPECT_TRUE(IsWindow(first) && IsWindow(second)) << trigger.what;
        EXPECT_FALSE(SessionEndSignalled()) << trigger.what;
        DestroyWindow(first);
        DestroyWindow(second);
        HeadlessReset();
        SetUp();
    }
}

TEST_F(SessionEnd, AWindowThatQuitsItselfKeepsItsCode)
{
    OpenTwo();
    handler = [](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_ENDSESSION) {
            DestroyWindow(hwnd);
            if (hwnd == second)
                PostQuitMessage(3);
        }
        return false;
    };
    raise(SIGTERM);
    EXPECT_EQ(Pump(), 3);
    EXPECT_FALSE(IsWindow(first) || IsWindow(second));
}

// A window that goes while others are asked is asked and told nothing.
TEST_F(SessionEnd, AWindowDestroyedMeanwhileGetsNothingMore)
{
    OpenTwo();
    handler = [](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_QUERYENDSESSION && hwnd == first)
            DestroyWindow(second);
        return false;
    };
    raise(SIGTERM);
    EXPECT_EQ(Pump(), 0);
    std::vector<std::string> expected = {"query first 0 critical", "end first 1 critical"};
    EXPECT_EQ(logged, expected);
}

// A procedure that runs a loop of its own while it is told (a message box,
// say) does not see the end of the session start over.
TEST_F(SessionEnd, ALoopInsideTheEndDoesNotStartItAgain)
{
    OpenTwo();
    handler = [](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_ENDSESSION && hwnd == first) {
            raise(SIGTERM);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
        return false;
    };
    raise(SIGTERM);
    EXPECT_EQ(Pump(), 0);
    std::vector<std::string> once = {"query first 0 critical", "query second 0 critical",
                                     "end first 1 critical", "end second 1 critical"};
    EXPECT_EQ(logged, once);
    // The signal that came meanwhile ends the next run of the loop.
    logged.clear();
    EXPECT_EQ(Pump(), 0);
    EXPECT_EQ(logged.size(), 4u);
}

// Without a display the layer's own model still answers, and the display is
// told nothing more.
TEST_F(SessionEnd, WithoutTheDisplayTheModelStillAnswers)
{
    OpenTwo();
    unsigned placements = HeadlessWindow(first).placements;
    HeadlessLoseDisplay();
    ASSERT_TRUE(SetWindowPos(first, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    RECT rect;
    ASSERT_TRUE(GetWindowRect(first, &rect));
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(HeadlessWindow(first).rect.left, 0);
    EXPECT_EQ(HeadlessWindow(first).placements, placements);
    EXPECT_EQ(Pump(), 0);
    EXPECT_EQ(logged.size(), 4u);
    // The loss ends one session; the next loop runs on.
    logged.clear();
    EXPECT_EQ(Pump(), -1);
    EXPECT_TRUE(logged.empty());
}

TEST_F(SessionEnd, ReleasedSignalsAreNoLongerCaught)
{
    EXPECT_GE(SessionEndSignalFd(), 0);
    ReleaseSessionEndSignals();
    EXPECT_EQ(SessionEndSignalFd(), -1);
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
