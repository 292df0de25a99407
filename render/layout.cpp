// The proportional layout: every rectangle, digit origin and font height as a
// function of the client size. Products are formed in extended precision and
// truncated toward zero where they become pixels.
#include "base/base.h"
#include "render/render.h"

static int32_t Trunc(ext value)
{
    return (int32_t)(int64_t)value;
}

ext DigitRowUnits()
{
    // Six digit widths and 5.5 gaps: five large digits, two half-size ones.
    return (5.5L * (ext)DIGIT_GAP + 6) * (ext)DIGIT_WIDTH;
}

int CaptionFontHeight(int width)
{
    return Trunc(((ext)CAPTION_HEIGHT - 2 * (ext)CAPTION_PAD_Y) * (ext)width);
}

int SecFontHeight(int width)
{
    ext inner = (ext)width * (1 - ((ext)FRAME_MARGIN + (ext)PANEL_MARGIN) * 2);
    return Trunc(inner / DigitRowUnits() * (0.5L * (ext)DIGIT_HEIGHT));
}

double ComputeAspectRatio()
{
    ext margins = ((ext)FRAME_MARGIN + (ext)PANEL_MARGIN) * 2;
    double widthUnits = (double)(DigitRowUnits() / (1 - margins));
    double heightUnits =
        (double)((margins + (ext)CAPTION_HEIGHT) * (ext)widthUnits + (ext)DIGIT_HEIGHT);
    return (double)((ext)heightUnits / (ext)widthUnits);
}

static RECT MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    RECT rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}

static int32_t BarRight(const RECT &panel, int32_t barLeft, int secondsLeft, int daySeconds)
{
    int32_t interior = (panel.right - 1) - barLeft;
    // Narrower than nothing only for clients under 3 pixels: an empty bar.
    if (interior <= 0)
        return barLeft;
    // A 99999-second day across a client over 42949 pixels wide passes 32 bits.
    uint64_t product = (uint64_t)interior * (uint64_t)secondsLeft;
    return barLeft + (int32_t)(product / (uint64_t)daySeconds);
}

void ComputeLayout(int width, int height, int secondsLeft, Layout *layout, int daySeconds)
{
    const ext W = (ext)width;
    const ext H = (ext)height;
    const ext frame = (ext)FRAME_MARGIN;
    const ext panelMargin = (ext)PANEL_MARGIN;
    const ext caption = (ext)CAPTION_HEIGHT;

    layout->clientRect = MakeRect(0, 0, width, height);

    int32_t outerLeft = Trunc(W * frame);
    int32_t outerRight = Trunc(W * (1 - frame));
    int32_t captionBottom = Trunc(W * (frame + caption));
    layout->captionRect = MakeRect(outerLeft, outerLeft, outerRight, captionBottom);

    int32_t padX = Trunc(W * (ext)CAPTION_PAD_X);
    int32_t padY = Trunc(W * (ext)CAPTION_PAD_Y);
    const RECT &cr = layout->captionRect;
    layout->captionTextRect =
        MakeRect(cr.left + padX, cr.top + padY, cr.right - padX, cr.bottom - padY);

    layout->panelRect = MakeRect(outerLeft, captionBottom, outerRight, Trunc(H - W * frame));
    const RECT &pr = layout->panelRect;
    int32_t barLeft = pr.left + 1;
    layout->barRect = MakeRect(barLeft, pr.top + 1,
                               BarRight(pr, barLeft, secondsLeft, daySeconds), pr.bottom - 1);

    layout->digitRect = MakeRect(Trunc(W * (frame + panelMargin)),
                                 Trunc(W * ((frame + panelMargin) + caption)),
                                 Trunc(W * ((1 - frame) - panelMargin)),
                                 Trunc(H - W * (frame + panelMargin)));
    const RECT &dr = layout->digitRect;

    layout->digitScale = (double)((ext)RectWidth(dr) / DigitRowUnits());
    const ext scale = (ext)layout->digitScale;
    const ext pitch = ((1 + (ext)DIGIT_GAP) * scale) * (ext)DIGIT_WIDTH;
    layout->digitPitch = pitch;

    const ext left = (ext)dr.left;
    const ext shadowLeft = (ext)(dr.left + 1);
    const ext smallDrop = (0.5L * scale) * (ext)DIGIT_HEIGHT;
    for (int slot = 0; slot < 5; slot++) {
        layout->digitOrigin[slot].x = Trunc((ext)slot * pitch + left);
        layout->digitOrigin[slot].y = dr.top;
        layout->digitShadowOrigin[slot].x = Trunc((ext)slot * pitch + shadowLeft);
        layout->digitShadowOrigin[slot].y = dr.top + 1;
    }
    for (int slot = 0; slot < 2; slot++) {
        layout->smallOrigin[slot].x = Trunc((pitch * 5 + left) + (pitch / 2) * (ext)slot);
        layout->smallOrigin[slot].y = Trunc((ext)dr.top + smallDrop);
        layout->smallShadowOrigin[slot].x =
            Trunc((pitch * 5 + shadowLeft) + (pitch / 2) * (ext)slot);
        layout->smallShadowOrigin[slot].y = Trunc((ext)(dr.top + 1) + smallDrop);
    }

    layout->labelRect = MakeRect(Trunc(pitch * 5 + shadowLeft),
                                 Trunc((ext)(dr.top + 1) + smallDrop), dr.right, dr.bottom);

    layout->captionFontHeight = CaptionFontHeight(width);
    layout->secFontHeight = SecFontHeight(width);
}
