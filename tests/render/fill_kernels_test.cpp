// The gradient's integer arithmetic against the long double formulation it
// replaces: the channel of one value, the channel bytes of a whole row, and
// whole gradients, bit for bit.
#include "render/fill_kernels.h"
#include "tests/support/pixel_fixture.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The integer part of the exact product 255 x v: a double times 255 fits a
// 64-bit significand, so the extended product is exact.
uint32_t ReferenceChannel(double v)
{
    return (uint32_t)(int64_t)(255.0L * (long double)v) & 0xFF;
}

double FromBits(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

TEST(ExactChannel, ExtendedPrecisionIsInForce)
{
    // Without a 64-bit significand the reference itself would round.
    ASSERT_EQ(ExtendedPrecisionBits(), 64);
    ASSERT_GT(sizeof(long double), sizeof(double));
}

TEST(ExactChannel, EveryFractionOf255AndItsNeighbours)
{
    int belowTheirFraction = 0;
    for (int k = 0; k <= 256; k++) {
        const double v = (double)k / 255.0;
        double below = v, above = v;
        ASSERT_EQ(ExactChannel(v), ReferenceChannel(v)) << k;
        ASSERT_EQ(ExactChannel(-v), ReferenceChannel(-v)) << k;
        for (int step = 0; step < 64; step++) {
            below = std::nextafter(below, -1.0);
            above = std::nextafter(above, 2.0);
            ASSERT_EQ(ExactChannel(below), ReferenceChannel(below)) << k << " -" << step;
            ASSERT_EQ(ExactChannel(above), ReferenceChannel(above)) << k << " +" << step;
            ASSERT_EQ(ExactChannel(-below), ReferenceChannel(-below)) << k << " -" << step;
        }
        // k / 255 itself rounded below the fraction: its channel is k - 1.
        if (k > 0 && k < 256 && ReferenceChannel(v) + 1 == (uint32_t)k)
            belowTheirFraction++;
    }
    EXPECT_EQ(belowTheirFraction, 143);
}

TEST(ExactChannel, ValuesJustBelowEachIntegerOver255)
{
    int productRoundsUp = 0;
    for (int k = 1; k <= 256; k++) {
        // Walk down from k / 255 to the largest v whose exact product is below k.
        double v = (double)k / 255.0;
        while ((255.0L * (long double)v) >= (long double)k)
            v = std::nextafter(v, 0.0);
        ASSERT_EQ(ReferenceChannel(v), (uint32_t)(k - 1) & 0xFF) << k;
        ASSERT_EQ(ExactChannel(v), ReferenceChannel(v)) << k;
        productRoundsUp += 255.0 * v == (double)k;
        const double next = std::nextafter(v, 2.0);
        ASSERT_EQ(ExactChannel(next), ReferenceChannel(next)) << k;
    }
    // The double product rounds up across the integer for some k: exactly
    // the case a plain floor of 255.0 * v gets wrong.
    EXPECT_GT(productRoundsUp, 0);
}

TEST(ExactChannel, RandomValuesInTheUnitInterval)
{
    std::mt19937_64 random(20261220);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 2000000; i++) {
        const double v = unit(random);
        ASSERT_EQ(ExactChannel(v), ReferenceChannel(v)) << v;
    }
    // Doubles of every magnitude up to 2^53 / 255, both signs.
    for (int i = 0; i < 1000000; i++) {
        const uint64_t bits = random();
        const double v = FromBits(bits);
        if (!std::isfinite(v) || std::fabs(v) >= 0x1p53 / 255.0)
            continue;
        ASSERT_EQ(ExactChannel(v), ReferenceChannel(v)) << v;
    }
}

// The inner loops in each vector unit the processor has: the same bytes.
class InEachUnit {
protected:
    void UseUnits(GradientUnits units)
    {
        if (!UseGradientUnits(units))
            GTEST_SKIP() << "the processor lacks these units";
    }
    ~InEachUnit() { UseGradientUnits(WidestGradientUnits()); }
};

std::string UnitsName(const testing::TestParamInfo<GradientUnits> &info)
{
    switch (info.param) {
    case GradientUnits::SSE2: return "SSE2";
    case GradientUnits::AVX2: return "AVX2";
    case GradientUnits::AVX512: return "AVX512";
    }
    return "unknown";
}

class ChannelRow : public testing::TestWithParam<GradientUnits>, protected InEachUnit {
protected:
    void SetUp() override { UseUnits(GetParam()); }
};

// The row as the gradient's definition gives it: one double addition per pixel.
std::vector<uint8_t> ReferenceRow(double start, double step, int count)
{
    std::vector<uint8_t> out((size_t)count);
    double x = start;
    for (int j = 0; j < count; j++) {
        out[(size_t)j] = (uint8_t)ReferenceChannel(x);
        x += step;
    }
    return out;
}

void ExpectSameRow(double start, double step, int count)
{
    std::vector<uint8_t> got((size_t)count + 1, 0xA5);
    ChannelRowValues(start, step, count, got.data());
    ASSERT_EQ(got[(size_t)count], 0xA5) << "written past the row";
    got.resize((size_t)count);
    const std::vector<uint8_t> want = ReferenceRow(start, step, count);
    for (int j = 0; j < count; j++)
        ASSERT_EQ(got[(size_t)j], want[(size_t)j])
            << "pixel " << j << " of start " << start << " step " << step;
}

