#include "tests/support/frame_fixture.h"
#include "tests/support/time_zones.h"

#include <cstdio>
#include <vector>

namespace {

struct DigitCall {
    int32_t x, y;
    uint32_t value;
    bool small;
};

std::vector<DigitCall> DigitCalls(const FrameCallRecorder &r, double scale)
{
    std::vector<DigitCall> calls;
    for (int i = 0; i < r.count; i++)
        if (r.calls[i].kind == FrameCallRecord::DIGIT)
            calls.push_back({r.calls[i].x, r.calls[i].y, r.calls[i].value,
                             r.calls[i].scale != scale});
    return calls;
}

TEST_F(FrameTest, DigitCallsAtNoonWithCentiseconds)
{
    Build(298, 100);
    Render(At(12, 0, 0, 0));
    Layout layout;
    ComputeLayout(298, 100, 43200, &layout);
    const DigitCall want[] = {
        {200, 23, 0, false}, {199, 22, 0, false}, {151, 23, 0, false}, {150, 22, 0, false},
        {102, 23, 2, false}, {101, 22, 2, false}, {53, 23, 3, false},  {52, 22, 3, false},
        {5, 23, 4, false},   {4, 22, 4, false},   {273, 60, 0, true},  {272, 59, 0, true},
        {249, 60, 0, true},  {248, 59, 0, true},
    };
    ASSERT_EQ(recorder.count, 16) << "14 digits and the caption's two passes, no label";
    EXPECT_EQ(recorder.calls[14].kind, FrameCallRecord::TEXT);
    EXPECT_EQ(recorder.calls[15].kind, FrameCallRecord::TEXT);
    for (int i = 0; i < 14; i++) {
        const FrameCallRecord &c = recorder.calls[i];
        ASSERT_EQ(c.kind, FrameCallRecord::DIGIT) << i;
        EXPECT_EQ(c.x, want[i].x) << "call " << i;
        EXPECT_EQ(c.y, want[i].y) << "call " << i;
        EXPECT_EQ(c.value, want[i].value) << "call " << i;
        EXPECT_EQ(c.scale, want[i].small ? 0.5 * layout.digitScale : layout.digitScale) << i;
        EXPECT_EQ(c.brush, (HGDIOBJ)(i % 2 == 0 ? frame.ledShadowBrush : frame.ledBrush)) << "call " << i;
    }
}

TEST_F(FrameTest, LargeDigitsShowTheSecondsLeftWithLeadingZeros)
{
    Build(298, 100);
    frame.centiseconds = false;
    struct Case {
        SYSTEMTIME time;
        uint32_t reading[5];  // left to right
    } cases[] = {
        {At(0, 0, 0, 0), {8, 6, 4, 0, 0}},
        {At(23, 0, 0, 0), {0, 3, 6, 0, 0}},
        {At(23, 59, 59, 999), {0, 0, 0, 0, 1}},
        {At(12, 0, 0, 0), {4, 3, 2, 0, 0}},
    };
    for (const Case &c : cases) {
        Render(c.time);
        std::vector<DigitCall> calls = DigitCalls(recorder, -1);
        ASSERT_EQ(calls.size(), 10u);
        for (int i = 0; i < 5; i++)  // drawn right to left, shadow then face
            EXPECT_EQ(calls[2 * i + 1].value, c.reading[4 - i]) << c.time.wHour << " " << i;
    }
}

// Where the clocks change, the digits are the seconds really left and the bar
// that count over the day's true length: never past the panel on the long
// day, and not a pixel more than the short day has left.
TEST_F(FrameTest, OnTheDaysTheClocksChangeTheFrameShowsTheTimeReallyLeft)
{
    Build(298, 100);
    frame.centiseconds = false;
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    struct Case {
        SYSTEMTIME utc;
        uint32_t reading[5];  // left to right
        int barLength;        // of the panel's 293 pixels
    } cases[] = {
        {{2026, 10, 0, 24, 22, 0, 0, 0}, {9, 0, 0, 0, 0}, 293},   // 00:00, 25 hours to go
        {{2026, 10, 0, 24, 23, 0, 0, 0}, {8, 6, 4, 0, 0}, 281},   // 01:00 summer time
        {{2026, 10, 0, 25, 0, 30, 0, 0}, {8, 1, 0, 0, 0}, 263},   // 02:30 summer time
        {{2026, 10, 0, 25, 1, 30, 0, 0}, {7, 7, 4, 0, 0}, 251},   // 02:30 again
        {{2026, 10, 0, 25, 22, 59, 59, 0}, {0, 0, 0, 0, 1}, 0},   // 23:59:59
        {{2026, 3, 0, 28, 23, 0, 0, 0}, {8, 2, 8, 0, 0}, 293},    // 00:00, 23 hours to go
        {{2026, 3, 0, 29, 0, 59, 59, 0}, {7, 5, 6, 0, 1}, 267},   // 01:59:59
        {{2026, 3, 0, 29, 1, 0, 0, 0}, {7, 5, 6, 0, 0}, 267},     // 03:00:00, a second later
    };
    for (const Case &c : cases) {
        DayClock clock{};
        clock.zone = &berlin;
        FILETIME utc;
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        DayPosition position;
        ASSERT_TRUE(LocateInDay(&clock, &utc, &position));
        Render(position);
        std::vector<DigitCall> calls = DigitCalls(recorder, -1);
        ASSERT_EQ(calls.size(), 10u);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(calls[2 * i + 1].value, c.reading[4 - i])
                << c.utc.wMonth << "-" << c.utc.wDay << " " << c.utc.wHour << " " << i;
        // Below the digits the bar's row shows where it ends.
        int length = 0;
        while (length < 293 && Pixel(2 + length, 96) != 0x00101010u)
            length++;
        EXPECT_EQ(length, c.barLength) << c.utc.wMonth << "-" << c.utc.wDay << " " << c.utc.wHour;
        EXPECT_EQ(Pixel(295, 96), 0x00C0C0C0u) << "the panel's own edge";
    }
}

TEST_F(FrameTest, CentisecondsCountUpWithTheClock)
{
    Build(298, 100);
    Render(At(23, 59, 58, 250));
    std::vector<DigitCall> calls = DigitCalls(recorder, -1);
    ASSERT_EQ(calls.size(), 14u);
    EXPECT_EQ(calls[1].value, 2u) << "units of 00002, drawn first";
    EXPECT_EQ(calls[9].value, 0u) << "ten-thousands, drawn last";
    EXPECT_EQ(calls[11].value, 5u) << "hundredths, slot 1, first";
    EXPECT_EQ(calls[13].value, 2u) << "tenths, slot 0, second";
    Render(At(23, 59, 59, 999));
    calls = DigitCalls(recorder, -1);
    EXPECT_EQ(calls[1].value, 1u);
    EXPECT_EQ(calls[11].value, 9u);
    EXPECT_EQ(calls[13].value, 9u);
}

TEST_F(FrameTest, TextCallsWithoutCentiseconds)
{
    Build(298, 100);
    frame.centiseconds = false;
    Render(At(12, 0, 0, 0));
    std::vector<const FrameCallRecord *> texts;
    for (int i = 0; i < recorder.count; i++)
        if (recorder.calls[i].kind == FrameCallRecord::TEXT)
            texts.push_back(&recorder.calls[i]);
    ASSERT_EQ(texts.size(), 4u);
    struct Want {
        RECT rect;
        UINT format;
        COLORREF colour;
        HFONT font;
    } want[] = {
        {{249, 60, 293, 95}, DT_SINGLELINE, 0x808080, hsecfont},
        {{248, 59, 292, 94}, DT_SINGLELINE, 0xFFFFFF, hsecfont},
        {{15, 3, 282, 17}, DT_SINGLELINE | DT_VCENTER, 0x000000, hcaptionfont},
        {{16, 4, 283, 18}, DT_SINGLELINE | DT_VCENTER, 0xD0D0D0, hcaptionfont},
    };
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(EqualRect(&texts[i]->rect, &want[i].rect)) << "text " << i;
        EXPECT_EQ(texts[i]->format, want[i].format) << "text " << i;
        EXPECT_EQ(texts[i]->textColour, want[i].colour) << "text " << i;
        EXPECT_EQ(texts[i]->font, (HGDIOBJ)want[i].font) << "text " << i;
    }
    EXPECT_EQ(GetCurrentObject(hdcback, OBJ_BRUSH), (HGDIOBJ)frame.ledBrush);
    EXPECT_EQ(GetCurrentObject(hdcback, OBJ_FONT), (HGDIOBJ)hcaptionfont);
    EXPECT_EQ(GetCurrentObject(hdcback, OBJ_PEN), GetStockObject(NULL_PEN));
}

