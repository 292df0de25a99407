#include "tests/support/pixel_fixture.h"

namespace {

class Fills : public PixelBuffer {
protected:
    // Compares rect's pixels with a map of one letter per pixel.
    void ExpectMap(const RECT &rect, const std::vector<const char *> &rows,
                   std::initializer_list<std::pair<char, uint32_t>> legend)
    {
        for (size_t i = 0; i < rows.size(); i++)
            for (int j = 0; rows[i][j]; j++) {
                uint32_t want = 0;
                for (auto &entry : legend)
                    if (entry.first == rows[i][j])
                        want = entry.second;
                EXPECT_EQ(At(rect.left + j, rect.top + (int)i), want)
                    << "row " << i << " column " << j;
            }
        ExpectUntouchedOutside(rect);
    }
};

const uint32_t LIGHT = 0x00112233, DARK = 0x00445566, FACE = 0x00778899;
// The same colours as GDI values 0x00BBGGRR.
const COLORREF LIGHT_C = 0x332211, DARK_C = 0x665544, FACE_C = 0x998877;

TEST_F(Fills, BevelOfBandOne)
{
    Allocate(12, 10);
    RECT r{2, 3, 10, 9};  // 8 x 6
    FillBevel(&r, 1, LIGHT_C, DARK_C, FACE_C);
    ExpectMap(r,
              {"LLLLLLLL",
               "LFFFFFFD",
               "LFFFFFFD",
               "LFFFFFFD",
               "LFFFFFFD",
               "LDDDDDDD"},
              {{'L', LIGHT}, {'D', DARK}, {'F', FACE}});
}

TEST_F(Fills, BevelCornersSplitAlongTheAntiDiagonal)
{
    Allocate(14, 12);
    RECT r{1, 2, 11, 10};  // 10 x 8
    FillBevel(&r, 3, LIGHT_C, DARK_C, FACE_C);
    ExpectMap(r,
              {"LLLLLLLLLL",
               "LLLLLLLLLD",
               "LLLLLLLLDD",
               "LLLFFFFDDD",
               "LLLFFFFDDD",
               "LLLDDDDDDD",
               "LLDDDDDDDD",
               "LDDDDDDDDD"},
              {{'L', LIGHT}, {'D', DARK}, {'F', FACE}});
}

TEST_F(Fills, BevelBandsWiderThanTheRectangleFollowTheTestOrder)
{
    Allocate(8, 8);
    RECT r{1, 1, 4, 6};  // 3 x 5, band 2: the left band wins where bands overlap
    FillBevel(&r, 2, LIGHT_C, DARK_C, FACE_C);
    ExpectMap(r, {"LLL", "LLD", "LLD", "LLD", "LDD"},
              {{'L', LIGHT}, {'D', DARK}, {'F', FACE}});
}

TEST_F(Fills, BevelOfBandZeroOrLessIsAllFace)
{
    for (int band : {0, -3}) {
        Allocate(9, 7);
        RECT r{1, 1, 8, 6};
        FillBevel(&r, band, LIGHT_C, DARK_C, FACE_C);
        ExpectMap(r, {"FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF"}, {{'F', FACE}});
    }
}

TEST_F(Fills, ColourBecomesPixelWithEveryChannelCarriedOver)
{
    EXPECT_EQ(ColourToPixel(0x0000FF), 0x00FF0000u);
    EXPECT_EQ(ColourToPixel(0xFF0000), 0x000000FFu);
    EXPECT_EQ(ColourToPixel(0xFF123456), 0x00563412u) << "the top byte takes no part";
    for (uint32_t v = 0; v < 256; v++) {
        ASSERT_EQ(ColourToPixel(v), v << 16);
        ASSERT_EQ(ColourToPixel(v << 8), v << 8);
        ASSERT_EQ(ColourToPixel(v << 16), v);
    }
    Allocate(4, 4);
    RECT r{0, 0, 3, 3};
    FillBevel(&r, 1, 0x0000FF, 0xFF0000, 0x00FF00);
    EXPECT_EQ(At(0, 0), 0x00FF0000u);
    EXPECT_EQ(At(2, 2), 0x000000FFu);
    EXPECT_EQ(At(1, 1), 0x0000FF00u);
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

TEST_F(Fills, GradientOfFourCorners)
{
    Allocate(6, 4);
    RECT r{1, 1, 5, 3};
    FillGradient(&r, 0x000000, 0x0000FF, 0xFF0000, 0xFFFFFF);
    const uint32_t want[2][4] = {
        {Rgb(0, 0, 0), Rgb(63, 0, 0), Rgb(127, 0, 0), Rgb(191, 0, 0)},
        {Rgb(0, 0, 127), Rgb(63, 31, 127), Rgb(127, 63, 127), Rgb(191, 95, 127)},
    };
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(At(1 + j, 1 + i), want[i][j]) << i << "," << j;
    ExpectUntouchedOutside(r);
}

TEST_F(Fills, VerticalGradientNeverReachesTheBottomColour)
{
    Allocate(7, 20);
    RECT r{1, 1, 6, 19};  // 5 x 18, like the caption strip
    FillGradient(&r, 0xFFFFFF, 0xFFFFFF, 0x202020, 0x202020);
    const uint32_t levels[18] = {255, 242, 230, 217, 205, 193, 180, 168, 155,
                                 143, 131, 118, 106, 93,  81,  69,  56,  44};
    for (int i = 0; i < 18; i++)
        for (int j = 0; j < 5; j++)
            ASSERT_EQ(At(1 + j, 1 + i), Rgb(levels[i], levels[i], levels[i])) << i << "," << j;
    ExpectUntouchedOutside(r);
}

TEST_F(Fills, GradientCornerChannelsComeOutAsTheExactFloor)
{
    Allocate(3, 3);
    RECT r{0, 0, 3, 3};
    int lowered = 0;
    for (uint32_t v = 0; v < 256; v++) {
        COLORREF c = v | (v << 8) | (v << 16);
        FillGradient(&r, c, c, c, c);
        uint32_t got = At(2, 2) & 0xFF;
        ASSERT_TRUE(got == v || got + 1 == v) << v;
        ASSERT_EQ(At(0, 0), Rgb(got, got, got)) << v;
        lowered += got + 1 == v;
    }
    EXPECT_EQ(lowered, 143);
    struct Case {
        uint32_t v, out;
    } cases[] = {{0, 0},     {1, 0},     {32, 31},   {33, 33},   {64, 63},   {96, 95},
                 {127, 127}, {128, 127}, {170, 169}, {190, 190}, {191, 191}, {192, 191},
                 {252, 252}, {254, 254}, {255, 255}};
    for (const Case &c : cases) {
        COLORREF colour = c.v | (c.v << 8) | (c.v << 16);
        FillGradient(&r, colour, colour, colour, colour);
        EXPECT_EQ(At(1, 1), Rgb(c.out, c.out, c.out)) << c.v;
    }
}

TEST_F(Fills, GreyGradientAndGreyBevelDiffer)
{
    Allocate(4, 4);
    RECT r{0, 0, 4, 4};
    FillGradient(&r, 0x808080, 0x808080, 0x808080, 0x808080);
    EXPECT_EQ(At(3, 3), 0x007F7F7Fu);
    FillBevel(&r, 1, 0x808080, 0x808080, 0x808080);
    EXPECT_EQ(At(3, 3), 0x00808080u);
}

TEST_F(Fills, EmptyOrInvertedRectanglesWriteNothing)
{
    const RECT rects[] = {{3, 3, 3, 8}, {3, 3, 8, 3}, {6, 3, 2, 8}, {3, 7, 8, 2}};
    for (const RECT &r : rects) {
        Allocate(10, 10);
        FillBevel(&r, 1, LIGHT_C, DARK_C, FACE_C);
        FillGradient(&r, 0x000000, 0x0000FF, 0xFF0000, 0xFFFFFF);
        FillGradient(&r, 0xFFFFFF, 0xFFFFFF, 0, 0);
        ApplyAlpha(&r, 178, 0);
        ApplyAlpha(&r, 255, 1);
        RECT none{0, 0, 0, 0};
        ExpectUntouchedOutside(none);
    }
}

TEST_F(Fills, AlphaPremultipliesByDivisionBy256)
{
    Allocate(4, 3);
    RECT r{1, 1, 3, 2};
    Set(1, 1, 0x00FFFFFF);
    Set(2, 1, 0x12808080);  // its old alpha is discarded
    ApplyAlpha(&r, 178, 0);
    EXPECT_EQ(At(1, 1), 0xB2B1B1B1u);
    EXPECT_EQ(At(2, 1), 0xB2595959u);
    ExpectUntouchedOutside(r);
}

TEST_F(Fills, OpaqueAlphaOnlySetsTheAlphaByte)
{
    for (auto [alpha, flag] : {std::pair{255u, 0}, {178u, 1}, {0u, 1}}) {
        Allocate(3, 3);
        RECT r{1, 1, 2, 2};
        Set(1, 1, 0x00345678);
        ApplyAlpha(&r, alpha, flag);
        EXPECT_EQ(At(1, 1), 0xFF345678u) << alpha << " " << flag;
        ExpectUntouchedOutside(r);
    }
}

TEST_F(Fills, BevelAndGradientLeaveAlphaZero)
{
    Allocate(5, 5);
    RECT r{0, 0, 5, 5};
    FillBevel(&r, 1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(At(2, 2) >> 24, 0u);
    FillGradient(&r, 0xFFFFFF, 0x00FF00, 0xFF00FF, 0);
    EXPECT_EQ(At(2, 2) >> 24, 0u);
}

}  // namespace
