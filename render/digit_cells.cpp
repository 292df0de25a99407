// Digit cells, kept. A frame draws its fourteen cells at the same origins
// and scale until the buffer is rebuilt, so each cell is worked out once:
// its corners (extended products, each truncated, which cost more than
// filling the segments) and, for frames, the pixels of each segment, found
// by filling the segment through GDI's own polygon fill into a scratch
// bitmap and kept as runs; every later frame writes those runs straight into
// the back buffer, which costs far less than filling a polygon (its edges
// walked row by row). DrawDigit draws through GDI from the same corners.
#include "render/render.h"

#include <cstring>
#include <vector>

namespace {

struct Cell {
    bool used;
    int32_t x, y;
    uint64_t scaleBits;  // the scale as stored: equal keys mean equal inputs
    POINT points[7][6];
    bool runsFound;
    uint32_t firstRun[7 + 1];  // segment s's runs are runs[firstRun[s], firstRun[s + 1])
    std::vector<PixelRun> runs;
};

// Enough for the fourteen cells of a frame with centiseconds.
constexpr int CELLS = 16;
Cell cells[CELLS];
int nextcell;

// A bitmap to fill one segment into, covering the cell's corners.
struct Scratch {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ original;
    uint32_t *bits;
    LONG left, top;
    int width, height;
};

bool MakeScratch(Scratch *s, const POINT (*points)[6])
{
    LONG left = points[0][0].x, right = left, top = points[0][0].y, bottom = top;
    for (int segment = 0; segment < 7; segment++)
        for (int vertex = 0; vertex < 6; vertex++) {
            const POINT &p = points[segment][vertex];
            left = p.x < left ? p.x : left;
            right = p.x > right ? p.x : right;
            top = p.y < top ? p.y : top;
            bottom = p.y > bottom ? p.y : bottom;
        }
    s->left = left;
    s->top = top;
    s->width = (int)(right - left) + 1;
    s->height = (int)(bottom - top) + 1;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = s->width;
    info.bmiHeader.biHeight = -s->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    s->bitmap = CreateDIBSection(hdcback, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!s->bitmap)
        return false;
    s->dc = CreateCompatibleDC(hdcback);
    if (!s->dc) {
        DeleteObject(s->bitmap);
        return false;
    }
    s->bits = (uint32_t *)bits;
    s->original = SelectObject(s->dc, s->bitmap);
    // As in the back buffer: no outline, the interior only.
    SelectObject(s->dc, GetStockObject(NULL_PEN));
    SelectObject(s->dc, GetStockObject(WHITE_BRUSH));
    return true;
}

void FreeScratch(Scratch *s)
{
    SelectObject(s->dc, s->original);
    SelectObject(s->dc, GetStockObject(BLACK_PEN));
    DeleteDC(s->dc);
    DeleteObject(s->bitmap);
}

// The runs of one segment, cut to the back buffer.
void FindSegmentRuns(Scratch *s, const POINT *corners, std::vector<PixelRun> *runs)
{
    POINT shifted[6];
    for (int vertex = 0; vertex < 6; vertex++)
        shifted[vertex] = POINT{corners[vertex].x - s->left, corners[vertex].y - s->top};
    GdiFlush();
    memset(s->bits, 0, (size_t)s->width * (size_t)s->height * 4);
    Polygon(s->dc, shifted, 6);
    GdiFlush();
    const LONG bufferWidth = dibinfo.dsBm.bmWidth;
    const LONG bufferHeight = dibinfo.dsBm.bmHeight < 0 ? -dibinfo.dsBm.bmHeight
                                                        : dibinfo.dsBm.bmHeight;
    for (int row = 0; row < s->height; row++) {
        const LONG y = s->top + row;
        if (y < 0 || y >= bufferHeight)
            continue;
        const uint32_t *pixels = s->bits + (size_t)row * s->width;
        for (int column = 0; column < s->width;) {
            if (!pixels[column]) {
                column++;
                continue;
            }
            int end = column;
            while (end < s->width && pixels[end])
                end++;
            LONG left = s->left + column, right = s->left + end;
            left = left < 0 ? 0 : left;
            right = right > bufferWidth ? bufferWidth : right;
            if (left < right)
                runs->push_back(RunAt((int32_t)left, (int32_t)y, (int32_t)(right - left)));
            column = end;
        }
    }
}

void FindCellRuns(Cell *cell)
{
    cell->runs.clear();
    Scratch scratch;
    const bool made = MakeScratch(&scratch, cell->points);
    for (int segment = 0; segment < 7; segment++) {
        cell->firstRun[segment] = (uint32_t)cell->runs.size();
        if (made)
            FindSegmentRuns(&scratch, cell->points[segment], &cell->runs);
    }
    cell->firstRun[7] = (uint32_t)cell->runs.size();
    cell->runsFound = true;
    if (made)
        FreeScratch(&scratch);
}

Cell &CellAt(int32_t x, int32_t y, double scale)
{
    uint64_t scaleBits;
    memcpy(&scaleBits, &scale, sizeof scaleBits);
    for (Cell &cell : cells)
        if (cell.used && cell.x == x && cell.y == y && cell.scaleBits == scaleBits)
            return cell;
    Cell &cell = cells[nextcell];
    nextcell = (nextcell + 1) % CELLS;
    cell.used = true;
    cell.x = x;
    cell.y = y;
    cell.scaleBits = scaleBits;
    DigitSegmentPoints(x, y, scale, cell.points);
    cell.runsFound = false;
    return cell;
}

}  // namespace

void DrawDigit(int32_t x, int32_t y, double scale, uint32_t value)
{
    RecordDigitCall(x, y, scale, value, GetCurrentObject(hdcback, OBJ_BRUSH));
    const Cell &cell = CellAt(x, y, scale);
    const uint8_t lit = value < 10 ? DIGIT_SEGMENTS[value] : 0;
    for (int segment = 0; segment < 7; segment++)
        if (lit & (1u << segment))
            Polygon(hdcback, cell.points[segment], 6);
}

void FillDigit(int32_t x, int32_t y, double scale, uint32_t value, HBRUSH brush,
               COLORREF colour)
{
    RecordDigitCall(x, y, scale, value, brush);
    Cell &cell = CellAt(x, y, scale);
    if (!cell.runsFound)
        FindCellRuns(&cell);
    const uint8_t lit = value < 10 ? DIGIT_SEGMENTS[value] : 0;
    const uint32_t pixel = ColourToPixel(colour);
    for (int segment = 0; segment < 7; segment++)
        if (lit & (1u << segment))
            FillRuns(cell.runs.data() + cell.firstRun[segment],
                     cell.firstRun[segment + 1] - cell.firstRun[segment], pixel);
}

void ForgetDigitCells()
{
    for (Cell &cell : cells) {
        cell.used = false;
        cell.runsFound = false;
        std::vector<PixelRun>().swap(cell.runs);
    }
    nextcell = 0;
}
