// Rendering benchmarks: whole frames, each fill on the rectangle a frame
// gives it, a digit and the caption text, at the default size and two larger
// ones; and, as the floor, writing (memset) and copying (memcpy) a buffer of
// each frame's size once. CPU times are the whole process's. A summary after
// the run gives each frame's cost in memsets of its buffer.
#include "app/shell.h"
#include "heap_count.h"
#include "render/render.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Size {
    int width, height;
};
const Size SIZES[] = {{298, 100}, {1000, 338}, {3000, 1015}};

std::string Name(const char *what, const Size &size)
{
    return std::string(what) + "/" + std::to_string(size.width) + "x" +
           std::to_string(size.height);
}

// Just after midnight: the bar is at its longest, the worst case.
SYSTEMTIME FrameTime()
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 20;
    t.wHour = 0;
    t.wMinute = 0;
    t.wSecond = 1;
    t.wMilliseconds = 250;
    return t;
}

// The back buffer and LED brushes as the shell sets them up, without a
// window: the frame takes the buffer's size as the client's.
class BackBuffer {
public:
    Layout layout;
    FrameInputs frame;

    BackBuffer(const Size &size, bool centiseconds, bool translucent)
    {
        BeginWindowlessFrames(size.width, size.height, centiseconds, translucent,
                              translucent ? ALPHA_TRANSLUCENT : 255, &frame);
        const SYSTEMTIME t = FrameTime();
        ComputeLayout(size.width, size.height, SecondsLeft(&t), &layout);
    }
    ~BackBuffer() { EndWindowlessFrames(&frame); }
    BackBuffer(const BackBuffer &) = delete;
    BackBuffer &operator=(const BackBuffer &) = delete;

    bool Ready(benchmark::State &state) const
    {
        if (!hdcback)
            state.SkipWithError("no back buffer");
        return hdcback != nullptr;
    }
};

void Finish()
{
    GdiFlush();
    benchmark::DoNotOptimize(dibbits);
    benchmark::ClobberMemory();
}

void RenderFrameCase(benchmark::State &state, Size size, bool centiseconds, bool translucent)
{
    BackBuffer buffer(size, centiseconds, translucent);
    if (!buffer.Ready(state))
        return;
    const SYSTEMTIME t = FrameTime();
    // The first frame meets the glyphs it draws; later ones only reuse them.
    buffer.frame.position = WallClockPosition(&t);
    RenderFrame(&buffer.frame);
    const uint64_t allocatedBefore = HeapAllocations();
    // Each frame as the shell makes it: its inputs filled, then drawn.
    for (auto _ : state) {
        buffer.frame.position = WallClockPosition(&t);
        RenderFrame(&buffer.frame);
        Finish();
    }
    state.counters["heap_allocations_per_frame"] = benchmark::Counter(
        (double)(HeapAllocations() - allocatedBefore), benchmark::Counter::kAvgIterations);
}

void BevelCase(benchmark::State &state, Size size)
{
    BackBuffer buffer(size, true, false);
    if (!buffer.Ready(state))
        return;
    for (auto _ : state) {
        FillBevel(&buffer.layout.clientRect, 1, 0x808080, 0x404040, 0x606060);
        Finish();
    }
}

void GradientCase(benchmark::State &state, Size size)
{
    BackBuffer buffer(size, true, false);
    if (!buffer.Ready(state))
        return;
    const SYSTEMTIME t = FrameTime();
    COLORREF corners[4];
    ComputeBarColours(SecondsLeft(&t) * 1000 - t.wMilliseconds, corners);
    for (auto _ : state) {
        FillGradient(&buffer.layout.barRect, corners[0], corners[1], corners[2], corners[3]);
        Finish();
    }
}

void VerticalGradientCase(benchmark::State &state, Size size)
{
    BackBuffer buffer(size, true, false);
    if (!buffer.Ready(state))
        return;
    for (auto _ : state) {
        FillGradient(&buffer.layout.captionRect, 0xFFFFFF, 0xFFFFFF, 0x202020, 0x202020);
        Finish();
    }
}

void OpaqueAlphaCase(benchmark::State &state, Size size)
{
    BackBuffer buffer(size, true, true);
    if (!buffer.Ready(state))
        return;
    for (auto _ : state) {
        ApplyAlpha(&buffer.layout.clientRect, 255, 1);
        Finish();
    }
}

void TranslucentAlphaCase(benchmark::State &state, Size size)
{
    BackBuffer buffer(size, true, true);
    if (!buffer.Ready(state))
        return;
    for (auto _ : state) {
        ApplyAlpha(&buffer.layout.panelRect, ALPHA_TRANSLUCENT, 0);
        Finish();
    }
}

void DigitCase(benchmark::State &state, Size size)
{
    BackBuffer buffer(size, true, false);
    if (!buffer.Ready(state))
        return;
    SelectObject(hdcback, buffer.frame.ledBrush);
    const POINT origin = buffer.layout.digitOrigin[0];
    for (auto _ : state) {
        DrawDigit(origin.x, origin.y, buffer.layout.digitScale, 8);
        Finish();
    }
}

