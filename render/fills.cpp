// Direct pixel fills of the back buffer: bevelled frames, four-corner
// gradients and the alpha pass. They write dibbits without going through GDI,
// after one GdiFlush so that queued GDI drawing has landed first.
#include "render/render.h"

uint32_t ColourToPixel(COLORREF colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

static size_t RowStride()
{
    return ((size_t)(uint32_t)dibinfo.dsBm.bmWidthBytes + 3) & ~(size_t)3;
}

static uint32_t *PixelRow(const RECT *rect, int32_t row)
{
    return (uint32_t *)((uint8_t *)dibbits + (size_t)(rect->top + row) * RowStride()) +
           rect->left;
}

static void FillRun(uint32_t *row, int32_t from, int32_t to, uint32_t pixel)
{
    for (int32_t j = from; j < to; j++)
        row[j] = pixel;
}

static int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

void FillBevel(const RECT *rect, int32_t band, COLORREF topLeft, COLORREF bottomRight,
               COLORREF face)
{
    const uint32_t light = ColourToPixel(topLeft);
    const uint32_t dark = ColourToPixel(bottomRight);
    const uint32_t middle = ColourToPixel(face);
    const int32_t W = rect->right - rect->left;
    const int32_t H = rect->bottom - rect->top;
    GdiFlush();
    if (W <= 0 || H <= 0)
        return;
    // Columns [0, leftEnd) are the left band, [rightStart, W) the right band
    // and the rest the middle, in the order the band tests are made.
    const int32_t leftEnd = Clamp(band, 0, W);
    const int32_t rightStart = Clamp((int32_t)((int64_t)W - band), leftEnd, W);
    for (int32_t i = 0; i < H; i++) {
        uint32_t *row = PixelRow(rect, i);
        // Left band: light above the anti-diagonal i + j < H.
        int32_t split = Clamp(H - i, 0, leftEnd);
        FillRun(row, 0, split, light);
        FillRun(row, split, leftEnd, dark);
        // Middle: top band, face, bottom band by row.
        uint32_t fill = (i < band) ? light : ((int64_t)i < (int64_t)H - band ? middle : dark);
        FillRun(row, leftEnd, rightStart, fill);
        // Right band: light above the anti-diagonal i + j < W.
        split = Clamp(W - i, rightStart, W);
        FillRun(row, rightStart, split, light);
        FillRun(row, split, W, dark);
    }
}

struct Triple {
    double r, g, b;
};

static Triple Fractions(COLORREF colour)
{
    Triple t;
    t.r = (double)(colour & 0xFF) / 255.0;
    t.g = (double)((colour >> 8) & 0xFF) / 255.0;
    t.b = (double)((colour >> 16) & 0xFF) / 255.0;
    return t;
}

// The integer part of the exact product 255 x v: a double times 255 fits a
// 64-bit significand, so the extended product is exact.
static uint32_t Channel(double v)
{
    return (uint32_t)(int64_t)(255.0L * (ext)v) & 0xFF;
}

static uint32_t TripleToPixel(const Triple &t)
{
    return (Channel(t.r) << 16) | (Channel(t.g) << 8) | Channel(t.b);
}

static Triple Step(const Triple &from, const Triple &to, double reciprocal)
{
    Triple s;
    s.r = (to.r - from.r) * reciprocal;
    s.g = (to.g - from.g) * reciprocal;
    s.b = (to.b - from.b) * reciprocal;
    return s;
}

static void Advance(Triple *t, const Triple &step)
{
    t->r += step.r;
    t->g += step.g;
    t->b += step.b;
}

void FillGradient(const RECT *rect, COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft,
                  COLORREF bottomRight)
{
    const int32_t W = rect->right - rect->left;
    const int32_t H = rect->bottom - rect->top;
    if (W <= 0 || H <= 0) {
        GdiFlush();
        return;
    }
    Triple left = Fractions(topLeft);
    Triple right = Fractions(topRight);
    const Triple bottomLeftF = Fractions(bottomLeft);
    const Triple bottomRightF = Fractions(bottomRight);
    const double perRow = 1.0 / (double)H;

    if (topLeft == topRight && bottomLeft == bottomRight) {
        const Triple rowStep = Step(left, bottomLeftF, perRow);
        GdiFlush();
        for (int32_t i = 0; i < H; i++) {
            FillRun(PixelRow(rect, i), 0, W, TripleToPixel(left));
            Advance(&left, rowStep);
        }
        return;
    }

    const double perColumn = 1.0 / (double)W;
    const Triple leftStep = Step(left, bottomLeftF, perRow);
    const Triple rightStep = Step(right, bottomRightF, perRow);
    GdiFlush();
    for (int32_t i = 0; i < H; i++) {
        uint32_t *row = PixelRow(rect, i);
        Triple running = left;
        const Triple columnStep = Step(left, right, perColumn);
        for (int32_t j = 0; j < W; j++) {
            row[j] = TripleToPixel(running);
            Advance(&running, columnStep);
        }
        Advance(&left, leftStep);
        Advance(&right, rightStep);
    }
}

void ApplyAlpha(const RECT *rect, uint32_t alpha, int32_t opaque)
{
    const int32_t W = rect->right - rect->left;
    const int32_t H = rect->bottom - rect->top;
    const uint32_t a = alpha & 0xFF;
    const uint32_t alphaBits = a << 24;
    GdiFlush();
    if (W <= 0 || H <= 0)
        return;
    if (a == 255 || opaque) {
        for (int32_t i = 0; i < H; i++) {
            uint32_t *row = PixelRow(rect, i);
            for (int32_t j = 0; j < W; j++)
                row[j] |= 0xFF000000u;
        }
        return;
    }
    for (int32_t i = 0; i < H; i++) {
        uint32_t *row = PixelRow(rect, i);
        for (int32_t j = 0; j < W; j++) {
            uint32_t p = row[j];
            uint32_t red = (((p >> 16) & 0xFF) * a) >> 8;
            uint32_t green = (((p >> 8) & 0xFF) * a) >> 8;
            uint32_t blue = ((p & 0xFF) * a) >> 8;
            row[j] = alphaBits | (red << 16) | (green << 8) | blue;
        }
    }
}
