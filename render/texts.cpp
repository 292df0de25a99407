// The frame's texts: the seconds label over the digits' panel, and the date
// caption on its strip. The caption strip depends only on the date, where
// the strip and its text stand, and the fonts, so it is drawn once and its
// pixels kept; the frames of that day copy them back.
#include "base/base.h"
#include "render/render.h"

#include <cstdio>
#include <vector>

const char CAPTION_FORMAT[] =
    "%d" "\x94\x4E" "%d" "\x8C\x8E" "%d" "\x93\xFA\x8F\x49\x97\xB9\x96\x98\x82\xA0\x82\xC6";
const char SECONDS_LABEL[] = "\x95\x62";

namespace {

// The longest caption: a five-digit year, two-digit month and day, and the
// fourteen bytes of Japanese.
const int TEXT_BUFFER_BYTES = 64;

void RecordText(const RECT *rect, UINT format, COLORREF colour, HFONT font)
{
    if (!framecallrecorder || framecallrecorder->count >= FRAME_CALL_CAPACITY)
        return;
    FrameCallRecord &r = framecallrecorder->calls[framecallrecorder->count++];
    r = FrameCallRecord{};
    r.kind = FrameCallRecord::TEXT;
    r.rect = *rect;
    r.format = format;
    r.textColour = colour;
    r.font = font;
}

// The texts are stored as Shift-JIS and decoded where they are drawn, so
// that they read the same whatever the system's own code page is.
struct WideText {
    WCHAR text[TEXT_BUFFER_BYTES];
    bool decoded;
};

void Decode(const char *text, WideText *wide)
{
    wide->decoded = MultiByteToWideChar(932, 0, text, -1, wide->text, TEXT_BUFFER_BYTES) > 0;
}

// A text drawn twice, the second pass offset by (dx, dy) in another colour.
void DrawTwice(const WideText &wide, HFONT font, RECT rect, UINT format, COLORREF first,
               COLORREF second, int dx, int dy)
{
    SelectObject(hdcback, font);
    SetTextColor(hdcback, first);
    RecordText(&rect, format, first, font);
    if (wide.decoded)
        DrawTextW(hdcback, wide.text, -1, &rect, format);
    OffsetRect(&rect, dx, dy);
    SetTextColor(hdcback, second);
    RecordText(&rect, format, second, font);
    if (wide.decoded)
        DrawTextW(hdcback, wide.text, -1, &rect, format);
}

const UINT CAPTION_FORMAT_FLAGS = DT_SINGLELINE | DT_VCENTER;

// The caption of one date, decoded once.
struct Caption {
    bool known;
    WORD year, month, day;
    WideText text;
};
Caption caption;

const WideText &CaptionOf(const SYSTEMTIME *date)
{
    if (!caption.known || caption.year != date->wYear || caption.month != date->wMonth ||
        caption.day != date->wDay) {
        char bytes[TEXT_BUFFER_BYTES];
        snprintf(bytes, sizeof bytes, CAPTION_FORMAT, (int)date->wYear, (int)date->wMonth,
                 (int)date->wDay);
        Decode(bytes, &caption.text);
        caption.known = true;
        caption.year = date->wYear;
        caption.month = date->wMonth;
        caption.day = date->wDay;
    }
    return caption.text;
}

// The strip's pixels with the caption of a date on them, as last drawn.
struct KeptStrip {
    bool kept;
    WORD year, month, day;
    RECT strip;
    RECT text;
    std::vector<uint32_t> pixels;
};
KeptStrip keptstrip;

bool Inside(const RECT &inner, const RECT &outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

void DrawSecondsLabel(const RECT *labelRect)
{
    static WideText label;
    static bool decoded;
    if (!decoded) {
        Decode(SECONDS_LABEL, &label);
        decoded = true;
    }
    DrawTwice(label, hsecfont, *labelRect, DT_SINGLELINE, LED_SHADOW_COLOUR, LED_COLOUR, -1,
              -1);
}

void DrawCaptionStrip(const RECT *strip, const RECT *textRect, const SYSTEMTIME *date)
{
    KeptStrip &k = keptstrip;
    if (k.kept && k.year == date->wYear && k.month == date->wMonth && k.day == date->wDay &&
        EqualRect(&k.strip, strip) && EqualRect(&k.text, textRect)) {
        CopyPixelsIn(strip, k.pixels.data());
        RECT text = *textRect;
        RecordText(&text, CAPTION_FORMAT_FLAGS, CAPTION_TEXT, hcaptionfont);
        OffsetRect(&text, 1, 1);
        RecordText(&text, CAPTION_FORMAT_FLAGS, CAPTION_TEXT_HIGHLIGHT, hcaptionfont);
        // The device context as drawing the caption leaves it.
        SelectObject(hdcback, hcaptionfont);
        SetTextColor(hdcback, CAPTION_TEXT_HIGHLIGHT);
        return;
    }
    FillGradient(strip, CAPTION_STRIP_TOP, CAPTION_STRIP_TOP, CAPTION_STRIP_BOTTOM,
                 CAPTION_STRIP_BOTTOM);
    DrawTwice(CaptionOf(date), hcaptionfont, *textRect, CAPTION_FORMAT_FLAGS, CAPTION_TEXT,
              CAPTION_TEXT_HIGHLIGHT, 1, 1);
    // Only a caption whose text stays on the strip is the strip's alone:
    // on a narrow one the text reaches the panel below, drawn anew each frame.
    RECT second = *textRect;
    OffsetRect(&second, 1, 1);
    k.kept = !IsRectEmpty(strip) && Inside(*textRect, *strip) && Inside(second, *strip);
    if (!k.kept)
        return;
    k.year = date->wYear;
    k.month = date->wMonth;
    k.day = date->wDay;
    k.strip = *strip;
    k.text = *textRect;
    k.pixels.resize((size_t)RectWidth(*strip) * (size_t)RectHeight(*strip));
    CopyPixelsOut(strip, k.pixels.data());
}

void ForgetCaptionStrip()
{
    keptstrip.kept = false;
    std::vector<uint32_t>().swap(keptstrip.pixels);
}
