// Polygon interior rasterisation with the coverage GDI gives Polygon.
#pragma once

#include "platform/linux/api/win32_types.h"

// Calls span(ctx, y, x0, x1) for each run of filled pixels [x0, x1) on row y,
// rows in ascending order, for a polygon filled in ALTERNATE mode with no outline,
// exactly as Windows GDI fills it; everything outside clip (right/bottom exclusive) is left out.
void FillPolygonSpans(const POINT *points, int count, const RECT &clip,
                      void (*span)(void *ctx, int y, int x0, int x1), void *ctx);
