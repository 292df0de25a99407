// The polygons the fill conformance programs draw, and the file both write.
//
// tools/polygon_conformance.cpp fills every case with GDI Polygon and
// tools/polygon_spans_dump.cpp with FillPolygonSpans; both take the cases and
// the record layout from here, so their outputs can be compared with cmp.
//
// Output: the tag "PLYC", then uint32 version and case count, then per case
// int32 index, width, height, point count, the points as int32 x, y pairs,
// and width * height uint32 pixels, top row first. All little-endian.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

struct CasePoint {
    int32_t x;
    int32_t y;
};

struct PolygonCase {
    int32_t width;
    int32_t height;
    std::vector<CasePoint> points;
};

// Every buffer starts as kClearPixel; the brush is kBrushColour, which a
// 32-bit DIB holds as kFilledPixel (blue in the low byte, red above green).
constexpr uint32_t kClearPixel = 0xC3C3C3C3u;
constexpr uint32_t kBrushColour = 0x00123456u;
constexpr uint32_t kFilledPixel = 0x00563412u;
constexpr uint32_t kCaseFileVersion = 1;

// Seven-segment digit outline, in digit units: 7 segments of 6 vertices.
constexpr long double kDigitSegments[7][6][2] = {
    {{0.539527L, 0.515587L}, {0.227046L, 1.307499L}, {0.227046L, 4.331506L},
     {0.566197L, 4.782797L}, {1.179608L, 4.249396L}, {1.206278L, 1.235678L}},
    {{4.993428L, 0.462247L}, {4.353346L, 1.155668L}, {4.326676L, 4.249396L},
     {4.993428L, 4.729457L}, {5.400409L, 4.384846L}, {5.420149L, 0.888968L}},
    {{0.539527L, 4.889477L}, {0.166146L, 5.342868L}, {0.173706L, 8.603546L},
     {0.379506L, 9.316708L}, {1.181708L, 8.603546L}, {1.179608L, 5.449549L}},
    {{4.966758L, 4.889477L}, {4.353346L, 5.422879L}, {4.339066L, 8.603546L},
     {4.940087L, 9.503399L}, {5.347068L, 8.603546L}, {5.366809L, 5.342868L}},
    {{1.315059L, 0.166146L}, {0.619537L, 0.435576L}, {1.315059L, 1.174148L},
     {4.166656L, 1.209008L}, {4.913417L, 0.435576L}, {4.339066L, 0.166146L}},
    {{1.261719L, 4.331506L}, {0.646207L, 4.862807L}, {1.261719L, 5.339508L},
     {4.285726L, 5.339508L}, {4.913417L, 4.809467L}, {4.285726L, 4.331506L}},
    {{1.208378L, 8.710227L}, {0.539527L, 9.343378L}, {1.208378L, 9.718229L},
     {4.232386L, 9.718229L}, {4.806737L, 9.530069L}, {4.232386L, 8.710227L}},
};

// Our own generator, so that the cases do not depend on a C library.
struct SplitMix64 {
    uint64_t state;

    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform enough in [low, high], and the same everywhere.
    int32_t Between(int32_t low, int32_t high)
    {
        uint64_t range = uint64_t(int64_t(high) - low) + 1;
        return int32_t(int64_t(low) + int64_t(Next() % range));
    }
};

