// Behaviour of the GDI calls that rendering relies on. The same tests run
// over the real GDI on Windows, so they pin our layer to it.
#include "tests/support/dib_fixture.h"

namespace {

TEST(Gdi, DibSectionIsZeroedTopDownAndDescribed)
{
    Dib dib(7, 5);
    ASSERT_NE(dib.bitmap, nullptr);
    ASSERT_NE(dib.bits, nullptr);
    for (int i = 0; i < 35; i++)
        ASSERT_EQ(dib.bits[i], 0u);
    DIBSECTION section;
    ASSERT_EQ(GetObjectA(dib.bitmap, sizeof section, &section), (int)sizeof section);
    EXPECT_EQ(section.dsBm.bmWidth, 7);
    EXPECT_EQ(section.dsBm.bmHeight, 5);
    EXPECT_EQ(section.dsBm.bmWidthBytes, 28);
    EXPECT_EQ(section.dsBm.bmPlanes, 1);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(section.dsBm.bmBits, (void *)dib.bits);
    EXPECT_EQ(section.dsBmih.biSize, 40u);
    EXPECT_EQ(section.dsBmih.biWidth, 7);
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    EXPECT_EQ(section.dsBmih.biCompression, (DWORD)BI_RGB);
    BITMAP plain;
    EXPECT_EQ(GetObjectA(dib.bitmap, sizeof plain, &plain), (int)sizeof plain);
    EXPECT_EQ(plain.bmWidthBytes, 28);
}

TEST(Gdi, NewMemoryContextHoldsTheStockDefaults)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_NE(GetCurrentObject(dc, OBJ_BITMAP), nullptr);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, 0x00D0D0D0), 0u);
    EXPECT_EQ(GetTextColor(dc), 0x00D0D0D0u);
    DeleteDC(dc);
}

TEST(Gdi, SelectObjectReturnsWhatWasSelected)
{
    Dib dib(4, 4);
    HBRUSH a = CreateSolidBrush(0x0000FF);
    HBRUSH b = CreateSolidBrush(0x00FF00);
    EXPECT_EQ(SelectObject(dib.dc, a), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dib.dc, b), (HGDIOBJ)a);
    EXPECT_EQ(GetCurrentObject(dib.dc, OBJ_BRUSH), (HGDIOBJ)b);
    EXPECT_EQ(SelectObject(dib.dc, GetStockObject(WHITE_BRUSH)), (HGDIOBJ)b);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
}

TEST(Gdi, BitmapGoesIntoOneContextAtATime)
{
    Dib dib(4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, dib.bitmap), nullptr);
    EXPECT_EQ(GetCurrentObject(dib.dc, OBJ_BITMAP), (HGDIOBJ)dib.bitmap);
    DeleteDC(other);
}

TEST(Gdi, PolygonFillsWithTheBrushColourAndAlphaZero)
{
    Dib dib(8, 6);
    dib.Clear(0xFF000000);
    HBRUSH brush = CreateSolidBrush(0x00123456);
    SelectObject(dib.dc, brush);
    // An axis-aligned rectangle: its right and bottom edges are exclusive.
    const POINT square[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    EXPECT_TRUE(Polygon(dib.dc, square, 4));
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(dib.At(x, y), inside ? 0x00563412u : 0xFF000000u) << x << "," << y;
        }
    SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Gdi, PolygonOutsideTheBitmapIsClipped)
{
    Dib dib(6, 6);
    HBRUSH brush = CreateSolidBrush(0x00FFFFFF);
    SelectObject(dib.dc, brush);
    const POINT big[4] = {{-50, -40}, {60, -40}, {60, 3}, {-50, 3}};
    Polygon(dib.dc, big, 4);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            EXPECT_EQ(dib.At(x, y), y < 3 ? 0x00FFFFFFu : 0u) << x << "," << y;
    SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Gdi, RectangleHelpers)
{
    RECT r;
    SetRect(&r, 1, 19, 296, 98);
    InflateRect(&r, -1, -1);
    EXPECT_TRUE(r.left == 2 && r.top == 20 && r.right == 295 && r.bottom == 97);
    OffsetRect(&r, -1, -1);
    EXPECT_TRUE(r.left == 1 && r.top == 19 && r.right == 294 && r.bottom == 96);
    RECT clip{0, 0, 100, 50}, out;
    EXPECT_TRUE(IntersectRect(&out, &r, &clip));
    EXPECT_TRUE(out.left == 1 && out.top == 19 && out.right == 100 && out.bottom == 50);
    RECT distant{200, 0, 300, 10};
    EXPECT_FALSE(IntersectRect(&out, &distant, &clip));
    EXPECT_TRUE(IsRectEmpty(&out));
}

// As Windows has it: an empty rectangle adds nothing; two empty ones give
// an empty one and FALSE.
TEST(Gdi, UnionRectCoversBothAndPassesOverEmptyOnes)
{
    struct Case {
        RECT a, b, want;
        BOOL result;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 30}, {0, 0, 20, 30}, TRUE},
        {{-5, 2, 3, 4}, {10, -8, 12, 1}, {-5, -8, 12, 4}, TRUE},
        {{0, 0, 0, 0}, {3, 4, 5, 6}, {3, 4, 5, 6}, TRUE},
        {{3, 4, 5, 6}, {50, 50, 50, 60}, {3, 4, 5, 6}, TRUE},  // no width
        {{1, 1, 1, 1}, {7, 7, 2, 9}, {0, 0, 0, 0}, FALSE},
    };
    for (const Case &c : cases) {
        RECT out{99, 99, 99, 99};
        EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.result);
        EXPECT_TRUE(EqualRect(&out, &c.want))
            << out.left << "," << out.top << "," << out.right << "," << out.bottom;
        RECT into = c.a;  // the form the layer uses: into itself
        UnionRect(&into, &into, &c.b);
        EXPECT_TRUE(EqualRect(&into, &c.want));
    }
}

TEST(Gdi, ObjectsAreCountedWhileAlive)
{
    if (!GdiObjectCountAvailable())
        GTEST_SKIP() << "this platform keeps no GDI object count";
    uint32_t before = LiveGdiObjectCount();
    HBRUSH brush = CreateSolidBrush(0x00808080);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(LiveGdiObjectCount(), before + 2);
    DeleteObject(brush);
    DeleteDC(dc);
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

}  // namespace
