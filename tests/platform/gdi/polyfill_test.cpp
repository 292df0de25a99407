// FillPolygonSpans against fills recorded from GDI Polygon (null pen, solid
// brush, ALTERNATE mode) into 32-bit DIB sections, and the promises its
// callers rely on: runs in order, inside the clip, independent of where the
// polygon sits or which way round it is given.
#include "platform/linux/gdi/polyfill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct FilledRun {
    int y, x0, x1;
    bool operator==(const FilledRun &other) const
    {
        return y == other.y && x0 == other.x0 && x1 == other.x1;
    }
};

void RecordRun(void *context, int y, int x0, int x1)
{
    static_cast<std::vector<FilledRun> *>(context)->push_back({y, x0, x1});
}

std::vector<FilledRun> Runs(const std::vector<POINT> &points, const RECT &clip)
{
    std::vector<FilledRun> runs;
    FillPolygonSpans(points.data(), int(points.size()), clip, RecordRun, &runs);
    return runs;
}

// The fill on a width x height buffer, one string per row, '#' for filled.
// A run that strays outside the buffer marks the whole buffer with '!'.
std::vector<std::string> Render(const std::vector<POINT> &points, int width, int height)
{
    std::vector<std::string> rows(height, std::string(width, '.'));
    for (const FilledRun &run : Runs(points, RECT{0, 0, width, height})) {
        if (run.y < 0 || run.y >= height || run.x0 < 0 || run.x1 > width)
            return std::vector<std::string>(height, std::string(width, '!'));
        for (int x = run.x0; x < run.x1; x++)
            rows[run.y][x] = '#';
    }
    return rows;
}

struct ObservedFill {
    const char *name;
    std::vector<POINT> points;
    std::vector<std::string> rows;  // as GDI filled them
};

