// Any size, a whole day and long runs: the renderer never writes outside
// its buffer (AddressSanitizer watches the pixel memory), the count never
// skips, and repeated work leaves nothing behind.
#include "gadget_fixture.h"
#include "frame_fixture.h"

#include <random>

namespace {

class AnySize : public FrameTest {
protected:
    void RenderAt(int width, int height, bool centiseconds, bool translucent)
    {
        BuildBackBuffer(width, height);
        if (!hdcback) {
            EXPECT_TRUE(width <= 0 || height <= 0) << width << "x" << height;
            return;
        }
        milliseconds = centiseconds;
        transparent = translucent;
        alphanow = translucent ? 200 : 255;
        SYSTEMTIME t = At(12, 34, 56, 789);
        RenderFrame(&t);
        ASSERT_TRUE(frameready);
        DestroyBackBuffer();
    }
    void SetUp() override
    {
        hwndmain = nullptr;
        hledbrush = CreateSolidBrush(LED_COLOUR);
        hbackledbrush = CreateSolidBrush(LED_SHADOW_COLOUR);
    }
};

TEST_F(AnySize, EveryWidthWithTheLockedHeight)
{
    const long double ratio = ComputeAspectRatio();
    for (int width = 0; width <= 600; width++)
        for (int mode = 0; mode < 4; mode++)
            RenderAt(width, (int)(width * ratio), mode & 1, mode & 2);
}

TEST_F(AnySize, EveryHeightAtWidthThree)
{
    for (int height = 0; height <= 300; height++)
        for (int mode = 0; mode < 4; mode++)
            RenderAt(3, height, mode & 1, mode & 2);
}

TEST_F(AnySize, SeededRandomSizesUpTo16384)
{
    std::mt19937 random(20261220);
    for (int i = 0; i < 300; i++) {
        int width = (int)(random() % 16385);
        // Keep each buffer to a few million pixels so the sweep stays quick;
        // the extremes of each side are still reached.
        int tallest = width ? std::min(16384, (1 << 22) / width) : 16384;
        int height = (int)(random() % (tallest + 1));
        RenderAt(width, height, i & 1, i & 2);
    }
    for (auto [width, height] : {std::pair{16384, 3}, {3, 16384}, {16384, 1}, {1, 16384},
                                 {16384, 256}, {256, 16384}})
        for (int mode = 0; mode < 4; mode++)
            RenderAt(width, height, mode & 1, mode & 2);
}

// A window whose client area differs from its buffer: the frame is laid out
// for the client area and clipped to the buffer.
TEST_F(Gadget, AClientAreaLargerThanItsBufferIsClipped)
{
    Start();
    std::mt19937 random(7);
    for (int i = 0; i < 60; i++) {
        int clientWidth = 10 + (int)(random() % 900), clientHeight = 3 + (int)(random() % 300);
        SetWindowPos(hwndmain, nullptr, 0, 0, clientWidth, clientHeight, SWP_NOMOVE | SWP_NOZORDER);
        DestroyBackBuffer();
        BuildBackBuffer(1 + (int)(random() % 400), 1 + (int)(random() % 200));
        milliseconds = i & 1;
        transparent = i & 2;
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 1;
        t.wDay = 1;
        t.wHour = (WORD)(i % 24);
        RenderFrame(&t);
    }
}

TEST_F(Gadget, AWholeDayAtAnAcceleratedClock)
{
    Start("[Daywane]\nwidth=29\nheight=10\n");  // small, so that a day passes quickly
    SYSTEMTIME start{};
    start.wYear = 2026;
    start.wMonth = 12;
    start.wDay = 31;
    HeadlessSetLocalTime(start);
    FrameCallRecorder recorder{};
    framecallrecorder = &recorder;
    int previous = -1;
    unsigned frames = 0;
    // One frame every simulated second, through the real timer and pump: the
    // loop runs late by most of a second each time, as a busy machine would.
    for (int second = 0; second <= 86400; second++) {
        recorder.count = 0;
        HeadlessAdvance(990);
        SYSTEMTIME now;  // the overdue tick renders at once, at this time
        GetLocalTime(&now);
        HeadlessPumpFor(10);
        ASSERT_GE(recorder.count, 10);
        int shown = 0;
        for (int i = 9; i >= 1; i -= 2)  // faces, ten-thousands (drawn last) first
            shown = shown * 10 + (int)recorder.calls[i].value;
        ASSERT_EQ(shown, SecondsLeft(&now)) << now.wHour << ":" << now.wMinute;
        if (previous > 1) {
            ASSERT_EQ(shown, previous - 1) << "the count skipped at " << second;
        }
        if (previous == 1) {
            ASSERT_EQ(shown, 86400) << "midnight rolls over";
            ASSERT_TRUE(now.wYear == 2027 && now.wMonth == 1 && now.wDay == 1);
        }
        previous = shown;
        frames++;
    }
    framecallrecorder = nullptr;
    EXPECT_EQ(frames, 86401u);
}

TEST_F(Gadget, TheTickCountWrapsWithoutAStallOrABurst)
{
    Start("[Daywane]\nmilliseconds=0\n", 0xFFFFFFFFull - 5000);
    unsigned before = Presentations();
    HeadlessPumpFor(10000);  // across the wrap
    unsigned frames = Presentations() - before;
    EXPECT_GE(frames, 99u);
    EXPECT_LE(frames, 101u);
}

TEST_F(Gadget, TenThousandResizesAndTogglesLeaveNothingBehind)
{
    Start();
    Ticks(2);
    const uint32_t objects = LiveGdiObjectCount();
    testing::internal::CaptureStdout();  // a trace line per rebuild and command
    for (int i = 0; i < 10000; i++) {
        RECT r{0, 0, 100 + (i * 7) % 500, 100};
        SendMessageA(hwndmain, WM_SIZING, 8, (LPARAM)&r);
        SetWindowPos(hwndmain, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        SendMessageA(hwndmain, WM_COMMAND, IDM_TRANSPARENT, 0);
        if (i % 100 == 0)
            Ticks(1);
    }
    Ticks(100);
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(LiveGdiObjectCount(), objects);
    EXPECT_NE(trace.find("Rect: 0, 0, 100, 33\n"), std::string::npos) << "sizes were locked";
}

}  // namespace
