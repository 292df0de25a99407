// Device contexts of windows: GetDC and BeginPaint give one whose target is
// the window's picture, clipped to the client area (BeginPaint's to what it
// paints). GetDC of no window still gives the screen's context.
#include "platform/linux/gdi/gdi_object.h"
#include "platform/linux/gdi/pixel_rows.h"
#include "platform/linux/user/window_object.h"

#include <algorithm>
#include <vector>

// Never destroyed, like the windows they draw to.
static std::vector<GdiDc *> &windowdcs = *new std::vector<GdiDc *>;

HDC CreateWindowDc(HWND hwnd, const RECT *clip)
{
    RECT client;
    if (!GetClientRect(hwnd, &client))
        return nullptr;
    GdiDc *dc = MakeDc(false);
    dc->window = hwnd;
    dc->clip = client;
    if (clip && !IntersectRect(&dc->clip, clip, &client))
        SetRectEmpty(&dc->clip);
    windowdcs.push_back(dc);
    return (HDC)dc;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return (HDC)MakeDc(false);
    return CreateWindowDc(hwnd, nullptr);
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc || dc->memory || dc->window != hwnd)
        return 0;
    if (dc->window)
        windowdcs.erase(std::find(windowdcs.begin(), windowdcs.end(), dc));
    FreeDc(dc);
    return 1;
}

void ReleaseWindowDcs(HWND hwnd)
{
    for (auto it = windowdcs.begin(); it != windowdcs.end();) {
        if ((*it)->window == hwnd) {
            FreeDc(*it);
            it = windowdcs.erase(it);
        } else {
            ++it;
        }
    }
}

// The window a device context draws to, and its clip in client coordinates.
static bool WindowDcTarget(HDC hdc, HWND *hwnd, RECT *clip)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc || !dc->window || !LookupWindow(dc->window))
        return false;
    *hwnd = dc->window;
    *clip = dc->clip;
    return true;
}

void FillWindowRect(HDC hdc, const RECT *area, COLORREF colour)
{
    HWND hwnd;
    RECT clip, fill;
    if (!WindowDcTarget(hdc, &hwnd, &clip) || !IntersectRect(&fill, area, &clip))
        return;
    Window *window = LookupWindow(hwnd);
    if (!window->host.pixels)
        return;
    RECT surface{0, 0, window->host.width, window->host.height};
    if (!IntersectRect(&fill, &fill, &surface))
        return;
    uint32_t pixel = 0xFF000000 | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    uint32_t *pixels = WriteSurface(window, &fill);
    for (LONG y = fill.top; y < fill.bottom; y++) {
        uint32_t *row = pixels + (size_t)y * window->host.width;
        FillPixels(row + fill.left, (size_t)(fill.right - fill.left), pixel);
    }
    PresentSurface(window, &fill);
}
