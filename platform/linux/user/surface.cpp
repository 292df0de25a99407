// The picture a window shows: premultiplied ARGB pixels of the window's size,
// kept by the layer (or by a front end that keeps it itself) so that a front
// end can show it again at any time.
#include "platform/linux/gdi/pixel_memory.h"
#include "platform/linux/gdi/pixel_rows.h"
#include "platform/linux/user/window_object.h"

#include <algorithm>
#include <cstdlib>

// As for DIB sections, larger pictures are refused rather than attempted;
// such a window shows nothing.
static const uint64_t MAX_SURFACE_BYTES = (uint64_t)1 << 31;

void CoreResizePicture(FrontEndWindow *window, int width, int height)
{
    uint32_t *pixels = nullptr;
    if (width > 0 && height > 0)
        pixels = (uint32_t *)AllocatePixelMemory((size_t)width * (size_t)height * 4);
    // What both sizes share is kept; the rest starts transparent black.
    if (pixels && window->pixels) {
        int rows = std::min(height, window->height);
        int columns = std::min(width, window->width);
        for (int y = 0; y < rows; y++)
            std::copy(window->pixels + (size_t)y * window->width,
                      window->pixels + (size_t)y * window->width + columns,
                      pixels + (size_t)y * width);
    }
    FreePixelMemory(window->pixels, (size_t)window->width * (size_t)window->height * 4);
    window->pixels = pixels;
}

// The picture the core keeps is written where it is.
void CoreWritePicture(FrontEndWindow *, const RECT *) {}

void ResizeSurface(Window *window)
{
    FrontEndWindow &host = window->host;
    int width = host.rect.right - host.rect.left;
    int height = host.rect.bottom - host.rect.top;
    if (width == host.width && height == host.height && (host.pixels || !width || !height))
        return;
    if (width <= 0 || height <= 0 || (uint64_t)width * (uint64_t)height * 4 > MAX_SURFACE_BYTES)
        width = height = 0;
    CurrentFrontEnd()->resizePicture(&host, width, height);
    if (!host.pixels)
        width = height = 0;
    host.width = width;
    host.height = height;
}

void FreeSurface(Window *window)
{
    FrontEndWindow &host = window->host;
    CurrentFrontEnd()->resizePicture(&host, 0, 0);
    host.pixels = nullptr;
    host.width = host.height = 0;
}

uint32_t *WriteSurface(Window *window, const RECT *area)
{
    if (window->host.pixels)
        CurrentFrontEnd()->writePicture(&window->host, area);
    return window->host.pixels;
}

void PresentSurface(Window *window, const RECT *area)
{
    const FrontEnd *host = CurrentFrontEnd();
    RECT surface{0, 0, window->host.width, window->host.height};
    RECT shown = surface;
    if (!window->host.pixels || (area && !IntersectRect(&shown, area, &surface)))
        return;
    host->present(&window->host, &shown);
}

void MakeSurfaceOpaque(Window *window)
{
    const RECT all{0, 0, window->host.width, window->host.height};
    uint32_t *pixels = WriteSurface(window, &all);
    size_t count = (size_t)window->host.width * (size_t)window->host.height;
    CopyPixelsOpaque(pixels, pixels, count);
    PresentSurface(window, nullptr);
}
