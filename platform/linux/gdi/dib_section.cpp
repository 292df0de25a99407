// DIB sections: 32-bit top-down uncompressed bitmaps whose pixels the caller
// writes directly. Other formats are refused.
#include "platform/linux/gdi/gdi_object.h"
#include "platform/linux/gdi/pixel_memory.h"

#include <cstdlib>
#include <cstring>

// Larger pixel buffers than this are refused rather than attempted.
static const uint64_t MAX_DIB_BYTES = (uint64_t)1 << 31;

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits,
                         HANDLE section, DWORD offset)
{
    if (bits)
        *bits = nullptr;
    if (hdc && !LookupDc(hdc))
        return nullptr;
    if (!info || usage != DIB_RGB_COLORS || section || offset)
        return nullptr;
    const BITMAPINFOHEADER &header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 ||
        header.biBitCount != 32 || header.biCompression != BI_RGB)
        return nullptr;
    if (header.biWidth <= 0 || header.biHeight >= 0)
        return nullptr;
    uint64_t width = (uint64_t)header.biWidth;
    uint64_t height = (uint64_t)(-(int64_t)header.biHeight);
    uint64_t stride = width * 4;
    if (stride * height > MAX_DIB_BYTES)
        return nullptr;
    uint8_t *pixels = (uint8_t *)AllocatePixelMemory((size_t)(stride * height));
    if (!pixels)
        return nullptr;

    GdiBitmap *bitmap = new GdiBitmap{};
    bitmap->type = OBJ_BITMAP;
    bitmap->width = (int)width;
    bitmap->height = (int)height;
    bitmap->stride = (int)stride;
    bitmap->bitsPerPixel = 32;
    bitmap->topDown = true;
    bitmap->bits = pixels;
    bitmap->header = header;
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->header.biSizeImage = (DWORD)(stride * height);
    RegisterGdiObject(bitmap);
    if (bits)
        *bits = pixels;
    return (HBITMAP)bitmap;
}

static void DescribeBitmap(const GdiBitmap *bitmap, BITMAP *out)
{
    memset(out, 0, sizeof *out);
    out->bmWidth = bitmap->width;
    out->bmHeight = bitmap->height;
    out->bmWidthBytes = bitmap->stride;
    out->bmPlanes = 1;
    out->bmBitsPixel = (WORD)bitmap->bitsPerPixel;
    out->bmBits = bitmap->topDown ? bitmap->bits : nullptr;
}

int GetObjectA(HGDIOBJ handle, int size, void *out)
{
    GdiObject *object = LookupGdiObject(handle);
    if (!object)
        return 0;
    switch (object->type) {
    case OBJ_BITMAP: {
        const GdiBitmap *bitmap = (const GdiBitmap *)object;
        if (!out)
            return bitmap->topDown ? (int)sizeof(DIBSECTION) : (int)sizeof(BITMAP);
        if (bitmap->topDown && size >= (int)sizeof(DIBSECTION)) {
            DIBSECTION section;
            memset(&section, 0, sizeof section);
            DescribeBitmap(bitmap, &section.dsBm);
            section.dsBmih = bitmap->header;
            memcpy(out, &section, sizeof section);
            return (int)sizeof(DIBSECTION);
        }
        if (size >= (int)sizeof(BITMAP)) {
            DescribeBitmap(bitmap, (BITMAP *)out);
            return (int)sizeof(BITMAP);
        }
        return 0;
    }
    case OBJ_FONT: {
        if (!out)
            return (int)sizeof(LOGFONTA);
        int n = size < (int)sizeof(LOGFONTA) ? size : (int)sizeof(LOGFONTA);
        if (n <= 0)
            return 0;
        memcpy(out, &((const GdiFont *)object)->attributes, (size_t)n);
        return n;
    }
    case OBJ_BRUSH: {
        if (!out)
            return (int)sizeof(LOGBRUSH);
        if (size < (int)sizeof(LOGBRUSH))
            return 0;
        const GdiBrush *brush = (const GdiBrush *)object;
        LOGBRUSH described{};
        described.lbStyle = brush->hollow ? BS_NULL : BS_SOLID;
        described.lbColor = brush->colour;
        memcpy(out, &described, sizeof described);
        return (int)sizeof(LOGBRUSH);
    }
    default: return 0;
    }
}
