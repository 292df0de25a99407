// Polygon interior fill, ALTERNATE (even-odd) mode, no outline.
//
// The coverage GDI gives a polygon interior, as measured pixel by pixel:
// pixel (x, y) stands for the integer point (x, y) - its top-left corner, not
// its centre - and is filled when that point is inside the polygon, points on
// a left or top boundary counting as inside and points on a right or bottom
// boundary as outside. Concretely, row y meets every edge whose vertical
// extent [ytop, ybottom) contains y; horizontal edges meet no row. The exact
// crossing abscissae, sorted, pair up (first with second, third with fourth,
// ...) and a pair xa <= xb fills the pixels ceil(xa) <= x < ceil(xb).
// Crossings are exact rationals: no rounding of the slope, at any coordinate
// size. Fewer than three points, or a polygon of zero area, fill nothing.
//
// Edges are walked from row to row with an exact integer-plus-remainder
// step, starting at the first visible row, so the cost is the visible rows
// times the edges crossing them, whatever the polygon's full extent.
#include "platform/linux/gdi/polyfill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The crossing of one edge with the current row is x + remainder / dy, with
// 0 <= remainder < dy; moving one row down adds stepWhole + stepRemainder / dy.
struct Edge {
    int64_t firstRow;  // first visible row the edge meets
    int64_t endRow;    // first row past the edge or past the clip
    int64_t x;
    uint64_t remainder;
    uint64_t dy;
    int64_t stepWhole;
    uint64_t stepRemainder;
    int64_t filledFrom;  // ceil of the crossing on the current row
};

// Polygons of up to this many points are filled without touching the heap.
constexpr int kLocalEdges = 16;

int64_t FloorDiv(int64_t numerator, int64_t denominator)
{
    int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        quotient--;
    return quotient;
}

// Sets up the edge from a to b for the rows it shares with [clipTop, clipBottom).
// Returns false when it meets none of them.
bool SetUpEdge(POINT a, POINT b, int64_t clipTop, int64_t clipBottom, Edge &edge)
{
    if (a.y == b.y)
        return false;
    if (a.y > b.y)
        std::swap(a, b);
    int64_t top = a.y;
    int64_t bottom = b.y;
    edge.firstRow = std::max(top, clipTop);
    edge.endRow = std::min(bottom, clipBottom);
    if (edge.firstRow >= edge.endRow)
        return false;

    int64_t dy = bottom - top;  // below 2^32
    int64_t dx = int64_t(b.x) - a.x;
    edge.dy = uint64_t(dy);
    edge.stepWhole = FloorDiv(dx, dy);
    edge.stepRemainder = uint64_t(dx - edge.stepWhole * dy);

    // Crossing at firstRow: a.x + rows * dx / dy, split so that nothing
    // overflows: rows <= dy and stepRemainder < dy keep the product below 2^64.
    uint64_t rows = uint64_t(edge.firstRow - top);
    edge.x = a.x;
    edge.remainder = 0;
    // An edge that starts inside the clip, as nearly all do, starts exactly
    // at its upper end.
    if (rows != 0) {
        uint64_t fraction = rows * edge.stepRemainder;
        edge.x += int64_t(rows) * edge.stepWhole + int64_t(fraction / edge.dy);
        edge.remainder = fraction % edge.dy;
    }
    return true;
}

void StepEdge(Edge &edge)
{
    edge.x += edge.stepWhole;
    edge.remainder += edge.stepRemainder;
    if (edge.remainder >= edge.dy) {
        edge.remainder -= edge.dy;
        edge.x++;
    }
}

// Insertion sort: the order changes little from one row to the next.
void SortByCrossing(Edge **edges, int count)
{
    for (int i = 1; i < count; i++) {
        Edge *moving = edges[i];
        int j = i;
        while (j > 0 && edges[j - 1]->filledFrom > moving->filledFrom) {
            edges[j] = edges[j - 1];
            j--;
        }
        edges[j] = moving;
    }
}

// Emits the row's runs: crossings pair up, and runs that touch are joined.
void EmitRow(Edge *const *active, int activeCount, int y, const RECT &clip,
             void (*span)(void *ctx, int y, int x0, int x1), void *ctx)
{
    int64_t runStart = 0;
    int64_t runEnd = 0;
    bool haveRun = false;
    for (int i = 0; i + 1 < activeCount; i += 2) {
        int64_t from = std::max<int64_t>(active[i]->filledFrom, clip.left);
        int64_t to = std::min<int64_t>(active[i + 1]->filledFrom, clip.right);
        if (from >= to)
            continue;
        if (haveRun && from <= runEnd) {
            runEnd = std::max(runEnd, to);
            continue;
        }
        if (haveRun)
            span(ctx, y, int(runStart), int(runEnd));
        runStart = from;
        runEnd = to;
        haveRun = true;
    }
    if (haveRun)
        span(ctx, y, int(runStart), int(runEnd));
}

}  // namespace

void FillPolygonSpans(const POINT *points, int count, const RECT &clip,
                      void (*span)(void *ctx, int y, int x0, int x1), void *ctx)
{
    if (count < 3 || clip.left >= clip.right || clip.top >= clip.bottom)
        return;

    // Edges, then two lists of them: by first row, and those on the current row.
    Edge localEdges[kLocalEdges];
    Edge *localLists[2 * kLocalEdges];
    std::vector<Edge> heapEdges;
    std::vector<Edge *> heapLists;
    Edge *edges = localEdges;
    Edge **order = localLists;
    if (count > kLocalEdges) {
        heapEdges.resize(count);
        heapLists.resize(2 * size_t(count));
        edges = heapEdges.data();
        order = heapLists.data();
    }
    Edge **active = order + count;

    int edgeCount = 0;
    for (int i = 0; i < count; i++) {
        const POINT &a = points[i];
        const POINT &b = points[i + 1 < count ? i + 1 : 0];
        if (SetUpEdge(a, b, clip.top, clip.bottom, edges[edgeCount])) {
            order[edgeCount] = &edges[edgeCount];
            edgeCount++;
        }
    }
    if (edgeCount == 0)
        return;
    std::sort(order, order + edgeCount,
              [](const Edge *p, const Edge *q) { return p->firstRow < q->firstRow; });

    int64_t endRow = order[0]->endRow;
    for (int i = 1; i < edgeCount; i++)
        endRow = std::max(endRow, order[i]->endRow);

    int activeCount = 0;
    int nextEdge = 0;
    for (int64_t y = order[0]->firstRow; y < endRow; y++) {
        int kept = 0;
        for (int i = 0; i < activeCount; i++)
            if (active[i]->endRow > y)
                active[kept++] = active[i];
        activeCount = kept;
        while (nextEdge < edgeCount && order[nextEdge]->firstRow == y)
            active[activeCount++] = order[nextEdge++];

        for (int i = 0; i < activeCount; i++)
            active[i]->filledFrom = active[i]->x + (active[i]->remainder != 0);
        if (activeCount == 2) {
            // The common row of a convex shape: one run between two crossings.
            int64_t from = std::min(active[0]->filledFrom, active[1]->filledFrom);
            int64_t to = std::max(active[0]->filledFrom, active[1]->filledFrom);
            from = std::max<int64_t>(from, clip.left);
            to = std::min<int64_t>(to, clip.right);
            if (from < to)
                span(ctx, int(y), int(from), int(to));
        } else {
            SortByCrossing(active, activeCount);
            EmitRow(active, activeCount, int(y), clip, span, ctx);
        }

        for (int i = 0; i < activeCount; i++)
            StepEdge(*active[i]);
    }
}
