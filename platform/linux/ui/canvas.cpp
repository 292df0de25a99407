// The layer's own drawing: rectangles and sampled shapes written into the
// DIB section's pixels, text through DrawTextW.
#include "platform/linux/ui/canvas.h"
#include "platform/linux/ui/icon_pixels.h"
#include "platform/linux/ui/ui_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

static uint32_t PixelOf(COLORREF colour)
{
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

bool OpenCanvas(Canvas *canvas, int width, int height)
{
    *canvas = Canvas{};
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    canvas->dc = CreateCompatibleDC(nullptr);
    canvas->bitmap = CreateDIBSection(canvas->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!canvas->dc || !canvas->bitmap || !bits) {
        CloseCanvas(canvas);
        return false;
    }
    canvas->previous = SelectObject(canvas->dc, canvas->bitmap);
    canvas->pixels = (uint32_t *)bits;
    canvas->width = width;
    canvas->height = height;
    SetBkMode(canvas->dc, TRANSPARENT);
    return true;
}

void CloseCanvas(Canvas *canvas)
{
    if (canvas->dc && canvas->previous)
        SelectObject(canvas->dc, canvas->previous);
    if (canvas->bitmap)
        DeleteObject(canvas->bitmap);
    if (canvas->dc)
        DeleteDC(canvas->dc);
    *canvas = Canvas{};
}

static bool ClipToCanvas(const Canvas *canvas, const RECT &area, RECT *clipped)
{
    RECT whole{0, 0, canvas->width, canvas->height};
    return IntersectRect(clipped, &area, &whole) != 0;
}

void FillCanvasRect(Canvas *canvas, const RECT &area, COLORREF colour)
{
    RECT r;
    if (!ClipToCanvas(canvas, area, &r))
        return;
    const uint32_t pixel = PixelOf(colour);
    for (LONG y = r.top; y < r.bottom; y++)
        std::fill(canvas->pixels + (size_t)y * canvas->width + r.left,
                  canvas->pixels + (size_t)y * canvas->width + r.right, pixel);
}

void FrameCanvasRect(Canvas *canvas, const RECT &area, COLORREF colour, int thickness)
{
    const int t = thickness;
    FillCanvasRect(canvas, {area.left, area.top, area.right, area.top + t}, colour);
    FillCanvasRect(canvas, {area.left, area.bottom - t, area.right, area.bottom}, colour);
    FillCanvasRect(canvas, {area.left, area.top, area.left + t, area.bottom}, colour);
    FillCanvasRect(canvas, {area.right - t, area.top, area.right, area.bottom}, colour);
}

void DrawCanvasShape(Canvas *canvas, const RECT &box, ShadeFunction shade, const void *context)
{
    const int width = box.right - box.left, height = box.bottom - box.top;
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> shape((size_t)width * height);
    SampleShape(width, height, shade, context, shape.data());
    for (int y = 0; y < height; y++) {
        const int cy = box.top + y;
        if (cy < 0 || cy >= canvas->height)
            continue;
        for (int x = 0; x < width; x++) {
            const int cx = box.left + x;
            if (cx < 0 || cx >= canvas->width)
                continue;
            uint32_t &pixel = canvas->pixels[(size_t)cy * canvas->width + cx];
            pixel = CompositeOver(pixel, shape[(size_t)y * width + x]);
        }
    }
}

void DrawCanvasText(Canvas *canvas, HFONT font, const WCHAR *text, int length, RECT area,
                    UINT format, COLORREF colour)
{
    HGDIOBJ previous = SelectObject(canvas->dc, font);
    SetTextColor(canvas->dc, colour);
    DrawTextW(canvas->dc, text, length, &area, format);
    SelectObject(canvas->dc, previous);
}

void PresentCanvas(Canvas *canvas, HDC windowDc)
{
    BitBlt(windowDc, 0, 0, canvas->width, canvas->height, canvas->dc, 0, 0, SRCCOPY);
}

HFONT CreateInterfaceFont(double scale)
{
    // Drawn at its size, not enlarged from a smaller one: the text stays crisp.
    return CreateFontA(ScaleUiLength(16, scale), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, nullptr);
}

SIZE MeasureText(HFONT font, const WCHAR *text, int length, UINT format)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    // Vertical placement would measure the offset into an empty rectangle.
    DrawTextW(dc, text, length, &r, (format & ~(UINT)(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

uint32_t ShadeTick(double u, double v, const void *context)
{
    // Two strokes: down to the foot, then up to the right.
    const double half = 0.09;
    double d = std::min(DistanceToSegment(u, v, 0.18, 0.52, 0.42, 0.76),
                        DistanceToSegment(u, v, 0.42, 0.76, 0.84, 0.24));
    if (d > half)
        return 0;
    COLORREF c = *(const COLORREF *)context;
    return 0xFF000000 | PixelOf(c);
}

uint32_t ShadeInformationMark(double u, double v, const void *)
{
    double du = u - 0.5, dv = v - 0.5;
    if (du * du + dv * dv > 0.25)
        return 0;
    // The dot of the "i", then its stem.
    double ddu = u - 0.5, ddv = v - 0.27;
    if (ddu * ddu + ddv * ddv < 0.075 * 0.075)
        return 0xFFFFFFFF;
    if (u > 0.435 && u < 0.565 && v > 0.41 && v < 0.79)
        return 0xFFFFFFFF;
    return 0xFF1C6FD1;
}