TEST_P(ChannelRow, RowsOfTheBarsColours)
{
    // Every pair of channel levels over widths like the bar's.
    for (int from = 0; from < 256; from += 5)
        for (int to = 0; to < 256; to += 7)
            for (int width : {1, 2, 3, 17, 292, 986, 2966}) {
                const double a = (double)from / 255.0, b = (double)to / 255.0;
                ExpectSameRow(a, (b - a) * (1.0 / (double)width), width);
            }
}

TEST_P(ChannelRow, RandomStartsAndSteps)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> widths(1, 5000);
    for (int i = 0; i < 3000; i++) {
        const double start = unit(random) * 1.2 - 0.1;
        const double end = unit(random) * 1.2 - 0.1;
        const int width = widths(random);
        ExpectSameRow(start, (end - start) / (double)width, width);
    }
}

TEST_P(ChannelRow, StepsOfFewBitsRoundOnTies)
{
    // Steps of a handful of significant bits land exactly half way between
    // doubles, where rounding goes to the even significand.
    std::mt19937_64 random(11);
    for (int i = 0; i < 4000; i++) {
        const int exponent = -20 - (int)(random() % 40);
        const double step = std::ldexp((double)(int)(random() % 64) - 32.0, exponent);
        const double start = std::ldexp((double)(random() % 4096), -12) +
                             std::ldexp((double)(random() % 1024), -52);
        ExpectSameRow(start, step, 1 + (int)(random() % 3000));
    }
}

TEST_P(ChannelRow, BinadeEdgesZeroAndSignChanges)
{
    const double starts[] = {0.0, -0.0, 0.5, 0.25, 1.0, 0.125, std::nextafter(0.5, 0.0),
                             std::nextafter(0.25, 1.0), 1e-300, -1e-300, 4.9e-324,
                             -0.003, 0.003, 1.0 / 255.0, 255.0, 1e6};
    const double steps[] = {0.0,     1e-3,    -1e-3,   1.0 / 3000.0, -1.0 / 3000.0,
                            1e-17,   -1e-17,  1e-300,  -1e-300,      0.25,
                            -0.25,   1e-9,    -1e-9,   0x1p-53,      -0x1p-54,
                            0x1p-55, 3e-310,  1e3};
    for (double start : starts)
        for (double step : steps)
            for (int count : {1, 5, 1024, 1025, 4000})
                ExpectSameRow(start, step, count);
}

// Runs of falling values that pass exact multiples of the unit, where 255 x
// is a whole number: x itself whole, which the unit's contract allows above
// 1. The pixel on the multiple ends its value's run, which is then exactly
// as long as the run's span allows; the byte wraps from 0 to 255 where the
// value passes 256. Steps of 2^-12 and finer make runs of 16 pixels and more
// (value by value), 2^-8 runs of one or two (the vector units' progression);
// negative values fall towards zero likewise with rising steps.
TEST_P(ChannelRow, FallingRunsThroughWholeValues)
{
    const struct {
        double start, step;
        int count;
        int wholeValues;  // whole x passed, zero and the first pixel's aside
    } cases[] = {
        {7.0 + 100 * 0x1p-12, -0x1p-12, 10000, 3},
        {7.0, -0x1p-12, 10000, 2},
        {7.0 + 1023 * 0x1p-13, -0x1p-13, 20000, 3},
        {1.5, -0x1p-13, 5000, 1},
        {2.0 + 3 * 0x1p-14, -0x1p-14, 20000, 2},
        {1000.0 + 37 * 0x1p-14, -0x1p-14, 40000, 3},
        {1000.0 + 37 * 0x1p-8, -0x1p-8, 4000, 16},
        {-7.0 - 100 * 0x1p-12, 0x1p-12, 10000, 3},
        {-1000.0 - 5 * 0x1p-14, 0x1p-14, 40000, 3},
    };
    for (const auto &c : cases) {
        int whole = 0;
        double x = c.start;
        for (int j = 0; j < c.count; j++, x += c.step)
            whole += j > 0 && x != 0 && x == std::floor(x);
        ASSERT_EQ(whole, c.wholeValues) << "start " << c.start << " step " << c.step;
        ExpectSameRow(c.start, c.step, c.count);
    }
}

