// Drawing for the layer's own windows (the popup menu, the message box): a
// 32-bit DIB section in a memory device context, drawn into with the same
// text path as the program's, then copied to the window.
#pragma once

#include "platform/linux/api/win32_gdi.h"
#include "platform/linux/api/win32_text.h"
#include "platform/linux/ui/sampled_shape.h"

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    uint32_t *pixels;  // 0x00RRGGBB, top row first
    int width;
    int height;
};

bool OpenCanvas(Canvas *canvas, int width, int height);
void CloseCanvas(Canvas *canvas);

void FillCanvasRect(Canvas *canvas, const RECT &area, COLORREF colour);
// An outline thickness pixels wide just inside area.
void FrameCanvasRect(Canvas *canvas, const RECT &area, COLORREF colour, int thickness);
// A sampled shape laid over the canvas in box.
void DrawCanvasShape(Canvas *canvas, const RECT &box, ShadeFunction shade, const void *context);
void DrawCanvasText(Canvas *canvas, HFONT font, const WCHAR *text, int length, RECT area,
                    UINT format, COLORREF colour);
// Copies the whole canvas to a window's device context.
void PresentCanvas(Canvas *canvas, HDC windowDc);

// The font of menus and message boxes: sans-serif, Japanese-capable, at a
// scale of its size at 96 dpi.
HFONT CreateInterfaceFont(double scale);
// The width and height that DrawTextW gives text in font.
SIZE MeasureText(HFONT font, const WCHAR *text, int length, UINT format);

// A check mark, drawn in colour; context points at the COLORREF.
uint32_t ShadeTick(double u, double v, const void *context);
// A blue disc with a white "i".
uint32_t ShadeInformationMark(double u, double v, const void *context);
