// UTC to local time in zones described as Windows describes them, on every
// target: the same cases hold for Windows' own conversion under Wine and for
// ours on Linux.
#include "tests/support/time_zones.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    SYSTEMTIME utc;
    SYSTEMTIME local;  // with its weekday
};

void ExpectConversions(const TIME_ZONE_INFORMATION &zone, const Conversion *cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Conversion &c = cases[i];
        SYSTEMTIME got{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&zone, &c.utc, &got)) << i;
        EXPECT_TRUE(got.wYear == c.local.wYear && got.wMonth == c.local.wMonth &&
                    got.wDay == c.local.wDay && got.wHour == c.local.wHour &&
                    got.wMinute == c.local.wMinute && got.wSecond == c.local.wSecond &&
                    got.wMilliseconds == c.local.wMilliseconds)
            << "case " << i << ": " << got.wYear << "-" << got.wMonth << "-" << got.wDay << " "
            << got.wHour << ":" << got.wMinute << ":" << got.wSecond << "." << got.wMilliseconds;
        EXPECT_EQ(got.wDayOfWeek, c.local.wDayOfWeek) << "case " << i;
    }
}

// Summer time from the last Sunday of March at 02:00 standard time to the
// last Sunday of October at 03:00 summer time; October 2026 has only four.
TEST(TimeZone, BerlinAroundBothChanges)
{
    const Conversion cases[] = {
        {{2026, 1, 0, 15, 12, 0, 0, 0}, {2026, 1, 4, 15, 13, 0, 0, 0}},
        {{2026, 3, 0, 29, 0, 59, 59, 999}, {2026, 3, 0, 29, 1, 59, 59, 999}},
        {{2026, 3, 0, 29, 1, 0, 0, 0}, {2026, 3, 0, 29, 3, 0, 0, 0}},
        {{2026, 7, 0, 1, 22, 30, 0, 0}, {2026, 7, 4, 2, 0, 30, 0, 0}},
        {{2026, 10, 0, 25, 0, 30, 0, 0}, {2026, 10, 0, 25, 2, 30, 0, 0}},
        {{2026, 10, 0, 25, 0, 59, 59, 999}, {2026, 10, 0, 25, 2, 59, 59, 999}},
        {{2026, 10, 0, 25, 1, 0, 0, 0}, {2026, 10, 0, 25, 2, 0, 0, 0}},
        {{2026, 10, 0, 25, 1, 30, 0, 0}, {2026, 10, 0, 25, 2, 30, 0, 0}},
        {{2026, 12, 0, 31, 23, 0, 0, 0}, {2027, 1, 5, 1, 0, 0, 0, 0}},
        // The rules again the next year: 28 March and 31 October 2027.
        {{2027, 3, 0, 28, 0, 59, 59, 0}, {2027, 3, 0, 28, 1, 59, 59, 0}},
        {{2027, 3, 0, 28, 1, 0, 0, 0}, {2027, 3, 0, 28, 3, 0, 0, 0}},
        {{2027, 10, 0, 31, 0, 59, 59, 0}, {2027, 10, 0, 31, 2, 59, 59, 0}},
        {{2027, 10, 0, 31, 1, 0, 0, 0}, {2027, 10, 0, 31, 2, 0, 0, 0}},
    };
    ExpectConversions(BerlinZone(), cases, sizeof cases / sizeof cases[0]);
}

// The southern hemisphere: summer time runs over the new year, from the first
// Sunday of October to the first Sunday of April.
TEST(TimeZone, SydneyAcrossTheNewYear)
{
    const Conversion cases[] = {
        {{2026, 1, 0, 15, 0, 0, 0, 0}, {2026, 1, 4, 15, 11, 0, 0, 0}},
        {{2026, 4, 0, 4, 15, 59, 59, 0}, {2026, 4, 0, 5, 2, 59, 59, 0}},
        {{2026, 4, 0, 4, 16, 0, 0, 0}, {2026, 4, 0, 5, 2, 0, 0, 0}},
        {{2026, 7, 0, 1, 0, 0, 0, 0}, {2026, 7, 3, 1, 10, 0, 0, 0}},
        {{2026, 10, 0, 3, 15, 59, 59, 0}, {2026, 10, 0, 4, 1, 59, 59, 0}},
        {{2026, 10, 0, 3, 16, 0, 0, 0}, {2026, 10, 0, 4, 3, 0, 0, 0}},
        {{2026, 12, 0, 31, 13, 0, 0, 0}, {2027, 1, 5, 1, 0, 0, 0, 0}},
    };
    ExpectConversions(SydneyZone(), cases, sizeof cases / sizeof cases[0]);
}

