// The local time moves on with the front end's clock, and is its UTC clock
// in the process's zone.
#include "tests/platform/user/window_fixture.h"
#include "tests/support/process_zone.h"

namespace {

using Clock = WindowTest;

bool Same(const SYSTEMTIME &a, const SYSTEMTIME &b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay &&
           a.wDayOfWeek == b.wDayOfWeek && a.wHour == b.wHour && a.wMinute == b.wMinute &&
           a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

SYSTEMTIME Utc()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME utc;
    EXPECT_TRUE(FileTimeToSystemTime(&now, &utc));
    return utc;
}

TEST_F(Clock, LocalTimeMovesOnWithTheClock)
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

TEST_F(Clock, LocalTimeIsTheUtcClockInTheProcesssZone)
{
    ProcessZone berlin("Europe/Berlin");
    SYSTEMTIME local;
    // The hour the clocks repeat, once in summer time and once in standard time.
    HeadlessSetSystemTime(SYSTEMTIME{2026, 10, 0, 25, 0, 30, 0, 250});
    GetLocalTime(&local);
    EXPECT_TRUE(Same(local, SYSTEMTIME{2026, 10, 0, 25, 2, 30, 0, 250}));
    HeadlessAdvance(3600000);
    GetLocalTime(&local);
    EXPECT_TRUE(Same(local, SYSTEMTIME{2026, 10, 0, 25, 2, 30, 0, 250}));
    EXPECT_TRUE(Same(Utc(), SYSTEMTIME{2026, 10, 0, 25, 1, 30, 0, 250}));

    ProcessZone tokyo("Asia/Tokyo");
    GetLocalTime(&local);
    EXPECT_TRUE(Same(local, SYSTEMTIME{2026, 10, 0, 25, 10, 30, 0, 250}));
}

// A local time set on the virtual clock: of two, the first; one the clocks
// skip counts as if they had not changed yet.
TEST_F(Clock, SettingALocalTimeTheClocksRepeatOrSkip)
{
    ProcessZone berlin("Europe/Berlin");
    struct Case {
        SYSTEMTIME local;
        SYSTEMTIME utc;
    } cases[] = {
        {{2026, 10, 0, 25, 2, 30, 0, 0}, {2026, 10, 0, 25, 0, 30, 0, 0}},
        {{2026, 10, 0, 25, 3, 0, 0, 0}, {2026, 10, 0, 25, 2, 0, 0, 0}},
        {{2026, 3, 0, 29, 2, 30, 0, 0}, {2026, 3, 0, 29, 1, 30, 0, 0}},
        {{2026, 3, 0, 29, 3, 0, 0, 0}, {2026, 3, 0, 29, 1, 0, 0, 0}},
        {{2026, 12, 0, 20, 12, 0, 0, 0}, {2026, 12, 0, 20, 11, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        HeadlessSetLocalTime(c.local);
        EXPECT_TRUE(Same(Utc(), c.utc)) << c.local.wMonth << "-" << c.local.wDay << " "
                                        << c.local.wHour << ":" << c.local.wMinute;
    }
}

}  // namespace