const ObservedFill kObservedFills[] = {
    {"ShallowSlopeOnTheRight",
     {{0, 0}, {7, 3}, {0, 3}},
     {".........",
      "###......",
      "#####....",
      "........."}},
    {"SteepSlopeOnTheRight",
     {{0, 0}, {3, 7}, {0, 7}},
     {"....",
      "#...",
      "#...",
      "##..",
      "##..",
      "###.",
      "###.",
      "...."}},
    {"ShallowSlopeOnTheLeft",
     {{0, 0}, {7, 0}, {7, 3}},
     {"#######..",
      "...####..",
      ".....##..",
      "........."}},
    {"SlopeFallingToTheLeft",
     {{8, 0}, {1, 3}, {8, 3}},
     {".........",
      "......##.",
      "....####.",
      "........."}},
    {"HypotenuseThroughPixelCorners",
     {{1, 1}, {8, 1}, {1, 8}},
     {"..........",
      ".#######..",
      ".######...",
      ".#####....",
      ".####.....",
      ".###......",
      ".##.......",
      ".#........",
      ".........."}},
    {"DiagonalThroughPixelCornersOnTheLeft",
     {{1, 1}, {8, 8}, {1, 8}},
     {"..........",
      "..........",
      ".#........",
      ".##.......",
      ".###......",
      ".####.....",
      ".#####....",
      ".######...",
      ".........."}},
    {"BowTie",
     {{1, 1}, {9, 9}, {9, 1}, {1, 9}},
     {"..........",
      "..........",
      ".#......#.",
      ".##....##.",
      ".###..###.",
      ".########.",
      ".###..###.",
      ".##....##.",
      ".#......#.",
      ".........."}},
    {"HourGlass",
     {{2, 1}, {8, 9}, {2, 9}, {8, 1}},
     {"..........",
      "..######..",
      "...#####..",
      "....###...",
      ".....#....",
      "..........",
      ".....#....",
      "....###...",
      "...#####..",
      ".........."}},
    {"CrossedQuad",
     {{1, 1}, {14, 3}, {1, 9}, {14, 7}},
     {"................",
      "................",
      "....####........",
      "......########..",
      "........####....",
      "................",
      "........####....",
      "......########..",
      "....####........",
      "................"}},
    {"Pentagram",
     {{5, 0}, {10, 9}, {0, 3}, {11, 3}, {1, 9}},
     {"............",
      ".....#......",
      ".....##.....",
      "####...####.",
      "..##....##..",
      "...#........",
      "...##.###...",
      "..###..##...",
      "..#......#..",
      "............"}},
    {"UnitSquare",
     {{4, 4}, {5, 4}, {5, 5}, {4, 5}},
     {"........",
      "........",
      "........",
      "........",
      "....#...",
      "........",
      "........",
      "........"}},
    {"CornerTriangleTopLeft",
     {{4, 4}, {5, 4}, {4, 5}},
     {"........",
      "........",
      "........",
      "........",
      "....#...",
      "........",
      "........",
      "........"}},
    {"CornerTriangleBottomLeft",
     {{4, 4}, {5, 5}, {4, 5}},
     {"........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........"}},
    {"CornerTriangleTopRight",
     {{4, 4}, {5, 4}, {5, 5}},
     {"........",
      "........",
      "........",
      "........",
      "....#...",
      "........",
      "........",
      "........"}},
    {"CornerTriangleBottomRight",
     {{5, 4}, {5, 5}, {4, 5}},
     {"........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........"}},
    {"Collinear",
     {{0, 0}, {5, 5}, {7, 7}},
     {"........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........"}},
    {"RepeatedPoints",
     {{2, 2}, {2, 2}, {6, 2}, {6, 6}, {6, 6}, {2, 6}, {2, 2}},
     {"........",
      "........",
      "..####..",
      "..####..",
      "..####..",
      "..####..",
      "........",
      "........"}},
    {"SquareTwiceRound",
     {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}, {6, 1}, {6, 6}, {1, 6}},
     {"........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "........"}},
    {"FrameWithHole",
     {{1, 1}, {11, 1}, {11, 9}, {1, 9}, {1, 3}, {9, 3}, {9, 7}, {3, 7}, {3, 3}, {1, 3}},
     {"............",
      ".##########.",
      ".##########.",
      ".##......##.",
      ".##......##.",
      ".##......##.",
      ".##......##.",
      ".##########.",
      ".##########.",
      "............"}},
    {"HugeNearHorizontalSliver",
     {{-4194304, 6}, {4194304, 5}, {4194304, 7}, {-4194304, 8}},
     {"................",
      "................",
      "................",
      "................",
      "................",
      "................",
      "################",
      "################",
      "................",
      "................",
      "................",
      "................"}},
    {"HugeNearVerticalSliver",
     {{8, -4194304}, {9, 4194304}, {11, 4194304}, {8, -4194303}},
     {".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......",
      ".........#......"}},
    {"PartlyOutsideOnAllSides",
     {{-5, -3}, {12, 2}, {-2, 9}},
     {"######..",
      "########",
      "########",
      "########",
      "########",
      "######.."}},
    {"TwentyPointStar",
     {{10, 0}, {12, 4}, {17, 1}, {14, 5}, {19, 6}, {14, 7}, {17, 11}, {12, 8}, {10, 12}, {8, 8}, {3, 11}, {6, 7}, {1, 6}, {6, 5}, {3, 1}, {8, 4}, {10, 0}, {10, 0}, {10, 0}, {10, 0}},
     {"....................",
      "..........#.........",
      "....#....##.....#...",
      ".....##..###..##....",
      "......#########.....",
      "......########......",
      ".##################.",
      "......########......",
      "......#########.....",
      ".....##..###..##....",
      "....#....##.....#...",
      "..........#........."}},
};

int Width(const ObservedFill &fill) { return int(fill.rows[0].size()); }
int Height(const ObservedFill &fill) { return int(fill.rows.size()); }

class ObservedFillTest : public testing::TestWithParam<ObservedFill> {};

TEST_P(ObservedFillTest, FillsTheSamePixelsAsGdi)
{
    const ObservedFill &fill = GetParam();
    EXPECT_EQ(Render(fill.points, Width(fill), Height(fill)), fill.rows);
}

TEST_P(ObservedFillTest, RunsAscendByRowAndAreMaximal)
{
    const ObservedFill &fill = GetParam();
    const RECT clips[] = {{0, 0, Width(fill), Height(fill)},
                          {2, 1, Width(fill) - 1, Height(fill) - 2},
                          {-50, -50, 50, 50}};
    for (const RECT &clip : clips) {
        std::vector<FilledRun> runs = Runs(fill.points, clip);
        for (size_t i = 0; i < runs.size(); i++) {
            SCOPED_TRACE(testing::Message() << "run " << i << " in clip " << clip.left << ","
                                            << clip.top << "," << clip.right << ","
                                            << clip.bottom);
            EXPECT_LT(runs[i].x0, runs[i].x1);
            EXPECT_GE(runs[i].x0, clip.left);
            EXPECT_LE(runs[i].x1, clip.right);
            EXPECT_GE(runs[i].y, clip.top);
            EXPECT_LT(runs[i].y, clip.bottom);
            if (i > 0) {
                EXPECT_GE(runs[i].y, runs[i - 1].y);
                if (runs[i].y == runs[i - 1].y) {
                    EXPECT_GT(runs[i].x0, runs[i - 1].x1) << "touching runs left unjoined";
                }
            }
        }
    }
}

// Clipping must keep exactly the pixels of the unclipped fill that lie in
// the clip, however the clip cuts the polygon's edges.
TEST_P(ObservedFillTest, ClipKeepsExactlyThePixelsInside)
{
    const ObservedFill &fill = GetParam();
    const int w = Width(fill), h = Height(fill);
    const RECT clips[] = {{0, 0, w, h},         {1, 1, w, h},         {0, 3, w, h - 1},
                          {3, 0, w - 2, h},     {2, 2, 3, 3},         {w / 2, h / 2, w, h},
                          {-7, -7, w / 2, h / 2}, {0, h - 1, w, h + 9}, {-3, 1, w + 3, 2}};
    for (const RECT &clip : clips) {
        SCOPED_TRACE(testing::Message() << "clip " << clip.left << "," << clip.top << ","
                                        << clip.right << "," << clip.bottom);
        std::vector<std::string> expected = fill.rows;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
                    expected[y][x] = '.';
        std::vector<std::string> got(h, std::string(w, '.'));
        for (const FilledRun &run : Runs(fill.points, clip)) {
            EXPECT_GE(run.x0, clip.left);
            EXPECT_LE(run.x1, clip.right);
            EXPECT_GE(run.y, clip.top);
            EXPECT_LT(run.y, clip.bottom);
            // Where the clip reaches past the buffer the recorded fill says
            // nothing, so only the buffer's pixels are compared.
            for (int x = run.x0; x < run.x1; x++)
                if (run.y >= 0 && run.y < h && x >= 0 && x < w)
                    got[run.y][x] = '#';
        }
        EXPECT_EQ(got, expected);
    }
}

// Even-odd coverage depends on neither orientation nor starting vertex.
TEST_P(ObservedFillTest, SameFillWhicheverWayRoundAndWhereverItStarts)
{
    const ObservedFill &fill = GetParam();
    std::vector<POINT> reversed(fill.points.rbegin(), fill.points.rend());
    EXPECT_EQ(Render(reversed, Width(fill), Height(fill)), fill.rows);
    std::vector<POINT> rotated = fill.points;
    std::rotate(rotated.begin(), rotated.begin() + rotated.size() / 2, rotated.end());
    EXPECT_EQ(Render(rotated, Width(fill), Height(fill)), fill.rows);
}

// Moving the polygon and the clip together by up to 2^22 moves the runs and
// nothing else: no precision is lost and nothing overflows far from zero.
TEST_P(ObservedFillTest, FarFromTheOriginTheFillOnlyMoves)
{
    const ObservedFill &fill = GetParam();
    const RECT clip{0, 0, Width(fill), Height(fill)};
    const std::vector<FilledRun> atOrigin = Runs(fill.points, clip);
    const POINT offsets[] = {{4194304 - 20, -4194304 + 20}, {-4194304 + 20, 4194304 - 20},
                             {-1000003, 999983}};
    for (const POINT &offset : offsets) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x << "," << offset.y);
        std::vector<POINT> moved = fill.points;
        bool representable = true;
        for (POINT &p : moved) {
            long long x = (long long)p.x + offset.x, y = (long long)p.y + offset.y;
            representable = representable && x == LONG(x) && y == LONG(y);
            p = {LONG(x), LONG(y)};
        }
        if (!representable)
            continue;  // the huge slivers already reach 2^22
        std::vector<FilledRun> got = Runs(moved, RECT{clip.left + offset.x, clip.top + offset.y,
                                                clip.right + offset.x, clip.bottom + offset.y});
        for (FilledRun &run : got)
            run = {run.y - offset.y, run.x0 - offset.x, run.x1 - offset.x};
        EXPECT_EQ(got, atOrigin);
    }
}

