// Internal model of GDI objects: every handle the layer gives out points at
// one of these, and a registry of live objects lets each call tell a live
// handle from a stale or foreign one without touching freed memory.
#pragma once

#include "platform/linux/api/win32_gdi.h"

#include <cstdint>

struct GdiObject {
    DWORD type;          // OBJ_PEN, OBJ_BRUSH, OBJ_DC, OBJ_MEMDC, OBJ_FONT, OBJ_BITMAP
    bool stock;          // stock objects live for the whole process
    int selections;      // device contexts that currently hold it
    bool deletePending;  // DeleteObject while selected: freed on release
};

struct GdiBrush : GdiObject {
    bool hollow;
    COLORREF colour;
};

struct GdiPen : GdiObject {
    bool hollow;
    COLORREF colour;
};

struct GdiFont : GdiObject {
    LOGFONTA attributes;
    // The text layer's face, matched on first use, and how it is let go.
    void *face;
    void (*releaseFace)(GdiFont *font);
};

struct GdiBitmap : GdiObject {
    int width;
    int height;
    int stride;
    int bitsPerPixel;
    bool topDown;
    uint8_t *bits;
    BITMAPINFOHEADER header;
};

struct GdiDc : GdiObject {
    bool memory;
    GdiBitmap *bitmap;
    GdiFont *font;
    GdiBrush *brush;
    GdiPen *pen;
    int bkMode;
    COLORREF textColour;
    int polyFillMode;
    // A window's context draws to the window's picture, within clip (client
    // coordinates); other contexts have no window.
    HWND window;
    RECT clip;
};

// Registers a newly created object and returns it, or null for null input.
GdiObject *RegisterGdiObject(GdiObject *object);
// The live object behind a handle, or null when the handle is not live.
GdiObject *LookupGdiObject(const void *handle);
GdiDc *LookupDc(HDC hdc);
// Frees an object at once; the caller has checked that nothing holds it.
void DestroyGdiObject(GdiObject *object);
// One fewer device context holds the object; frees it if its deletion waited.
void ReleaseSelection(GdiObject *object);
// Stock objects, created on first use.
GdiObject *StockObject(int index);
GdiBitmap *DefaultBitmap();
// A device context with the default selections: a memory one or not.
GdiDc *MakeDc(bool memory);
// Releases what a device context holds and frees it.
void FreeDc(GdiDc *dc);
