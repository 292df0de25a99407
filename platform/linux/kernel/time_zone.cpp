// UTC to local time, in the process's zone or in one described as Windows
// describes zones: a bias and two yearly rules for the changes.
#include "base/base.h"
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/kernel/system_zone.h"

#include <cerrno>

static const int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;

// The local instant, as ticks, at which a yearly rule falls in year: the
// wDay'th wDayOfWeek of wMonth, 5 meaning the last.
static bool RuleInYear(const SYSTEMTIME &rule, int year, int64_t *localTicks)
{
    if (rule.wYear != 0 || rule.wMonth < 1 || rule.wMonth > 12 || rule.wDay < 1 || rule.wDay > 5 ||
        rule.wDayOfWeek > 6)
        return false;
    SYSTEMTIME day{(WORD)year, rule.wMonth, 0, 1, 0, 0, 0, 0};
    FILETIME first;
    if (!SystemTimeToFileTime(&day, &first) || !FileTimeToSystemTime(&first, &day))
        return false;
    day.wDay = (WORD)(1 + (rule.wDayOfWeek + 7 - day.wDayOfWeek) % 7 + (rule.wDay - 1) * 7);
    day.wHour = rule.wHour;
    day.wMinute = rule.wMinute;
    day.wSecond = rule.wSecond;
    day.wMilliseconds = rule.wMilliseconds;
    FILETIME at;
    // A month without a fifth such day has its last a week before.
    if (!SystemTimeToFileTime(&day, &at)) {
        day.wDay = (WORD)(day.wDay - 7);
        if (!SystemTimeToFileTime(&day, &at))
            return false;
    }
    *localTicks = (int64_t)TicksOf(at);
    return true;
}

// Minutes to add to local time for UTC at a UTC instant.
static bool BiasAt(const TIME_ZONE_INFORMATION &zone, int64_t utcTicks, int64_t *bias)
{
    if (zone.StandardDate.wMonth == 0 || zone.DaylightDate.wMonth == 0) {
        *bias = zone.Bias;
        return true;
    }
    const int64_t standardBias = (int64_t)zone.Bias + zone.StandardBias;
    const int64_t daylightBias = (int64_t)zone.Bias + zone.DaylightBias;
    // The rules fall in the year of the zone's standard time.
    FILETIME standardLocal = FileTimeOf((uint64_t)(utcTicks - standardBias * TICKS_PER_MINUTE));
    SYSTEMTIME year;
    int64_t daylightFrom, standardFrom;
    if (!FileTimeToSystemTime(&standardLocal, &year) ||
        !RuleInYear(zone.DaylightDate, year.wYear, &daylightFrom) ||
        !RuleInYear(zone.StandardDate, year.wYear, &standardFrom))
        return false;
    // Each rule is given in the local time in effect before its change.
    daylightFrom += standardBias * TICKS_PER_MINUTE;
    standardFrom += daylightBias * TICKS_PER_MINUTE;
    bool daylight = daylightFrom < standardFrom
                        ? utcTicks >= daylightFrom && utcTicks < standardFrom
                        : !(utcTicks >= standardFrom && utcTicks < daylightFrom);  // southern
    *bias = daylight ? daylightBias : standardBias;
    return true;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION *zone,
                                     const SYSTEMTIME *universalTime, LPSYSTEMTIME localTime)
{
    FILETIME utc;
    if (!universalTime || !localTime || !SystemTimeToFileTime(universalTime, &utc)) {
        errno = EINVAL;
        return FALSE;
    }
    const int64_t ticks = (int64_t)TicksOf(utc);
    int64_t offsetTicks;
    if (zone) {
        int64_t bias;
        if (!BiasAt(*zone, ticks, &bias)) {
            errno = EINVAL;
            return FALSE;
        }
        offsetTicks = -bias * TICKS_PER_MINUTE;
    } else {
        int32_t offset;
        if (!SystemZoneOffset(ticks / TICKS_PER_SECOND - SECONDS_1601_TO_1970, &offset)) {
            errno = EINVAL;
            return FALSE;
        }
        offsetTicks = offset * TICKS_PER_SECOND;
    }
    if (ticks + offsetTicks < 0) {
        errno = EINVAL;
        return FALSE;
    }
    FILETIME local = FileTimeOf((uint64_t)(ticks + offsetTicks));
    return FileTimeToSystemTime(&local, localTime);
}
