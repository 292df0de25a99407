// The picture a window shows: premultiplied ARGB pixels of the window's size,
// kept by the layer so that a front end can show it again at any time.
#include "platform/linux/gdi/pixel_memory.h"
#include "platform/linux/gdi/pixel_rows.h"
#include "platform/linux/user/window_object.h"

#include <algorithm>
#include <cstdlib>

// As for DIB sections, larger pictures are refused rather than attempted;
// such a window shows nothing.
static const uint64_t MAX_SURFACE_BYTES = (uint64_t)1 << 31;

void ResizeSurface(Window *window)
{
    FrontEndWindow &host = window->host;
    int width = host.rect.right - host.rect.left;
    int height = host.rect.bottom - host.rect.top;
    if (width == host.width && height == host.height && (host.pixels || !width || !height))
        return;
    if (width <= 0 || height <= 0 || (uint64_t)width * (uint64_t)height * 4 > MAX_SURFACE_BYTES)
        width = height = 0;
    if (const FrontEnd *front = CurrentFrontEnd(); front->resizePicture) {
        front->resizePicture(&host, width, height);
        if (!host.pixels)
            width = height = 0;
        host.width = width;
        host.height = height;
        return;
    }
    uint32_t *pixels = nullptr;
    if (width > 0)
        pixels = (uint32_t *)AllocatePixelMemory((size_t)width * (size_t)height * 4);
    if (!pixels)
        width = height = 0;
    // What both sizes share is kept; the rest starts transparent black.
    if (pixels && host.pixels) {
        int rows = std::min(height, host.height);
        int columns = std::min(width, host.width);
        for (int y = 0; y < rows; y++)
            std::copy(host.pixels + (size_t)y * host.width,
                      host.pixels + (size_t)y * host.width + columns, pixels + (size_t)y * width);
    }
    FreePixelMemory(host.pixels, (size_t)host.width * (size_t)host.height * 4);
    host.pixels = pixels;
    host.width = width;
    host.height = height;
}

void FreeSurface(Window *window)
{
    FrontEndWindow &host = window->host;
    if (const FrontEnd *front = CurrentFrontEnd(); front->resizePicture)
        front->resizePicture(&host, 0, 0);
    else
        FreePixelMemory(host.pixels, (size_t)host.width * (size_t)host.height * 4);
    host.pixels = nullptr;
    host.width = host.height = 0;
}

uint32_t *WriteSurface(Window *window, const RECT *area)
{
    if (const FrontEnd *front = CurrentFrontEnd(); front->writePicture && window->host.pixels)
        front->writePicture(&window->host, area);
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
