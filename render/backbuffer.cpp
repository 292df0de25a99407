// The back buffer: a 32-bit top-down DIB section of the client size in a
// memory device context, with the two fonts made for that width.
#include "render/assertion.h"
#include "render/render.h"

#include <cstring>

HDC hdcback;
void *dibbits;
DIBSECTION dibinfo;
HBITMAP hbmporg;
HFONT hfontorg;
HBRUSH hbrushorg;
HPEN hpenorg;
HFONT hcaptionfont;
HFONT hsecfont;

static HFONT CreateLedFont(int height, int weight, DWORD pitchAndFamily)
{
    // The Japanese character set makes the font mapper pick a face that has
    // the caption's glyphs whatever the system's code page.
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily, nullptr);
}

// What frames kept was made for the buffer that goes.
static void ForgetFrames()
{
    ForgetDigitCells();
    ForgetCaptionStrip();
}

void BuildBackBuffer(int W, int H)
{
    ForgetFrames();
    // No bitmap can be made for an empty client area: stay without a buffer
    // until the next size change.
    if (W <= 0 || H <= 0)
        return;

    HDC hdc = GetDC(nullptr);
    DAYWANE_ASSERT(hdc);

    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = -H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = 0;
    info.bmiHeader.biXPelsPerMeter = 18288;
    info.bmiHeader.biYPelsPerMeter = 18288;

    HBITMAP hbmp = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &dibbits, nullptr, 0);
    DAYWANE_ASSERT(hbmp);
    DAYWANE_ASSERT(dibbits);
    GetObjectA(hbmp, sizeof(DIBSECTION), &dibinfo);

    hdcback = CreateCompatibleDC(hdc);
    DAYWANE_ASSERT(hdcback);
    ReleaseDC(nullptr, hdc);

    hbmporg = (HBITMAP)SelectObject(hdcback, hbmp);
    DAYWANE_ASSERT(hbmporg);
    hfontorg = (HFONT)GetCurrentObject(hdcback, OBJ_FONT);
    DAYWANE_ASSERT(hfontorg);
    hbrushorg = (HBRUSH)GetCurrentObject(hdcback, OBJ_BRUSH);
    DAYWANE_ASSERT(hbrushorg);
    hpenorg = (HPEN)GetCurrentObject(hdcback, OBJ_PEN);
    DAYWANE_ASSERT(hpenorg);

    hcaptionfont = CreateLedFont(CaptionFontHeight(W), FW_NORMAL, FF_MODERN | FIXED_PITCH);
    DAYWANE_ASSERT(hcaptionfont);
    hsecfont = CreateLedFont(SecFontHeight(W), FW_BOLD, FF_ROMAN | FIXED_PITCH);
    DAYWANE_ASSERT(hsecfont);

    SetBkMode(hdcback, TRANSPARENT);
    SelectObject(hdcback, GetStockObject(NULL_PEN));
}

void DestroyBackBuffer()
{
    ForgetFrames();
    DeleteObject(SelectObject(hdcback, hbmporg));
    SelectObject(hdcback, hfontorg);
    SelectObject(hdcback, hbrushorg);
    SelectObject(hdcback, hpenorg);
    DeleteDC(hdcback);
    hdcback = nullptr;
    DeleteObject(hsecfont);
    DeleteObject(hcaptionfont);
}