// West of UTC the rules fall on the local date, which is the UTC date before
// for the evening hours: summer time from the second Sunday of March at 02:00
// to the first Sunday of November at 02:00 (01:00 comes twice).
TEST(TimeZone, NewYorkAndLosAngelesAroundBothChanges)
{
    const Conversion newYork[] = {
        {{2026, 1, 0, 15, 12, 0, 0, 0}, {2026, 1, 4, 15, 7, 0, 0, 0}},
        {{2026, 3, 0, 8, 4, 59, 59, 999}, {2026, 3, 6, 7, 23, 59, 59, 999}},
        {{2026, 3, 0, 8, 6, 59, 59, 999}, {2026, 3, 0, 8, 1, 59, 59, 999}},
        {{2026, 3, 0, 8, 7, 0, 0, 0}, {2026, 3, 0, 8, 3, 0, 0, 0}},
        {{2026, 3, 0, 9, 3, 59, 59, 0}, {2026, 3, 0, 8, 23, 59, 59, 0}},
        {{2026, 7, 0, 1, 3, 30, 0, 0}, {2026, 6, 2, 30, 23, 30, 0, 0}},
        {{2026, 11, 0, 1, 5, 30, 0, 0}, {2026, 11, 0, 1, 1, 30, 0, 0}},
        {{2026, 11, 0, 1, 5, 59, 59, 999}, {2026, 11, 0, 1, 1, 59, 59, 999}},
        {{2026, 11, 0, 1, 6, 0, 0, 0}, {2026, 11, 0, 1, 1, 0, 0, 0}},
        {{2026, 11, 0, 1, 6, 30, 0, 0}, {2026, 11, 0, 1, 1, 30, 0, 0}},
        {{2026, 11, 0, 2, 4, 59, 59, 0}, {2026, 11, 0, 1, 23, 59, 59, 0}},
        {{2027, 1, 0, 1, 4, 59, 59, 0}, {2026, 12, 4, 31, 23, 59, 59, 0}},
        // The rules again the next year: 14 March and 7 November 2027.
        {{2027, 3, 0, 14, 6, 59, 59, 0}, {2027, 3, 0, 14, 1, 59, 59, 0}},
        {{2027, 3, 0, 14, 7, 0, 0, 0}, {2027, 3, 0, 14, 3, 0, 0, 0}},
        {{2027, 11, 0, 7, 5, 59, 59, 0}, {2027, 11, 0, 7, 1, 59, 59, 0}},
        {{2027, 11, 0, 7, 6, 0, 0, 0}, {2027, 11, 0, 7, 1, 0, 0, 0}},
    };
    ExpectConversions(NewYorkZone(), newYork, sizeof newYork / sizeof newYork[0]);
    const Conversion losAngeles[] = {
        {{2026, 3, 0, 8, 7, 59, 59, 0}, {2026, 3, 6, 7, 23, 59, 59, 0}},
        {{2026, 3, 0, 8, 9, 59, 59, 999}, {2026, 3, 0, 8, 1, 59, 59, 999}},
        {{2026, 3, 0, 8, 10, 0, 0, 0}, {2026, 3, 0, 8, 3, 0, 0, 0}},
        {{2026, 11, 0, 1, 8, 59, 59, 999}, {2026, 11, 0, 1, 1, 59, 59, 999}},
        {{2026, 11, 0, 1, 9, 0, 0, 0}, {2026, 11, 0, 1, 1, 0, 0, 0}},
        {{2026, 11, 0, 2, 7, 59, 59, 0}, {2026, 11, 0, 1, 23, 59, 59, 0}},
    };
    ExpectConversions(LosAngelesZone(), losAngeles, sizeof losAngeles / sizeof losAngeles[0]);
}

// Without daylight saving time the bias alone applies, all year.
TEST(TimeZone, TokyoHasOneOffset)
{
    const Conversion cases[] = {
        {{2026, 3, 0, 29, 1, 0, 0, 0}, {2026, 3, 0, 29, 10, 0, 0, 0}},
        {{2026, 10, 0, 25, 15, 0, 0, 0}, {2026, 10, 1, 26, 0, 0, 0, 0}},
        {{2026, 12, 0, 31, 14, 59, 59, 999}, {2026, 12, 4, 31, 23, 59, 59, 999}},
    };
    ExpectConversions(TokyoZone(), cases, sizeof cases / sizeof cases[0]);
}

}  // namespace
