#include "tests/support/dib_fixture.h"

namespace {

TEST(Digits, PointsTruncateTheScaledSum)
{
    POINT points[7][6];
    DigitSegmentPoints(10, 20, 3.0, points);
    const POINT top[6] = {{13, 20}, {11, 21}, {13, 23}, {22, 23}, {24, 21}, {23, 20}};
    for (int v = 0; v < 6; v++) {
        EXPECT_EQ(points[4][v].x, top[v].x) << "vertex " << v;
        EXPECT_EQ(points[4][v].y, top[v].y) << "vertex " << v;
    }
}

TEST(Digits, ShadowOriginMovesEveryPointByOnePixel)
{
    for (double scale : {0.23, 1.0, 3.7, 7.401, 12.9, 100.7}) {
        for (int x : {0, 5, 247}) {
            POINT face[7][6], shadow[7][6];
            DigitSegmentPoints(x, 2 * x, scale, face);
            DigitSegmentPoints(x + 1, 2 * x + 1, scale, shadow);
            for (int s = 0; s < 7; s++)
                for (int v = 0; v < 6; v++) {
                    ASSERT_EQ(shadow[s][v].x, face[s][v].x + 1) << scale;
                    ASSERT_EQ(shadow[s][v].y, face[s][v].y + 1) << scale;
                }
        }
    }
}

TEST(Digits, PointsStayInsideTheCell)
{
    for (double scale = 0; scale < 60; scale += 0.37) {
        POINT p[7][6];
        DigitSegmentPoints(7, 9, scale, p);
        int maxX = 7 + (int)(5.420149L * scale), maxY = 9 + (int)(9.718229L * scale);
        for (int s = 0; s < 7; s++)
            for (int v = 0; v < 6; v++) {
                ASSERT_GE(p[s][v].x, 7);
                ASSERT_LE(p[s][v].x, maxX) << scale;
                ASSERT_GE(p[s][v].y, 9);
                ASSERT_LE(p[s][v].y, maxY) << scale;
                if (scale == 0) {
                    ASSERT_TRUE(p[s][v].x == 7 && p[s][v].y == 9);
                }
            }
    }
}

// Lit segments of each digit: upper left, upper right, lower left, lower
// right, top, middle, bottom are 0 to 6.
const std::vector<int> GLYPHS[10] = {
    {0, 1, 2, 3, 4, 6}, {1, 3},          {1, 2, 4, 5, 6}, {1, 3, 4, 5, 6},    {0, 1, 3, 5},
    {0, 3, 4, 5, 6},    {0, 2, 3, 4, 5, 6}, {0, 1, 3, 4},    {0, 1, 2, 3, 4, 5, 6}, {0, 1, 3, 4, 5, 6},
};

TEST(Digits, EachValueFillsExactlyItsSegments)
{
    Dib drawn(160, 130), expected(160, 130);
    HBRUSH brush = CreateSolidBrush(0x00FFFFFF);
    SelectObject(drawn.dc, brush);
    SelectObject(expected.dc, brush);
    for (double scale : {3.0, 7.401, 12.3}) {
        for (uint32_t value = 0; value < 10; value++) {
            drawn.Clear(0x00101010);
            expected.Clear(0x00101010);
            hdcback = drawn.dc;
            DrawDigit(6, 4, scale, value);
            POINT p[7][6];
            DigitSegmentPoints(6, 4, scale, p);
            for (int segment : GLYPHS[value])
                Polygon(expected.dc, p[segment], 6);
            ASSERT_TRUE(drawn.SameAs(expected)) << "value " << value << " scale " << scale;
        }
    }
    SelectObject(drawn.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(expected.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    hdcback = nullptr;
}

// Digits remember the corners of the cells they drew; a cell must never be
// drawn with another cell's corners, whichever were drawn before it.
TEST(Digits, RepeatedCellsDrawAsFreshOnes)
{
    struct Cell {
        int32_t x, y;
        double scale;
    };
    std::vector<Cell> cells;
    // More cells than are remembered, some differing only in y or in scale.
    for (int i = 0; i < 20; i++)
        cells.push_back({3 + 5 * (i % 7), 2 + (i / 7), 4.0 + 0.25 * (i % 3)});
    cells.push_back({3, 2, 4.0000000000000009});
    cells.push_back({3, 2, -0.0});
    cells.push_back({3, 2, 0.0});
    cells.push_back({3, 2, 4.5});
    Dib drawn(80, 70), expected(80, 70);
    HBRUSH brush = CreateSolidBrush(0x00FFFFFF);
    SelectObject(drawn.dc, brush);
    SelectObject(expected.dc, brush);
    hdcback = drawn.dc;
    for (int round = 0; round < 3; round++) {
        for (size_t i = 0; i < cells.size(); i++) {
            const Cell &c = cells[(i * (round + 1)) % cells.size()];
            drawn.Clear(0);
            expected.Clear(0);
            DrawDigit(c.x, c.y, c.scale, 8);
            POINT p[7][6];
            DigitSegmentPoints(c.x, c.y, c.scale, p);
            for (int segment = 0; segment < 7; segment++)
                Polygon(expected.dc, p[segment], 6);
            ASSERT_TRUE(drawn.SameAs(expected))
                << "round " << round << " cell " << c.x << ", " << c.y << " scale " << c.scale;
        }
    }
    SelectObject(drawn.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(expected.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    hdcback = nullptr;
}

TEST(Digits, DrawsWithTheSelectedBrushAndNoOutline)
{
    Dib dib(60, 80);
    dib.Clear(0x00000000);
    HBRUSH grey = CreateSolidBrush(0x00808080);
    SelectObject(dib.dc, grey);
    hdcback = dib.dc;
    DrawDigit(2, 2, 5.0, 8);
    int lit = 0, other = 0;
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 60; x++) {
            uint32_t p = dib.At(x, y);
            lit += p == 0x00808080;
            other += p != 0x00808080 && p != 0;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(other, 0);
    // Between the upper segments, inside the cell, nothing is drawn.
    EXPECT_EQ(dib.At(2 + 14, 2 + 14), 0u);
    SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(grey);
    hdcback = nullptr;
}

TEST(Digits, ZeroScaleDrawsNothing)
{
    Dib dib(20, 20);
    dib.Clear(0x00ABCDEF);
    HBRUSH brush = CreateSolidBrush(0x00FFFFFF);
    SelectObject(dib.dc, brush);
    hdcback = dib.dc;
    DrawDigit(10, 10, 0.0, 8);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(dib.At(x, y), 0x00ABCDEFu);
    SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    hdcback = nullptr;
}

}  // namespace
