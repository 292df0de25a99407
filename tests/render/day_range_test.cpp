// The day the user chooses, on every target through the platform's own zone
// conversions: the values the two keys take, ranges inside a day, across
// midnight and to 24:00, their true length across Berlin's two changes, and
// the count through a change one second at a time.
#include "base/base.h"
#include "render/render.h"
#include "tests/support/time_zones.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "tests/support/process_zone.h"
#endif

namespace {

int64_t SecondOf(const SYSTEMTIME &utc)
{
    FILETIME t;
    EXPECT_TRUE(SystemTimeToFileTime(&utc, &t));
    return (int64_t)TicksOf(t) / TICKS_PER_SECOND;
}

FILETIME At(int64_t second, int ms = 0)
{
    return FileTimeOf((uint64_t)(second * TICKS_PER_SECOND + ms * TICKS_PER_MS));
}

int32_t Hms(int hour, int minute, int second = 0)
{
    return hour * 3600 + minute * 60 + second;
}

TEST(DayRange, TimesOfDayTheKeysTake)
{
    const struct {
        const char *text;
        bool endOfDay;
        int32_t seconds;  // TIME_NOT_GIVEN: refused
    } cases[] = {
        {"09:00", false, Hms(9, 0)},       {"9:00", false, Hms(9, 0)},
        {"17:30:15", false, Hms(17, 30, 15)}, {"00:00", false, 0},
        {"23:59:59", true, Hms(23, 59, 59)}, {"24:00", true, 86400},
        {"24:00:00", true, 86400},         {"24:00", false, TIME_NOT_GIVEN},
        {"24:00:01", true, TIME_NOT_GIVEN}, {"24:01", true, TIME_NOT_GIVEN},
        {"25:00", true, TIME_NOT_GIVEN},   {"12:60", false, TIME_NOT_GIVEN},
        {"12:30:60", false, TIME_NOT_GIVEN}, {"12", false, TIME_NOT_GIVEN},
        {"12:3", false, TIME_NOT_GIVEN},   {"123:00", false, TIME_NOT_GIVEN},
        {"12:00:0", false, TIME_NOT_GIVEN}, {"12:00:00:00", false, TIME_NOT_GIVEN},
        {"12.00", false, TIME_NOT_GIVEN},  {"-1:00", false, TIME_NOT_GIVEN},
        {"+9:00", false, TIME_NOT_GIVEN},  {" 9:00", false, TIME_NOT_GIVEN},
        {"09:00 ", false, TIME_NOT_GIVEN}, {"9am", false, TIME_NOT_GIVEN},
        {"", false, TIME_NOT_GIVEN},       {"1:0a", false, TIME_NOT_GIVEN},
    };
    for (const auto &c : cases) {
        int32_t seconds = TIME_NOT_GIVEN;
        const bool parsed = ParseTimeOfDay(c.text, c.endOfDay, &seconds);
        EXPECT_EQ(parsed, c.seconds != TIME_NOT_GIVEN) << '"' << c.text << '"';
        if (parsed) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
    }
    int32_t untouched = 5;
    EXPECT_FALSE(ParseTimeOfDay(nullptr, true, &untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(DayRange, TheWholeDayIsTheMidnightDay)
{
    const struct {
        int32_t start, end;
        bool chosen;
    } cases[] = {
        {TIME_NOT_GIVEN, TIME_NOT_GIVEN, false}, {0, 86400, false},
        {Hms(9, 0), Hms(9, 0), false},           {0, 0, false},
        {TIME_NOT_GIVEN, 0, false},              {0, TIME_NOT_GIVEN, false},
        {Hms(9, 0), TIME_NOT_GIVEN, true},       {TIME_NOT_GIVEN, Hms(17, 30), true},
        {Hms(22, 0), Hms(6, 0), true},           {Hms(18, 0), 0, true},
        {1, 86400, true},                        {0, 86399, true},
    };
    for (const auto &c : cases) {
        const DayRange range = MakeDayRange(c.start, c.end);
        EXPECT_EQ(range.chosen, c.chosen) << c.start << " to " << c.end;
        if (range.chosen) {
            EXPECT_EQ(range.start, c.start == TIME_NOT_GIVEN ? 0 : c.start);
            EXPECT_EQ(range.end, c.end == TIME_NOT_GIVEN ? 86400 : c.end);
        }
    }
}

struct RangeCase {
    const char *what;
    int32_t start, end;
    SYSTEMTIME utc;
    int32_t secondsLeft;  // 0: between two ranges
    int32_t msLeft;
    int32_t length;      // of the range in use or the one that ended
    WORD month, day;     // the date it began on
};

std::string Describe(const DayPosition &p)
{
    char text[112];
    snprintf(text, sizeof text, "shows %04u-%02u-%02u %02u:%02u:%02u.%03u, left %d (%d ms) of %d",
             p.local.wYear, p.local.wMonth, p.local.wDay, p.local.wHour, p.local.wMinute,
             p.local.wSecond, p.local.wMilliseconds, p.secondsLeft, p.msLeft, p.daySeconds);
    return text;
}

void ExpectRanges(const TIME_ZONE_INFORMATION *zone, const RangeCase *cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const RangeCase &c = cases[i];
        const DayRange range = MakeDayRange(c.start, c.end);
        ASSERT_TRUE(range.chosen) << c.what;
        RangeClock clock{};
        clock.day.zone = zone;
        FILETIME utc;
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        DayPosition p{};
        ASSERT_TRUE(LocateInRange(&clock, &range, &utc, &p)) << c.what;
        EXPECT_EQ(p.secondsLeft, c.secondsLeft) << c.what << ": " << Describe(p);
        EXPECT_EQ(p.msLeft, c.msLeft) << c.what << ": " << Describe(p);
        EXPECT_EQ(p.daySeconds, c.length) << c.what << ": " << Describe(p);
        EXPECT_TRUE(p.local.wMonth == c.month && p.local.wDay == c.day && p.local.wYear == 2026)
            << c.what << ": " << Describe(p);
        const WORD ms = c.secondsLeft == 0 ? 0 : c.utc.wMilliseconds;
        EXPECT_EQ(p.local.wMilliseconds, ms) << c.what << ": the centiseconds";
    }
}

template <size_t N>
void ExpectRanges(const TIME_ZONE_INFORMATION *zone, const RangeCase (&cases)[N])
{
    ExpectRanges(zone, cases, N);
}

// Tokyo (UTC+9, no changes) on ordinary days: local 12:00 is UTC 03:00.
const RangeCase ORDINARY_DAYS[] = {
    {"working day, noon", Hms(9, 0), Hms(17, 30), {2026, 12, 0, 20, 3, 0, 0, 250}, 19800,
     19799750, 30600, 12, 20},
    {"working day, its first instant", Hms(9, 0), Hms(17, 30), {2026, 12, 0, 20, 0, 0, 0, 0},
     30600, 30600000, 30600, 12, 20},
    {"working day, its last instant", Hms(9, 0), Hms(17, 30), {2026, 12, 0, 20, 8, 29, 59, 999},
     1, 1, 30600, 12, 20},
    {"working day, at its end", Hms(9, 0), Hms(17, 30), {2026, 12, 0, 20, 8, 30, 0, 0}, 0, 0,
     30600, 12, 20},
    {"working day, evening", Hms(9, 0), Hms(17, 30), {2026, 12, 0, 20, 14, 59, 59, 500}, 0, 0,
     30600, 12, 20},
    {"working day, before it begins", Hms(9, 0), Hms(17, 30), {2026, 12, 0, 19, 23, 59, 59, 999},
     0, 0, 30600, 12, 19},
    {"night shift, before midnight", Hms(22, 0), Hms(6, 0), {2026, 12, 0, 20, 14, 0, 0, 0},
     25200, 25200000, 28800, 12, 20},
    {"night shift, after midnight", Hms(22, 0), Hms(6, 0), {2026, 12, 0, 20, 18, 0, 0, 500},
     10800, 10799500, 28800, 12, 20},
    {"night shift, its last instant", Hms(22, 0), Hms(6, 0), {2026, 12, 0, 20, 20, 59, 59, 999},
     1, 1, 28800, 12, 20},
    {"night shift, at its end", Hms(22, 0), Hms(6, 0), {2026, 12, 0, 20, 21, 0, 0, 0}, 0, 0,
     28800, 12, 20},
    {"night shift, the day after", Hms(22, 0), Hms(6, 0), {2026, 12, 0, 21, 12, 59, 59, 0}, 0, 0,
     28800, 12, 20},
    {"night shift, the next begins", Hms(22, 0), Hms(6, 0), {2026, 12, 0, 21, 13, 0, 0, 0},
     28800, 28800000, 28800, 12, 21},
    {"to 24:00, its last instant", Hms(18, 0), 86400, {2026, 12, 0, 20, 14, 59, 59, 999}, 1, 1,
     21600, 12, 20},
    {"to 24:00, at midnight", Hms(18, 0), 86400, {2026, 12, 0, 20, 15, 0, 0, 0}, 0, 0, 21600,
     12, 20},
    {"to 00:00, the same", Hms(18, 0), 0, {2026, 12, 0, 20, 14, 59, 59, 999}, 1, 1, 21600, 12,
     20},
    {"from midnight", TIME_NOT_GIVEN, Hms(12, 0), {2026, 12, 0, 19, 15, 0, 0, 0}, 43200,
     43200000, 43200, 12, 20},
    {"from 09:00 to the day's end", Hms(9, 0), TIME_NOT_GIVEN, {2026, 12, 0, 20, 14, 0, 0, 0},
     3600, 3600000, 54000, 12, 20},
    {"seconds given", Hms(8, 59, 30), Hms(9, 0, 15), {2026, 12, 0, 20, 0, 0, 0, 0}, 15, 15000,
     45, 12, 20},
    {"across a month's and a year's end", Hms(22, 0), Hms(6, 0), {2026, 12, 0, 31, 20, 0, 0, 0},
     3600, 3600000, 28800, 12, 31},
};

TEST(DayRange, OrdinaryDays)
{
    const TIME_ZONE_INFORMATION tokyo = TokyoZone();
    ExpectRanges(&tokyo, ORDINARY_DAYS);
}

// Berlin's short day (29 March 2026, 02:00 to 03:00 skipped, UTC+1 before,
// UTC+2 after) and long day (25 October, 02:00 to 03:00 twice, 03:00 summer
// time is 01:00 UTC, the second 02:00 is 01:00 UTC).
const RangeCase CHANGE_DAYS[] = {
    {"night shift into the short day", Hms(22, 0), Hms(6, 0), {2026, 3, 0, 28, 21, 0, 0, 0},
     25200, 25200000, 25200, 3, 28},
    {"night shift, after the jump", Hms(22, 0), Hms(6, 0), {2026, 3, 0, 29, 1, 0, 0, 0}, 10800,
     10800000, 25200, 3, 28},
    {"night shift, just before the jump", Hms(22, 0), Hms(6, 0),
     {2026, 3, 0, 29, 0, 59, 59, 999}, 10801, 10800001, 25200, 3, 28},
    {"a start the clocks skip is 03:00", Hms(2, 30), Hms(5, 0), {2026, 3, 0, 29, 1, 0, 0, 0},
     7200, 7200000, 7200, 3, 29},
    {"not yet begun at 01:59:59", Hms(2, 30), Hms(5, 0), {2026, 3, 0, 29, 0, 59, 59, 0}, 0, 0,
     9000, 3, 28},
    {"an end the clocks skip is 03:00", Hms(1, 0), Hms(2, 30), {2026, 3, 0, 29, 0, 0, 0, 0},
     3600, 3600000, 3600, 3, 29},
    {"and over at 03:00", Hms(1, 0), Hms(2, 30), {2026, 3, 0, 29, 1, 0, 0, 0}, 0, 0, 3600, 3,
     29},
    {"a range the clocks skip whole", Hms(2, 10), Hms(2, 40), {2026, 3, 0, 29, 1, 0, 0, 0}, 0, 0,
     1, 3, 29},
    {"the short day's 00:00 to 23:00", Hms(0, 0), Hms(23, 0), {2026, 3, 0, 28, 23, 0, 0, 0}, 79200,
     79200000, 79200, 3, 29},
    {"night shift into the long day", Hms(22, 0), Hms(6, 0), {2026, 10, 0, 24, 20, 0, 0, 0},
     32400, 32400000, 32400, 10, 24},
    {"night shift, the first 02:30", Hms(22, 0), Hms(6, 0), {2026, 10, 0, 25, 0, 30, 0, 0},
     16200, 16200000, 32400, 10, 24},
    {"night shift, the second 02:30", Hms(22, 0), Hms(6, 0), {2026, 10, 0, 25, 1, 30, 0, 0},
     12600, 12600000, 32400, 10, 24},
    {"a start shown twice is the first", Hms(2, 30), Hms(5, 0), {2026, 10, 0, 25, 0, 30, 0, 0},
     12600, 12600000, 12600, 10, 25},
    {"an end shown twice is the first", Hms(1, 0), Hms(2, 30), {2026, 10, 0, 25, 0, 30, 0, 0},
     0, 0, 5400, 10, 25},
    {"the long day's 00:00 to 23:00", Hms(0, 0), Hms(23, 0), {2026, 10, 0, 24, 22, 0, 0, 0}, 86400,
     86400000, 86400, 10, 25},
};

TEST(DayRange, TheTrueLengthOnBerlinsChangeDays)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    ExpectRanges(&berlin, CHANGE_DAYS);
}

#if !defined(_WIN32)
TEST(DayRange, TheTrueLengthOnBerlinsChangeDaysInTheSystemZone)
{
    ProcessZone berlin("Europe/Berlin");
    ExpectRanges(nullptr, CHANGE_DAYS);
    ProcessZone tokyo("Asia/Tokyo");
    ExpectRanges(nullptr, ORDINARY_DAYS);
}
#endif

// Through one kept clock, as the gadget's frames go: every second of a
// night shift across a change counts down by one from its true length, then
// nothing is left until the next one begins.
void ExpectShiftCountsDown(const TIME_ZONE_INFORMATION *zone, const SYSTEMTIME &utcStart,
                           int32_t length, WORD day)
{
    const DayRange range = MakeDayRange(Hms(22, 0), Hms(6, 0));
    RangeClock clock{};
    clock.day.zone = zone;
    const int64_t start = SecondOf(utcStart);
    DayPosition p{};
    for (int32_t i = -2; i < length + 2; i++) {
        const int ms = (i * 37 % 1000 + 1000) % 1000;
        const FILETIME t = At(start + i, ms);
        ASSERT_TRUE(LocateInRange(&clock, &range, &t, &p));
        const bool inside = i >= 0 && i < length;
        ASSERT_EQ(p.secondsLeft, inside ? length - i : 0) << i << ": " << Describe(p);
        ASSERT_EQ(p.msLeft, inside ? (length - i) * 1000 - ms : 0) << i << ": " << Describe(p);
        ASSERT_EQ(p.daySeconds, 28800 + (length - 28800) * (i >= 0)) << i << ": " << Describe(p);
        ASSERT_EQ(p.local.wDay, i < 0 ? day - 1 : day) << i << ": " << Describe(p);
    }
}

TEST(DayRange, ANightShiftAcrossAChangeCountsDownByOne)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    ExpectShiftCountsDown(&berlin, {2026, 3, 0, 28, 21, 0, 0, 0}, 25200, 28);
    ExpectShiftCountsDown(&berlin, {2026, 10, 0, 24, 20, 0, 0, 0}, 32400, 24);
#if !defined(_WIN32)
    ProcessZone zone("Europe/Berlin");
    ExpectShiftCountsDown(nullptr, {2026, 3, 0, 28, 21, 0, 0, 0}, 25200, 28);
    ExpectShiftCountsDown(nullptr, {2026, 10, 0, 24, 20, 0, 0, 0}, 32400, 24);
#endif
}

// A kept clock follows an edit of the range from the next frame on.
TEST(DayRange, AKeptClockFollowsTheRangeItIsGiven)
{
    const TIME_ZONE_INFORMATION tokyo = TokyoZone();
    RangeClock clock{};
    clock.day.zone = &tokyo;
    const FILETIME noon = At(SecondOf({2026, 12, 0, 20, 3, 0, 0, 0}), 500);
    DayRange range = MakeDayRange(Hms(9, 0), Hms(17, 30));
    DayPosition p{};
    ASSERT_TRUE(LocateInRange(&clock, &range, &noon, &p));
    EXPECT_EQ(p.secondsLeft, 19800);
    range = MakeDayRange(Hms(9, 0), Hms(13, 0));
    ASSERT_TRUE(LocateInRange(&clock, &range, &noon, &p));
    EXPECT_EQ(p.secondsLeft, 3600) << "the same instant, another range";
    EXPECT_EQ(p.daySeconds, 14400);
}

// The instants named by local times: the first of two, the first after a
// gap for a time the clocks skip.
TEST(DayRange, FirstInstantsOfLocalTimes)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone(), newYork = NewYorkZone();
    const struct {
        const TIME_ZONE_INFORMATION *zone;
        SYSTEMTIME local;
        SYSTEMTIME utc;
    } cases[] = {
        {&berlin, {2026, 3, 0, 29, 2, 0, 0, 0}, {2026, 3, 0, 29, 1, 0, 0, 0}},
        {&berlin, {2026, 3, 0, 29, 2, 59, 59, 0}, {2026, 3, 0, 29, 1, 0, 0, 0}},
        {&berlin, {2026, 3, 0, 29, 3, 0, 0, 0}, {2026, 3, 0, 29, 1, 0, 0, 0}},
        {&berlin, {2026, 3, 0, 29, 1, 59, 59, 0}, {2026, 3, 0, 29, 0, 59, 59, 0}},
        {&berlin, {2026, 10, 0, 25, 2, 30, 0, 0}, {2026, 10, 0, 25, 0, 30, 0, 0}},
        {&berlin, {2026, 10, 0, 25, 3, 0, 0, 0}, {2026, 10, 0, 25, 2, 0, 0, 0}},
        {&newYork, {2026, 3, 0, 8, 2, 30, 0, 0}, {2026, 3, 0, 8, 7, 0, 0, 0}},
        {&newYork, {2026, 11, 0, 1, 1, 30, 0, 0}, {2026, 11, 0, 1, 5, 30, 0, 0}},
    };
    for (const auto &c : cases) {
        DayClock clock{};
        clock.zone = c.zone;
        int64_t second = 0;
        ASSERT_TRUE(FirstInstantFrom(&clock, &c.local, &second));
        EXPECT_EQ(second, SecondOf(c.utc)) << c.local.wMonth << "-" << c.local.wDay << " "
                                           << c.local.wHour << ":" << c.local.wMinute;
    }
}

}  // namespace