INSTANTIATE_TEST_SUITE_P(PolygonFill, ObservedFillTest, testing::ValuesIn(kObservedFills),
                         [](const testing::TestParamInfo<ObservedFill> &info) {
                             return std::string(info.param.name);
                         });

TEST(PolygonFill, TooFewPointsOrAnEmptyClipFillNothing)
{
    const std::vector<POINT> triangle = {{0, 0}, {9, 1}, {2, 8}};
    const std::vector<POINT> tooFew[] = {{}, {{3, 3}}, {{1, 1}, {8, 6}}};
    for (const std::vector<POINT> &points : tooFew)
        EXPECT_TRUE(Runs(points, RECT{0, 0, 10, 10}).empty()) << points.size() << " points";
    EXPECT_FALSE(Runs(triangle, RECT{0, 0, 10, 10}).empty());
    EXPECT_TRUE(Runs(triangle, RECT{0, 0, 0, 10}).empty());
    EXPECT_TRUE(Runs(triangle, RECT{0, 5, 10, 5}).empty());
    EXPECT_TRUE(Runs(triangle, RECT{6, 6, 2, 2}).empty());
}

// A polygon far taller than the clip still fills every visible row fully,
// and starts its edges at the clip's first row with the exact crossing.
TEST(PolygonFill, EdgesEnteringTheClipFromFarAboveCrossExactly)
{
    // x = y / 3 from (0, 0) down to (3 * 2^21, 9 * 2^21) on the left.
    const LONG bottom = 9 * (1 << 21);
    const std::vector<POINT> wedge = {{0, 0}, {bottom, 0}, {bottom, bottom}, {bottom / 3, bottom}};
    const LONG top = bottom - 4;  // rows bottom-4 .. bottom-1
    const std::vector<FilledRun> runs = Runs(wedge, RECT{0, top, bottom, bottom + 10});
    ASSERT_EQ(runs.size(), 4u);
    for (int i = 0; i < 4; i++) {
        LONG y = top + i;
        EXPECT_EQ(runs[i], (FilledRun{y, (y + 2) / 3, bottom})) << "row " << y;
    }
}

}  // namespace
