// The local day in time that really passes, on every target through the
// platform's own zone conversions: Berlin's two change days of 2026, the
// southern hemisphere's, ordinary days, and a zone that changes under a
// running clock.
#include "render/render.h"
#include "tests/support/time_zones.h"

#include <gtest/gtest.h>

#include <random>

#if !defined(_WIN32)
#include "tests/support/process_zone.h"
#endif

namespace {

const uint64_t TICKS_PER_SECOND = 10000000;

uint64_t TicksOf(const SYSTEMTIME &utc)
{
    FILETIME t;
    EXPECT_TRUE(SystemTimeToFileTime(&utc, &t));
    return (uint64_t)t.dwHighDateTime << 32 | t.dwLowDateTime;
}

FILETIME FileTimeOf(uint64_t ticks)
{
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}

DayPosition Locate(DayClock *clock, uint64_t ticks)
{
    FILETIME t = FileTimeOf(ticks);
    DayPosition position{};
    EXPECT_TRUE(LocateInDay(clock, &t, &position));
    return position;
}

// zone null: the system's.
DayPosition LocateFresh(const TIME_ZONE_INFORMATION *zone, uint64_t ticks)
{
    DayClock clock{};
    clock.zone = zone;
    return Locate(&clock, ticks);
}

bool SameTime(const SYSTEMTIME &a, const SYSTEMTIME &b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}

bool SamePosition(const DayPosition &a, const DayPosition &b)
{
    return SameTime(a.local, b.local) && a.secondsLeft == b.secondsLeft &&
           a.msLeft == b.msLeft && a.daySeconds == b.daySeconds;
}

std::string Describe(const DayPosition &p)
{
    char text[96];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u left %d (%d ms) of %d",
             p.local.wYear, p.local.wMonth, p.local.wDay, p.local.wHour, p.local.wMinute,
             p.local.wSecond, p.local.wMilliseconds, p.secondsLeft, p.msLeft, p.daySeconds);
    return text;
}

struct Case {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    int32_t secondsLeft, msLeft, daySeconds;
};

void ExpectCases(const TIME_ZONE_INFORMATION *zone, const Case *cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Case &c = cases[i];
        DayPosition got = LocateFresh(zone, TicksOf(c.utc));
        DayPosition want{c.local, c.secondsLeft, c.msLeft, c.daySeconds};
        EXPECT_TRUE(SamePosition(got, want))
            << "case " << i << ": " << Describe(got) << ", not " << Describe(want);
    }
}

template <size_t N>
void ExpectCases(const TIME_ZONE_INFORMATION *zone, const Case (&cases)[N])
{
    ExpectCases(zone, cases, N);
}

const Case BERLIN_SHORT_DAY[] = {
    {{2026, 3, 0, 28, 22, 59, 59, 999}, {2026, 3, 0, 28, 23, 59, 59, 999}, 1, 1, 86400},
    {{2026, 3, 0, 28, 23, 0, 0, 0}, {2026, 3, 0, 29, 0, 0, 0, 0}, 82800, 82800000, 82800},
    {{2026, 3, 0, 29, 0, 59, 59, 0}, {2026, 3, 0, 29, 1, 59, 59, 0}, 75601, 75601000, 82800},
    {{2026, 3, 0, 29, 0, 59, 59, 999}, {2026, 3, 0, 29, 1, 59, 59, 999}, 75601, 75600001,
     82800},
    {{2026, 3, 0, 29, 1, 0, 0, 0}, {2026, 3, 0, 29, 3, 0, 0, 0}, 75600, 75600000, 82800},
    {{2026, 3, 0, 29, 21, 59, 59, 999}, {2026, 3, 0, 29, 23, 59, 59, 999}, 1, 1, 82800},
    {{2026, 3, 0, 29, 22, 0, 0, 0}, {2026, 3, 0, 30, 0, 0, 0, 0}, 86400, 86400000, 86400},
};

