// One complete picture of the gadget, composed into the back buffer layer by
// layer: bevels, bar, digits with their shadows, centiseconds or the seconds
// label, caption strip with the date, and the alpha pass when translucent.
#include "render/render.h"

FrameCallRecorder *framecallrecorder;

int32_t SecondsLeft(const SYSTEMTIME *time)
{
    return (23 - (int32_t)time->wHour) * 3600 + (59 - (int32_t)time->wMinute) * 60 + 60 -
           (int32_t)time->wSecond;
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

bool RenderFrame(const FrameInputs *frame)
{
    if (!hdcback)
        return false;
    const DayPosition *position = &frame->position;
    const SYSTEMTIME *time = &position->local;
    RECT clientRect;
    SetRect(&clientRect, 0, 0, frame->width, frame->height);
    const int32_t secondsLeft = position->secondsLeft;
    Layout layout;
    ComputeLayout(frame->width, frame->height, secondsLeft, &layout, position->daySeconds);

    // Each layer leaves out what the layers over it paint in full, so that
    // most pixels are written once.
    const RECT client = ClipToBuffer(clientRect);
    const RECT panel = ClipToBuffer(layout.panelRect);
    const RECT bar = ClipToBuffer(layout.barRect);
    const RECT strip = ClipToBuffer(layout.captionRect);
    const RECT overClient[2] = {strip, panel};
    FillBevelAround(&client, overClient, 2, 1, CLIENT_BEVEL_LIGHT, CLIENT_BEVEL_DARK, CLIENT_FACE);
    FillBevelAround(&panel, &bar, 1, 1, PANEL_BEVEL_DARK, PANEL_BEVEL_LIGHT, PANEL_FACE);

    COLORREF corners[4];
    ComputeBarColours(position->msLeft, corners);
    FillGradient(&bar, corners[0], corners[1], corners[2], corners[3]);

    for (uint32_t i = 0, d = 1; i < 5; i++, d *= 10) {
        const uint32_t value = ((uint32_t)secondsLeft % (10 * d)) / d;
        const int slot = 4 - (int)i;
        FillDigit(layout.digitShadowOrigin[slot].x, layout.digitShadowOrigin[slot].y,
                  layout.digitScale, value, frame->ledShadowBrush, LED_SHADOW_COLOUR);
        FillDigit(layout.digitOrigin[slot].x, layout.digitOrigin[slot].y, layout.digitScale,
                  value, frame->ledBrush, LED_COLOUR);
    }
    // The device context as drawing the digits through it would leave it.
    SelectObject(hdcback, frame->ledBrush);

    if (frame->centiseconds) {
        const double smallScale = 0.5 * layout.digitScale;
        for (uint32_t j = 0, d = 10; j < 2; j++, d *= 10) {
            const uint32_t value = ((uint32_t)time->wMilliseconds % (10 * d)) / d;
            const int slot = 1 - (int)j;
            FillDigit(layout.smallShadowOrigin[slot].x, layout.smallShadowOrigin[slot].y,
                      smallScale, value, frame->ledShadowBrush, LED_SHADOW_COLOUR);
            FillDigit(layout.smallOrigin[slot].x, layout.smallOrigin[slot].y, smallScale, value,
                      frame->ledBrush, LED_COLOUR);
        }
    } else {
        DrawSecondsLabel(&layout.labelRect);
    }

    DrawCaptionStrip(&strip, &layout.captionTextRect, time);

    if (frame->translucent) {
        // The panel's pass sets the alpha of its own pixels.
        ApplyAlphaAround(&client, &panel, 1, 255, 1);
        ApplyAlpha(&panel, frame->alpha, 0);
    }
    return true;
}