TEST_F(FrameTest, BevelsBarAndCaptionPixels)
{
    Build(298, 100);
    Render(At(12, 0, 0, 0));
    EXPECT_EQ(Pixel(0, 0), 0x00808080u) << "outer bevel, top-left band";
    EXPECT_EQ(Pixel(297, 99), 0x00404040u) << "outer bevel, bottom-right band";
    EXPECT_EQ(Pixel(297, 50), 0x00404040u);
    EXPECT_EQ(Pixel(1, 50), 0x00101010u) << "panel's left band";
    EXPECT_EQ(Pixel(295, 60), 0x00C0C0C0u) << "panel's right band";
    EXPECT_EQ(Pixel(2, 20), 0x0000FF00u) << "bar's top-left corner is pure green at noon";
    EXPECT_EQ(Pixel(200, 96), 0x00101010u) << "panel face right of the noon bar";
    EXPECT_EQ(Pixel(150, 96), 0x00101010u) << "the bar ends at 148";
    EXPECT_EQ(Pixel(1, 1), 0x00FFFFFFu) << "caption strip's top row";
    EXPECT_NE(Pixel(147, 96), 0x00101010u) << "the bar reaches 147";
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 298; x++)
            ASSERT_EQ(Pixel(x, y) >> 24, 0u) << "opaque frames keep alpha 0";
    EXPECT_TRUE(ready);
}

