// The four-corner gradient, exact: every pixel's channels are the bytes the
// direct formulation gives (a double walked along the row, 255 times it
// truncated), found by integer arithmetic over the runs where they follow an
// arithmetic progression.
#include "render/fill_kernels.h"
#include "render/pixel_rows.h"

namespace {

// floor(255 v), exactly, for v >= 0 with 255 v below 2^53.
// p = 255 v rounded to double and k = trunc(p). When the exact product P is
// at least k, k is the floor. P < k happens only when the product rounded up
// onto the integer k; below 2^53 a double's last place is at most 1, so then
// k - 1/2 <= P < k and the floor is k - 1. That case is told by
// 256 v - k = v - (k - P) < v, computed without rounding: 256 v is a
// power-of-two scaling, and k/2 <= 256 v <= 2k (Sterbenz). When P >= k,
// 256 v - k >= v exactly, and rounding is monotonic, so the computed
// difference is not below v either.
inline int64_t FloorOf255Times(double v)
{
    const double p = 255.0 * v;
    const int64_t k = (int64_t)p;
    return k - (int64_t)(256.0 * v - (double)k < v);
}

}  // namespace

uint32_t ExactChannel(double v)
{
    // Truncation is odd: a negative value mirrors the positive one.
    const int64_t t = v >= 0 ? FloorOf255Times(v) : -FloorOf255Times(-v);
    return (uint32_t)t & 0xFF;
}

