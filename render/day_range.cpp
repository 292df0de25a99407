// The day the user chooses: ranges of local time, their true instants in the
// zone, and where an instant stands among them.
#include "base/base.h"
#include "render/render.h"

#include <cstring>

static const int32_t DAY_SECONDS = 86400;

static bool TwoDigits(const char *text, int *value)
{
    if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return false;
    *value = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

bool ParseTimeOfDay(const char *text, bool endOfDay, int32_t *seconds)
{
    const size_t length = text ? strlen(text) : 0;
    if (length < 4)
        return false;
    int hour, minute, second = 0;
    const size_t hourDigits = text[1] == ':' ? 1 : 2;
    if (hourDigits == 1 ? text[0] < '0' || text[0] > '9' : !TwoDigits(text, &hour))
        return false;
    if (hourDigits == 1)
        hour = text[0] - '0';
    const char *rest = text + hourDigits;
    const size_t restLength = length - hourDigits;
    if ((restLength != 3 && restLength != 6) || rest[0] != ':' || !TwoDigits(rest + 1, &minute))
        return false;
    if (restLength == 6 && (rest[3] != ':' || !TwoDigits(rest + 4, &second)))
        return false;
    if (minute > 59 || second > 59)
        return false;
    if (hour == 24 ? !endOfDay || minute != 0 || second != 0 : hour > 23)
        return false;
    *seconds = hour * 3600 + minute * 60 + second;
    return true;
}

DayRange MakeDayRange(int32_t start, int32_t end)
{
    DayRange range;
    range.start = start == TIME_NOT_GIVEN ? 0 : start;
    range.end = end == TIME_NOT_GIVEN ? DAY_SECONDS : end;
    range.chosen = range.start != range.end && !(range.start == 0 && range.end == DAY_SECONDS);
    if (!range.chosen) {
        range.start = 0;
        range.end = DAY_SECONDS;
    }
    return range;
}

static bool SameRange(const DayRange &a, const DayRange &b)
{
    return a.chosen == b.chosen && a.start == b.start && a.end == b.end;
}

// The date days after (or before) date's, its day of the week set.
static bool ShiftDate(const SYSTEMTIME &date, int days, SYSTEMTIME *shifted)
{
    SYSTEMTIME midnight{};
    midnight.wYear = date.wYear;
    midnight.wMonth = date.wMonth;
    midnight.wDay = date.wDay;
    FILETIME time;
    if (!SystemTimeToFileTime(&midnight, &time))
        return false;
    const int64_t ticks = (int64_t)TicksOf(time) + (int64_t)days * DAY_SECONDS * TICKS_PER_SECOND;
    if (ticks < 0)
        return false;
    const FILETIME moved = FileTimeOf((uint64_t)ticks);
    return FileTimeToSystemTime(&moved, shifted);
}

// The instant a time of day (0 to 24:00) names on a date: 24:00 is the next
// date's midnight.
static bool InstantOf(const DayClock *clock, const SYSTEMTIME &date, int32_t timeOfDay,
                      int64_t *second)
{
    SYSTEMTIME at;
    if (!ShiftDate(date, timeOfDay == DAY_SECONDS ? 1 : 0, &at))
        return false;
    timeOfDay %= DAY_SECONDS;
    at.wHour = (WORD)(timeOfDay / 3600);
    at.wMinute = (WORD)(timeOfDay / 60 % 60);
    at.wSecond = (WORD)(timeOfDay % 60);
    return FirstInstantFrom(clock, &at, second);
}

struct Bounds {
    int64_t start, end;
};

// The range that begins on date.
static bool RangeOf(const DayClock *clock, const DayRange &range, const SYSTEMTIME &date,
                    Bounds *bounds)
{
    SYSTEMTIME endDate;
    return ShiftDate(date, range.end <= range.start ? 1 : 0, &endDate) &&
           InstantOf(clock, date, range.start, &bounds->start) &&
           InstantOf(clock, endDate, range.end, &bounds->end);
}

// Where second, on the local date of local, stands: in the range that began
// on that date or in the one of the date before (which may run across
// midnight), or after the end of one of them and before the next begins.
static bool Place(RangeClock *clock, const DayRange &range, int64_t second,
                  const SYSTEMTIME &local)
{
    SYSTEMTIME today, yesterday;
    Bounds ofToday, ofYesterday;
    if (!ShiftDate(local, 0, &today) || !ShiftDate(local, -1, &yesterday) ||
        !RangeOf(&clock->day, range, today, &ofToday) ||
        !RangeOf(&clock->day, range, yesterday, &ofYesterday))
        return false;
    const bool inToday = ofToday.start <= second && second < ofToday.end;
    const bool inYesterday = ofYesterday.start <= second && second < ofYesterday.end;
    // Between two ranges, the one that ended: today's once it is over.
    const bool fromToday = inToday || (!inYesterday && second >= ofToday.end);
    const Bounds &bounds = fromToday ? ofToday : ofYesterday;
    clock->inside = inToday || inYesterday;
    clock->end = bounds.end;
    clock->length = (int32_t)(bounds.end - bounds.start);
    clock->date = fromToday ? today : yesterday;
    clock->range = range;
    clock->second = second;
    clock->known = true;
    return true;
}

bool LocateInRange(RangeClock *clock, const DayRange *range, const FILETIME *utc,
                   DayPosition *position)
{
    DayPosition day;
    if (!LocateInDay(&clock->day, utc, &day)) {
        clock->known = false;
        return false;
    }
    const int64_t second = (int64_t)TicksOf(*utc) / TICKS_PER_SECOND;
    if (!clock->known || second != clock->second || !SameRange(clock->range, *range)) {
        if (!Place(clock, *range, second, day.local)) {
            clock->known = false;
            return false;
        }
    }
    position->local = day.local;
    position->local.wYear = clock->date.wYear;
    position->local.wMonth = clock->date.wMonth;
    position->local.wDay = clock->date.wDay;
    position->local.wDayOfWeek = clock->date.wDayOfWeek;
    if (clock->inside) {
        position->secondsLeft = (int32_t)(clock->end - second);
        position->msLeft = position->secondsLeft * 1000 - (int32_t)day.local.wMilliseconds;
    } else {
        // The count has run out and stays out, to the centiseconds.
        position->secondsLeft = position->msLeft = 0;
        position->local.wMilliseconds = 0;
    }
    // A range the clocks skip whole has no length; the bar is empty then.
    position->daySeconds = clock->length > 0 ? clock->length : 1;
    return true;
}

DayPosition WallClockRangePosition(const DayRange *range, const SYSTEMTIME *local)
{
    static const TIME_ZONE_INFORMATION WALL_CLOCK{};
    RangeClock wall{};
    wall.day.zone = &WALL_CLOCK;
    FILETIME asUtc;
    DayPosition position;
    if (SystemTimeToFileTime(local, &asUtc) && LocateInRange(&wall, range, &asUtc, &position))
        return position;
    return WallClockPosition(local);
}

DayPosition CurrentRangePosition(RangeClock *clock, const DayRange *range)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    DayPosition position;
    if (LocateInRange(clock, range, &now, &position))
        return position;
    SYSTEMTIME local;
    GetLocalTime(&local);
    return WallClockRangePosition(range, &local);
}
