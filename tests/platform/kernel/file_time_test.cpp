// FILETIME and SYSTEMTIME both ways, on every target: against Windows' own
// conversions under Wine, and on Linux against ours.
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

uint64_t Ticks(const FILETIME &t)
{
    return (uint64_t)t.dwHighDateTime << 32 | t.dwLowDateTime;
}

FILETIME FromTicks(uint64_t ticks)
{
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}

struct Instant {
    SYSTEMTIME time;  // wDayOfWeek as it must come back
    uint64_t ticks;
};

// Ticks worked out apart from this code, from proleptic Gregorian day counts.
const Instant KNOWN[] = {
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
    {{1900, 3, 4, 1, 0, 0, 0, 0}, 94405824000000000},  // 1900 had no 29 February
    {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000},
    {{2000, 2, 2, 29, 12, 0, 0, 500}, 125962992005000000},
    {{2024, 2, 4, 29, 23, 59, 59, 999}, 133537247999990000},
    {{2100, 3, 1, 1, 0, 0, 0, 1}, 157520160000010000},
    {{30827, 12, 5, 31, 23, 59, 59, 999}, 9223149887999990000},
};

void ExpectSame(const SYSTEMTIME &got, const SYSTEMTIME &want)
{
    EXPECT_EQ(got.wYear, want.wYear);
    EXPECT_EQ(got.wMonth, want.wMonth);
    EXPECT_EQ(got.wDay, want.wDay);
    EXPECT_EQ(got.wDayOfWeek, want.wDayOfWeek);
    EXPECT_EQ(got.wHour, want.wHour);
    EXPECT_EQ(got.wMinute, want.wMinute);
    EXPECT_EQ(got.wSecond, want.wSecond);
    EXPECT_EQ(got.wMilliseconds, want.wMilliseconds);
}

TEST(FileTime, KnownInstantsBothWays)
{
    for (const Instant &known : KNOWN) {
        SCOPED_TRACE(known.time.wYear);
        SYSTEMTIME in = known.time;
        in.wDayOfWeek = 3;  // not read: the date decides
        FILETIME file;
        ASSERT_TRUE(SystemTimeToFileTime(&in, &file));
        EXPECT_EQ(Ticks(file), known.ticks);
        SYSTEMTIME out;
        FILETIME given = FromTicks(known.ticks);
        ASSERT_TRUE(FileTimeToSystemTime(&given, &out));
        ExpectSame(out, known.time);
    }
}

// Every day of four centuries: each a day's ticks after the one before, its
// weekday the next, and back to the same fields.
TEST(FileTime, FourCenturiesOfDays)
{
    SYSTEMTIME day{1601, 1, 1, 1, 0, 0, 0, 0};
    uint64_t ticks = 0;
    const uint64_t DAY = 864000000000ull;
    int days = 0;
    while (day.wYear < 2001) {
        FILETIME file = FromTicks(ticks);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back)) << days;
        ASSERT_EQ(back.wDayOfWeek, (days + 1) % 7) << days;
        FILETIME forth;
        ASSERT_TRUE(SystemTimeToFileTime(&back, &forth)) << days;
        ASSERT_EQ(Ticks(forth), ticks) << back.wYear << "-" << back.wMonth << "-" << back.wDay;
        // The next date follows from the calendar's rules alone.
        FILETIME next = FromTicks(ticks + DAY);
        SYSTEMTIME following;
        ASSERT_TRUE(FileTimeToSystemTime(&next, &following));
        bool leap = (back.wYear % 4 == 0 && back.wYear % 100 != 0) || back.wYear % 400 == 0;
        static const int LENGTHS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int length = LENGTHS[back.wMonth - 1] + (back.wMonth == 2 && leap);
        if (back.wDay < length) {
            ASSERT_TRUE(following.wDay == back.wDay + 1 && following.wMonth == back.wMonth);
        } else {
            ASSERT_EQ(following.wDay, 1) << back.wYear << "-" << back.wMonth;
            ASSERT_EQ(following.wMonth, back.wMonth % 12 + 1);
            ASSERT_EQ(following.wYear, back.wYear + (back.wMonth == 12));
        }
        day = following;
        ticks += DAY;
        days++;
    }
    EXPECT_EQ(days, 146097) << "days in 400 Gregorian years";
}

TEST(FileTime, FieldsOutOfRangeAreRefused)
{
    const SYSTEMTIME bad[] = {
        {1600, 12, 0, 31, 23, 59, 59, 999}, {2026, 0, 0, 1, 0, 0, 0, 0},
        {2026, 13, 0, 1, 0, 0, 0, 0},       {2026, 1, 0, 0, 0, 0, 0, 0},
        {2026, 4, 0, 31, 0, 0, 0, 0},       {2026, 1, 0, 1, 24, 0, 0, 0},
        {2026, 1, 0, 1, 0, 60, 0, 0},       {2026, 1, 0, 1, 0, 0, 60, 0},
        {2026, 1, 0, 1, 0, 0, 0, 1000},
#if !defined(_WIN32)
        // Outside the documented years, and 29 February of common years:
        // Wine takes these, the layer keeps to the documentation.
        {30828, 1, 0, 1, 0, 0, 0, 0},       {2023, 2, 0, 29, 0, 0, 0, 0},
        {1900, 2, 0, 29, 0, 0, 0, 0},
#endif
    };
    for (const SYSTEMTIME &t : bad) {
        FILETIME file{};
        EXPECT_FALSE(SystemTimeToFileTime(&t, &file))
            << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":" << t.wMinute
            << ":" << t.wSecond << "." << t.wMilliseconds;
    }
}

TEST(FileTime, TheLastFileTimeIsInTheYear30828)
{
    FILETIME last = FromTicks(0x7FFFFFFFFFFFFFFFull);
    SYSTEMTIME t;
    ASSERT_TRUE(FileTimeToSystemTime(&last, &t));
    ExpectSame(t, SYSTEMTIME{30828, 9, 4, 14, 2, 48, 5, 477});
    FILETIME beyond = FromTicks(0x8000000000000000ull);
    EXPECT_FALSE(FileTimeToSystemTime(&beyond, &t));
}

}  // namespace