// Segment vertices scaled and moved as the gadget lays digits out.
inline void AddDigitSegmentCases(std::vector<PolygonCase> &cases)
{
    struct Layout {
        int32_t width, height;
        std::vector<long double> scales;
        // Origin = base + perScale * scale, so some origins follow the digit's size.
        std::vector<long double> originX, originXPerScale, originY, originYPerScale;
    };
    const Layout layouts[] = {
        {64, 48,
         {0.0L, 0.23L, 0.5L, 0.61L, 0.77L, 1.0L, 1.7L, 2.2L, 3.0L, 3.7L, 4.5L, 5.3L, 7.401L,
          9.99L, 12.9L, 25.3L, 40.0L},
         {0.0L, 3.5L, -2.7L, 20.123L, 32.0L, 64.0L, 0.37L},
         {0.0L, 0.0L, 0.0L, 0.0L, -2.9L, -4.1L, 0.0L},
         {0.0L, 2.25L, -3.1L, 7.77L, 24.0L, 48.0L, -11.6L},
         {0.0L, 0.0L, 0.0L, 0.0L, -4.9L, -8.8L, 0.0L}},
        {300, 120,
         // Besides two fixed origins, each origin here brings a different part
         // of the digit to the middle of the buffer at every scale.
         {3.7L, 17.3L, 40.0L, 100.7L, 411.2L},
         {0.0L, -13.37L, 150.0L, 150.0L, 150.0L, 150.0L},
         {0.0L, 0.0L, -0.7L, -2.7L, -4.9L, -0.5L},
         {0.0L, -250.5L, 60.0L, 60.0L, 60.0L, 60.0L},
         {0.0L, 0.0L, -2.8L, -4.85L, -0.4L, -9.4L}},
    };
    for (const Layout &layout : layouts)
        for (long double scale : layout.scales)
            for (size_t o = 0; o < layout.originX.size(); o++) {
                long double ox = layout.originX[o] + layout.originXPerScale[o] * scale;
                long double oy = layout.originY[o] + layout.originYPerScale[o] * scale;
                for (const auto &segment : kDigitSegments) {
                    PolygonCase c{layout.width, layout.height, {}};
                    for (const auto &vertex : segment)
                        c.points.push_back({int32_t(std::trunc(vertex[0] * scale + ox)),
                                            int32_t(std::trunc(vertex[1] * scale + oy))});
                    cases.push_back(c);
                }
            }
}

// A strict total order on points by angle around centre (then distance, then
// position), so that any correct sort gives the same sequence.
inline bool ComesFirstAround(CasePoint centre, CasePoint p, CasePoint q)
{
    int64_t px = int64_t(p.x) - centre.x, py = int64_t(p.y) - centre.y;
    int64_t qx = int64_t(q.x) - centre.x, qy = int64_t(q.y) - centre.y;
    bool pLower = py < 0 || (py == 0 && px < 0);
    bool qLower = qy < 0 || (qy == 0 && qx < 0);
    if (pLower != qLower)
        return !pLower;
    int64_t cross = px * qy - py * qx;
    if (cross != 0)
        return cross > 0;
    int64_t pd = px * px + py * py, qd = qx * qx + qy * qy;
    if (pd != qd)
        return pd < qd;
    return p.x != q.x ? p.x < q.x : p.y < q.y;
}

