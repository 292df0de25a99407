// UpdateLayeredWindow: a layered window's picture from premultiplied ARGB
// pixels of a 32-bit DIB section, scaled by the constant alpha, and its new
// position or size.
#include "platform/linux/gdi/gdi_object.h"
#include "platform/linux/gdi/pixel_rows.h"
#include "platform/linux/user/window_object.h"

#include <cstring>

// The source must hold the whole picture.
static const GdiBitmap *SourceBitmap(HDC hdcSrc, POINT from, int width, int height)
{
    GdiDc *dc = LookupDc(hdcSrc);
    if (!dc || !dc->memory || !dc->bitmap || dc->bitmap->bitsPerPixel != 32)
        return nullptr;
    const GdiBitmap *b = dc->bitmap;
    if (from.x < 0 || from.y < 0 || (int64_t)from.x + width > b->width ||
        (int64_t)from.y + height > b->height)
        return nullptr;
    return b;
}

static uint32_t Scale(uint32_t channel, uint32_t alpha)
{
    return (channel * alpha + 127) / 255;
}

static uint32_t Blend(uint32_t pixel, const BLENDFUNCTION &blend)
{
    uint32_t constant = blend.SourceConstantAlpha;
    uint32_t a = (blend.AlphaFormat & AC_SRC_ALPHA) ? pixel >> 24 : 255;
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return Scale(a, constant) << 24 | Scale(r, constant) << 16 | Scale(g, constant) << 8 |
           Scale(b, constant);
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC hdcDst, POINT *pptDst, SIZE *psize, HDC hdcSrc,
                         POINT *pptSrc, COLORREF crKey, BLENDFUNCTION *pblend, DWORD flags)
{
    (void)hdcDst;  // the screen's context; the window's own picture is the target
    (void)crKey;   // colour keys are not supported: ULW_COLORKEY fails below
    Window *window = LookupWindow(hwnd);
    if (!window || !(window->host.exStyle & WS_EX_LAYERED))
        return FALSE;
    if (flags & ~(DWORD)(ULW_ALPHA | ULW_OPAQUE))
        return FALSE;
    bool alpha = (flags & ULW_ALPHA) != 0;
    if (alpha && (!pblend || pblend->BlendOp != AC_SRC_OVER))
        return FALSE;
    if (psize && (psize->cx < 0 || psize->cy < 0))
        return FALSE;
    const RECT r = window->host.rect;
    int width = psize ? (int)psize->cx : (int)(r.right - r.left);
    int height = psize ? (int)psize->cy : (int)(r.bottom - r.top);
    POINT from = pptSrc ? *pptSrc : POINT{0, 0};
    if (hdcSrc && !SourceBitmap(hdcSrc, from, width, height))
        return FALSE;

    int x = pptDst ? (int)pptDst->x : (int)r.left;
    int y = pptDst ? (int)pptDst->y : (int)r.top;
    const bool resized = width != r.right - r.left || height != r.bottom - r.top;
    if (x != r.left || y != r.top || resized) {
        WINDOWPOS pos{hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE};
        ApplyWindowPos(hwnd, pos, false);
        // The window's procedure ran: the window or the source may be gone.
        if (!(window = LookupWindow(hwnd)))
            return FALSE;
    }
    if (!hdcSrc)
        return TRUE;
    const GdiBitmap *source = SourceBitmap(hdcSrc, from, width, height);
    if (!source)
        return FALSE;

    FrontEndWindow &picture = window->host;
    const int rows = height < picture.height ? height : picture.height;
    const int columns = width < picture.width ? width : picture.width;
    const RECT area{0, 0, columns, rows};
    uint32_t *pixels = WriteSurface(window, &area);
    // A constant alpha of 255 scales nothing: the pixels go as they are, with
    // their alpha set when they carry none of their own, and only what
    // differs is written and shown.
    const bool unscaled = !alpha || pblend->SourceConstantAlpha == 255;
    const uint32_t opaque = alpha && (pblend->AlphaFormat & AC_SRC_ALPHA) ? 0 : 0xFF000000u;
    // A picture of a new size is new all over.
    RECT changed = resized ? area : RECT{};
    for (int row = 0; row < rows; row++) {
        const uint32_t *in =
            (const uint32_t *)(source->bits + (size_t)(from.y + row) * source->stride) + from.x;
        uint32_t *out = pixels + (size_t)row * picture.width;
        if (unscaled) {
            size_t first, end;
            if (!CopyPixelsChanged(out, in, (size_t)columns, opaque, &first, &end))
                continue;
            const RECT run{(LONG)first, row, (LONG)end, row + 1};
            UnionRect(&changed, &changed, &run);
        } else {
            for (int column = 0; column < columns; column++)
                out[column] = Blend(in[column], *pblend);
            changed = area;
        }
    }
    if (!IsRectEmpty(&changed))
        PresentSurface(window, &changed);
    return TRUE;
}
