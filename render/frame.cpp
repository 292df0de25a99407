// One complete picture of the gadget, composed into the back buffer layer by
// layer: bevels, bar, digits with their shadows, centiseconds or the seconds
// label, caption strip with the date, and the alpha pass when translucent.
#include "render/render.h"

#include <cstdio>

const char CAPTION_FORMAT[] =
    "%d" "\x94\x4E" "%d" "\x8C\x8E" "%d" "\x93\xFA\x8F\x49\x97\xB9\x96\x98\x82\xA0\x82\xC6";
const char SECONDS_LABEL[] = "\x95\x62";

FrameCallRecorder *framecallrecorder;

// The longest caption: a five-digit year, two-digit month and day, and the
// fourteen bytes of Japanese.
static const int TEXT_BUFFER_BYTES = 64;

int32_t SecondsLeft(const SYSTEMTIME *time)
{
    return (23 - (int32_t)time->wHour) * 3600 + (59 - (int32_t)time->wMinute) * 60 + 60 -
           (int32_t)time->wSecond;
}

static void RecordText(const RECT *rect, UINT format)
{
    if (!framecallrecorder || framecallrecorder->count >= FRAME_CALL_CAPACITY)
        return;
    FrameCallRecord &r = framecallrecorder->calls[framecallrecorder->count++];
    r = FrameCallRecord{};
    r.kind = FrameCallRecord::TEXT;
    r.rect = *rect;
    r.format = format;
    r.textColour = GetTextColor(hdcback);
    r.font = GetCurrentObject(hdcback, OBJ_FONT);
}

// The texts are stored as Shift-JIS and decoded where they are drawn, so
// that they read the same whatever the system's own code page is.
struct WideText {
    WCHAR text[TEXT_BUFFER_BYTES];
    bool decoded;
};

static WideText DecodeShiftJis(const char *text)
{
    WideText wide;
    wide.decoded = MultiByteToWideChar(932, 0, text, -1, wide.text, TEXT_BUFFER_BYTES) > 0;
    return wide;
}

static void DrawWideText(const WideText &wide, RECT *rect, UINT format)
{
    RecordText(rect, format);
    if (wide.decoded)
        DrawTextW(hdcback, wide.text, -1, rect, format);
}

// Nothing of the frame may land outside the buffer, should the window's
// client area and the buffer ever differ in size.
static RECT ClipToBuffer(RECT rect)
{
    RECT buffer, clipped;
    SetRect(&buffer, 0, 0, dibinfo.dsBm.bmWidth,
            dibinfo.dsBm.bmHeight < 0 ? -dibinfo.dsBm.bmHeight : dibinfo.dsBm.bmHeight);
    IntersectRect(&clipped, &rect, &buffer);
    return clipped;
}

static void DrawLedDigit(int32_t x, int32_t y, double scale, uint32_t value, HBRUSH brush)
{
    SelectObject(hdcback, brush);
    DrawDigit(x, y, scale, value);
}

void RenderFrame(const SYSTEMTIME *time)
{
    const DayPosition position = WallClockPosition(time);
    RenderFrame(&position);
}

void RenderFrame(const DayPosition *position)
{
    const SYSTEMTIME *time = &position->local;
    RECT clientRect;
    if (!GetClientRect(hwndmain, &clientRect))
        SetRect(&clientRect, 0, 0, dibinfo.dsBm.bmWidth, dibinfo.dsBm.bmHeight);
    const int W = clientRect.right;
    const int H = clientRect.bottom;
    const int32_t secondsLeft = position->secondsLeft;
    Layout layout;
    ComputeLayout(W, H, secondsLeft, &layout, position->daySeconds);

    RECT rect = ClipToBuffer(clientRect);
    FillBevel(&rect, 1, CLIENT_BEVEL_LIGHT, CLIENT_BEVEL_DARK, CLIENT_FACE);
    RECT panelRect = ClipToBuffer(layout.panelRect);
    FillBevel(&panelRect, 1, PANEL_BEVEL_DARK, PANEL_BEVEL_LIGHT, PANEL_FACE);

    COLORREF corners[4];
    ComputeBarColours(position->msLeft, corners);
    rect = ClipToBuffer(layout.barRect);
    FillGradient(&rect, corners[0], corners[1], corners[2], corners[3]);

    for (uint32_t i = 0, d = 1; i < 5; i++, d *= 10) {
        const uint32_t value = ((uint32_t)secondsLeft % (10 * d)) / d;
        const int slot = 4 - (int)i;
        DrawLedDigit(layout.digitShadowOrigin[slot].x, layout.digitShadowOrigin[slot].y,
                     layout.digitScale, value, hbackledbrush);
        DrawLedDigit(layout.digitOrigin[slot].x, layout.digitOrigin[slot].y, layout.digitScale,
                     value, hledbrush);
    }

    if (milliseconds) {
        const double smallScale = 0.5 * layout.digitScale;
        for (uint32_t j = 0, d = 10; j < 2; j++, d *= 10) {
            const uint32_t value = ((uint32_t)time->wMilliseconds % (10 * d)) / d;
            const int slot = 1 - (int)j;
            DrawLedDigit(layout.smallShadowOrigin[slot].x, layout.smallShadowOrigin[slot].y,
                         smallScale, value, hbackledbrush);
            DrawLedDigit(layout.smallOrigin[slot].x, layout.smallOrigin[slot].y, smallScale,
                         value, hledbrush);
        }
    } else {
        RECT labelRect = layout.labelRect;
        const WideText label = DecodeShiftJis(SECONDS_LABEL);
        SelectObject(hdcback, hsecfont);
        SetTextColor(hdcback, LED_SHADOW_COLOUR);
        DrawWideText(label, &labelRect, DT_SINGLELINE);
        SetTextColor(hdcback, LED_COLOUR);
        OffsetRect(&labelRect, -1, -1);
        DrawWideText(label, &labelRect, DT_SINGLELINE);
    }

    RECT captionRect;
    SetRect(&captionRect, layout.captionRect.left, layout.captionRect.top,
            layout.captionRect.right, layout.captionRect.bottom);
    rect = ClipToBuffer(captionRect);
    FillGradient(&rect, CAPTION_STRIP_TOP, CAPTION_STRIP_TOP, CAPTION_STRIP_BOTTOM,
                 CAPTION_STRIP_BOTTOM);

    RECT captionTextRect = captionRect;
    InflateRect(&captionTextRect, captionRect.left - layout.captionTextRect.left,
                captionRect.top - layout.captionTextRect.top);
    char caption[TEXT_BUFFER_BYTES];
    snprintf(caption, sizeof caption, CAPTION_FORMAT, (int)time->wYear, (int)time->wMonth,
             (int)time->wDay);
    const WideText captionText = DecodeShiftJis(caption);
    SelectObject(hdcback, hcaptionfont);
    SetTextColor(hdcback, CAPTION_TEXT);
    DrawWideText(captionText, &captionTextRect, DT_SINGLELINE | DT_VCENTER);
    OffsetRect(&captionTextRect, 1, 1);
    SetTextColor(hdcback, CAPTION_TEXT_HIGHLIGHT);
    DrawWideText(captionText, &captionTextRect, DT_SINGLELINE | DT_VCENTER);

    if (transparent) {
        rect = ClipToBuffer(clientRect);
        ApplyAlpha(&rect, 255, 1);
        ApplyAlpha(&panelRect, alphanow, 0);
    }
    frameready = true;
}
