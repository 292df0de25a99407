// The local day in time that really passes. Only conversions from UTC to
// local time are used, which are never ambiguous: the day's bounds are found
// as the instants where the local date changes, whatever the zone does
// around midnight.
#include "base/base.h"
#include "render/render.h"

static const int64_t DAY_SECONDS = 86400;
// Five digits.
static const int64_t LONGEST_DAY = 99999;

// A local date and time as seconds counted as if it were UTC: what offsets
// are measured against.
static bool LocalSeconds(const SYSTEMTIME &local, int64_t *seconds)
{
    SYSTEMTIME whole = local;
    whole.wMilliseconds = 0;
    FILETIME time;
    if (!SystemTimeToFileTime(&whole, &time))
        return false;
    *seconds = (int64_t)TicksOf(time) / TICKS_PER_SECOND;
    return true;
}

static bool LocalAt(const DayClock *clock, int64_t second, SYSTEMTIME *local)
{
    FILETIME time = FileTimeOf((uint64_t)(second * TICKS_PER_SECOND));
    SYSTEMTIME utc;
    return second >= 0 && FileTimeToSystemTime(&time, &utc) &&
           SystemTimeToTzSpecificLocalTime(clock->zone, &utc, local);
}

static int32_t DateKey(const SYSTEMTIME &time)
{
    return ((int32_t)time.wYear * 16 + time.wMonth) * 32 + time.wDay;
}

static bool DateKeyAt(const DayClock *clock, int64_t second, int32_t *key)
{
    SYSTEMTIME local;
    if (!LocalAt(clock, second, &local))
        return false;
    *key = DateKey(local);
    return true;
}

// Whether the local date of day ends between second - 1 and second. Keys are
// only compared, so a date's key less one stands for the day before it.
static bool EndsAt(const DayClock *clock, int64_t second, int32_t day)
{
    int32_t before, at;
    return DateKeyAt(clock, second - 1, &before) && DateKeyAt(clock, second, &at) &&
           before <= day && at > day;
}

// The first second whose local date comes after day; dayMidnight is the
// start of day counted as UTC. guess is tried first: on most days, the
// midnight at the offset of the moment being located.
static bool FindDayEnd(const DayClock *clock, int32_t day, int64_t dayMidnight, int64_t guess,
                       int64_t *end)
{
    if (EndsAt(clock, guess, day)) {
        *end = guess;
        return true;
    }
    // Offsets are under a day either way: at dayMidnight the local date is
    // not yet past day, two days on it is.
    int64_t low = dayMidnight, high = dayMidnight + 2 * DAY_SECONDS;
    int32_t key;
    if (!DateKeyAt(clock, low, &key) || key > day || !DateKeyAt(clock, high, &key) || key <= day)
        return false;
    while (high - low > 1) {
        int64_t middle = low + (high - low) / 2;
        if (!DateKeyAt(clock, middle, &key))
            return false;
        (key > day ? high : low) = middle;
    }
    *end = high;
    return true;
}

// The bounds of the local day of a second whose local time is local.
static bool FindDay(const DayClock *clock, int64_t second, const SYSTEMTIME &local,
                    int64_t *start, int64_t *end)
{
    SYSTEMTIME midnight = local;
    midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
    int64_t localSecond, localMidnight;
    if (!LocalSeconds(local, &localSecond) || !LocalSeconds(midnight, &localMidnight))
        return false;
    const int64_t offset = localSecond - second;
    // The day before ends where this one starts.
    const int32_t day = DateKey(local);
    return FindDayEnd(clock, day - 1, localMidnight - DAY_SECONDS, localMidnight - offset,
                      start) &&
           FindDayEnd(clock, day, localMidnight, localMidnight + DAY_SECONDS - offset, end);
}

// Converts a new second: its local time, and the day's bounds where they
// have moved.
static bool Refresh(DayClock *clock, int64_t second)
{
    SYSTEMTIME local;
    if (!LocalAt(clock, second, &local))
        return false;
    const int32_t day = DateKey(local);
    const bool boundsHold = clock->known && DateKey(clock->local) == day &&
                            clock->dayStart <= second && second < clock->dayEnd &&
                            EndsAt(clock, clock->dayStart, day - 1) &&
                            EndsAt(clock, clock->dayEnd, day);
    if (!boundsHold) {
        int64_t start, end;
        if (!FindDay(clock, second, local, &start, &end) || second < start || second >= end ||
            end - start > LONGEST_DAY)
            return false;
        clock->dayStart = start;
        clock->dayEnd = end;
    }
    clock->second = second;
    clock->local = local;
    clock->known = true;
    return true;
}

