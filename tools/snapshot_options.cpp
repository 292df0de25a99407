#include "tools/snapshot_options.h"

#include <cstdio>
#include <cstring>

static const int MAX_SIDE = 16384;

#if defined(_WIN32)
static const SnapshotFormat DEFAULT_FORMAT = SnapshotFormat::BMP;
#else
static const SnapshotFormat DEFAULT_FORMAT = SnapshotFormat::PNG;
#endif

static bool ParseSize(const char *text, int *width, int *height)
{
    char tail;
    return sscanf(text, "%dx%d%c", width, height, &tail) == 2 && *width >= 1 &&
           *height >= 1 && *width <= MAX_SIDE && *height <= MAX_SIDE;
}

static bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static bool ParseDate(const char *text, SYSTEMTIME *time)
{
    int year, month, day;
    char tail;
    if (strlen(text) != 10 || sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
        return false;
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1)
        return false;
    int days = DAYS[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day > days)
        return false;
    time->wYear = (WORD)year;
    time->wMonth = (WORD)month;
    time->wDay = (WORD)day;
    return true;
}

static bool ParseTime(const char *text, SYSTEMTIME *time)
{
    int hour, minute, second, ms;
    char tail;
    if (strlen(text) != 12 ||
        sscanf(text, "%2d:%2d:%2d.%3d%c", &hour, &minute, &second, &ms, &tail) != 4)
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        ms < 0 || ms > 999)
        return false;
    time->wHour = (WORD)hour;
    time->wMinute = (WORD)minute;
    time->wSecond = (WORD)second;
    time->wMilliseconds = (WORD)ms;
    return true;
}

bool ParseSnapshotOptions(int argc, char **argv, SnapshotOptions *options, std::string *error)
{
    options->format = DEFAULT_FORMAT;
    bool haveDate = false, haveTime = false;
    SYSTEMTIME given{};
    int32_t dayStart = TIME_NOT_GIVEN, dayEnd = TIME_NOT_GIVEN;
    for (int i = 1; i < argc; i++) {
        const char *option = argv[i];
        if (i + 1 >= argc) {
            *error = std::string(strncmp(option, "--", 2) == 0 ? "missing value for "
                                                                : "unexpected argument ") +
                     option;
            return false;
        }
        const char *value = argv[++i];
        bool ok = true;
        if (!strcmp(option, "--size")) {
            ok = ParseSize(value, &options->width, &options->height);
        } else if (!strcmp(option, "--date")) {
            ok = haveDate = ParseDate(value, &given);
        } else if (!strcmp(option, "--time")) {
            ok = haveTime = ParseTime(value, &given);
        } else if (!strcmp(option, "--daystart")) {
            ok = ParseTimeOfDay(value, false, &dayStart);
        } else if (!strcmp(option, "--dayend")) {
            ok = ParseTimeOfDay(value, true, &dayEnd);
        } else if (!strcmp(option, "--centiseconds")) {
            ok = !strcmp(value, "on") || !strcmp(value, "off");
            options->centiseconds = !strcmp(value, "on");
        } else if (!strcmp(option, "--translucent")) {
            char tail;
            ok = sscanf(value, "%d%c", &options->translucentAlpha, &tail) == 1 &&
                 options->translucentAlpha >= 178 && options->translucentAlpha <= 255;
        } else if (!strcmp(option, "--format")) {
            if (!strcmp(value, "bgra"))
                options->format = SnapshotFormat::BGRA;
            else if (!strcmp(value, "bmp"))
                options->format = SnapshotFormat::BMP;
#if !defined(_WIN32)
            else if (!strcmp(value, "png"))
                options->format = SnapshotFormat::PNG;
#endif
            else
                ok = false;
        } else if (!strcmp(option, "--output")) {
            options->output = value;
            ok = *value != 0;
        } else {
            *error = std::string("unknown option ") + option;
            return false;
        }
        if (!ok) {
            *error = std::string("bad value for ") + option + ": " + value;
            return false;
        }
    }
    if (options->output.empty()) {
        *error = "--output is required";
        return false;
    }
    const DayRange range = MakeDayRange(dayStart, dayEnd);
    RangeClock clock{};
    if (!haveDate && !haveTime) {
        options->position = range.chosen ? CurrentRangePosition(&clock, &range)
                                         : CurrentDayPosition(&clock.day);
        return true;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!haveDate) {
        given.wYear = now.wYear;
        given.wMonth = now.wMonth;
        given.wDay = now.wDay;
    }
    if (!haveTime) {
        given.wHour = now.wHour;
        given.wMinute = now.wMinute;
        given.wSecond = now.wSecond;
        given.wMilliseconds = now.wMilliseconds;
    }
    FILETIME utc;
    switch (ResolveLocalTime(&clock.day, &given, &utc)) {
    case Resolution::FOUND:
        if (range.chosen ? LocateInRange(&clock, &range, &utc, &options->position)
                         : LocateInDay(&clock.day, &utc, &options->position))
            return true;
        break;
    case Resolution::SKIPPED: {
        char text[80];
        snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", given.wYear,
                 given.wMonth, given.wDay, given.wHour, given.wMinute, given.wSecond,
                 given.wMilliseconds);
        *error = std::string("bad value for ") + (haveTime ? "--time" : "--date") + ": " + text +
                 " does not happen in this time zone";
        return false;
    }
    case Resolution::UNKNOWN:
        break;
    }
    // Where the zone cannot be read, the wall clock's day, or its ranges.
    options->position =
        range.chosen ? WallClockRangePosition(&range, &given) : WallClockPosition(&given);
    return true;
}
