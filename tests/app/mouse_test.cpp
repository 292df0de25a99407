// Mouse handling that needs no running message loop: the zones of the
// grips, the aspect lock and the minimum tracking size.
#include "app/shell.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AspectLock, TrimsEachProposalAsTheDraggedEdgeSays)
{
    struct Case {
        WPARAM edge;
        RECT proposed, locked;
    } cases[] = {
        {2, {0, 0, 298, 100}, {0, 0, 298, 100}},        // right edge to 298
        {2, {0, 0, 300, 100}, {0, 0, 300, 101}},        // to 300
        {2, {0, 0, 10, 100}, {0, 0, 10, 3}},            // to the minimum width
        {6, {0, 0, 298, 100}, {0, 0, 295, 100}},        // bottom edge to 100
        {6, {0, 0, 298, 101}, {0, 0, 298, 101}},        // to 101
        {6, {0, 0, 298, 10}, {0, 0, 29, 10}},           // to 10
        {1, {100, 50, 400, 150}, {100, 50, 400, 151}},  // left edge
        {4, {100, 100, 700, 200}, {405, 100, 700, 200}},  // top-left corner
        {8, {0, 0, 298, 100}, {0, 0, 295, 100}},        // corners
        {8, {0, 0, 295, 100}, {0, 0, 295, 99}},
        {8, {0, 0, 300, 200}, {0, 0, 300, 101}},
        {3, {10, 20, 310, 120}, {10, 20, 305, 120}},    // top edge: bottom and left stay
        {7, {10, 20, 310, 220}, {10, 20, 310, 121}},    // bottom-left: right and top stay
        {5, {10, 20, 610, 120}, {10, 20, 305, 120}},    // top-right: left and bottom stay
    };
    for (const Case &c : cases) {
        RECT r = c.proposed;
        LockAspectRatio(c.edge, &r);
        EXPECT_TRUE(EqualRect(&r, &c.locked))
            << "edge " << c.edge << ": (" << r.left << ", " << r.top << ", " << r.right << ", "
            << r.bottom << ")";
    }
}

// Every edge and corner, each with a proposal too wide for its height
// (600 x 100) and one too high (300 x 200): the side that drives keeps its
// length, the other follows the ratio, and the edges opposite to the
// dragged ones stay where the proposal has them.
TEST(AspectLock, HoldsTheRatioAndTheOppositeEdgesFromEveryGrip)
{
    const RECT wide{100, 100, 700, 200}, high{100, 100, 400, 300};
    struct Case {
        const char *grip;
        WPARAM edge;
        RECT fromWide, fromHigh;
    } cases[] = {
        // The width drives: 600 wide is 203 high, 300 wide is 101 high.
        {"left", 1, {100, 100, 700, 303}, {100, 100, 400, 201}},
        {"right", 2, {100, 100, 700, 303}, {100, 100, 400, 201}},
        // The height drives: 100 high is 295 wide, 200 high is 591 wide.
        {"top", 3, {100, 100, 395, 200}, {100, 100, 691, 300}},
        {"bottom", 6, {100, 100, 395, 200}, {100, 100, 691, 300}},
        // Corners: the width gives way when too wide, the height when too high.
        {"top-left", 4, {405, 100, 700, 200}, {100, 199, 400, 300}},
        {"top-right", 5, {100, 100, 395, 200}, {100, 199, 400, 300}},
        {"bottom-left", 7, {405, 100, 700, 200}, {100, 100, 400, 201}},
        {"bottom-right", 8, {100, 100, 395, 200}, {100, 100, 400, 201}},
    };
    for (const Case &c : cases) {
        const bool dragsLeft = c.edge == 1 || c.edge == 4 || c.edge == 7;
        const bool dragsTop = c.edge == 3 || c.edge == 4 || c.edge == 5;
        for (const RECT *proposal : {&wide, &high}) {
            const RECT &expected = proposal == &wide ? c.fromWide : c.fromHigh;
            const char *which = proposal == &wide ? "too wide" : "too high";
            RECT r = *proposal;
            LockAspectRatio(c.edge, &r);
            EXPECT_TRUE(EqualRect(&r, &expected))
                << c.grip << ", " << which << ": (" << r.left << ", " << r.top << ", " << r.right
                << ", " << r.bottom << ")";
            if (dragsLeft)
                EXPECT_EQ(r.right, proposal->right) << c.grip << ", " << which;
            else
                EXPECT_EQ(r.left, proposal->left) << c.grip << ", " << which;
            if (dragsTop)
                EXPECT_EQ(r.bottom, proposal->bottom) << c.grip << ", " << which;
            else
                EXPECT_EQ(r.top, proposal->top) << c.grip << ", " << which;
        }
    }
}

