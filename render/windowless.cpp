// Frames without a window, set up as the shell sets up its own.
#include "render/render.h"

bool BeginWindowlessFrames(int width, int height, bool centiseconds, bool translucent,
                           uint8_t alpha)
{
    hwndmain = nullptr;
    milliseconds = centiseconds;
    transparent = translucent;
    alphanow = alpha;
    hledbrush = CreateSolidBrush(LED_COLOUR);
    hbackledbrush = CreateSolidBrush(LED_SHADOW_COLOUR);
    BuildBackBuffer(width, height);
    return hdcback != nullptr;
}

void EndWindowlessFrames()
{
    if (hdcback)
        DestroyBackBuffer();
    DeleteObject(hledbrush);
    DeleteObject(hbackledbrush);
    hledbrush = hbackledbrush = nullptr;
    milliseconds = true;
    transparent = false;
    alphanow = 255;
}
