// The local time moves on with the front end's clock.
#include "tests/platform/user/window_fixture.h"

namespace {

using Clock = WindowTest;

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

}  // namespace