namespace {

// The inner loops, as chosen when the fill began.
GradientKernels kernels;

constexpr int64_t SIGNIFICAND_LOW = int64_t(1) << 52;
constexpr int64_t SIGNIFICAND_HIGH = int64_t(1) << 53;

double FromBits(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t ToBits(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits;
}

// One channel along a gradient row: x_0 = start, x_{j+1} = x_j + step
// rounded to double, and pixel j gets ExactChannel(x_j).
//
// While x stays in one binade [2^E, 2^(E+1)) all doubles there are the
// multiples X u of one unit u = 2^(E-52), 2^52 <= X < 2^53, and x + step
// rounds to (X + d) u with one fixed integer d: the nearest integer to
// step / u, or, on a tie, the even one of the two (ties go to the even
// significand, and from an even X every result is even again). So the
// values are an exact arithmetic progression X, X + d, X + 2d, ... and
// floor(255 x) = (255 X) >> (52 - E): integers only, without the serial
// chain of additions, and constant over long runs of pixels.
struct ChannelWalk {
    double x;  // the next pixel's value while no progression runs
    double step;
    // A running progression: the next `left` pixels take the values
    // (a + m * increment) >> shift, negated when negative.
    uint64_t a;
    int64_t increment;
    int shift;
    bool negative;
    int64_t left;
    double after;  // x once the progression is used up
};

// Sets up the progression that starts at w.x, for at most need (1 to
// CHUNK) pixels, or returns false when the next pixel must be taken by a
// plain addition (zero, tiny or huge values, a binade's edge, a first tie
// step from an odd significand).
bool StartProgression(ChannelWalk &w, int64_t need)
{
    // Rounding to nearest is symmetric: a negative run is the mirror of a
    // positive one with the step negated.
    const bool negative = w.x < 0;
    const double x = negative ? -w.x : w.x;
    const double s = negative ? -w.step : w.step;
    const uint64_t bits = ToBits(x);
    const int exponent = (int)(bits >> 52);  // also rejects -0 and NaN
    if (exponent < 64 || exponent > 1030)
        return false;
    const int shift = 1075 - exponent;  // x = X 2^-shift, 45 <= shift <= 1011
    const int64_t X = (int64_t)((bits & (uint64_t)(SIGNIFICAND_LOW - 1)) | SIGNIFICAND_LOW);
    // The step in units of u: a power-of-two scaling, exact.
    const double units = s * FromBits((uint64_t)(1023 + shift) << 52);
    if (!(units > -(double)SIGNIFICAND_LOW && units < (double)SIGNIFICAND_LOW))
        return false;
    // The floor of units and the nearest integer to it, without branches on
    // the fraction: it is as good as random, and a mispredicted branch costs
    // more than the rest of the setup.
    int64_t whole = (int64_t)units;
    whole -= (int64_t)((double)whole > units);
    const double fraction = units - (double)whole;  // exact: units' own low bits
    int64_t d = whole + (int64_t)(fraction > 0.5);
    if (fraction == 0.5) {
        if (X & 1)
            return false;
        d = whole + (whole & 1);
    }
    // Steps whose exact sum (X_m + units, within half a unit of X_m + d)
    // stays inside [2^52, 2^53), with a unit to spare on either side; no
    // more than are needed, which saves a division where they all fit
    // (need x |d| < 2^62).
    int64_t count;
    if (d > 0)
        count = X + need * d <= SIGNIFICAND_HIGH - 1 ? need : (SIGNIFICAND_HIGH - 1 - X) / d;
    else if (d < 0)
        count = X + need * d >= SIGNIFICAND_LOW + 1 ? need : (X - SIGNIFICAND_LOW - 1) / -d;
    else
        count = X > SIGNIFICAND_LOW ? need : 0;
    if (count <= 0)
        return false;
    const int64_t last = d == 0 ? X : X + count * d;
    const double end =
        FromBits(((uint64_t)exponent << 52) | ((uint64_t)last & (uint64_t)(SIGNIFICAND_LOW - 1)));
    w.a = (uint64_t)(255 * X);
    w.increment = 255 * d;
    w.shift = shift;
    w.negative = negative;
    w.left = count;
    w.after = negative ? -end : end;
    return true;
}

inline uint8_t ChannelByte(const ChannelWalk &w, uint64_t floorValue)
{
    return (uint8_t)(w.negative ? 0u - (uint32_t)floorValue : (uint32_t)floorValue);
}

// Bytes are written sixteen at a time: channel buffers have that much room
// past their end, and a later run overwrites what one ran over.
constexpr int32_t SLACK = 16;

inline void StoreRun(uint8_t *out, uint8_t value, uint64_t length, int64_t room)
{
    if (length <= (uint64_t)SLACK) {
        const uint64_t eight = value * 0x0101010101010101ull;
        memcpy(out, &eight, 8);
        memcpy(out + 8, &eight, 8);
    } else {
        memset(out, value, (size_t)((int64_t)length < room ? (int64_t)length : room));
    }
}

// The next n values of w's running progression; out has SLACK bytes of room
// beyond n.
void EmitProgression(ChannelWalk &w, uint8_t *out, int32_t n)
{
    w.left -= n;
    const uint64_t a = w.a;
    const uint64_t magnitude = (uint64_t)(w.increment < 0 ? -w.increment : w.increment);
    w.a = a + (uint64_t)w.increment * (uint64_t)n;  // modulo 2^64, exact in the end
    // 255 X < 2^61: from a shift of 61 on, the floor is 0.
    if (w.shift >= 61 || magnitude == 0) {
        memset(out, w.shift >= 61 ? 0 : ChannelByte(w, a >> w.shift), (size_t)n);
        return;
    }
    const int shift = w.shift;
    const uint64_t unit = uint64_t(1) << shift;
    // Runs of one value, each 'per' = unit / magnitude or 'per + 1' pixels
    // long after the first: the value moves by one between runs. Short ones
    // are made value by value: per < 2^k exactly when magnitude > unit >> k.
    if (magnitude > unit >> kernels.valueRunBits) {
        kernels.progression(a, (uint64_t)w.increment, shift, w.negative, out, n);
        return;
    }
    const uint64_t per = unit / magnitude;
    const uint64_t shortSpan = per * magnitude;
    const uint64_t longSpan = shortSpan + magnitude;
    uint64_t value = a >> shift;
    int64_t i = 0;
    if (w.increment > 0) {
        // Distance to the next multiple of unit, in (0, unit].
        uint64_t distance = ((value + 1) << shift) - a;
        uint64_t length = (distance + magnitude - 1) / magnitude;
        uint64_t span = length * magnitude;
        for (;;) {
            StoreRun(out + i, ChannelByte(w, value), length, n - i);
            i += (int64_t)length;
            if (i >= n)
                return;
            value++;
            distance = distance + unit - span;
            const bool longer = distance > shortSpan;
            length = per + longer;
            span = longer ? longSpan : shortSpan;
        }
    } else {
        // Height above the current multiple of unit, in [0, unit).
        uint64_t height = a - (value << shift);
        uint64_t length = height / magnitude + 1;
        uint64_t span = length * magnitude;
        for (;;) {
            StoreRun(out + i, ChannelByte(w, value), length, n - i);
            i += (int64_t)length;
            if (i >= n)
                return;
            value--;
            height = height + unit - span;
            const bool longer = height >= shortSpan;
            length = per + longer;
            span = longer ? longSpan : shortSpan;
        }
    }
}

// The next n channel values of the walk; out has SLACK bytes of room beyond n.
void EmitChannel(ChannelWalk &w, uint8_t *out, int32_t n)
{
    // A channel the row does not change (most often one at zero, which no
    // progression can describe) is one value: x + 0 is x, or +0 for -0.
    if (w.step == 0) {
        memset(out, (int)ExactChannel(w.x), (size_t)n);
        return;
    }
    // A progression lasts until x leaves its binade, whose width is about
    // |x|: within a few steps of zero (a ramp's start or end) that is a
    // pixel or two, and setting one up costs more than adding.
    const double shortReach = 8 * (w.step < 0 ? -w.step : w.step);
    int32_t i = 0;
    while (i < n) {
        if (w.left == 0 &&
            ((w.x < 0 ? -w.x : w.x) < shortReach || !StartProgression(w, n - i))) {
            out[i++] = (uint8_t)ExactChannel(w.x);
            w.x += w.step;
            continue;
        }
        const int32_t take = w.left < (int64_t)(n - i) ? (int32_t)w.left : n - i;
        EmitProgression(w, out + i, take);
        i += take;
        if (w.left == 0)
            w.x = w.after;
    }
}

// Pixels are made a chunk at a time, in buffers on the stack.
constexpr int32_t CHUNK = 1024;

}  // namespace

void ChannelRowValues(double start, double step, int32_t count, uint8_t *out)
{
    kernels = CurrentGradientKernels();
    ChannelWalk walk{};
    walk.x = start;
    walk.step = step;
    uint8_t values[CHUNK + SLACK];
    for (int32_t j = 0; j < count; j += CHUNK) {
        const int32_t n = count - j < CHUNK ? count - j : CHUNK;
        EmitChannel(walk, values, n);
        memcpy(out + j, values, (size_t)n);
    }
}

struct Triple {
    double r, g, b;
};

static Triple Fractions(COLORREF colour)
{
    Triple t;
    t.r = (double)(colour & 0xFF) / 255.0;
    t.g = (double)((colour >> 8) & 0xFF) / 255.0;
    t.b = (double)((colour >> 16) & 0xFF) / 255.0;
    return t;
}

static uint32_t TripleToPixel(const Triple &t)
{
    return (ExactChannel(t.r) << 16) | (ExactChannel(t.g) << 8) | ExactChannel(t.b);
}

static Triple Step(const Triple &from, const Triple &to, double reciprocal)
{
    Triple s;
    s.r = (to.r - from.r) * reciprocal;
    s.g = (to.g - from.g) * reciprocal;
    s.b = (to.b - from.b) * reciprocal;
    return s;
}

static void Advance(Triple *t, const Triple &step)
{
    t->r += step.r;
    t->g += step.g;
    t->b += step.b;
}

// One row: start at the first pixel, each next pixel step further.
static void GradientRow(uint32_t *row, int32_t W, const Triple &start, const Triple &step)
{
    ChannelWalk red{}, green{}, blue{};
    red.x = start.r;
    red.step = step.r;
    green.x = start.g;
    green.step = step.g;
    blue.x = start.b;
    blue.step = step.b;
    alignas(16) uint8_t r[CHUNK + SLACK], g[CHUNK + SLACK], b[CHUNK + SLACK];
    for (int32_t j = 0; j < W; j += CHUNK) {
        const int32_t n = W - j < CHUNK ? W - j : CHUNK;
        EmitChannel(red, r, n);
        EmitChannel(green, g, n);
        EmitChannel(blue, b, n);
        kernels.interleave(r, g, b, row + j, n);
    }
}

void FillGradient(const RECT *rect, COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft,
                  COLORREF bottomRight)
{
    const int32_t W = RectWidth(*rect);
    const int32_t H = RectHeight(*rect);
    if (W <= 0 || H <= 0) {
        GdiFlush();
        return;
    }
    Triple left = Fractions(topLeft);
    Triple right = Fractions(topRight);
    const Triple bottomLeftF = Fractions(bottomLeft);
    const Triple bottomRightF = Fractions(bottomRight);
    const double perRow = 1.0 / (double)H;

    if (topLeft == topRight && bottomLeft == bottomRight) {
        const Triple rowStep = Step(left, bottomLeftF, perRow);
        GdiFlush();
        for (int32_t i = 0; i < H; i++) {
            Fill32(PixelRow(rect, i), W, TripleToPixel(left));
            Advance(&left, rowStep);
        }
        return;
    }

    kernels = CurrentGradientKernels();
    const double perColumn = 1.0 / (double)W;
    const Triple leftStep = Step(left, bottomLeftF, perRow);
    const Triple rightStep = Step(right, bottomRightF, perRow);
    GdiFlush();
    for (int32_t i = 0; i < H; i++) {
        GradientRow(PixelRow(rect, i), W, left, Step(left, right, perColumn));
        Advance(&left, leftStep);
        Advance(&right, rightStep);
    }
}
