// The process's zone on Linux: what TZ names, converted by the C library,
// agrees with the same zone described by Windows' rules.
#include "tests/support/process_zone.h"
#include "tests/support/time_zones.h"

#include <gtest/gtest.h>

namespace {

FILETIME FromTicks(uint64_t ticks)
{
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}

SYSTEMTIME At(uint64_t ticks)
{
    FILETIME file = FromTicks(ticks);
    SYSTEMTIME t;
    EXPECT_TRUE(FileTimeToSystemTime(&file, &t));
    return t;
}

bool Same(const SYSTEMTIME &a, const SYSTEMTIME &b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay &&
           a.wDayOfWeek == b.wDayOfWeek && a.wHour == b.wHour && a.wMinute == b.wMinute &&
           a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Two years every 7 minutes 30.001 seconds, through four changes each way.
void ExpectTheSameAsTheRules(const char *tz, const TIME_ZONE_INFORMATION &rules)
{
    ProcessZone zone(tz);
    SYSTEMTIME first{2026, 1, 0, 1, 0, 0, 0, 0};
    FILETIME start;
    ASSERT_TRUE(SystemTimeToFileTime(&first, &start));
    const uint64_t from = (uint64_t)start.dwHighDateTime << 32 | start.dwLowDateTime;
    const uint64_t step = 4500010000ull;  // 7 min 30.001 s
    const uint64_t until = from + 2 * 365ull * 864000000000ull;
    for (uint64_t ticks = from; ticks < until; ticks += step) {
        SYSTEMTIME utc = At(ticks), system, described;
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &system));
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&rules, &utc, &described));
        ASSERT_TRUE(Same(system, described))
            << tz << " at UTC " << utc.wYear << "-" << utc.wMonth << "-" << utc.wDay << " "
            << utc.wHour << ":" << utc.wMinute << ":" << utc.wSecond;
    }
}

TEST(SystemZone, WhatTzNamesAgreesWithTheRules)
{
    ExpectTheSameAsTheRules("Europe/Berlin", BerlinZone());
    ExpectTheSameAsTheRules("Australia/Sydney", SydneyZone());
    ExpectTheSameAsTheRules("Asia/Tokyo", TokyoZone());
    ExpectTheSameAsTheRules("Europe/London", LondonZone());
    ExpectTheSameAsTheRules("America/New_York", NewYorkZone());
    ExpectTheSameAsTheRules("America/Los_Angeles", LosAngelesZone());
    ExpectTheSameAsTheRules("", UtcZone());  // glibc: an empty TZ is UTC
}

}  // namespace