const Case BERLIN_LONG_DAY[] = {
    {{2026, 10, 0, 24, 22, 0, 0, 0}, {2026, 10, 0, 25, 0, 0, 0, 0}, 90000, 90000000, 90000},
    {{2026, 10, 0, 24, 23, 0, 0, 0}, {2026, 10, 0, 25, 1, 0, 0, 0}, 86400, 86400000, 90000},
    {{2026, 10, 0, 25, 0, 30, 0, 0}, {2026, 10, 0, 25, 2, 30, 0, 0}, 81000, 81000000, 90000},
    {{2026, 10, 0, 25, 0, 59, 59, 999}, {2026, 10, 0, 25, 2, 59, 59, 999}, 79201, 79200001,
     90000},
    {{2026, 10, 0, 25, 1, 0, 0, 0}, {2026, 10, 0, 25, 2, 0, 0, 0}, 79200, 79200000, 90000},
    {{2026, 10, 0, 25, 1, 30, 0, 0}, {2026, 10, 0, 25, 2, 30, 0, 0}, 77400, 77400000, 90000},
    {{2026, 10, 0, 25, 2, 0, 0, 0}, {2026, 10, 0, 25, 3, 0, 0, 0}, 75600, 75600000, 90000},
    {{2026, 10, 0, 25, 22, 59, 59, 500}, {2026, 10, 0, 25, 23, 59, 59, 500}, 1, 500, 90000},
};

TEST(DayClock, BerlinsShortDayAndItsLostHour)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    ExpectCases(&berlin, BERLIN_SHORT_DAY, sizeof BERLIN_SHORT_DAY / sizeof BERLIN_SHORT_DAY[0]);
}

TEST(DayClock, BerlinsLongDayAndItsHourTwice)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    ExpectCases(&berlin, BERLIN_LONG_DAY, sizeof BERLIN_LONG_DAY / sizeof BERLIN_LONG_DAY[0]);
}

#if !defined(_WIN32)
// The same in the system's zone on Linux, as TZ names it for the gadget.
TEST(DayClock, BerlinsChangeDaysInTheSystemZone)
{
    ProcessZone berlin("Europe/Berlin");
    ExpectCases(nullptr, BERLIN_SHORT_DAY, sizeof BERLIN_SHORT_DAY / sizeof BERLIN_SHORT_DAY[0]);
    ExpectCases(nullptr, BERLIN_LONG_DAY, sizeof BERLIN_LONG_DAY / sizeof BERLIN_LONG_DAY[0]);
}
#endif

// West of UTC: the local day starts and ends hours after its date's midnight
// counted as UTC, on the day's own UTC date and the next.
const Case NEW_YORK_SHORT_DAY[] = {
    {{2026, 3, 0, 8, 4, 59, 59, 999}, {2026, 3, 0, 7, 23, 59, 59, 999}, 1, 1, 86400},
    {{2026, 3, 0, 8, 5, 0, 0, 0}, {2026, 3, 0, 8, 0, 0, 0, 0}, 82800, 82800000, 82800},
    {{2026, 3, 0, 8, 6, 59, 59, 0}, {2026, 3, 0, 8, 1, 59, 59, 0}, 75601, 75601000, 82800},
    {{2026, 3, 0, 8, 7, 0, 0, 0}, {2026, 3, 0, 8, 3, 0, 0, 0}, 75600, 75600000, 82800},
    {{2026, 3, 0, 8, 23, 59, 59, 0}, {2026, 3, 0, 8, 19, 59, 59, 0}, 14401, 14401000, 82800},
    {{2026, 3, 0, 9, 0, 0, 0, 0}, {2026, 3, 0, 8, 20, 0, 0, 0}, 14400, 14400000, 82800},
    {{2026, 3, 0, 9, 3, 59, 59, 999}, {2026, 3, 0, 8, 23, 59, 59, 999}, 1, 1, 82800},
    {{2026, 3, 0, 9, 4, 0, 0, 0}, {2026, 3, 0, 9, 0, 0, 0, 0}, 86400, 86400000, 86400},
};

