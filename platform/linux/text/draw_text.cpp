// DrawTextW and GetTextExtentPoint32W: lines of cached glyphs blended into
// the DIB section selected in the device context.
#include "platform/linux/api/win32_text.h"
#include "platform/linux/text/font_face.h"

// The background of OPAQUE text: a device context's default, there being no
// SetBkColor.
static const uint32_t BACKGROUND_PIXEL = 0x00FFFFFF;

struct Box {
    int left, top, right, bottom;
};

// Reads UTF-16 as code points; with prefixes, "&x" marks x for underlining
// and "&&" stands for "&", as in menu texts.
struct TextReader {
    const WCHAR *at;
    const WCHAR *end;
    bool prefixes;
};

struct ReadChar {
    uint32_t codePoint;
    bool prefixed;
};

static bool IsHighSurrogate(WCHAR unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

static bool IsLowSurrogate(WCHAR unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

static bool NextChar(TextReader *reader, ReadChar *read)
{
    if (reader->at >= reader->end)
        return false;
    read->prefixed = false;
    // A lone "&" at the end is drawn as it stands.
    if (reader->prefixes && *reader->at == '&' && reader->at + 1 < reader->end) {
        reader->at++;
        read->prefixed = *reader->at != '&';
    }
    const WCHAR unit = *reader->at++;
    read->codePoint = unit;
    // A lone surrogate stays as it is and draws as a missing glyph.
    if (IsHighSurrogate(unit) && reader->at < reader->end && IsLowSurrogate(*reader->at)) {
        read->codePoint = 0x10000 + (((uint32_t)unit - 0xD800) << 10) + (*reader->at - 0xDC00);
        reader->at++;
    }
    return true;
}

// The line beginning at begin ends at the returned position; *next is where
// the following one begins, or end. CR LF is one break.
static const WCHAR *LineEnd(const WCHAR *begin, const WCHAR *end, bool singleLine,
                            const WCHAR **next)
{
    if (singleLine) {
        *next = end;
        return end;
    }
    const WCHAR *at = begin;
    while (at < end && *at != '\r' && *at != '\n')
        at++;
    *next = at;
    if (at < end) {
        (*next)++;
        if (*at == '\r' && *next < end && **next == '\n')
            (*next)++;
    }
    return at;
}

static int LineWidth(TextFace *face, const WCHAR *begin, const WCHAR *end, bool prefixes)
{
    TextReader reader = {begin, end, prefixes};
    ReadChar read;
    int width = 0;
    while (NextChar(&reader, &read))
        width += GlyphOf(face, read.codePoint).advance;
    return width;
}

// Half of value, rounded down also when negative.
static int FloorHalf(int value)
{
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

static uint32_t ColourToPixelValue(COLORREF colour)
{
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The pixel with colour laid over it at coverage (0 to 255); GDI leaves the
// alpha byte of every pixel it draws text into at 0.
static uint32_t Blend(uint32_t old, uint32_t colour, int coverage)
{
    uint32_t blended = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int was = (int)(old >> shift & 0xFF);
        const int wanted = (int)(colour >> shift & 0xFF);
        blended |= (uint32_t)(was + (wanted - was) * coverage / 255) << shift;
    }
    return blended;
}

static uint32_t *PixelRow(const GdiBitmap *bitmap, int y)
{
    return (uint32_t *)(bitmap->bits + (size_t)y * bitmap->stride);
}

static Box Intersect(const Box &a, const Box &b)
{
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

static void FillBox(const GdiBitmap *bitmap, const Box &clip, const Box &box, uint32_t pixel)
{
    const Box area = Intersect(clip, box);
    for (int y = area.top; y < area.bottom; y++) {
        uint32_t *row = PixelRow(bitmap, y);
        for (int x = area.left; x < area.right; x++)
            row[x] = pixel;
    }
}

static void BlendGlyph(const GdiBitmap *bitmap, const Box &clip, const TextGlyph &glyph, int x,
                       int y, uint32_t colour)
{
    const Box area = Intersect(clip, {x, y, x + glyph.width, y + glyph.height});
    for (int py = area.top; py < area.bottom; py++) {
        uint32_t *row = PixelRow(bitmap, py);
        const uint8_t *coverage = glyph.coverage.data() + (size_t)(py - y) * glyph.width;
        for (int px = area.left; px < area.right; px++) {
            const int c = coverage[px - x];
            if (c)
                row[px] = Blend(row[px], colour, c);
        }
    }
}

struct LinePlacement {
    int x;
    int top;  // the cell's top row
    int width;
};

static void DrawLine(const GdiDc *dc, TextFace *face, const Box &clip, const LinePlacement &line,
                     TextReader reader, bool underlinePrefixed)
{
    const GdiBitmap *bitmap = dc->bitmap;
    const int cell = face->ascent + face->descent;
    const uint32_t colour = ColourToPixelValue(dc->textColour);
    if (dc->bkMode == OPAQUE)
        FillBox(bitmap, clip, {line.x, line.top, line.x + line.width, line.top + cell},
                BACKGROUND_PIXEL);
    const int baseline = line.top + face->ascent;
    int pen = line.x;
    ReadChar read;
    while (NextChar(&reader, &read)) {
        const TextGlyph &glyph = GlyphOf(face, read.codePoint);
        BlendGlyph(bitmap, clip, glyph, pen + glyph.left, baseline - glyph.top, colour);
        if (read.prefixed && underlinePrefixed) {
            const int y = baseline + face->underlineOffset;
            FillBox(bitmap, clip, {pen, y, pen + glyph.advance, y + face->underlineThickness},
                    colour);
        }
        pen += glyph.advance;
    }
}

static bool CanDrawInto(const GdiBitmap *bitmap)
{
    return bitmap && bitmap->bits && bitmap->bitsPerPixel == 32 && bitmap->topDown;
}

static int HorizontalStart(const RECT &rect, int width, UINT format)
{
    if (format & DT_CENTER)
        return rect.left + FloorHalf(rect.right - rect.left - width);
    if (format & DT_RIGHT)
        return rect.right - width;
    return rect.left;
}

// Vertical placement applies to a single line only, as in GDI.
static int SingleLineTop(const RECT &rect, int cell, UINT format)
{
    if (format & DT_VCENTER)
        return rect.top + FloorHalf(rect.bottom - rect.top - cell);
    if (format & DT_BOTTOM)
        return rect.bottom - cell;
    return rect.top;
}

static size_t UnitCount(LPCWSTR text, int length)
{
    if (length >= 0)
        return (size_t)length;
    size_t count = 0;
    while (text[count])
        count++;
    return count;
}

int DrawTextW(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc || !text || !rect || !dc->font)
        return 0;
    TextFace *face = FaceOfFont(dc->font);
    if (!face)
        return 0;
    const WCHAR *end = text + UnitCount(text, length);
    const bool singleLine = format & DT_SINGLELINE;
    const bool prefixes = !(format & DT_NOPREFIX);
    const int cell = face->ascent + face->descent;

    int lines = 0, widest = 0;
    for (const WCHAR *at = text, *next; lines == 0 || at < end; at = next, lines++) {
        const int width = LineWidth(face, at, LineEnd(at, end, singleLine, &next), prefixes);
        widest = width > widest ? width : widest;
    }
    const int top = singleLine ? SingleLineTop(*rect, cell, format) : rect->top;
    const bool placed = singleLine && (format & (DT_VCENTER | DT_BOTTOM));
    const int height = placed ? top + cell - rect->top : lines * cell;
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    if (!CanDrawInto(dc->bitmap))
        return height;

    Box clip = {0, 0, dc->bitmap->width, dc->bitmap->height};
    if (!(format & DT_NOCLIP))
        clip = Intersect(clip, {rect->left, rect->top, rect->right, rect->bottom});
    int line = 0;
    for (const WCHAR *at = text, *next; line == 0 || at < end; at = next, line++) {
        const WCHAR *lineEnd = LineEnd(at, end, singleLine, &next);
        const int width = LineWidth(face, at, lineEnd, prefixes);
        const LinePlacement placement = {HorizontalStart(*rect, width, format), top + line * cell,
                                         width};
        DrawLine(dc, face, clip, placement, {at, lineEnd, prefixes}, !(format & DT_HIDEPREFIX));
    }
    return height;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, SIZE *size)
{
    GdiDc *dc = LookupDc(hdc);
    if (!dc || !size || length < 0 || (!text && length > 0) || !dc->font)
        return FALSE;
    TextFace *face = FaceOfFont(dc->font);
    if (!face)
        return FALSE;
    if (length == 0) {
        size->cx = 0;
        size->cy = 0;
        return TRUE;
    }
    size->cx = LineWidth(face, text, text + length, false);
    size->cy = face->ascent + face->descent;
    return TRUE;
}
