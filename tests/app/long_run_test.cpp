// Long runs of the gadget: a client area larger than its buffer, a whole day
// at an accelerated clock (also the two on which the clocks change, and a
// change of zone), the tick count wrapping, and repeated resizes and toggles
// that leave nothing behind.
#include "tests/app/gadget_fixture.h"
#include "tests/support/process_zone.h"

namespace {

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
        const DayPosition position = WallClockPosition(&t);
        const FrameInputs frame = WindowFrame(hwndmain, &position);
        RenderFrame(&frame);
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

// The large digits as the last frame drew them.
int ShownCount(const FrameCallRecorder &recorder)
{
    int shown = 0;
    for (int i = 9; i >= 1; i -= 2)  // faces, ten-thousands (drawn last) first
        shown = shown * 10 + (int)recorder.calls[i].value;
    return shown;
}

// In Berlin the clocks go forward an hour on 29 March 2026 and back on 25
// October: the count starts at the day's true length and loses exactly one
// each second, through the hour that is skipped or comes twice.
TEST_F(Gadget, TheDaysTheClocksChangeCountTheSecondsReallyLeft)
{
    ProcessZone berlin("Europe/Berlin");
    const struct {
        WORD month, day;
        int seconds;
    } days[] = {{3, 29, 82800}, {10, 25, 90000}};
    for (const auto &day : days) {
        Start("[Daywane]\nwidth=29\nheight=10\n");
        SYSTEMTIME midnight{};
        midnight.wYear = 2026;
        midnight.wMonth = day.month;
        midnight.wDay = day.day;
        HeadlessSetLocalTime(midnight);
        FrameCallRecorder recorder{};
        framecallrecorder = &recorder;
        for (int second = 0; second <= day.seconds; second++) {
            recorder.count = 0;
            HeadlessAdvance(990);
            HeadlessPumpFor(10);
            ASSERT_GE(recorder.count, 10);
            const int want = second < day.seconds ? day.seconds - second : 86400;
            ASSERT_EQ(ShownCount(recorder), want) << day.month << "-" << day.day << ", second "
                                                  << second;
        }
        framecallrecorder = nullptr;
        TearDown();
    }
}

// The zone changes while the gadget runs (here through TZ; a changed
// /etc/localtime is followed alike): within a second the count is the new
// zone's.
TEST_F(Gadget, AChangeOfZoneIsFollowedWithinASecond)
{
    ProcessZone utc("UTC");
    Start();
    SYSTEMTIME noon{2026, 12, 0, 20, 12, 0, 0, 0};
    HeadlessSetSystemTime(noon);
    FrameCallRecorder recorder{};
    framecallrecorder = &recorder;
    Ticks(1);
    EXPECT_EQ(ShownCount(recorder), 43200);
    ProcessZone tokyo("Asia/Tokyo");  // 21:00 there
    int shown = 0;
    for (int tick = 0; tick < 100 && shown != 10800 - 1; tick++) {
        recorder.count = 0;
        Ticks(1);
        shown = ShownCount(recorder);
    }
    EXPECT_EQ(shown, 10800 - 1) << "21:00:00 in Tokyo, a second on";
    framecallrecorder = nullptr;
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
