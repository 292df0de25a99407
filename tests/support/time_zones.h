// Zones described as Windows describes them, for tests that must give the
// same results on every target whatever the machine's own zone.
#pragma once

#include "platform/winapi.h"

// A yearly rule: the week'th (5: the last) dayOfWeek of month at hour.
inline SYSTEMTIME ZoneRule(int month, int week, int dayOfWeek, int hour)
{
    SYSTEMTIME rule{};
    rule.wMonth = (WORD)month;
    rule.wDay = (WORD)week;
    rule.wDayOfWeek = (WORD)dayOfWeek;
    rule.wHour = (WORD)hour;
    return rule;
}

inline TIME_ZONE_INFORMATION Zone(LONG bias, SYSTEMTIME standardFrom, SYSTEMTIME daylightFrom)
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = bias;
    zone.StandardDate = standardFrom;
    zone.DaylightDate = daylightFrom;
    zone.DaylightBias = daylightFrom.wMonth ? -60 : 0;
    return zone;
}

// Central European Time: summer time from the last Sunday of March at 02:00
// to the last Sunday of October at 03:00.
inline TIME_ZONE_INFORMATION BerlinZone()
{
    return Zone(-60, ZoneRule(10, 5, 0, 3), ZoneRule(3, 5, 0, 2));
}

// Eastern Australia: summer time from the first Sunday of October at 02:00
// to the first Sunday of April at 03:00.
inline TIME_ZONE_INFORMATION SydneyZone()
{
    return Zone(-600, ZoneRule(4, 1, 0, 3), ZoneRule(10, 1, 0, 2));
}

inline TIME_ZONE_INFORMATION TokyoZone()
{
    return Zone(-540, SYSTEMTIME{}, SYSTEMTIME{});
}

inline TIME_ZONE_INFORMATION UtcZone()
{
    return Zone(0, SYSTEMTIME{}, SYSTEMTIME{});
}

// Britain: summer time from the last Sunday of March at 01:00 to the last
// Sunday of October at 02:00.
inline TIME_ZONE_INFORMATION LondonZone()
{
    return Zone(0, ZoneRule(10, 5, 0, 2), ZoneRule(3, 5, 0, 1));
}

// The eastern United States: summer time from the second Sunday of March at
// 02:00 to the first Sunday of November at 02:00.
inline TIME_ZONE_INFORMATION NewYorkZone()
{
    return Zone(300, ZoneRule(11, 1, 0, 2), ZoneRule(3, 2, 0, 2));
}

// The Pacific coast: the same rules, three hours further west.
inline TIME_ZONE_INFORMATION LosAngelesZone()
{
    return Zone(480, ZoneRule(11, 1, 0, 2), ZoneRule(3, 2, 0, 2));
}
