// The window's back buffer, of its client area; while the window is being
// created, of the stored size it has just been given.
#include "app/shell.h"
#include "render/render.h"

#include <cstdio>

static RECT BackBufferRect()
{
    RECT rect;
    if (!GetClientRect(hwndmain, &rect)) {
        int width = ReadStoredSide("width", DEFAULT_WIDTH);
        int height = ReadStoredSide("height", DEFAULT_HEIGHT);
        SetRect(&rect, 0, 0, width, height);
    }
    return rect;
}

void CreateBackBuffer()
{
    const RECT rect = BackBufferRect();
    printf("Rect: %d, %d, %d, %d\n", (int)rect.left, (int)rect.top, (int)rect.right,
           (int)rect.bottom);
    fflush(stdout);
    BuildBackBuffer(rect.right, rect.bottom);
}
