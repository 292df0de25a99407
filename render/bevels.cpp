// Runs and bevels: the bevelled frames of a picture, and runs of one colour
// along the rows of the back buffer, as the digits' segments are kept.
//
// The fills carry most of a frame's pixels, so their inner loops are plain
// integer work, sixteen bytes at a time where the processor has SSE2; every
// pixel is the one the direct per-pixel formulation gives.
#include "render/pixel_rows.h"

uint32_t ColourToPixel(COLORREF colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Most runs of a frame's bevels are a pixel or two wide (the bands, the
// panel's edge beside the bar): stored directly, without a call.
static void FillRun(uint32_t *row, int32_t from, int32_t to, uint32_t pixel)
{
    const int32_t count = to - from;
    if (count <= 0)
        return;
    if (count <= 4) {
        for (int32_t j = from; j < to; j++)
            row[j] = pixel;
        return;
    }
    Fill32(row + from, count, pixel);
}

namespace {

// FillBevel's pattern for one rectangle.
struct Bevel {
    uint32_t light, dark, middle;
    int32_t W, H, band;
    int32_t leftEnd, rightStart;  // the left band is [0, leftEnd), the right [rightStart, W)
};

Bevel MakeBevel(const RECT *rect, int32_t band, COLORREF topLeft, COLORREF bottomRight,
                COLORREF face)
{
    Bevel b;
    b.light = ColourToPixel(topLeft);
    b.dark = ColourToPixel(bottomRight);
    b.middle = ColourToPixel(face);
    b.W = RectWidth(*rect);
    b.H = RectHeight(*rect);
    b.band = band;
    b.leftEnd = Clamp(band, 0, b.W);
    b.rightStart = Clamp((int32_t)((int64_t)b.W - band), b.leftEnd, b.W);
    return b;
}

void FillRunWithin(uint32_t *row, int32_t from, int32_t to, uint32_t pixel, int32_t low,
                   int32_t high)
{
    FillRun(row, from > low ? from : low, to < high ? to : high, pixel);
}

// Row i of the bevel, columns [low, high) of it, in the order the band
// tests are made.
void BevelRow(const Bevel &b, uint32_t *row, int32_t i, int32_t low, int32_t high)
{
    // Left band: light above the anti-diagonal i + j < H.
    int32_t split = Clamp(b.H - i, 0, b.leftEnd);
    FillRunWithin(row, 0, split, b.light, low, high);
    FillRunWithin(row, split, b.leftEnd, b.dark, low, high);
    // Middle: top band, face, bottom band by row.
    uint32_t fill = (i < b.band) ? b.light : ((int64_t)i < (int64_t)b.H - b.band ? b.middle : b.dark);
    FillRunWithin(row, b.leftEnd, b.rightStart, fill, low, high);
    // Right band: light above the anti-diagonal i + j < W.
    split = Clamp(b.W - i, b.rightStart, b.W);
    FillRunWithin(row, b.rightStart, split, b.light, low, high);
    FillRunWithin(row, split, b.W, b.dark, low, high);
}

// Pixel (i, j) of the bevel, by the same tests.
uint32_t BevelPixel(const Bevel &b, int32_t i, int32_t j)
{
    if (j < b.leftEnd)
        return j < Clamp(b.H - i, 0, b.leftEnd) ? b.light : b.dark;
    if (j < b.rightStart)
        return (i < b.band) ? b.light : ((int64_t)i < (int64_t)b.H - b.band ? b.middle : b.dark);
    return j < Clamp(b.W - i, b.rightStart, b.W) ? b.light : b.dark;
}

}  // namespace

void FillBevel(const RECT *rect, int32_t band, COLORREF topLeft, COLORREF bottomRight,
               COLORREF face)
{
    FillBevelAround(rect, nullptr, 0, band, topLeft, bottomRight, face);
}

void FillBevelAround(const RECT *rect, const RECT *holes, int holeCount, int32_t band,
                     COLORREF topLeft, COLORREF bottomRight, COLORREF face)
{
    const Bevel b = MakeBevel(rect, band, topLeft, bottomRight, face);
    GdiFlush();
    if (b.W <= 0 || b.H <= 0)
        return;
    const Holes in = HolesIn(rect, holes, holeCount);
    for (int32_t i = 0; i < b.H; i++) {
        uint32_t *row = PixelRow(rect, i);
        VisitUncovered(in, b.W, i, [&](int32_t from, int32_t to) {
            // Beside a hole the bevel is mostly a band a pixel or two wide.
            if (to - from <= 2) {
                for (int32_t j = from; j < to; j++)
                    row[j] = BevelPixel(b, i, j);
            } else {
                BevelRow(b, row, i, from, to);
            }
        });
    }
}

PixelRun RunAt(int32_t x, int32_t y, int32_t count)
{
    return PixelRun{(uint32_t)((size_t)y * (RowStride() / 4) + (size_t)x), (uint32_t)count};
}

// Runs are short (a digit segment's width, a few to some tens of pixels):
// overlapping sixteen-byte stores cover them without a call or a tail loop.
void FillRuns(const PixelRun *runs, size_t count, uint32_t pixel)
{
    GdiFlush();
    uint32_t *bits = (uint32_t *)dibbits;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32((int)pixel);
#endif
    for (size_t r = 0; r < count; r++) {
        uint32_t *row = bits + runs[r].start;
        const int32_t n = (int32_t)runs[r].count;
#if defined(__SSE2__)
        if (n >= 4 && n <= 64) {
            for (int32_t j = 0; j + 4 < n; j += 4)
                _mm_storeu_si128((__m128i *)(row + j), four);
            _mm_storeu_si128((__m128i *)(row + n - 4), four);
            continue;
        }
#endif
        Fill32(row, n, pixel);
    }
}