// The gradient fill as it was first written: one extended-precision channel
// per pixel.
void ReferenceGradient(uint32_t *pixels, int stride, const RECT &rect, COLORREF topLeft,
                       COLORREF topRight, COLORREF bottomLeft, COLORREF bottomRight)
{
    struct T {
        double r, g, b;
    };
    auto fractions = [](COLORREF c) {
        return T{(double)(c & 0xFF) / 255.0, (double)((c >> 8) & 0xFF) / 255.0,
                 (double)((c >> 16) & 0xFF) / 255.0};
    };
    auto step = [](const T &from, const T &to, double reciprocal) {
        return T{(to.r - from.r) * reciprocal, (to.g - from.g) * reciprocal,
                 (to.b - from.b) * reciprocal};
    };
    auto advance = [](T *t, const T &s) {
        t->r += s.r;
        t->g += s.g;
        t->b += s.b;
    };
    auto pixel = [](const T &t) {
        return ReferenceChannel(t.r) << 16 | ReferenceChannel(t.g) << 8 | ReferenceChannel(t.b);
    };
    const int W = rect.right - rect.left, H = rect.bottom - rect.top;
    T left = fractions(topLeft), right = fractions(topRight);
    const T leftStep = step(left, fractions(bottomLeft), 1.0 / (double)H);
    const T rightStep = step(right, fractions(bottomRight), 1.0 / (double)H);
    const bool vertical = topLeft == topRight && bottomLeft == bottomRight;
    for (int i = 0; i < H; i++) {
        uint32_t *row = pixels + (size_t)(rect.top + i) * stride + rect.left;
        T running = left;
        const T columnStep = step(left, right, 1.0 / (double)W);
        for (int j = 0; j < W; j++) {
            row[j] = pixel(vertical ? left : running);
            advance(&running, columnStep);
        }
        advance(&left, leftStep);
        advance(&right, rightStep);
    }
}

class GradientAgainstReference : public PixelBuffer,
                                 public testing::WithParamInterface<GradientUnits>,
                                 protected InEachUnit {
protected:
    void SetUp() override { UseUnits(GetParam()); }
    void Check(int w, int h, COLORREF tl, COLORREF tr, COLORREF bl, COLORREF br)
    {
        Allocate(w + 3, h + 2);
        RECT r{2, 1, 2 + w, 1 + h};
        FillGradient(&r, tl, tr, bl, br);
        std::vector<uint32_t> want((size_t)width * height, GUARD);
        ReferenceGradient(want.data(), width, r, tl, tr, bl, br);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ASSERT_EQ(At(x, y), want[(size_t)y * width + x])
                    << x << "," << y << " of " << w << " x " << h << " corners " << std::hex
                    << tl << " " << tr << " " << bl << " " << br;
    }
};

TEST_P(GradientAgainstReference, TheBarThroughADay)
{
    // The bar at the default size and a wide one, every few minutes of a day.
    for (int32_t ms = 86400000; ms > 0; ms -= 997 * 613) {
        COLORREF c[4];
        ComputeBarColours(ms, c);
        Check(292, 77, c[0], c[1], c[2], c[3]);
        if (ms % 7 == 0)
            Check(2966, 9, c[0], c[1], c[2], c[3]);
    }
}

TEST_P(GradientAgainstReference, RandomCornersAndSizes)
{
    std::mt19937 random(3);
    for (int i = 0; i < 300; i++) {
        const COLORREF tl = random() & 0xFFFFFF, tr = random() & 0xFFFFFF;
        const COLORREF bl = random() & 0xFFFFFF, br = random() & 0xFFFFFF;
        Check(1 + (int)(random() % 700), 1 + (int)(random() % 40), tl, tr, bl, br);
        // The vertical case, one colour per row.
        Check(1 + (int)(random() % 300), 1 + (int)(random() % 60), tl, tl, bl, bl);
    }
}

// One pair of corners alike and the other not: the rows are no longer one
// colour each, though some of them are. Every pair of the four, each
// channel or all of them alike, at widths the vector units split differently.
TEST_P(GradientAgainstReference, OnePairOfEqualCorners)
{
    const COLORREF a = 0x20E0A0, b = 0xF01060, c = 0x0080FF, d = 0x7F7F01;
    const struct {
        const char *what;
        COLORREF tl, tr, bl, br;
    } cases[] = {
        {"top pair alike", a, a, b, c},
        {"bottom pair alike", b, c, a, a},
        {"left pair alike", a, b, a, c},
        {"right pair alike", b, a, c, a},
        {"a diagonal alike", a, b, c, a},
        {"the other diagonal alike", b, a, a, c},
        {"top pair alike, one channel shared below", a, a, 0x20E000 | (b & 0xFF), b},
        {"top pair alike, bottom pair one step apart", d, d, 0x7F7F02, 0x7F7F01},
        {"top pair white, bottom black and white", 0xFFFFFF, 0xFFFFFF, 0, 0xFFFFFF},
        {"both pairs alike", a, a, b, b},
    };
    const int sizes[][2] = {{292, 77}, {17, 3}, {1, 5}, {5, 1}, {1025, 4}, {33, 65}};
    for (const auto &each : cases)
        for (const auto &size : sizes) {
            SCOPED_TRACE(each.what);
            Check(size[0], size[1], each.tl, each.tr, each.bl, each.br);
        }
}

const auto EACH_UNIT =
    testing::Values(GradientUnits::SSE2, GradientUnits::AVX2, GradientUnits::AVX512);
INSTANTIATE_TEST_SUITE_P(Units, ChannelRow, EACH_UNIT, UnitsName);
INSTANTIATE_TEST_SUITE_P(Units, GradientAgainstReference, EACH_UNIT, UnitsName);

}  // namespace
