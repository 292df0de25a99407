// Timers: their periods, replacement, never piling up, procedures and the
// tick count wrapping.
#include "tests/platform/user/window_fixture.h"

namespace {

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

}  // namespace
