// What a frame costs on its way to an X server, as the gadget sends it: the
// frame is rendered, painted into a window (BitBlt, or UpdateLayeredWindow
// for a translucent one) and the messages are read, once per 10 ms tick, so
// that the front end paces pictures as it does for the gadget. CPU times are
// the whole process's per tick; each case against the floor of a tick that
// only waits, measured in the same run (the X server's own time is
// `scripts/bench --process`'s). Started as the gadget is, by the X11 front
// end's entry, which opens DISPLAY; options come from Google Benchmark's
// environment variables (BENCHMARK_FILTER, say).
#include "app/shell.h"
#include "render/render.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace {

const char CLASS_NAME[] = "PresentBench";
const int WIDTH = 298, HEIGHT = 100;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Sleeps to the next 10 ms tick of the monotonic clock, as the timer wakes.
void WaitForTick()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long step = 10000000;
    long ns = (now.tv_nsec / step + 1) * step;
    timespec at{now.tv_sec + ns / 1000000000, ns % 1000000000};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

void ReadMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

SYSTEMTIME Midday()
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 20;
    t.wHour = 12;
    return t;
}

void Advance(SYSTEMTIME *t)
{
    t->wMilliseconds = (WORD)(t->wMilliseconds + 10);
    if (t->wMilliseconds >= 1000) {
        t->wMilliseconds = 0;
        t->wSecond = (WORD)((t->wSecond + 1) % 60);
    }
}

void Paint(HWND hwnd, bool translucent)
{
    if (translucent) {
        SIZE size = {WIDTH, HEIGHT};
        POINT source = {0, 0};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, hdcback, &source, 0, &blend,
                            ULW_ALPHA);
        return;
    }
    HDC hdc = GetDC(hwnd);
    BitBlt(hdc, 0, 0, WIDTH, HEIGHT, hdcback, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, hdc);
}

// The ticks of a frame that moves on by 10 ms each (centiseconds on or off:
// the bar follows the milliseconds either way), or of one that stays the
// same (nothing changed: nothing is sent).
void PresentCase(benchmark::State &state, bool centiseconds, bool translucent, bool moving)
{
    FrameInputs frame;
    if (!BeginWindowlessFrames(WIDTH, HEIGHT, centiseconds, translucent,
                               translucent ? ALPHA_TRANSLUCENT : 255, &frame)) {
        state.SkipWithError("no back buffer");
        return;
    }
    HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | (translucent ? WS_EX_LAYERED : 0), CLASS_NAME,
                                "", WS_POPUP, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr,
                                nullptr);
    if (!hwnd) {
        EndWindowlessFrames(&frame);
        state.SkipWithError("no window");
        return;
    }
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SYSTEMTIME t = Midday();
    // The window mapped and its first picture sent before the ticks counted.
    for (int i = 0; i < 20; i++) {
        frame.position = WallClockPosition(&t);
        RenderFrame(&frame);
        Paint(hwnd, translucent);
        ReadMessages();
        WaitForTick();
    }
    for (auto _ : state) {
        if (moving)
            Advance(&t);
        frame.position = WallClockPosition(&t);
        RenderFrame(&frame);
        Paint(hwnd, translucent);
        ReadMessages();
        WaitForTick();
    }
    DestroyWindow(hwnd);
    ReadMessages();
    EndWindowlessFrames(&frame);
}

void FloorCase(benchmark::State &state)
{
    for (auto _ : state)
        WaitForTick();
}

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpu;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                cpu[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
};

template <typename... Args>
void Register(const std::string &name, Args... args)
{
    benchmark::RegisterBenchmark(name.c_str(), args...)
        ->MeasureProcessCPUTime()
        // A tick is mostly waiting: a set number of them (5 s), since a
        // minimum time would be CPU time.
        ->Iterations(500)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    EnsureExtendedPrecision();
    char name[] = "present-bench";
    char *argv[] = {name, nullptr};
    int argc = 1;
    benchmark::Initialize(&argc, argv);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = CLASS_NAME;
    RegisterClassExA(&wc);
    const std::string floor = "Tick/floor";
    Register(floor, FloorCase);
    Register("Present/cs_on/opaque", PresentCase, true, false, true);
    Register("Present/cs_off/opaque", PresentCase, false, false, true);
    Register("Present/cs_on/translucent", PresentCase, true, true, true);
    Register("Present/unchanged", PresentCase, true, false, false);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto found = reporter.cpu.find(floor);
    if (found != reporter.cpu.end() && found->second > 0) {
        printf("\n%-32s %12s %10s\n", "tick, CPU per tick", "us", "/ floor");
        for (const auto &[name, time] : reporter.cpu)
            printf("%-32s %12.2f %10.2f\n", name.c_str(), time, time / found->second);
    }
    benchmark::Shutdown();
    return 0;
}
