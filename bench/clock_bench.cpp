// What reading the time costs a frame: the local day's position as the
// gadget reads it each frame (one UTC clock read; conversions only when the
// second changes) and when every read is a new second (the work of each
// second), beside GetLocalTime, the clock read a frame made before; and the
// same for a day the user chose (a night shift), whose bounds are worked
// out again each second.
#include "base/base.h"
#include "render/render.h"

#include <benchmark/benchmark.h>

namespace {

void LocalTimeCase(benchmark::State &state)
{
    for (auto _ : state) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        benchmark::DoNotOptimize(now);
    }
}

void EachFrameCase(benchmark::State &state)
{
    DayClock clock{};
    for (auto _ : state) {
        DayPosition position = CurrentDayPosition(&clock);
        benchmark::DoNotOptimize(position);
    }
}

void NewSecondCase(benchmark::State &state)
{
    DayClock clock{};
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = TicksOf(now);
    for (auto _ : state) {
        ticks += TICKS_PER_SECOND;
        const FILETIME t = FileTimeOf(ticks);
        DayPosition position;
        benchmark::DoNotOptimize(LocateInDay(&clock, &t, &position));
        benchmark::DoNotOptimize(position);
    }
}

const DayRange NIGHT_SHIFT = MakeDayRange(22 * 3600, 6 * 3600);

void RangeEachFrameCase(benchmark::State &state)
{
    RangeClock clock{};
    for (auto _ : state) {
        DayPosition position = CurrentRangePosition(&clock, &NIGHT_SHIFT);
        benchmark::DoNotOptimize(position);
    }
}

void RangeNewSecondCase(benchmark::State &state)
{
    RangeClock clock{};
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = TicksOf(now);
    for (auto _ : state) {
        ticks += TICKS_PER_SECOND;
        const FILETIME t = FileTimeOf(ticks);
        DayPosition position;
        benchmark::DoNotOptimize(LocateInRange(&clock, &NIGHT_SHIFT, &t, &position));
        benchmark::DoNotOptimize(position);
    }
}

BENCHMARK(LocalTimeCase)
    ->Name("Clock/GetLocalTime")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EachFrameCase)
    ->Name("Clock/DayPosition/each_frame")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(NewSecondCase)
    ->Name("Clock/DayPosition/new_second")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RangeEachFrameCase)
    ->Name("Clock/RangePosition/each_frame")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RangeNewSecondCase)
    ->Name("Clock/RangePosition/new_second")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
