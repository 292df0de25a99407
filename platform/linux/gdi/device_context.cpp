// Device contexts: the screen context, memory contexts and what they hold.
#include "platform/linux/gdi/gdi_object.h"

#include <initializer_list>

GdiDc *MakeDc(bool memory)
{
    GdiDc *dc = new GdiDc{};
    dc->type = memory ? OBJ_MEMDC : OBJ_DC;
    dc->memory = memory;
    dc->bitmap = memory ? DefaultBitmap() : nullptr;
    dc->font = (GdiFont *)StockObject(SYSTEM_FONT);
    dc->brush = (GdiBrush *)StockObject(WHITE_BRUSH);
    dc->pen = (GdiPen *)StockObject(BLACK_PEN);
    dc->bkMode = OPAQUE;
    dc->textColour = 0x000000;
    dc->polyFillMode = ALTERNATE;
    for (GdiObject *held : {(GdiObject *)dc->bitmap, (GdiObject *)dc->font,
                            (GdiObject *)dc->brush, (GdiObject *)dc->pen})
        if (held)
            held->selections++;
    RegisterGdiObject(dc);
    return dc;
}

HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc && !LookupDc(hdc))
        return nullptr;
    return (HDC)MakeDc(true);
}

void FreeDc(GdiDc *dc)
{
    // Objects still selected are released, not deleted: they belong to the caller.
    for (GdiObject *held : {(GdiObject *)dc->bitmap, (GdiObject *)dc->font,
                            (GdiObject *)dc->brush, (GdiObject *)dc->pen})
        ReleaseSelection(held);
    DestroyGdiObject(dc);
}

BOOL DeleteDC(HDC hdc)
{
    GdiDc *dc = LookupDc(hdc);
    // A window's context goes back with ReleaseDC, never DeleteDC.
    if (!dc || dc->window)
        return FALSE;
    FreeDc(dc);
    return TRUE;
}

template <typename T>
static HGDIOBJ Swap(T *&slot, GdiObject *object)
{
    T *previous = slot;
    object->selections++;
    slot = (T *)object;
    // The caller gets the old object back, so it is not freed here even if
    // its deletion is pending; it is freed at its last release.
    if (previous) {
        previous->selections--;
        if (previous->selections == 0 && previous->deletePending) {
            DestroyGdiObject(previous);
            return nullptr;
        }
    }
    return previous;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    GdiDc *dc = LookupDc(hdc);
    GdiObject *object = LookupGdiObject(handle);
    if (!dc || !object || object->deletePending)
        return nullptr;
    switch (object->type) {
    case OBJ_BITMAP: {
        if (!dc->memory)
            return nullptr;
        if (object == dc->bitmap)
            return object;
        // A bitmap can be selected into one device context at a time.
        if (object->selections > 0 && !object->stock)
            return nullptr;
        return Swap(dc->bitmap, object);
    }
    case OBJ_FONT: return Swap(dc->font, object);
    case OBJ_BRUSH: return Swap(dc->brush, object);
    case OBJ_PEN: return Swap(dc->pen, object);
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BITMAP: return dc->bitmap;
    case OBJ_FONT: return dc->font;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PEN: return dc->pen;
    default: return nullptr;
    }
}

int SetBkMode(HDC hdc, int mode)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

int GetBkMode(HDC hdc)
{
    GdiDc *dc = LookupDc(hdc);
    return dc ? dc->bkMode : 0;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF previous = dc->textColour;
    dc->textColour = colour & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC hdc)
{
    GdiDc *dc = LookupDc(hdc);
    return dc ? dc->textColour : CLR_INVALID;
}

int SetPolyFillMode(HDC hdc, int mode)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING))
        return 0;
    int previous = dc->polyFillMode;
    dc->polyFillMode = mode;
    return previous;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    GdiBrush *brush = new GdiBrush{};
    brush->type = OBJ_BRUSH;
    brush->colour = colour & 0x00FFFFFF;
    return (HBRUSH)RegisterGdiObject(brush);
}

BOOL GdiFlush(void)
{
    // Drawing lands in the bitmap at once; there is no batch to flush.
    return TRUE;
}
