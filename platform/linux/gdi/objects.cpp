// Object registry, stock objects and deletion.
#include "platform/linux/gdi/gdi_object.h"
#include "platform/linux/gdi/pixel_memory.h"

#include "platform/extras.h"

#include <cstdlib>
#include <unordered_set>

static std::unordered_set<const void *> &LiveObjects()
{
    static std::unordered_set<const void *> live;
    return live;
}

static uint32_t livecount;

GdiObject *RegisterGdiObject(GdiObject *object)
{
    if (object) {
        LiveObjects().insert(object);
        if (!object->stock)
            livecount++;
    }
    return object;
}

GdiObject *LookupGdiObject(const void *handle)
{
    if (!handle)
        return nullptr;
    auto &live = LiveObjects();
    if (live.find(handle) == live.end())
        return nullptr;
    return (GdiObject *)handle;
}

GdiDc *LookupDc(HDC hdc)
{
    GdiObject *object = LookupGdiObject(hdc);
    if (!object || (object->type != OBJ_DC && object->type != OBJ_MEMDC))
        return nullptr;
    return (GdiDc *)object;
}

void DestroyGdiObject(GdiObject *object)
{
    LiveObjects().erase(object);
    if (!object->stock)
        livecount--;
    switch (object->type) {
    case OBJ_BITMAP: {
        GdiBitmap *bitmap = (GdiBitmap *)object;
        FreePixelMemory(bitmap->bits, (size_t)bitmap->stride * (size_t)bitmap->height);
        delete bitmap;
        break;
    }
    case OBJ_FONT: {
        GdiFont *font = (GdiFont *)object;
        if (font->face)
            font->releaseFace(font);
        delete font;
        break;
    }
    case OBJ_BRUSH: delete (GdiBrush *)object; break;
    case OBJ_PEN: delete (GdiPen *)object; break;
    case OBJ_DC:
    case OBJ_MEMDC: delete (GdiDc *)object; break;
    default: break;
    }
}

void ReleaseSelection(GdiObject *object)
{
    if (!object)
        return;
    object->selections--;
    if (object->selections == 0 && object->deletePending)
        DestroyGdiObject(object);
}

bool GdiObjectCountAvailable()
{
    return true;
}

uint32_t LiveGdiObjectCount()
{
    return livecount;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject *object = LookupGdiObject(handle);
    if (!object || object->type == OBJ_DC || object->type == OBJ_MEMDC)
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->selections > 0) {
        // A bitmap still selected cannot be freed; other objects go when released.
        if (object->type == OBJ_BITMAP)
            return FALSE;
        object->deletePending = true;
        return TRUE;
    }
    DestroyGdiObject(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    GdiObject *object = LookupGdiObject(handle);
    return object ? object->type : 0;
}

static GdiBrush *MakeStockBrush(bool hollow, COLORREF colour)
{
    GdiBrush *brush = new GdiBrush{};
    brush->type = OBJ_BRUSH;
    brush->stock = true;
    brush->hollow = hollow;
    brush->colour = colour;
    return brush;
}

static GdiPen *MakeStockPen(bool hollow, COLORREF colour)
{
    GdiPen *pen = new GdiPen{};
    pen->type = OBJ_PEN;
    pen->stock = true;
    pen->hollow = hollow;
    pen->colour = colour;
    return pen;
}

static GdiFont *MakeStockFont(int height, BYTE pitchAndFamily)
{
    GdiFont *font = new GdiFont{};
    font->type = OBJ_FONT;
    font->stock = true;
    font->attributes.lfHeight = height;
    font->attributes.lfWeight = FW_NORMAL;
    font->attributes.lfCharSet = DEFAULT_CHARSET;
    font->attributes.lfPitchAndFamily = pitchAndFamily;
    return font;
}

GdiObject *StockObject(int index)
{
    static GdiObject *stock[DEFAULT_GUI_FONT + 1];
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    if (stock[index])
        return stock[index];
    GdiObject *made = nullptr;
    switch (index) {
    case WHITE_BRUSH: made = MakeStockBrush(false, 0xFFFFFF); break;
    case LTGRAY_BRUSH: made = MakeStockBrush(false, 0xC0C0C0); break;
    case GRAY_BRUSH: made = MakeStockBrush(false, 0x808080); break;
    case DKGRAY_BRUSH: made = MakeStockBrush(false, 0x404040); break;
    case BLACK_BRUSH: made = MakeStockBrush(false, 0x000000); break;
    case NULL_BRUSH: made = MakeStockBrush(true, 0); break;
    case WHITE_PEN: made = MakeStockPen(false, 0xFFFFFF); break;
    case BLACK_PEN: made = MakeStockPen(false, 0x000000); break;
    case NULL_PEN: made = MakeStockPen(true, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: made = MakeStockFont(12, FIXED_PITCH | FF_MODERN); break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: made = MakeStockFont(16, VARIABLE_PITCH | FF_SWISS); break;
    default: return nullptr;
    }
    stock[index] = RegisterGdiObject(made);
    return made;
}

HGDIOBJ GetStockObject(int index)
{
    return StockObject(index);
}

GdiBitmap *DefaultBitmap()
{
    // A memory device context starts with a 1 x 1 monochrome bitmap.
    static GdiBitmap *bitmap;
    if (!bitmap) {
        bitmap = new GdiBitmap{};
        bitmap->type = OBJ_BITMAP;
        bitmap->stock = true;
        bitmap->width = 1;
        bitmap->height = 1;
        bitmap->stride = 2;
        bitmap->bitsPerPixel = 1;
        bitmap->bits = (uint8_t *)AllocatePixelMemory(2);
        RegisterGdiObject(bitmap);
    }
    return bitmap;
}