inline std::vector<CasePoint> ConvexHull(std::vector<CasePoint> points)
{
    if (points.size() < 3)
        return points;
    std::sort(points.begin(), points.end(), [](CasePoint a, CasePoint b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    auto turn = [](CasePoint o, CasePoint a, CasePoint b) {
        return (int64_t(a.x) - o.x) * (int64_t(b.y) - o.y) -
               (int64_t(a.y) - o.y) * (int64_t(b.x) - o.x);
    };
    std::vector<CasePoint> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); i++) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            k--;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            k--;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Seeded random polygons of several kinds, cycling through the kinds.
inline void AddRandomCases(std::vector<PolygonCase> &cases)
{
    struct Size {
        int32_t width, height;
    };
    const Size sizes[] = {{64, 48}, {300, 120}, {17, 13}, {33, 70}, {64, 48}};
    SplitMix64 random{0xDA7A5EEDull};
    const int kCount = 360;
    for (int i = 0; i < kCount; i++) {
        Size size = sizes[random.Between(0, 4)];
        int32_t w = size.width, h = size.height;
        int n = random.Between(3, 12);
        PolygonCase c{w, h, {}};
        switch (i % 6) {
        case 0:  // anything, often self-intersecting, partly outside
            for (int k = 0; k < n; k++)
                c.points.push_back({random.Between(-8, w + 8), random.Between(-8, h + 8)});
            break;
        case 1: {  // convex
            std::vector<CasePoint> cloud;
            for (int k = 0; k < n + 4; k++)
                cloud.push_back({random.Between(-4, w + 4), random.Between(-4, h + 4)});
            c.points = ConvexHull(cloud);
            break;
        }
        case 2: {  // star-shaped, or a self-intersecting star when stepped
            CasePoint centre{random.Between(0, w), random.Between(0, h)};
            int32_t outer = random.Between(3, (w > h ? w : h));
            std::vector<CasePoint> ring;
            for (int k = 0; k < n; k++)
                ring.push_back({centre.x + random.Between(-outer, outer),
                                centre.y + random.Between(-outer, outer)});
            std::sort(ring.begin(), ring.end(), [&](CasePoint p, CasePoint q) {
                return ComesFirstAround(centre, p, q);
            });
            int step = (n % 3 != 0 && random.Between(0, 1)) ? 3 : 1;
            if (n % 2 != 0 && step == 1 && random.Between(0, 1))
                step = 2;
            for (int k = 0; k < n; k++)
                c.points.push_back(ring[(size_t(k) * step) % n]);
            break;
        }
        case 3: {  // long thin sliver crossing the buffer, far ends outside
            int32_t reach = random.Between(1, 4) == 1 ? 4194304 : random.Between(w, 40 * w);
            int32_t cx = random.Between(0, w), cy = random.Between(0, h);
            int32_t dx = random.Between(-reach, reach), dy = random.Between(-reach / 8, reach / 8);
            if (random.Between(0, 1))
                std::swap(dx, dy);
            int32_t thick = random.Between(0, 2);
            c.points = {{cx - dx, cy - dy}, {cx + dx, cy + dy},
                        {cx + dx + thick, cy + dy + random.Between(0, 1)},
                        {cx - dx + random.Between(0, 1), cy - dy + thick}};
            break;
        }
        case 4: {  // near-horizontal and near-vertical edges
            int32_t x = random.Between(-10, w + 10), y = random.Between(-10, h + 10);
            for (int k = 0; k < n; k++) {
                c.points.push_back({x, y});
                if (k % 2 == 0) {
                    x += random.Between(-3 * w, 3 * w);
                    y += random.Between(-1, 1);
                } else {
                    x += random.Between(-1, 1);
                    y += random.Between(-3 * h, 3 * h);
                }
            }
            break;
        }
        default: {  // huge coordinates around a visible part
            for (int k = 0; k < n; k++) {
                bool distant = random.Between(0, 2) == 0;
                int32_t r = distant ? 4194304 : 2 * (w > h ? w : h);
                c.points.push_back({random.Between(-r, r), random.Between(-r, r)});
            }
            break;
        }
        }
        cases.push_back(c);
    }
}

// Shapes picked for the boundaries they put on pixel corners and rows.
inline void AddHandPickedCases(std::vector<PolygonCase> &cases)
{
    const int32_t w = 16, h = 12;
    const std::vector<std::vector<CasePoint>> shapes = {
        {},
        {{3, 3}},
        {{1, 1}, {10, 8}},
        {{0, 0}, {5, 5}, {10, 10}},            // collinear
        {{2, 2}, {2, 2}, {2, 2}},              // one point thrice
        {{2, 2}, {6, 2}, {6, 6}, {2, 6}},      // square, clockwise on screen
        {{2, 2}, {2, 6}, {6, 6}, {6, 2}},      // and the other way round
        {{2, 2}, {2, 2}, {6, 2}, {6, 6}, {6, 6}, {2, 6}, {2, 2}},  // repeated points
        {{4, 4}, {5, 4}, {5, 5}, {4, 5}},      // one pixel
        {{4, 4}, {5, 4}, {4, 5}},              // single-pixel triangles
        {{4, 4}, {5, 5}, {4, 5}},
        {{4, 4}, {5, 4}, {5, 5}},
        {{4, 4}, {5, 5}, {3, 5}},
        {{4, 4}, {4, 5}, {5, 5}},
        {{0, 0}, {7, 3}, {0, 3}},              // slopes below and above one
        {{0, 0}, {3, 7}, {0, 7}},
        {{0, 0}, {7, 0}, {7, 3}},
        {{15, 0}, {8, 3}, {15, 3}},
        {{1, 1}, {8, 1}, {1, 8}},              // hypotenuse through pixel corners
        {{1, 1}, {8, 8}, {1, 8}},
        {{1, 1}, {9, 9}, {9, 1}, {1, 9}},      // bow-ties
        {{1, 1}, {9, 9}, {1, 9}, {9, 1}},
        {{1, 1}, {14, 4}, {1, 10}, {14, 7}},
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}, {5, 10}, {0, 10}},  // retraced
        {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}, {8, 2}, {8, 8}, {2, 8}},      // twice round
        {{1, 1}, {13, 1}, {13, 10}, {7, 4}, {1, 10}},   // notch from below
        {{1, 1}, {13, 1}, {7, 6}, {13, 10}, {1, 10}},   // notch from the side
        {{7, 0}, {14, 6}, {7, 11}, {0, 6}},             // diamond
        {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}},  // vertex inside a straight edge
        {{1, 1}, {11, 1}, {11, 9}, {1, 9}, {1, 3}, {9, 3}, {9, 7}, {3, 7}, {3, 3}, {1, 3}},
        {{-5, -5}, {30, 6}, {-5, 20}},                  // covers most of the buffer
        {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}},  // covers all of it
        {{-9, 2}, {-1, 2}, {-1, 8}, {-9, 8}},           // wholly left
        {{17, 2}, {30, 2}, {30, 8}, {17, 8}},           // wholly right
        {{2, 12}, {8, 12}, {8, 20}},                    // wholly below
        {{0, 11}, {16, 11}, {16, 12}, {0, 12}},         // last row
        {{15, 0}, {16, 0}, {16, 12}, {15, 12}},         // last column
        {{3, 1}, {3, 1}, {12, 2}, {12, 2}, {4, 10}},
        {{5, 5}, {10, 5}, {5, 5}, {5, 10}},             // spike out and back
        {{-4194304, -4194304}, {4194304, 4194303}, {4194304, 4194304}},
        {{-4194304, 6}, {4194304, 5}, {4194304, 7}, {-4194304, 8}},
        {{8, -4194304}, {9, 4194304}, {11, 4194304}, {8, -4194303}},
    };
    for (const auto &shape : shapes)
        cases.push_back({w, h, shape});

    // A star with more vertices than the allocation-free path holds.
    PolygonCase star{64, 48, {}};
    const CasePoint tips[] = {{32, 2},  {37, 17}, {52, 8},  {42, 21}, {62, 24}, {42, 27},
                              {52, 40}, {37, 31}, {32, 46}, {27, 31}, {12, 40}, {22, 27},
                              {2, 24},  {22, 21}, {12, 8},  {27, 17}, {31, 15}, {33, 15},
                              {34, 16}, {30, 16}};
    star.points.assign(std::begin(tips), std::end(tips));
    cases.push_back(star);
    PolygonCase pentagram{64, 48, {{32, 1}, {45, 45}, {2, 16}, {62, 16}, {19, 45}}};
    cases.push_back(pentagram);
}