TEST(AspectLock, NeverGrowsTheProposal)
{
    for (int w = 10; w < 700; w += 13)
        for (int h = 10; h < 400; h += 11)
            for (WPARAM edge : {4, 5, 7, 8}) {
                RECT r{50, 60, 50 + w, 60 + h};
                LockAspectRatio(edge, &r);
                ASSERT_LE(r.right - r.left, w);
                ASSERT_LE(r.bottom - r.top, h);
                ASSERT_GE(r.left, 50);
                ASSERT_GE(r.top, 60);
                ASSERT_LE(r.right, 50 + w);
                ASSERT_LE(r.bottom, 60 + h);
            }
}

TEST(MinimumTracking, IsTenByTenAndLeavesTheRest)
{
    MINMAXINFO info;
    memset(&info, 0x5A, sizeof info);
    SetMinimumTrackingSize(&info);
    EXPECT_EQ(info.ptMinTrackSize.x, 10);
    EXPECT_EQ(info.ptMinTrackSize.y, 10);
    EXPECT_EQ(info.ptMaxTrackSize.x, 0x5A5A5A5A);
    EXPECT_EQ(info.ptMaxSize.y, 0x5A5A5A5A);
}

// A real window of the given client size stands in for the main window.
class Zones : public testing::Test {
protected:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
    {
        return DefWindowProcA(hwnd, msg, w, l);
    }
    void Make(int width, int height)
    {
        static bool registered;
        if (!registered) {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "DaywaneZoneTest";
            registered = RegisterClassExA(&wc) != 0;
        }
        hwndmain = CreateWindowExA(WS_EX_TOOLWINDOW, "DaywaneZoneTest", "", WS_POPUP, 0, 0,
                                   width, height, nullptr, nullptr, GetModuleHandleA(nullptr),
                                   nullptr);
        ASSERT_NE(hwndmain, nullptr);
    }
    void TearDown() override
    {
        if (hwndmain)
            DestroyWindow(hwndmain);
        hwndmain = nullptr;
    }
};

TEST_F(Zones, PointsOfTheDefaultWindow)
{
    Make(298, 100);
    struct Case {
        int x, y;
        UINT zone;
    } cases[] = {
        {0, 0, 0},   {3, 3, 0},    {4, 0, 3},    {293, 3, 3},  {294, 3, 5},   {3, 95, 1},
        {3, 96, 2},  {150, 96, 4}, {150, 50, 8}, {150, 10, 8}, {297, 50, 6},  {297, 99, 7},
        {-10, 0, 0}, {-10, 50, 1}, {-10, 99, 2}, {400, 50, 6}, {150, 200, 4}, {150, -5, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HitTestZone(c.x, c.y), c.zone) << c.x << "," << c.y;
}

TEST_F(Zones, NarrowWindowHasNoMiddleColumn)
{
    Make(6, 100);
    EXPECT_EQ(HitTestZone(3, 50), 1u) << "the left column wins";
    EXPECT_EQ(HitTestZone(4, 50), 6u);
    EXPECT_EQ(HitTestZone(5, 0), 5u);
}

}  // namespace
