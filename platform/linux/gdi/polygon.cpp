// Polygon filling into 32-bit DIB sections. Only the interior is filled, with
// the selected solid brush; outlines of visible pens are not drawn by this
// layer (the gadget draws with the null pen), and WINDING is filled as
// ALTERNATE.
#include "platform/linux/gdi/gdi_object.h"
#include "platform/linux/gdi/pixel_rows.h"
#include "platform/linux/gdi/polyfill.h"

struct SpanTarget {
    GdiBitmap *bitmap;
    uint32_t pixel;
};

static void FillSpan(void *context, int y, int x0, int x1)
{
    SpanTarget *target = (SpanTarget *)context;
    uint32_t *row = (uint32_t *)(target->bitmap->bits + (size_t)y * target->bitmap->stride);
    FillPixels(row + x0, (size_t)(x1 - x0), target->pixel);
}

BOOL Polygon(HDC hdc, const POINT *points, int count)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    GdiBitmap *bitmap = dc->bitmap;
    if (!bitmap || bitmap->bitsPerPixel != 32 || !dc->brush || dc->brush->hollow)
        return TRUE;
    COLORREF c = dc->brush->colour;
    SpanTarget target{bitmap, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)};
    RECT clip{0, 0, bitmap->width, bitmap->height};
    FillPolygonSpans(points, count, clip, FillSpan, &target);
    return TRUE;
}
