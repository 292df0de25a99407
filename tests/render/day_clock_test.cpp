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

// Every second of both change days, in order through one clock as the
// gadget's frames go: one second less each time, from the day's true length
// down to 1, the local hour that repeats shown twice, the one skipped never.
TEST(DayClock, EverySecondOfBothChangeDaysCountsDownByOne)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    struct Day {
        SYSTEMTIME utcStart;
        int32_t seconds;
        int secondsAtTwoOClock;  // local times shown from 02:00:00 to 02:59:59
    } days[] = {
        {{2026, 3, 0, 28, 23, 0, 0, 0}, 82800, 0},
        {{2026, 10, 0, 24, 22, 0, 0, 0}, 90000, 7200},
    };
    for (const Day &day : days) {
        DayClock clock{};
        clock.zone = &berlin;
        const uint64_t start = TicksOf(day.utcStart);
        int atTwo = 0;
        for (int32_t i = 0; i < day.seconds; i++) {
            const uint32_t ms = (uint32_t)(i * 37) % 1000;
            DayPosition p = Locate(&clock, start + (uint64_t)i * TICKS_PER_SECOND + ms * 10000);
            ASSERT_EQ(p.secondsLeft, day.seconds - i) << Describe(p);
            ASSERT_EQ(p.msLeft, (day.seconds - i) * 1000 - (int32_t)ms) << Describe(p);
            ASSERT_EQ(p.daySeconds, day.seconds) << Describe(p);
            ASSERT_EQ(p.local.wDay, day.utcStart.wDay + 1) << Describe(p);
            ASSERT_EQ(p.local.wMilliseconds, ms);
            atTwo += p.local.wHour == 2;
        }
        EXPECT_EQ(atTwo, day.secondsAtTwoOClock);
        DayPosition next = Locate(&clock, start + (uint64_t)day.seconds * TICKS_PER_SECOND);
        EXPECT_EQ(next.secondsLeft, 86400) << "the next day is an ordinary one";
        EXPECT_EQ(next.local.wHour, 0);
    }
}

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
    const TIME_ZONE_INFORMATION zones[] = {UtcZone(), TokyoZone(), LondonZone(), BerlinZone(),
                                           SydneyZone()};
    TIME_ZONE_INFORMATION current = zones[0];
    DayClock kept{};
    kept.zone = &current;
    std::mt19937 random(15);
    // Around the change days of the zones, where a zone change matters most.
    const uint64_t around[] = {TicksOf(SYSTEMTIME{2026, 3, 0, 28, 12, 0, 0, 0}),
                               TicksOf(SYSTEMTIME{2026, 10, 0, 24, 12, 0, 0, 0}),
                               TicksOf(SYSTEMTIME{2026, 4, 0, 4, 0, 0, 0, 0})};
    uint64_t now = around[0];
    for (int step = 0; step < 3000; step++) {
        switch (random() % 4) {
        case 0:
            current = zones[random() % 5];
            break;
        case 1:
            now = around[random() % 3] + (uint64_t)(random() % (2 * 86400)) * TICKS_PER_SECOND;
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
