// Fills the conformance polygons with GDI Polygon (null pen, solid brush,
// ALTERNATE) into 32-bit top-down DIB sections and writes every pixel, so
// that the fill of one build can be compared byte for byte with another's
// or with tools/polygon_spans_dump.
//
//   polygon_conformance [output-file]     (standard output when omitted)
#include "platform/winapi.h"
#include "tests/conformance/polygon_cases.h"

#include <cstdio>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

HBITMAP CreateTopDownDib(HDC dc, int width, int height, void **bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

int main(int argc, char **argv)
{
    FILE *out = stdout;
    if (argc > 1) {
        out = fopen(argv[1], "wb");
        if (!out) {
            perror(argv[1]);
            return 1;
        }
    } else {
#if defined(_WIN32)
        // Pixels are bytes, not text: no newline translation.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
    }

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBRUSH brush = CreateSolidBrush(kBrushColour);
    if (!screen || !dc || !brush) {
        fprintf(stderr, "could not create the device context or brush\n");
        return 1;
    }
    HGDIOBJ originalPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ originalBrush = SelectObject(dc, brush);

    const std::vector<PolygonCase> cases = BuildPolygonCases();
    WriteCaseFileHeader(out, uint32_t(cases.size()));
    std::vector<POINT> points;
    int status = 0;
    for (size_t i = 0; i < cases.size() && status == 0; i++) {
        const PolygonCase &c = cases[i];
        void *bits = nullptr;
        HBITMAP dib = CreateTopDownDib(dc, c.width, c.height, &bits);
        if (!dib || !bits) {
            fprintf(stderr, "case %u: could not create a %dx%d DIB section\n", unsigned(i),
                    int(c.width), int(c.height));
            status = 1;
            break;
        }
        HGDIOBJ originalBitmap = SelectObject(dc, dib);
        uint32_t *pixels = static_cast<uint32_t *>(bits);
        for (size_t p = 0; p < size_t(c.width) * c.height; p++)
            pixels[p] = kClearPixel;

        // Polygon gets a valid pointer even for an empty point list.
        points.assign(c.points.size() + 1, POINT{});
        for (size_t p = 0; p < c.points.size(); p++) {
            points[p].x = c.points[p].x;
            points[p].y = c.points[p].y;
        }
        Polygon(dc, points.data(), int(c.points.size()));
        GdiFlush();
        WriteCaseRecord(out, int(i), c, pixels);

        SelectObject(dc, originalBitmap);
        DeleteObject(dib);
    }

    SelectObject(dc, originalBrush);
    SelectObject(dc, originalPen);
    DeleteObject(brush);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    if (ferror(out) || (out != stdout && fclose(out) != 0)) {
        fprintf(stderr, "could not write the output\n");
        status = 1;
    }
    return status;
}