const Case NEW_YORK_LONG_DAY[] = {
    {{2026, 11, 0, 1, 3, 59, 59, 999}, {2026, 10, 0, 31, 23, 59, 59, 999}, 1, 1, 86400},
    {{2026, 11, 0, 1, 4, 0, 0, 0}, {2026, 11, 0, 1, 0, 0, 0, 0}, 90000, 90000000, 90000},
    {{2026, 11, 0, 1, 5, 30, 0, 0}, {2026, 11, 0, 1, 1, 30, 0, 0}, 84600, 84600000, 90000},
    {{2026, 11, 0, 1, 5, 59, 59, 999}, {2026, 11, 0, 1, 1, 59, 59, 999}, 82801, 82800001, 90000},
    {{2026, 11, 0, 1, 6, 0, 0, 0}, {2026, 11, 0, 1, 1, 0, 0, 0}, 82800, 82800000, 90000},
    {{2026, 11, 0, 1, 6, 30, 0, 0}, {2026, 11, 0, 1, 1, 30, 0, 0}, 81000, 81000000, 90000},
    {{2026, 11, 0, 1, 7, 0, 0, 0}, {2026, 11, 0, 1, 2, 0, 0, 0}, 79200, 79200000, 90000},
    {{2026, 11, 0, 2, 0, 0, 0, 0}, {2026, 11, 0, 1, 19, 0, 0, 0}, 18000, 18000000, 90000},
    {{2026, 11, 0, 2, 4, 59, 59, 500}, {2026, 11, 0, 1, 23, 59, 59, 500}, 1, 500, 90000},
    {{2026, 11, 0, 2, 5, 0, 0, 0}, {2026, 11, 0, 2, 0, 0, 0, 0}, 86400, 86400000, 86400},
};

// Los Angeles: the same days three hours later, the day's end eight hours
// into the next UTC date.
const Case LOS_ANGELES_CHANGE_DAYS[] = {
    {{2026, 3, 0, 8, 8, 0, 0, 0}, {2026, 3, 0, 8, 0, 0, 0, 0}, 82800, 82800000, 82800},
    {{2026, 3, 0, 8, 9, 59, 59, 250}, {2026, 3, 0, 8, 1, 59, 59, 250}, 75601, 75600750, 82800},
    {{2026, 3, 0, 8, 10, 0, 0, 0}, {2026, 3, 0, 8, 3, 0, 0, 0}, 75600, 75600000, 82800},
    {{2026, 3, 0, 9, 6, 59, 59, 999}, {2026, 3, 0, 8, 23, 59, 59, 999}, 1, 1, 82800},
    {{2026, 3, 0, 9, 7, 0, 0, 0}, {2026, 3, 0, 9, 0, 0, 0, 0}, 86400, 86400000, 86400},
    {{2026, 11, 0, 1, 7, 0, 0, 0}, {2026, 11, 0, 1, 0, 0, 0, 0}, 90000, 90000000, 90000},
    {{2026, 11, 0, 1, 8, 59, 59, 0}, {2026, 11, 0, 1, 1, 59, 59, 0}, 82801, 82801000, 90000},
    {{2026, 11, 0, 1, 9, 0, 0, 0}, {2026, 11, 0, 1, 1, 0, 0, 0}, 82800, 82800000, 90000},
    {{2026, 11, 0, 2, 7, 59, 59, 999}, {2026, 11, 0, 1, 23, 59, 59, 999}, 1, 1, 90000},
    {{2026, 11, 0, 2, 8, 0, 0, 0}, {2026, 11, 0, 2, 0, 0, 0, 0}, 86400, 86400000, 86400},
};

TEST(DayClock, ChangeDaysWestOfUtc)
{
    const TIME_ZONE_INFORMATION newYork = NewYorkZone(), losAngeles = LosAngelesZone();
    ExpectCases(&newYork, NEW_YORK_SHORT_DAY);
    ExpectCases(&newYork, NEW_YORK_LONG_DAY);
    ExpectCases(&losAngeles, LOS_ANGELES_CHANGE_DAYS);
}

#if !defined(_WIN32)
TEST(DayClock, ChangeDaysWestOfUtcInTheSystemZone)
{
    {
        ProcessZone newYork("America/New_York");
        ExpectCases(nullptr, NEW_YORK_SHORT_DAY);
        ExpectCases(nullptr, NEW_YORK_LONG_DAY);
    }
    ProcessZone losAngeles("America/Los_Angeles");
    ExpectCases(nullptr, LOS_ANGELES_CHANGE_DAYS);
}
#endif

TEST(DayClock, TheSouthernHemisphereChangesTheOtherWay)
{
    const Case cases[] = {
        {{2026, 4, 0, 4, 13, 0, 0, 0}, {2026, 4, 0, 5, 0, 0, 0, 0}, 90000, 90000000, 90000},
        {{2026, 10, 0, 3, 14, 0, 0, 0}, {2026, 10, 0, 4, 0, 0, 0, 0}, 82800, 82800000, 82800},
        {{2026, 7, 0, 1, 2, 0, 0, 250}, {2026, 7, 0, 1, 12, 0, 0, 250}, 43200, 43199750, 86400},
    };
    const TIME_ZONE_INFORMATION sydney = SydneyZone();
    ExpectCases(&sydney, cases, sizeof cases / sizeof cases[0]);
}