TEST_F(FrameTest, MidnightFillsTheWholeBarAndTheLastMinutesNone)
{
    Build(298, 100);
    Render(At(0, 0, 0, 0));
    EXPECT_NE(Pixel(294, 96), 0x00101010u);
    Render(At(23, 59, 59, 999));
    // With one second left the bar is empty: the panel face shows at its start
    // wherever no digit covers it.
    EXPECT_EQ(Pixel(2, 96), 0x00101010u);
}

TEST_F(FrameTest, TranslucentFramePremultipliesOnlyThePanel)
{
    Build(298, 100);
    frame.translucent = true;
    frame.alpha = 200;
    ready = false;
    Render(At(12, 0, 0, 0));
    EXPECT_TRUE(ready);
    EXPECT_EQ(Pixel(0, 0), 0xFF808080u) << "frame around the panel is opaque";
    EXPECT_EQ(Pixel(150, 5) >> 24, 0xFFu) << "caption strip is opaque";
    EXPECT_EQ(Pixel(1, 50), 0xC80C0C0Cu) << "panel band 0x10 premultiplied by 200";
    EXPECT_EQ(Pixel(295, 60), 0xC8969696u) << "0xC0 x 200 / 256";
    EXPECT_EQ(Pixel(2, 20), 0xC800C700u) << "bar green 255 x 200 / 256";
}

// A frame asked for after its buffer went draws nothing and is not ready:
// the pixels it would write are gone with the buffer.
TEST_F(FrameTest, WithoutABufferNoFrameIsDrawnOrReady)
{
    Build(298, 100);
    Render(At(12, 0, 0, 0));
    ASSERT_TRUE(ready);
    DestroyBackBuffer();
    Render(At(12, 0, 0, 10));
    EXPECT_FALSE(ready);
    EXPECT_EQ(recorder.count, 0) << "no digit or text drawn";
}

TEST_F(FrameTest, DateCaptionIsDrawnAsRealGlyphs)
{
    Build(298, 100);
    Render(At(12, 0, 0, 0, 2026, 12, 20));
    // Inside the caption text rectangle some pixels differ from the strip's
    // own gradient: the dark first pass shows along the glyphs' edges.
    int dark = 0;
    for (int y = 3; y < 17; y++)
        for (int x = 15; x < 282; x++)
            dark += (Pixel(x, y) & 0xFF) < 0x40 && y < 12;
    EXPECT_GT(dark, 10);
}

// Whatever the system's code page, the Shift-JIS texts decode to their own
// characters and the Japanese font draws them as distinct glyphs, not as a
// row of identical fallback boxes.
TEST_F(FrameTest, JapaneseTextIsDecodedAndDrawnAsDistinctGlyphs)
{
    Build(600, 202);
    WCHAR wide[8];
    ASSERT_EQ(MultiByteToWideChar(932, 0, SECONDS_LABEL, -1, wide, 8), 2);
    EXPECT_EQ((unsigned)wide[0], 0x79D2u);
    char caption[64];
    snprintf(caption, sizeof caption, CAPTION_FORMAT, 2026, 12, 20);
    WCHAR captionWide[64];
    ASSERT_EQ(MultiByteToWideChar(932, 0, caption, -1, captionWide, 64), 17);
    const WCHAR expected[] = {'2', '0', '2', '6', 0x5E74, '1', '2', 0x6708, '2', '0', 0x65E5,
                              0x7D42, 0x4E86, 0x8FC4, 0x3042, 0x3068, 0};
    for (int i = 0; i < 17; i++)
        EXPECT_EQ((unsigned)captionWide[i], (unsigned)expected[i]) << i;

    // Draw each of several characters alone into its own cell and compare.
    const WCHAR glyphs[] = {0x5E74, 0x6708, 0x65E5, 0x79D2, 0x3042};
    std::vector<std::vector<uint32_t>> cells;
    SelectObject(hdcback, hsecfont);
    SetTextColor(hdcback, 0xFFFFFF);
    for (WCHAR glyph : glyphs) {
        RECT all{0, 0, 600, 202};
        FillBevel(&all, 0, 0, 0, 0);
        RECT cell{10, 10, 70, 70};
        WCHAR text[2] = {glyph, 0};
        DrawTextW(hdcback, text, -1, &cell, DT_SINGLELINE);
        GdiFlush();
        std::vector<uint32_t> pixels;
        int ink = 0;
        for (int y = 10; y < 70; y++)
            for (int x = 10; x < 70; x++) {
                pixels.push_back(Pixel(x, y));
                ink += Pixel(x, y) != 0;
            }
        EXPECT_GT(ink, 30) << "glyph " << (unsigned)glyph << " draws ink";
        cells.push_back(pixels);
    }
    for (size_t a = 0; a < cells.size(); a++)
        for (size_t b = a + 1; b < cells.size(); b++)
            EXPECT_NE(cells[a], cells[b]) << "glyphs " << a << " and " << b << " look the same";
}

}  // namespace
