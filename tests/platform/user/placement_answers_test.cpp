// Placements the display leaves unanswered: a window manager that leaves a
// request undone and says nothing is found out by one check against the
// display a while later, for all the requests of that while, and the
// layer's rectangle becomes what the display shows.
#include "tests/platform/user/window_fixture.h"

namespace {

const RECT MADE{10, 20, 308, 120};

RECT LayerRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

TEST_F(WindowTest, AnUnansweredPlacementGivesWayToWhatTheDisplayShows)
{
    struct Case {
        const char *what;
        int x, y, cx, cy;
        UINT flags;
        RECT asked;
        Log back;  // the messages that take the window back
    } cases[] = {
        {"move", 300, 200, 0, 0, SWP_NOSIZE, {300, 200, 598, 300},
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE 10,20"}},
        {"size", 0, 0, 400, 134, SWP_NOMOVE, {10, 20, 410, 154},
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_SIZE 0 298x100"}},
        {"both", 300, 200, 400, 134, 0, {300, 200, 700, 334},
         {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE 10,20", "WM_SIZE 0 298x100"}},
    };
    for (const Case &c : cases) {
        HWND hwnd = MakeShown();
        HeadlessIgnorePlacements(true);
        SetWindowPos(hwnd, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(Text(LayerRect(hwnd)), Text(c.asked)) << c.what;
        Pump(249);
        EXPECT_EQ(Text(LayerRect(hwnd)), Text(c.asked)) << c.what << ": the manager has a while";
        EXPECT_EQ(HeadlessWindow(hwnd).settles, 0u) << c.what;
        logged.clear();
        Pump(1);
        EXPECT_EQ(HeadlessWindow(hwnd).settles, 1u) << c.what;
        EXPECT_EQ(Text(LayerRect(hwnd)), Text(MADE)) << c.what << ": then the display is right";
        EXPECT_EQ(logged, c.back) << c.what;
        logged.clear();
        Pump(1000);
        EXPECT_EQ(HeadlessWindow(hwnd).settles, 1u) << c.what << ": once is enough";
        EXPECT_EQ(logged, Log{}) << c.what;
        DestroyWindow(hwnd);
        HeadlessIgnorePlacements(false);
    }
}

TEST_F(WindowTest, ARunOfPlacementsIsCheckedOncePerWhileAndOnlyWhenUnanswered)
{
    // A drag's worth of moves, 10 ms apart for 300 ms.
    auto run = [&](HWND hwnd) {
        for (int i = 1; i <= 30; i++) {
            SetWindowPos(hwnd, nullptr, 10 + i, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Pump(10);
        }
    };
    HWND answered = MakeShown();
    run(answered);
    Pump(1000);
    EXPECT_EQ(HeadlessWindow(answered).placements, 30u);
    EXPECT_EQ(HeadlessWindow(answered).settles, 0u) << "answered requests are never checked";
    EXPECT_EQ(Text(LayerRect(answered)), Text({40, 20, 338, 120}));

    HWND ignored = MakeShown();
    HeadlessIgnorePlacements(true);
    run(ignored);
    EXPECT_EQ(HeadlessWindow(ignored).placements, 30u);
    EXPECT_EQ(HeadlessWindow(ignored).settles, 1u) << "the first 250 ms of requests, in one check";
    Pump(1000);
    EXPECT_EQ(HeadlessWindow(ignored).settles, 2u) << "and the rest in one more";
    EXPECT_EQ(Text(LayerRect(ignored)), Text(MADE));
    EXPECT_EQ(Text(HeadlessWindow(ignored).rect), Text(MADE));
}

TEST_F(WindowTest, WhatTheManagerReportsOfAnUnansweredPlacementStands)
{
    // The manager does not carry out the request but puts the window
    // somewhere of its own, and says so.
    HWND hwnd = MakeShown();
    HeadlessIgnorePlacements(true);
    SetWindowPos(hwnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(100);
    HeadlessUserPlace(hwnd, RECT{320, 210, 618, 310});
    EXPECT_EQ(Text(LayerRect(hwnd)), Text({320, 210, 618, 310}));
    Pump(1000);
    EXPECT_EQ(HeadlessWindow(hwnd).settles, 1u) << "the request itself was still checked";
    EXPECT_EQ(Text(LayerRect(hwnd)), Text({320, 210, 618, 310}));
    EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text({320, 210, 618, 310}));
}

}  // namespace