DayPosition WallClockPosition(const SYSTEMTIME *local)
{
    DayPosition position;
    position.local = *local;
    position.secondsLeft = SecondsLeft(local);
    position.msLeft = position.secondsLeft * 1000 - (int32_t)local->wMilliseconds;
    position.daySeconds = (int32_t)DAY_SECONDS;
    return position;
}

bool LocateInDay(DayClock *clock, const FILETIME *utc, DayPosition *position)
{
    const int64_t ticks = (int64_t)TicksOf(*utc);
    const int64_t second = ticks / TICKS_PER_SECOND;
    const int32_t ms = (int32_t)(ticks / TICKS_PER_MS % 1000);
    if (!clock->known || second != clock->second) {
        if (!Refresh(clock, second)) {
            clock->known = false;
            return false;
        }
    }
    position->local = clock->local;
    position->local.wMilliseconds = (WORD)ms;
    position->secondsLeft = (int32_t)(clock->dayEnd - second);
    position->msLeft = position->secondsLeft * 1000 - ms;
    position->daySeconds = (int32_t)(clock->dayEnd - clock->dayStart);
    return true;
}

Resolution ResolveLocalTime(const DayClock *clock, const SYSTEMTIME *local, FILETIME *utc)
{
    int64_t localSecond;
    if (!LocalSeconds(*local, &localSecond))
        return Resolution::UNKNOWN;
    // The day's bounds and the offsets at either end; a time within the day
    // is at one of them.
    SYSTEMTIME first, last;
    int64_t start, end, firstSecond, lastSecond;
    if (!FindDay(clock, localSecond, *local, &start, &end) || !LocalAt(clock, start, &first) ||
        !LocalAt(clock, end - 1, &last) || !LocalSeconds(first, &firstSecond) ||
        !LocalSeconds(last, &lastSecond))
        return Resolution::UNKNOWN;
    if (DateKey(first) != DateKey(*local))
        return Resolution::SKIPPED;  // the whole date
    const int64_t candidates[2] = {localSecond - (firstSecond - start),
                                   localSecond - (lastSecond - (end - 1))};
    bool found = false;
    int64_t at = 0;
    for (int64_t candidate : candidates) {
        SYSTEMTIME there;
        int64_t thereSecond;
        if (candidate >= start && candidate < end && (!found || candidate < at) &&
            LocalAt(clock, candidate, &there) && LocalSeconds(there, &thereSecond) &&
            thereSecond == localSecond) {
            at = candidate;
            found = true;
        }
    }
    if (!found)
        return Resolution::SKIPPED;
    *utc = FileTimeOf((uint64_t)(at * TICKS_PER_SECOND + local->wMilliseconds * TICKS_PER_MS));
    return Resolution::FOUND;
}

bool FirstInstantFrom(const DayClock *clock, const SYSTEMTIME *local, int64_t *second)
{
    SYSTEMTIME whole = *local;
    whole.wMilliseconds = 0;
    FILETIME utc;
    switch (ResolveLocalTime(clock, &whole, &utc)) {
    case Resolution::FOUND:
        *second = (int64_t)TicksOf(utc) / TICKS_PER_SECOND;
        return true;
    case Resolution::UNKNOWN:
        return false;
    case Resolution::SKIPPED:
        break;
    }
    // The clocks jump over it: the first second of its day that shows a later
    // time, the day's end if none does. A day has one jump forward at most,
    // so before it every second shows an earlier time and after it a later.
    int64_t localSecond, start, end, shown;
    if (!LocalSeconds(whole, &localSecond) || !FindDay(clock, localSecond, whole, &start, &end))
        return false;
    SYSTEMTIME there;
    if (start >= end || (LocalAt(clock, start, &there) && LocalSeconds(there, &shown) &&
                         shown > localSecond)) {
        *second = start;
        return true;
    }
    int64_t low = start, high = end;
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        if (!LocalAt(clock, middle, &there) || !LocalSeconds(there, &shown))
            return false;
        (shown > localSecond ? high : low) = middle;
    }
    *second = high;
    return true;
}

DayPosition CurrentDayPosition(DayClock *clock)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    DayPosition position;
    if (LocateInDay(clock, &now, &position))
        return position;
    SYSTEMTIME local;
    GetLocalTime(&local);
    return WallClockPosition(&local);
}
