// A back buffer of a given size with the LED brushes, as the shell sets them
// up, for rendering whole frames without a window.
#pragma once

#include "render/render.h"

#include <gtest/gtest.h>

class FrameTest : public testing::Test {
protected:
    FrameCallRecorder recorder{};
    FrameInputs frame{};
    bool ready = false;  // what the last frame returned

    void Build(int width, int height)
    {
        ASSERT_TRUE(BeginWindowlessFrames(width, height, true, false, 255, &frame));
    }
    void TearDown() override
    {
        framecallrecorder = nullptr;
        EndWindowlessFrames(&frame);
    }
    static SYSTEMTIME At(int hour, int minute, int second, int ms, int year = 2026,
                         int month = 12, int day = 20)
    {
        SYSTEMTIME t{};
        t.wYear = (WORD)year;
        t.wMonth = (WORD)month;
        t.wDay = (WORD)day;
        t.wHour = (WORD)hour;
        t.wMinute = (WORD)minute;
        t.wSecond = (WORD)second;
        t.wMilliseconds = (WORD)ms;
        return t;
    }
    void Render(const SYSTEMTIME &t) { Render(WallClockPosition(&t)); }
    void Render(const DayPosition &position)
    {
        recorder.count = 0;
        framecallrecorder = &recorder;
        frame.position = position;
        ready = RenderFrame(&frame);
        framecallrecorder = nullptr;
        GdiFlush();
    }
    uint32_t Pixel(int x, int y) const
    {
        return ((const uint32_t *)((const uint8_t *)dibbits +
                                   (size_t)y * dibinfo.dsBm.bmWidthBytes))[x];
    }
};