// A digit cell as frames draw it: from the runs kept for its origin and
// scale, or found afresh through the polygon fill, as the first frame at a
// size does.
void DigitCellCase(benchmark::State &state, Size size, bool kept)
{
    BackBuffer buffer(size, true, false);
    if (!buffer.Ready(state))
        return;
    const POINT origin = buffer.layout.digitOrigin[0];
    for (auto _ : state) {
        if (!kept)
            ForgetDigitCells();
        FillDigit(origin.x, origin.y, buffer.layout.digitScale, 8, buffer.frame.ledBrush,
                  LED_COLOUR);
        Finish();
    }
}

// The caption strip with the date on it: copied back from the strip kept for
// the date and size, or drawn afresh (gradient, caption decoded and drawn
// twice), as on a new day or size.
void CaptionStripCase(benchmark::State &state, Size size, bool kept)
{
    BackBuffer buffer(size, true, false);
    if (!buffer.Ready(state))
        return;
    const SYSTEMTIME t = FrameTime();
    const RECT strip = buffer.layout.captionRect;
    for (auto _ : state) {
        if (!kept)
            ForgetCaptionStrip();
        DrawCaptionStrip(&strip, &buffer.layout.captionTextRect, &t);
        Finish();
    }
}

void CaptionTextCase(benchmark::State &state, Size size)
{
    BackBuffer buffer(size, true, false);
    if (!buffer.Ready(state))
        return;
    const SYSTEMTIME t = FrameTime();
    char caption[64];
    snprintf(caption, sizeof caption, CAPTION_FORMAT, (int)t.wYear, (int)t.wMonth, (int)t.wDay);
    WCHAR wide[64];
    if (MultiByteToWideChar(932, 0, caption, -1, wide, 64) <= 0) {
        state.SkipWithError("the caption does not decode");
        return;
    }
    SelectObject(hdcback, hcaptionfont);
    SetTextColor(hdcback, 0x000000);
    for (auto _ : state) {
        RECT rect = buffer.layout.captionTextRect;
        DrawTextW(hdcback, wide, -1, &rect, DT_SINGLELINE | DT_VCENTER);
        Finish();
    }
}

// A buffer the size of a frame's (rows of width x 4 bytes, as the DIB's).
size_t BufferBytes(const Size &size)
{
    return (size_t)size.width * 4 * (size_t)size.height;
}

void MemsetCase(benchmark::State &state, Size size)
{
    std::vector<unsigned char> buffer(BufferBytes(size), 1);
    int value = 0;
    for (auto _ : state) {
        memset(buffer.data(), value++ & 0xFF, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)buffer.size());
}

void MemcpyCase(benchmark::State &state, Size size)
{
    std::vector<unsigned char> from(BufferBytes(size), 1), to(BufferBytes(size), 2);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)to.size());
}

template <typename F, typename... Args>
void Register(const std::string &name, F function, Args... args)
{
    benchmark::RegisterBenchmark(name.c_str(), function, args...)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond);
}

void RegisterAll()
{
    for (const Size &size : SIZES) {
        Register(Name("memset", size), MemsetCase, size);
        Register(Name("memcpy", size), MemcpyCase, size);
        for (bool cs : {true, false})
            for (bool translucent : {false, true})
                Register(Name("RenderFrame", size) + (cs ? "/cs_on" : "/cs_off") +
                             (translucent ? "/translucent" : "/opaque"),
                         RenderFrameCase, size, cs, translucent);
        Register(Name("FillBevel", size), BevelCase, size);
        Register(Name("FillGradient", size) + "/general", GradientCase, size);
        Register(Name("FillGradient", size) + "/vertical", VerticalGradientCase, size);
        Register(Name("ApplyAlpha", size) + "/opaque", OpaqueAlphaCase, size);
        Register(Name("ApplyAlpha", size) + "/translucent", TranslucentAlphaCase, size);
        Register(Name("DrawDigit", size), DigitCase, size);
        Register(Name("CaptionText", size), CaptionTextCase, size);
        for (bool kept : {true, false}) {
            const char *how = kept ? "/kept" : "/fresh";
            Register(Name("DigitCell", size) + how, DigitCellCase, size, kept);
            Register(Name("CaptionStrip", size) + how, CaptionStripCase, size, kept);
        }
    }
}

// The console's report, keeping each case's CPU time per iteration (the
// least of its repetitions) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpu;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string &name = run.run_name.function_name;
            const double time = run.GetAdjustedCPUTime();
            auto found = cpu.find(name);
            if (found == cpu.end() || time < found->second)
                cpu[name] = time;
        }
    }
};

void PrintSummary(const SummaryReporter &reporter)
{
    auto timeOf = [&](const std::string &name) {
        auto found = reporter.cpu.find(name);
        return found == reporter.cpu.end() ? -1.0 : found->second;
    };
    bool header = false;
    for (const Size &size : SIZES) {
        const double floor = timeOf(Name("memset", size));
        const double copy = timeOf(Name("memcpy", size));
        for (const auto &[name, time] : reporter.cpu) {
            if (name.rfind(Name("RenderFrame", size) + "/", 0) != 0 || floor <= 0)
                continue;
            if (!header) {
                printf("\n%-44s %12s %10s %10s\n", "frame, CPU per frame", "us",
                       "/ memset", "/ memcpy");
                header = true;
            }
            printf("%-44s %12.2f %10.2f %10.2f\n", name.c_str(), time, time / floor,
                   copy > 0 ? time / copy : 0.0);
        }
    }
    if (header)
        printf("(target: a frame within 4 memsets of its buffer)\n");
}

}  // namespace

int main(int argc, char **argv)
{
    EnsureExtendedPrecision();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterAll();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