// Every second of a change day, in order through one clock as the gadget's
// frames go: one second less each time, from the day's true length down to
// 1, the local hour that repeats shown twice, the one skipped never. West of
// UTC the day ends more than a day after its date's midnight counted as UTC.
struct ChangeDay {
    const char *what;
    TIME_ZONE_INFORMATION zone;
    const char *tz;  // the same zone named for the C library
    SYSTEMTIME utcStart;
    int32_t seconds;
    WORD localDay;
    int changeHour;         // the local hour the clocks skip or repeat
    int secondsInThatHour;  // how many seconds show it
};

const ChangeDay CHANGE_DAYS[] = {
    {"Berlin, spring", BerlinZone(), "Europe/Berlin", {2026, 3, 0, 28, 23, 0, 0, 0}, 82800, 29,
     2, 0},
    {"Berlin, autumn", BerlinZone(), "Europe/Berlin", {2026, 10, 0, 24, 22, 0, 0, 0}, 90000, 25,
     2, 7200},
    {"New York, spring", NewYorkZone(), "America/New_York", {2026, 3, 0, 8, 5, 0, 0, 0}, 82800, 8,
     2, 0},
    {"New York, autumn", NewYorkZone(), "America/New_York", {2026, 11, 0, 1, 4, 0, 0, 0}, 90000, 1,
     1, 7200},
    {"Los Angeles, spring", LosAngelesZone(), "America/Los_Angeles", {2026, 3, 0, 8, 8, 0, 0, 0},
     82800, 8, 2, 0},
    {"Los Angeles, autumn", LosAngelesZone(), "America/Los_Angeles", {2026, 11, 0, 1, 7, 0, 0, 0},
     90000, 1, 1, 7200},
};

void ExpectEverySecondCountsDown(const ChangeDay &day, const TIME_ZONE_INFORMATION *zone)
{
    DayClock clock{};
    clock.zone = zone;
    const uint64_t start = TicksOf(day.utcStart);
    int inChangeHour = 0;
    for (int32_t i = 0; i < day.seconds; i++) {
        const uint32_t ms = (uint32_t)(i * 37) % 1000;
        DayPosition p = Locate(&clock, start + (uint64_t)i * TICKS_PER_SECOND + ms * 10000);
        ASSERT_EQ(p.secondsLeft, day.seconds - i) << day.what << ": " << Describe(p);
        ASSERT_EQ(p.msLeft, (day.seconds - i) * 1000 - (int32_t)ms)
            << day.what << ": " << Describe(p);
        ASSERT_EQ(p.daySeconds, day.seconds) << day.what << ": " << Describe(p);
        ASSERT_EQ(p.local.wDay, day.localDay) << day.what << ": " << Describe(p);
        ASSERT_EQ(p.local.wMilliseconds, ms);
        inChangeHour += p.local.wHour == day.changeHour;
    }
    EXPECT_EQ(inChangeHour, day.secondsInThatHour) << day.what;
    DayPosition next = Locate(&clock, start + (uint64_t)day.seconds * TICKS_PER_SECOND);
    EXPECT_EQ(next.secondsLeft, 86400) << day.what << ": the next day is an ordinary one";
    EXPECT_EQ(next.local.wHour, 0) << day.what;
    // The day's last second and its first again, each by a clock made for it.
    const DayPosition last =
        LocateFresh(zone, start + (uint64_t)(day.seconds - 1) * TICKS_PER_SECOND);
    EXPECT_EQ(last.secondsLeft, 1) << day.what << ": " << Describe(last);
    EXPECT_EQ(last.daySeconds, day.seconds) << day.what << ": " << Describe(last);
    const DayPosition first = LocateFresh(zone, start);
    EXPECT_EQ(first.secondsLeft, day.seconds) << day.what << ": " << Describe(first);
}

TEST(DayClock, EverySecondOfAChangeDayCountsDownByOne)
{
    for (const ChangeDay &day : CHANGE_DAYS)
        ExpectEverySecondCountsDown(day, &day.zone);
}

