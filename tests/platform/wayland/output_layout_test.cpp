// The outputs' layout in the layer's terms: the screen's coordinates with
// the primary output's corner at 0, 0 as the X11 front end has them under
// XWayland, the output and margins of a layer surface at a place, and the
// scale that shows the program's pixels one for one.
#include "platform/linux/wayland/output_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

std::string Text(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

TEST(LogicalRectFromMode, TheModeTurnedAndScaledAtItsPosition)
{
    struct Case {
        int x, y, width, height, transform, scale;
        RECT logical;
    } cases[] = {
        {0, 0, 1920, 1080, 0, 1, {0, 0, 1920, 1080}},
        {1920, 0, 3840, 2160, 0, 2, {1920, 0, 3840, 1080}},
        {0, 0, 1920, 1080, 1, 1, {0, 0, 1080, 1920}},    // 90 degrees
        {0, 0, 1920, 1080, 2, 1, {0, 0, 1920, 1080}},    // 180
        {0, 0, 1920, 1080, 7, 2, {0, 0, 540, 960}},      // flipped and 270
        {-1280, -100, 1280, 1024, 0, 0, {-1280, -100, 0, 924}},  // no scale said: 1
        {INT_MAX - 10, 0, 1920, 1080, 0, 1, {INT_MAX - 10, 0, INT_MAX, 1080}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(LogicalRectFromMode(c.x, c.y, c.width, c.height, c.transform, c.scale)),
                  Text(c.logical))
            << c.width << "x" << c.height << " at " << c.x << "," << c.y << " transform "
            << c.transform << " scale " << c.scale;
}

TEST(PrimaryOutput, TheFirstAnnouncedThatShowsSomething)
{
    const RECT two[] = {{1280, 0, 2560, 800}, {0, 0, 1280, 800}};
    EXPECT_EQ(PrimaryOutputIndex(two, 2), 0);  // not the one at 0, 0: XWayland's first
    const RECT firstEmpty[] = {{0, 0, 0, 0}, {-1920, 0, 0, 1080}};
    EXPECT_EQ(PrimaryOutputIndex(firstEmpty, 2), 1);
    EXPECT_EQ(PrimaryOutputIndex(nullptr, 0), -1);
}

TEST(ScreenFromLogical, ThePrimarysCornerIsTheOriginSaturated)
{
    struct Case {
        RECT logical;
        POINT corner;
        RECT screen;
    } cases[] = {
        {{100, 200, 398, 300}, {0, 0}, {100, 200, 398, 300}},
        {{1380, 200, 1678, 300}, {1280, 0}, {100, 200, 398, 300}},  // primary right of another
        {{0, 0, 1280, 800}, {1280, 0}, {-1280, 0, 0, 800}},         // the other output
        {{0, 0, 10, 10}, {-1920, -1080}, {1920, 1080, 1930, 1090}},
        {{INT_MIN, 0, INT_MAX, 10}, {10, 0}, {INT_MIN, 0, INT_MAX - 10, 10}},
        {{INT_MAX - 5, 0, INT_MAX, 10}, {-10, 0}, {INT_MAX, 0, INT_MAX, 10}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(ScreenFromLogical(c.logical, c.corner)), Text(c.screen))
            << Text(c.logical) << " less " << c.corner.x << "," << c.corner.y;
}

TEST(PlaceOnOutputs, TheOutputHoldingMostOfTheWindowAndTheMarginsFromItsCorner)
{
    // Two outputs side by side and one below the right one, screen coordinates.
    const std::vector<RECT> outputs = {{0, 0, 1280, 800}, {1280, 0, 2560, 1024},
                                       {1280, 1024, 2560, 2048}};
    struct Case {
        RECT window;
        LayerPlace place;
    } cases[] = {
        {{100, 200, 398, 300}, {0, 100, 200}},
        {{1380, 50, 1678, 150}, {1, 100, 50}},
        {{1200, 0, 1498, 100}, {1, -80, 0}},         // more of it right of the edge
        {{1000, 0, 1298, 100}, {0, 1000, 0}},        // more of it left
        {{1131, 0, 1429, 100}, {0, 1131, 0}},        // equal halves: the first
        {{1300, 1000, 1598, 1100}, {2, 20, -24}},    // most of it below
        {{3000, 100, 3298, 200}, {1, 1720, 100}},    // on none: the nearest
        {{-500, 900, -202, 1000}, {0, -500, 900}},
        {{3000, 3000, 3298, 3100}, {2, 1720, 1976}},
        {{500, 500, 500, 500}, {0, 500, 500}},       // empty: its corner
        {{INT_MIN, INT_MIN, INT_MIN + 298, INT_MIN + 100}, {0, INT_MIN, INT_MIN}},
        {{INT_MAX - 298, INT_MAX - 100, INT_MAX, INT_MAX}, {2, INT_MAX - 298 - 1280, INT_MAX - 100 - 1024}},
    };
    for (const Case &c : cases) {
        const LayerPlace got = PlaceOnOutputs(outputs.data(), outputs.size(), c.window);
        EXPECT_EQ(got.output, c.place.output) << Text(c.window);
        EXPECT_EQ(got.marginLeft, c.place.marginLeft) << Text(c.window);
        EXPECT_EQ(got.marginTop, c.place.marginTop) << Text(c.window);
    }
    EXPECT_EQ(PlaceOnOutputs(nullptr, 0, RECT{0, 0, 10, 10}).output, -1);
    const RECT onlyEmpty[] = {{0, 0, 0, 0}};
    EXPECT_EQ(PlaceOnOutputs(onlyEmpty, 1, RECT{0, 0, 10, 10}).output, -1);
}

TEST(ChooseSurfaceScale, OneProgramPixelIsOnePhysicalPixel)
{
    struct Case {
        int width, height, outputScale;
        double fractional;
        bool viewporter;
        SurfaceScale scale;
    } cases[] = {
        {298, 100, 1, 0, true, {1, false, 298, 100}},
        {298, 100, 2, 0, false, {2, false, 149, 50}},
        {298, 100, 2, 0, true, {2, false, 149, 50}},      // whole: no viewport needed
        {299, 100, 2, 0, true, {1, true, 150, 50}},       // not whole: a viewport, rounded
        {299, 100, 2, 0, false, {1, false, 299, 100}},    // nor one: the compositor enlarges it
        {300, 100, 2, 1.5, true, {1, true, 200, 67}},     // fractional, rounded
        {298, 100, 2, 1.5, false, {2, false, 149, 50}},   // fractional needs the viewport
        {298, 100, 1, 1.0, true, {1, false, 298, 100}},
        {298, 100, 3, 3.0, true, {1, true, 99, 33}},      // 298 / 3 not whole
        {1, 1, 3, 0, true, {1, true, 1, 1}},              // never 0 x 0
        {0, 0, 1, 0, true, {1, false, 1, 1}},             // no picture yet: 1 x 1
        {298, 100, 0, 0, true, {1, false, 298, 100}},     // no scale said
    };
    for (const Case &c : cases) {
        const SurfaceScale got =
            ChooseSurfaceScale(c.width, c.height, c.outputScale, c.fractional, c.viewporter);
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height) +
                               " scale " + std::to_string(c.outputScale) + " fractional " +
                               std::to_string(c.fractional) + (c.viewporter ? " viewporter" : "");
        EXPECT_EQ(got.bufferScale, c.scale.bufferScale) << at;
        EXPECT_EQ(got.viewport, c.scale.viewport) << at;
        EXPECT_EQ(got.logicalWidth, c.scale.logicalWidth) << at;
        EXPECT_EQ(got.logicalHeight, c.scale.logicalHeight) << at;
    }
}

}  // namespace