inline std::vector<PolygonCase> BuildPolygonCases()
{
    std::vector<PolygonCase> cases;
    AddDigitSegmentCases(cases);
    AddRandomCases(cases);
    AddHandPickedCases(cases);
    return cases;
}

inline void WriteUint32(FILE *out, uint32_t value)
{
    unsigned char bytes[4] = {(unsigned char)value, (unsigned char)(value >> 8),
                              (unsigned char)(value >> 16), (unsigned char)(value >> 24)};
    fwrite(bytes, 1, 4, out);
}

inline void WriteCaseFileHeader(FILE *out, uint32_t caseCount)
{
    fwrite("PLYC", 1, 4, out);
    WriteUint32(out, kCaseFileVersion);
    WriteUint32(out, caseCount);
}

inline void WriteCaseRecord(FILE *out, int index, const PolygonCase &c, const uint32_t *pixels)
{
    WriteUint32(out, uint32_t(index));
    WriteUint32(out, uint32_t(c.width));
    WriteUint32(out, uint32_t(c.height));
    WriteUint32(out, uint32_t(c.points.size()));
    for (const CasePoint &p : c.points) {
        WriteUint32(out, uint32_t(p.x));
        WriteUint32(out, uint32_t(p.y));
    }
    for (size_t i = 0; i < size_t(c.width) * size_t(c.height); i++)
        WriteUint32(out, pixels[i]);
}