#if !defined(_WIN32)
TEST(DayClock, EverySecondOfAChangeDayInTheSystemZone)
{
    for (const ChangeDay &day : CHANGE_DAYS) {
        ProcessZone zone(day.tz);
        ExpectEverySecondCountsDown(day, nullptr);
    }
}
#endif

// On a day without a change every figure is the wall clock's, whatever the
// zone: the frames stay exactly what they were.
TEST(DayClock, OrdinaryDaysAreTheWallClocksToTheMillisecond)
{
    const TIME_ZONE_INFORMATION zones[] = {BerlinZone(), TokyoZone(), SydneyZone(), UtcZone()};
    for (const TIME_ZONE_INFORMATION &zone : zones) {
        DayClock clock{};
        clock.zone = &zone;
        const uint64_t start = TicksOf(SYSTEMTIME{2026, 12, 0, 20, 0, 0, 0, 0});
        for (int32_t i = 0; i < 86400; i++) {
            const uint64_t ms = (uint64_t)(i * 7919) % 1000;
            DayPosition p = Locate(&clock, start + (uint64_t)i * TICKS_PER_SECOND + ms * 10000);
            ASSERT_TRUE(SamePosition(p, WallClockPosition(&p.local)))
                << "bias " << zone.Bias << ": " << Describe(p);
        }
    }
}

