// Frames without a window, with a buffer and brushes as the shell makes them.
#include "render/render.h"

bool BeginWindowlessFrames(int width, int height, bool centiseconds, bool translucent,
                           uint8_t alpha, FrameInputs *frame)
{
    *frame = FrameInputs{};
    frame->width = width;
    frame->height = height;
    frame->centiseconds = centiseconds;
    frame->translucent = translucent;
    frame->alpha = alpha;
    frame->ledBrush = CreateSolidBrush(LED_COLOUR);
    frame->ledShadowBrush = CreateSolidBrush(LED_SHADOW_COLOUR);
    BuildBackBuffer(width, height);
    return hdcback != nullptr;
}

void EndWindowlessFrames(FrameInputs *frame)
{
    if (hdcback)
        DestroyBackBuffer();
    DeleteObject(frame->ledBrush);
    DeleteObject(frame->ledShadowBrush);
    frame->ledBrush = frame->ledShadowBrush = nullptr;
}
