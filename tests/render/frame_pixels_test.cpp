// A frame's pixels against the picture drawn afresh: every layer painted in
// full, in order, with the drawing calls themselves (bevels, gradients, GDI
// polygons for the digits, DrawTextW for the texts). Whatever a frame keeps
// from one frame to the next, what it shows must be that picture.
#include "tests/support/frame_fixture.h"

#include <cstdio>
#include <vector>

namespace {

class FramePixels : public FrameTest {
protected:
    int width = 0, height = 0;

    void BuildFrames(int w, int h)
    {
        EndWindowlessFrames(&frame);
        width = w;
        height = h;
        Build(w, h);
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
    static int32_t MsOfDay(const SYSTEMTIME &t)
    {
        return ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    }

    static void DrawShiftJis(const char *text, RECT rect, UINT format, COLORREF colour)
    {
        WCHAR wide[64];
        SetTextColor(hdcback, colour);
        if (MultiByteToWideChar(932, 0, text, -1, wide, 64) > 0)
            DrawTextW(hdcback, wide, -1, &rect, format);
    }

    // The whole picture at t, painted layer over layer into the back buffer.
    void PaintAfresh(const SYSTEMTIME &t)
    {
        const int32_t secondsLeft = SecondsLeft(&t);
        Layout layout;
        ComputeLayout(width, height, secondsLeft, &layout);
        RECT client{0, 0, width, height};
        FillBevel(&client, 1, CLIENT_BEVEL_LIGHT, CLIENT_BEVEL_DARK, CLIENT_FACE);
        RECT panel = layout.panelRect;
        IntersectRect(&panel, &panel, &client);
        FillBevel(&panel, 1, PANEL_BEVEL_DARK, PANEL_BEVEL_LIGHT, PANEL_FACE);
        COLORREF corners[4];
        ComputeBarColours(86400000 - MsOfDay(t), corners);
        RECT bar = layout.barRect;
        IntersectRect(&bar, &bar, &client);
        FillGradient(&bar, corners[0], corners[1], corners[2], corners[3]);
        for (uint32_t i = 0, d = 1; i < 5; i++, d *= 10) {
            const uint32_t value = ((uint32_t)secondsLeft % (10 * d)) / d;
            const POINT shadow = layout.digitShadowOrigin[4 - i], face = layout.digitOrigin[4 - i];
            SelectObject(hdcback, frame.ledShadowBrush);
            DrawDigit(shadow.x, shadow.y, layout.digitScale, value);
            SelectObject(hdcback, frame.ledBrush);
            DrawDigit(face.x, face.y, layout.digitScale, value);
        }
        if (frame.centiseconds) {
            for (uint32_t j = 0, d = 10; j < 2; j++, d *= 10) {
                const uint32_t value = ((uint32_t)t.wMilliseconds % (10 * d)) / d;
                const POINT shadow = layout.smallShadowOrigin[1 - j], face = layout.smallOrigin[1 - j];
                SelectObject(hdcback, frame.ledShadowBrush);
                DrawDigit(shadow.x, shadow.y, 0.5 * layout.digitScale, value);
                SelectObject(hdcback, frame.ledBrush);
                DrawDigit(face.x, face.y, 0.5 * layout.digitScale, value);
            }
        } else {
            SelectObject(hdcback, hsecfont);
            RECT label = layout.labelRect;
            DrawShiftJis(SECONDS_LABEL, label, DT_SINGLELINE, LED_SHADOW_COLOUR);
            OffsetRect(&label, -1, -1);
            DrawShiftJis(SECONDS_LABEL, label, DT_SINGLELINE, LED_COLOUR);
        }
        RECT strip = layout.captionRect;
        IntersectRect(&strip, &strip, &client);
        FillGradient(&strip, CAPTION_STRIP_TOP, CAPTION_STRIP_TOP, CAPTION_STRIP_BOTTOM,
                     CAPTION_STRIP_BOTTOM);
        char caption[64];
        snprintf(caption, sizeof caption, CAPTION_FORMAT, (int)t.wYear, (int)t.wMonth,
                 (int)t.wDay);
        SelectObject(hdcback, hcaptionfont);
        RECT text = layout.captionTextRect;
        DrawShiftJis(caption, text, DT_SINGLELINE | DT_VCENTER, CAPTION_TEXT);
        OffsetRect(&text, 1, 1);
        DrawShiftJis(caption, text, DT_SINGLELINE | DT_VCENTER, CAPTION_TEXT_HIGHLIGHT);
        if (frame.translucent) {
            ApplyAlpha(&client, 255, 1);
            ApplyAlpha(&panel, frame.alpha, 0);
        }
        GdiFlush();
    }

    // Renders t, then paints it afresh over the same buffer: every pixel the same.
    void ExpectAsDrawnAfresh(const SYSTEMTIME &t, const char *what)
    {
        Render(t);
        const std::vector<uint32_t> rendered = Pixels();
        PaintAfresh(t);
        const std::vector<uint32_t> fresh = Pixels();
        for (size_t i = 0; i < fresh.size(); i++)
            ASSERT_EQ(rendered[i], fresh[i])
                << what << " at " << width << "x" << height << ", pixel " << i % width << ", "
                << i / width << ", " << t.wHour << ":" << t.wMinute << ":" << t.wSecond << "."
                << t.wMilliseconds;
    }
};

// Within one second the bar's colours keep moving: a frame at any millisecond
// shows the colour cycle at that millisecond, not at the whole second.
TEST_F(FramePixels, TheBarFollowsTheColourCycleWithinASecond)
{
    const int sizes[][2] = {{298, 100}, {1000, 338}, {147, 49}};
    const int milliseconds[] = {0, 10, 250, 333, 500, 990, 999};
    for (const auto &size : sizes) {
        BuildFrames(size[0], size[1]);
        uint32_t previousTopLeft = 0;
        for (int ms : milliseconds) {
            const SYSTEMTIME t = At(9, 41, 7, ms);
            Render(t);
            const int32_t msLeft = 86400000 - MsOfDay(t);
            Layout layout;
            ComputeLayout(width, height, SecondsLeft(&t), &layout);
            const RECT bar = layout.barRect;
            // The colour cycle's own corner, at this millisecond.
            const uint32_t topLeft = ColourToPixel(HueColour((ext)msLeft / (ext)HUE_PERIOD));
            EXPECT_EQ(Pixel(bar.left, bar.top), topLeft) << width << " at ms " << ms;
            if (ms != 0) {
                EXPECT_NE(topLeft, previousTopLeft) << "the cycle moves within " << ms << " ms";
            }
            previousTopLeft = topLeft;
            // The rows above the digits are the bar's gradient between the
            // corners of this millisecond, every pixel of them.
            std::vector<uint32_t> shown;
            for (int y = bar.top; y < layout.digitRect.top; y++)
                for (int x = bar.left; x < bar.right; x++)
                    shown.push_back(Pixel(x, y));
            ASSERT_FALSE(shown.empty());
            COLORREF corners[4];
            ComputeBarColours(msLeft, corners);
            FillGradient(&bar, corners[0], corners[1], corners[2], corners[3]);
            size_t i = 0;
            for (int y = bar.top; y < layout.digitRect.top; y++)
                for (int x = bar.left; x < bar.right; x++, i++)
                    ASSERT_EQ(shown[i], Pixel(x, y))
                        << width << " at ms " << ms << ", pixel " << x << ", " << y;
        }
    }
}

// Frames one after another, changing what a frame could keep from the last
// (the moment, the day, the size, the options, the fade), each the picture
// drawn afresh; and the same moment again after others, the same picture.
TEST_F(FramePixels, EveryFrameIsThePictureDrawnAfresh)
{
    struct Step {
        int width, height;
        SYSTEMTIME time;
        bool centiseconds, translucent;
        uint8_t alpha;
    };
    const Step steps[] = {
        {298, 100, At(12, 0, 0, 0), true, false, 255},
        {298, 100, At(12, 0, 0, 10), true, false, 255},
        {298, 100, At(12, 0, 0, 20), true, false, 255},
        {298, 100, At(12, 0, 1, 0), true, false, 255},
        {298, 100, At(12, 0, 0, 10), true, false, 255},
        {298, 100, At(23, 59, 59, 999, 2026, 12, 20), true, false, 255},
        {298, 100, At(0, 0, 0, 0, 2026, 12, 21), true, false, 255},
        {298, 100, At(0, 0, 0, 0, 2027, 1, 1), false, false, 255},
        {298, 100, At(7, 31, 12, 345), false, true, 200},
        {298, 100, At(7, 31, 12, 345), false, true, 199},
        {298, 100, At(7, 31, 12, 345), true, false, 255},
        {1000, 338, At(18, 45, 0, 500), true, false, 255},
        {1000, 338, At(18, 45, 0, 510), true, true, 178},
        {1000, 338, At(18, 45, 1, 0, 2026, 3, 9), false, false, 255},
        {74, 25, At(12, 0, 0, 0), true, false, 255},
        {74, 25, At(12, 0, 0, 990), false, true, 230},
        {10, 3, At(23, 59, 59, 999), true, false, 255},
        {600, 202, At(0, 0, 0, 0), true, true, 255},
        {600, 202, At(4, 5, 6, 789), true, false, 255},
        {298, 100, At(12, 0, 0, 0), true, false, 255},
    };
    for (const Step &step : steps) {
        if (step.width != width || step.height != height)
            BuildFrames(step.width, step.height);
        frame.centiseconds = step.centiseconds;
        frame.translucent = step.translucent;
        frame.alpha = step.alpha;
        ExpectAsDrawnAfresh(step.time, "the frame");
        ExpectAsDrawnAfresh(step.time, "the same frame again");
    }
}

// Frames laid out wider than their buffer (a client area that grew before
// its buffer did) cut the caption strip at the buffer's edge: at 299 and 300
// pixels the strip is the same, its text a pixel further right and down. The
// strip a frame shows is the one with its own text, as if drawn afresh.
TEST_F(FramePixels, TheKeptCaptionStripFollowsItsTextWithinOneBuffer)
{
    BuildFrames(290, 100);
    const SYSTEMTIME t = At(12, 0, 0, 0);
    const RECT buffer{0, 0, width, height};
    Layout narrow, wide;
    ComputeLayout(299, height, SecondsLeft(&t), &narrow);
    ComputeLayout(300, height, SecondsLeft(&t), &wide);
    RECT narrowStrip, wideStrip;
    IntersectRect(&narrowStrip, &narrow.captionRect, &buffer);
    IntersectRect(&wideStrip, &wide.captionRect, &buffer);
    ASSERT_TRUE(EqualRect(&narrowStrip, &wideStrip));
    ASSERT_NE(narrow.captionTextRect.left, wide.captionTextRect.left);
    ASSERT_NE(narrow.captionTextRect.top, wide.captionTextRect.top);

    const int frameWidths[] = {299, 300, 299, 300, 300, 290, 299};
    for (int frameWidth : frameWidths) {
        frame.width = frameWidth;
        Render(t);
        const std::vector<uint32_t> shown = Pixels();
        ForgetCaptionStrip();
        Render(t);
        const std::vector<uint32_t> fresh = Pixels();
        for (size_t i = 0; i < fresh.size(); i++)
            ASSERT_EQ(shown[i], fresh[i])
                << "laid out " << frameWidth << " wide, pixel " << i % width << ", " << i / width;
    }
}

// Something else drawn over the back buffer between frames does not stay
// in the next one.
TEST_F(FramePixels, DrawingBetweenFramesLeavesNoTrace)
{
    BuildFrames(298, 100);
    Render(At(12, 0, 0, 0));
    RECT all{0, 0, width, height};
    FillBevel(&all, 0, 0, 0, 0x123456);
    ExpectAsDrawnAfresh(At(12, 0, 0, 0), "after a fill over it");
}

}  // namespace