// Local times named on a change day: the first of two, none for a time the
// clocks skip.
TEST(DayClock, ResolvingLocalTimes)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone(), sydney = SydneyZone();
    const TIME_ZONE_INFORMATION newYork = NewYorkZone(), losAngeles = LosAngelesZone();
    const struct {
        const TIME_ZONE_INFORMATION *zone;
        SYSTEMTIME local;
        Resolution resolution;
        SYSTEMTIME utc;
    } cases[] = {
        {&berlin, {2026, 10, 0, 25, 2, 30, 0, 500}, Resolution::FOUND,
         {2026, 10, 0, 25, 0, 30, 0, 500}},
        {&berlin, {2026, 10, 0, 25, 2, 0, 0, 0}, Resolution::FOUND, {2026, 10, 0, 25, 0, 0, 0, 0}},
        {&berlin, {2026, 10, 0, 25, 1, 59, 59, 0}, Resolution::FOUND,
         {2026, 10, 0, 24, 23, 59, 59, 0}},
        {&berlin, {2026, 10, 0, 25, 3, 0, 0, 0}, Resolution::FOUND, {2026, 10, 0, 25, 2, 0, 0, 0}},
        {&berlin, {2026, 3, 0, 29, 1, 59, 59, 999}, Resolution::FOUND,
         {2026, 3, 0, 29, 0, 59, 59, 999}},
        {&berlin, {2026, 3, 0, 29, 2, 0, 0, 0}, Resolution::SKIPPED, {}},
        {&berlin, {2026, 3, 0, 29, 2, 59, 59, 999}, Resolution::SKIPPED, {}},
        {&berlin, {2026, 3, 0, 29, 3, 0, 0, 0}, Resolution::FOUND, {2026, 3, 0, 29, 1, 0, 0, 0}},
        {&berlin, {2026, 12, 0, 20, 0, 0, 0, 0}, Resolution::FOUND, {2026, 12, 0, 19, 23, 0, 0, 0}},
        {&sydney, {2026, 4, 0, 5, 2, 30, 0, 0}, Resolution::FOUND, {2026, 4, 0, 4, 15, 30, 0, 0}},
        {&sydney, {2026, 10, 0, 4, 2, 30, 0, 0}, Resolution::SKIPPED, {}},
        {&newYork, {2026, 3, 0, 8, 1, 59, 59, 0}, Resolution::FOUND, {2026, 3, 0, 8, 6, 59, 59, 0}},
        {&newYork, {2026, 3, 0, 8, 2, 30, 0, 0}, Resolution::SKIPPED, {}},
        {&newYork, {2026, 3, 0, 8, 3, 0, 0, 0}, Resolution::FOUND, {2026, 3, 0, 8, 7, 0, 0, 0}},
        {&newYork, {2026, 3, 0, 8, 23, 0, 0, 0}, Resolution::FOUND, {2026, 3, 0, 9, 3, 0, 0, 0}},
        {&newYork, {2026, 11, 0, 1, 1, 30, 0, 0}, Resolution::FOUND, {2026, 11, 0, 1, 5, 30, 0, 0}},
        {&newYork, {2026, 11, 0, 1, 2, 0, 0, 0}, Resolution::FOUND, {2026, 11, 0, 1, 7, 0, 0, 0}},
        {&newYork, {2026, 11, 0, 1, 23, 59, 59, 0}, Resolution::FOUND,
         {2026, 11, 0, 2, 4, 59, 59, 0}},
        {&losAngeles, {2026, 11, 0, 1, 1, 0, 0, 0}, Resolution::FOUND,
         {2026, 11, 0, 1, 8, 0, 0, 0}},
        {&losAngeles, {2026, 3, 0, 8, 2, 0, 0, 0}, Resolution::SKIPPED, {}},
        {&losAngeles, {2026, 3, 0, 8, 22, 0, 0, 0}, Resolution::FOUND, {2026, 3, 0, 9, 5, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        DayClock clock{};
        clock.zone = c.zone;
        FILETIME utc{};
        Resolution got = ResolveLocalTime(&clock, &c.local, &utc);
        EXPECT_EQ(got, c.resolution) << c.local.wMonth << "-" << c.local.wDay << " "
                                     << c.local.wHour << ":" << c.local.wMinute;
        if (got == Resolution::FOUND && c.resolution == Resolution::FOUND) {
            EXPECT_EQ((uint64_t)utc.dwHighDateTime << 32 | utc.dwLowDateTime, TicksOf(c.utc))
                << c.local.wMonth << "-" << c.local.wDay << " " << c.local.wHour << ":"
                << c.local.wMinute;
        }
    }
}

// A clock kept through jumps of the time and changes of the zone under it
// (the system's zone changing while the gadget runs) gives, from the next
// second on, what a clock made for that second gives.
TEST(DayClock, AKeptClockFollowsJumpsAndChangesOfZone)
{
    const TIME_ZONE_INFORMATION zones[] = {UtcZone(),    TokyoZone(),   LondonZone(),
                                           BerlinZone(), SydneyZone(),  NewYorkZone(),
                                           LosAngelesZone()};
    TIME_ZONE_INFORMATION current = zones[0];
    DayClock kept{};
    kept.zone = &current;
    std::mt19937 random(15);
    // Around the change days of the zones, where a zone change matters most.
    const uint64_t around[] = {TicksOf(SYSTEMTIME{2026, 3, 0, 28, 12, 0, 0, 0}),
                               TicksOf(SYSTEMTIME{2026, 10, 0, 24, 12, 0, 0, 0}),
                               TicksOf(SYSTEMTIME{2026, 4, 0, 4, 0, 0, 0, 0}),
                               TicksOf(SYSTEMTIME{2026, 3, 0, 7, 18, 0, 0, 0}),
                               TicksOf(SYSTEMTIME{2026, 10, 0, 31, 18, 0, 0, 0})};
    uint64_t now = around[0];
    for (int step = 0; step < 3000; step++) {
        switch (random() % 4) {
        case 0:
            current = zones[random() % 7];
            break;
        case 1:
            now = around[random() % 5] + (uint64_t)(random() % (2 * 86400)) * TICKS_PER_SECOND;
            break;
        default:
            now += (uint64_t)(random() % 5000) * 10000;  // frames apart
            break;
        }
        // A zone changed within a second shows from the next one.
        now += TICKS_PER_SECOND;
        DayPosition got = Locate(&kept, now), want = LocateFresh(&current, now);
        ASSERT_TRUE(SamePosition(got, want))
            << "step " << step << ": " << Describe(got) << ", not " << Describe(want);
    }
}

// UTC to Britain's zone on its short day, half an hour before its change:
// the offset in effect is the same, the end of the day is not.
TEST(DayClock, AChangeOfZoneWithTheSameOffsetMovesTheEndOfTheDay)
{
    TIME_ZONE_INFORMATION current = UtcZone();
    DayClock kept{};
    kept.zone = &current;
    const uint64_t at = TicksOf(SYSTEMTIME{2026, 3, 0, 29, 0, 30, 0, 0});
    EXPECT_EQ(Locate(&kept, at).secondsLeft, 84600);
    current = LondonZone();
    DayPosition p = Locate(&kept, at + TICKS_PER_SECOND);
    EXPECT_EQ(p.secondsLeft, 80999) << Describe(p);
    EXPECT_EQ(p.daySeconds, 82800);
}

}  // namespace
