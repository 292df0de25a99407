// BitBlt with SRCCOPY from a 32-bit DIB section: into another one, or into a
// window's picture, which then shows it. A window shows such a copy opaque:
// its alpha bytes are set, as GDI leaves a window's alpha undefined.
#include "platform/linux/gdi/gdi_object.h"
#include "platform/linux/gdi/pixel_rows.h"
#include "platform/linux/user/window_object.h"

#include <algorithm>
#include <cstring>

static bool Is32BitDib(const GdiDc *dc)
{
    return dc->memory && dc->bitmap && dc->bitmap->bitsPerPixel == 32 && dc->bitmap->bits;
}

// Clips the destination rectangle to dest (destination coordinates) and to
// the source bitmap, whose pixel (sx, sy) lands on (x, y).
static bool ClipCopy(int64_t x, int64_t y, int64_t cx, int64_t cy, int64_t sx, int64_t sy,
                     const RECT &dest, const GdiBitmap *source, RECT *out)
{
    int64_t left = x, top = y, right = x + cx, bottom = y + cy;
    int64_t dx = sx - x, dy = sy - y;
    left = std::max<int64_t>({left, dest.left, -dx});
    top = std::max<int64_t>({top, dest.top, -dy});
    right = std::min<int64_t>({right, dest.right, source->width - dx});
    bottom = std::min<int64_t>({bottom, dest.bottom, source->height - dy});
    if (left >= right || top >= bottom)
        return false;
    *out = RECT{(LONG)left, (LONG)top, (LONG)right, (LONG)bottom};
    return true;
}

static const uint32_t *SourceRow(const GdiBitmap *source, int64_t y, int64_t x)
{
    return (const uint32_t *)(source->bits + (size_t)y * source->stride) + x;
}

static void CopyIntoBitmap(const GdiBitmap *source, GdiBitmap *dest, const RECT &area,
                           int64_t dx, int64_t dy)
{
    size_t bytes = (size_t)(area.right - area.left) * 4;
    // Within one bitmap, rows are taken before they are overwritten.
    bool upward = source == dest && dy < 0;
    for (LONG i = 0; i < area.bottom - area.top; i++) {
        LONG y = upward ? area.bottom - 1 - i : area.top + i;
        uint32_t *row = (uint32_t *)(dest->bits + (size_t)y * dest->stride) + area.left;
        memmove(row, SourceRow(source, y + dy, area.left + dx), bytes);
    }
}

// Only what differs from the picture is written and shown: a window painted
// every frame is mostly painted with what it already shows.
static void CopyIntoWindow(const GdiBitmap *source, Window *window, const RECT &area,
                           int64_t dx, int64_t dy)
{
    const size_t columns = (size_t)(area.right - area.left);
    uint32_t *pixels = WriteSurface(window, &area);
    RECT changed{};
    for (LONG y = area.top; y < area.bottom; y++) {
        const uint32_t *from = SourceRow(source, y + dy, area.left + dx);
        uint32_t *to = pixels + (size_t)y * window->host.width + area.left;
        size_t first, end;
        if (!CopyPixelsChanged(to, from, columns, 0xFF000000u, &first, &end))
            continue;
        const RECT run{area.left + (LONG)first, y, area.left + (LONG)end, y + 1};
        UnionRect(&changed, &changed, &run);
    }
    if (!IsRectEmpty(&changed))
        PresentSurface(window, &changed);
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop)
{
    GdiDc *to = LookupDc(dest);
    GdiDc *from = LookupDc(src);
    if (!to || !from || rop != SRCCOPY || !Is32BitDib(from))
        return FALSE;
    if (cx <= 0 || cy <= 0)
        return TRUE;
    const GdiBitmap *source = from->bitmap;
    RECT area;
    if (to->window) {
        Window *window = LookupWindow(to->window);
        if (!window)
            return FALSE;
        RECT surface{0, 0, window->host.width, window->host.height};
        RECT bounds;
        if (!IntersectRect(&bounds, &to->clip, &surface))
            return TRUE;
        if (ClipCopy(x, y, cx, cy, x1, y1, bounds, source, &area))
            CopyIntoWindow(source, window, area, (int64_t)x1 - x, (int64_t)y1 - y);
        return TRUE;
    }
    if (!Is32BitDib(to))
        return FALSE;
    RECT bounds{0, 0, to->bitmap->width, to->bitmap->height};
    if (ClipCopy(x, y, cx, cy, x1, y1, bounds, source, &area))
        CopyIntoBitmap(source, to->bitmap, area, (int64_t)x1 - x, (int64_t)y1 - y);
    return TRUE;
}
