// FILETIME and SYSTEMTIME: 100-nanosecond intervals since 1601-01-01 00:00 and
// calendar fields of the proleptic Gregorian calendar, as Windows counts them.
#include "base/base.h"
#include "platform/linux/api/win32_kernel.h"

#include <cerrno>

static const int64_t MS_PER_DAY = 86400000;
// 1601-01-01 counted from 0000-03-01, the start of the 400-year cycle the
// arithmetic below works in.
static const int64_t DAYS_TO_1601 = 584694;
static const int MAX_YEAR = 30827;

static bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static int DaysInMonth(int year, int month)
{
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return DAYS[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Years start on 1 March here, so that the leap day ends a year.
static int64_t DaysSince1601(int year, int month, int day)
{
    int64_t y = year - (month <= 2);
    int64_t era = y / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - DAYS_TO_1601;
}

static void DateFromDays(int64_t daysSince1601, int64_t *year, int *month, int *day)
{
    int64_t days = daysSince1601 + DAYS_TO_1601;
    int64_t era = days / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = (int)(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = (int)(mp < 10 ? mp + 3 : mp - 9);
    *year = yearOfEra + era * 400 + (*month <= 2);
}

BOOL FileTimeToSystemTime(const FILETIME *fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime) {
        errno = EINVAL;
        return FALSE;
    }
    const uint64_t ticks = TicksOf(*fileTime);
    if (ticks >> 63) {
        errno = EINVAL;
        return FALSE;
    }
    int64_t ms = (int64_t)(ticks / TICKS_PER_MS);
    int64_t days = ms / MS_PER_DAY;
    int64_t inDay = ms % MS_PER_DAY;
    int64_t year;
    int month, day;
    DateFromDays(days, &year, &month, &day);
    systemTime->wYear = (WORD)year;
    systemTime->wMonth = (WORD)month;
    systemTime->wDay = (WORD)day;
    systemTime->wDayOfWeek = (WORD)((days + 1) % 7);  // 1601-01-01 was a Monday
    systemTime->wHour = (WORD)(inDay / 3600000);
    systemTime->wMinute = (WORD)(inDay / 60000 % 60);
    systemTime->wSecond = (WORD)(inDay / 1000 % 60);
    systemTime->wMilliseconds = (WORD)(inDay % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME *systemTime, LPFILETIME fileTime)
{
    if (!systemTime || !fileTime) {
        errno = EINVAL;
        return FALSE;
    }
    const SYSTEMTIME &t = *systemTime;
    // wDayOfWeek is not read: the date decides the day.
    if (t.wYear < 1601 || t.wYear > MAX_YEAR || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 ||
        t.wSecond > 59 || t.wMilliseconds > 999) {
        errno = EINVAL;
        return FALSE;
    }
    int64_t ms = DaysSince1601(t.wYear, t.wMonth, t.wDay) * MS_PER_DAY + t.wHour * 3600000LL +
                 t.wMinute * 60000LL + t.wSecond * 1000LL + t.wMilliseconds;
    *fileTime = FileTimeOf((uint64_t)ms * TICKS_PER_MS);
    return TRUE;
}
