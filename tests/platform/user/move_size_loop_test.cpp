// The system's move and size loop over the headless front end: the messages
// a window gets and their order (as observed on Windows), the rectangles it
// is offered, the pointer grab, Escape, and the rest of the program running
// meanwhile.
#include "platform/linux/headless/headless.h"
#include "platform/linux/host.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const UINT WM_MOVING_ = 0x0216;
const char CLASS_NAME[] = "MoveSizeTestClass";

using Log = std::vector<std::string>;

// The loop's messages to the test window, described as "NAME details".
Log logged;
// Run on every message before the default handling.
std::function<void(HWND, UINT, WPARAM, LPARAM)> observer;
// The tracking limits the window answers with.
POINT minTrack{1, 1};
POINT maxTrack{32767, 32767};
// What the press on the window sends, if anything.
WPARAM command;

std::string Text(const RECT &r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

// The messages of the loop and those it may keep from the window; others "".
std::string Describe(UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_ENTERSIZEMOVE: return "WM_ENTERSIZEMOVE";
    case WM_EXITSIZEMOVE: return "WM_EXITSIZEMOVE";
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case WM_SIZING: return "WM_SIZING " + std::to_string(w) + " " + Text(*(RECT *)l);
    case WM_MOVING_: return "WM_MOVING " + Text(*(RECT *)l);
    case WM_SIZE: return "WM_SIZE " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l));
    case WM_MOVE:
        return "WM_MOVE " + std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l));
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_KEYDOWN: return "WM_KEYDOWN " + std::to_string(w);
    default: return "";
    }
}

// Logs what the window was offered, then lets the test's observer change it.
LRESULT CALLBACK Recorder(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    std::string line = Describe(m, w, l);
    if (!line.empty())
        logged.push_back(line);
    if (observer)
        observer(hwnd, m, w, l);
    switch (m) {
    case WM_GETMINMAXINFO:
        ((MINMAXINFO *)l)->ptMinTrackSize = minTrack;
        ((MINMAXINFO *)l)->ptMaxTrackSize = maxTrack;
        return 0;
    case WM_SIZING:
    case WM_MOVING_: return TRUE;
    case WM_LBUTTONDOWN:
        if (command) {
            SendMessageA(hwnd, WM_SYSCOMMAND, command, 0);
            logged.push_back("returned");
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_KEYDOWN: return 0;
    default: return DefWindowProcA(hwnd, m, w, l);
    }
}

class MoveSizeLoop : public testing::Test {
protected:
    HWND hwnd = nullptr;

    void SetUp() override
    {
        HeadlessStart(1280, 1024);
        logged.clear();
        observer = nullptr;
        minTrack = POINT{1, 1};
        maxTrack = POINT{32767, 32767};
        command = 0;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Recorder;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = CLASS_NAME;
        ASSERT_NE(RegisterClassExA(&wc), 0);
        hwnd = MakeShown(100, 100);
    }
    void TearDown() override
    {
        observer = nullptr;
        HeadlessReset();
    }

    // A shown 300 x 100 pop-up, its log cleared.
    HWND MakeShown(int x, int y)
    {
        HWND made = CreateWindowExA(WS_EX_TOOLWINDOW, CLASS_NAME, "test", WS_POPUP, x, y, 300, 100,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(made, SW_SHOWNORMAL);
        UpdateWindow(made);
        logged.clear();
        return made;
    }

    // A press at a screen point that sends `sent`, then the scripted steps,
    // pumped until the loop is over.
    void Drag(WPARAM sent, POINT press, const std::vector<HeadlessStep> &steps)
    {
        command = sent;
        RECT r;
        GetWindowRect(hwnd, &r);
        HeadlessQueueInput(hwnd, steps);
        HeadlessMouse(hwnd, WM_LBUTTONDOWN, press.x - r.left, press.y - r.top, MK_LBUTTON);
        HeadlessPumpFor(0);
        EXPECT_EQ(HeadlessQueuedInput(), 0u) << "the loop took every step";
    }
    RECT Rect()
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
    // A window manager that leaves the program's moves undone, found out as
    // the layer finds it out: a move of the window goes unanswered. The
    // window is back at 100, 100, where the display has it.
    void IgnoringManager(bool takesDrags = true)
    {
        HeadlessIgnorePlacements(true, takesDrags);
        SetWindowPos(hwnd, nullptr, 150, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        HeadlessPumpFor(300);
        ASSERT_EQ(Text(Rect()), Text({100, 100, 400, 200}));
        logged.clear();
    }
};

HeadlessStep Move(int x, int y)
{
    return HeadlessStep{WM_MOUSEMOVE, x, y, MK_LBUTTON};
}

HeadlessStep Release(int x, int y)
{
    return HeadlessStep{WM_LBUTTONUP, x, y, 0};
}

HeadlessStep Key(UINT vk)
{
    return HeadlessStep{WM_KEYDOWN, 0, 0, 0, vk};
}

// The window manager shows the window at r.
HeadlessStep Placed(RECT r)
{
    HeadlessStep step;
    step.placed = r;
    return step;
}

TEST_F(MoveSizeLoop, AMoveOffsetsTheWindowByThePointersTravel)
{
    Drag(0xF012, {250, 150}, {Move(270, 160), Move(290, 170), Release(290, 170)});
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_MOVING {120,110,420,210}",
                           "WM_MOVE 120,110", "WM_MOVING {140,120,440,220}", "WM_MOVE 140,120",
                           "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}));
    EXPECT_EQ(Text(Rect()), Text({140, 120, 440, 220}));
    EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text({140, 120, 440, 220})) << "the front end too";
}

TEST_F(MoveSizeLoop, PlainMoveAndAMovingHandlersRectangle)
{
    // A handler that keeps the window on one row.
    observer = [](HWND, UINT m, WPARAM, LPARAM l) {
        if (m == WM_MOVING_)
            OffsetRect((RECT *)l, 0, 100 - ((RECT *)l)->top);
    };
    Drag(0xF010, {250, 150}, {Move(300, 190), Release(310, 200)});
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_MOVING {150,140,450,240}",
                           "WM_MOVE 150,100", "WM_MOVING {160,150,460,250}", "WM_MOVE 160,100",
                           "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}))
        << "the release's own position counts";
}

TEST_F(MoveSizeLoop, ASizeMovesTheDraggedEdgesAndNotifiesEachSize)
{
    Drag(0xF008, {399, 199}, {Move(419, 209), Move(439, 219), Release(439, 219)});
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_SIZING 8 {100,100,420,210}",
                           "WM_SIZE 320x110", "WM_SIZING 8 {100,100,440,220}", "WM_SIZE 340x120",
                           "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}))
        << "no WM_MOVE: the top-left corner stays";
    EXPECT_EQ(Text(Rect()), Text({100, 100, 440, 220}));
}

TEST_F(MoveSizeLoop, TheWindowTakesTheSizingHandlersRectangleAndTheNextProposalFollowsThePointer)
{
    // Height a third of the width.
    observer = [](HWND, UINT m, WPARAM, LPARAM l) {
        if (m == WM_SIZING) {
            RECT *r = (RECT *)l;
            r->bottom = r->top + (r->right - r->left) / 3;
        }
    };
    Drag(0xF008, {399, 199}, {Move(419, 209), Move(439, 219), Release(439, 219)});
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_SIZING 8 {100,100,420,210}",
                           "WM_SIZE 320x106", "WM_SIZING 8 {100,100,440,220}", "WM_SIZE 340x113",
                           "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}));
    EXPECT_EQ(Text(Rect()), Text({100, 100, 440, 213}));
}

TEST_F(MoveSizeLoop, EachEdgeFollowsThePointerWithinTheTrackingLimits)
{
    // The window is 300 x 100 at 100, 100; it may be 50 x 40 to 500 x 300.
    struct Case {
        WPARAM edge;
        int dx, dy;
        RECT proposed;
    } cases[] = {
        {1, 30, 20, {130, 100, 400, 200}},
        {2, 30, 20, {100, 100, 430, 200}},
        {3, 30, 20, {100, 120, 400, 200}},
        {4, 30, 20, {130, 120, 400, 200}},
        {5, 30, 20, {100, 120, 430, 200}},
        {6, 30, 20, {100, 100, 400, 220}},
        {7, 30, 20, {130, 100, 400, 220}},
        {8, 30, 20, {100, 100, 430, 220}},
        // Past the opposite edge: the dragged edge stops at the minimum.
        {1, 1000, 0, {350, 100, 400, 200}},
        {2, -1000, 0, {100, 100, 150, 200}},
        {3, 0, 1000, {100, 160, 400, 200}},
        {6, 0, -1000, {100, 100, 400, 140}},
        {4, 1000, 1000, {350, 160, 400, 200}},
        {5, -1000, 1000, {100, 160, 150, 200}},
        {7, 1000, -1000, {350, 100, 400, 140}},
        {8, -1000, -1000, {100, 100, 150, 140}},
        // Outwards: it stops at the maximum.
        {1, -1000, 0, {-100, 100, 400, 200}},
        {8, 1000, 1000, {100, 100, 600, 400}},
    };
    minTrack = POINT{50, 40};
    maxTrack = POINT{500, 300};
    for (const Case &c : cases) {
        SetWindowPos(hwnd, nullptr, 100, 100, 300, 100, SWP_NOZORDER);
        logged.clear();
        POINT to{200 + c.dx, 150 + c.dy};
        Drag(0xF000 + c.edge, {200, 150}, {Move(to.x, to.y), Release(to.x, to.y)});
        ASSERT_GE(logged.size(), 3u);
        EXPECT_EQ(logged[2], "WM_SIZING " + std::to_string(c.edge) + " " + Text(c.proposed))
            << "edge " << c.edge << " moved by " << c.dx << "," << c.dy;
        EXPECT_EQ(Text(Rect()), Text(c.proposed));
    }
}

TEST_F(MoveSizeLoop, EscapePutsTheWindowBackAndOtherKeysGoNowhere)
{
    struct Case {
        WPARAM command;
        POINT press;
    } cases[] = {{0xF008, {399, 199}}, {0xF004, {100, 100}}, {0xF012, {250, 150}}};
    for (const Case &c : cases) {
        logged.clear();
        Drag(c.command, c.press, {Move(c.press.x + 40, c.press.y + 30), Key('A'), Key(VK_ESCAPE)});
        EXPECT_EQ(Text(Rect()), Text({100, 100, 400, 200})) << "command " << c.command;
        ASSERT_GE(logged.size(), 4u);
        EXPECT_EQ(Log(logged.end() - 3, logged.end()),
                  (Log{"WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}))
            << "the window is back before WM_EXITSIZEMOVE";
        for (const std::string &line : logged)
            EXPECT_NE(line, "WM_KEYDOWN 65") << "the loop took the key";
        logged.clear();
        HeadlessMouse(hwnd, WM_LBUTTONUP, 10, 10, 0);
        HeadlessPumpFor(0);
        EXPECT_EQ(logged, (Log{"WM_LBUTTONUP"})) << "after Escape the release is the window's";
    }
}

TEST_F(MoveSizeLoop, APressThatAlreadyEndedDragsNothing)
{
    // The release is queued behind the press: the loop ends on it at once.
    command = 0xF008;
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 299, 99, MK_LBUTTON);
    HeadlessMouse(hwnd, WM_LBUTTONUP, 310, 120, 0);
    HeadlessPumpFor(0);
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_SIZING 8 {100,100,411,221}",
                           "WM_SIZE 311x121", "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}));

    // The press was retrieved and released before the command came: no loop.
    SetWindowPos(hwnd, nullptr, 100, 100, 300, 100, SWP_NOZORDER);
    logged.clear();
    command = 0;
    EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, 0xF008, 0), 0);
    EXPECT_EQ(logged, Log{});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
    EXPECT_EQ(Text(Rect()), Text({100, 100, 400, 200}));
}

TEST_F(MoveSizeLoop, ThePointerIsGrabbedWithTheEdgesCursorWhileTheLoopRuns)
{
    struct Case {
        WPARAM command;
        int cursor;  // IDC_* number
    } cases[] = {
        {0xF001, 32644}, {0xF002, 32644}, {0xF003, 32645}, {0xF006, 32645},
        {0xF004, 32642}, {0xF008, 32642}, {0xF005, 32643}, {0xF007, 32643},
    };
    for (const Case &c : cases) {
        HWND grabbed = nullptr;
        int shape = -1;
        observer = [&](HWND, UINT m, WPARAM, LPARAM) {
            if (m == WM_SIZING) {
                grabbed = HeadlessPointerGrab();
                shape = HeadlessCursorShape();
            }
        };
        Drag(c.command, {250, 150}, {Move(251, 151), Release(251, 151)});
        EXPECT_EQ(grabbed, hwnd) << "command " << c.command;
        EXPECT_EQ(shape, c.cursor) << "command " << c.command;
        EXPECT_EQ(HeadlessPointerGrab(), nullptr) << "the grab ends with the loop";
        SetWindowPos(hwnd, nullptr, 100, 100, 300, 100, SWP_NOZORDER);
    }
}

TEST_F(MoveSizeLoop, OtherWindowsKeepTheirTimersPaintsAndPostsDuringTheLoop)
{
    HWND other = MakeShown(600, 600);
    int timers = 0, paints = 0, posts = 0;
    bool first = true;
    observer = [&](HWND h, UINT m, WPARAM, LPARAM) {
        if (h == hwnd && m == WM_MOVING_ && first) {
            first = false;
            InvalidateRect(other, nullptr, FALSE);
            PostMessageA(other, WM_USER, 0, 0);
        }
        if (h != other)
            return;
        timers += m == WM_TIMER;
        paints += m == WM_PAINT;
        posts += m == WM_USER;
    };
    SetTimer(other, 1, 10, nullptr);
    std::vector<HeadlessStep> steps;
    for (int i = 1; i <= 10; i++)
        steps.push_back(Move(250 + i, 150));
    steps.push_back(Release(260, 150));
    uint64_t before = HeadlessNow();
    Drag(0xF012, {250, 150}, steps);
    // Eleven steps 16 ms apart: 176 ms, with the timer due every 10 ms.
    EXPECT_EQ(HeadlessNow() - before, 176u);
    EXPECT_EQ(timers, 17);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(posts, 1);
}

TEST_F(MoveSizeLoop, ADestroyedWindowEndsTheLoop)
{
    observer = [](HWND h, UINT m, WPARAM, LPARAM) {
        if (m == WM_SIZING)
            DestroyWindow(h);
    };
    command = 0xF008;
    HeadlessQueueInput(hwnd, {Move(420, 220), Move(440, 240), Release(440, 240)});
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 299, 99, MK_LBUTTON);
    HeadlessPumpFor(0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_SIZING 8 {100,100,421,221}",
                           "returned"}))
        << "nothing is sent to the window once it is gone";
}

TEST_F(MoveSizeLoop, AQuitEndsTheLoopAndReachesTheLoopOutside)
{
    observer = [](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_SIZING)
            PostQuitMessage(7);
    };
    command = 0xF008;
    HeadlessQueueInput(hwnd, {Move(419, 219), Move(440, 240), Release(440, 240)});
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 299, 99, MK_LBUTTON);
    HeadlessPumpFor(0);  // stops when the loop returns: the drag took time
    int code = 0;
    EXPECT_TRUE(HeadlessPumpFor(0, &code)) << "the program's loop gets the quit";
    EXPECT_EQ(code, 7);
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_SIZING 8 {100,100,420,220}",
                           "WM_SIZE 320x120", "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}));
    EXPECT_EQ(HeadlessQueuedInput(), 2u) << "the rest of the drag never came to be";
}

TEST_F(MoveSizeLoop, UnderAManagerThatIgnoresMovesEachDragIsTheManagers)
{
    // Whatever the manager makes of the drag, the window takes: here a move
    // and then a size, for every command.
    const RECT moved{120, 110, 420, 210}, sized{120, 110, 460, 230};
    minTrack = POINT{50, 40};
    maxTrack = POINT{500, 300};
    IgnoringManager();
    for (int edge = 0; edge <= 8; edge++) {
        const WPARAM sent = edge ? 0xF000 + edge : 0xF012;
        const unsigned asked = HeadlessWindow(hwnd).placements;
        HWND grab = hwnd;
        observer = [&](HWND, UINT m, WPARAM, LPARAM) {
            if (m == WM_MOVE)
                grab = HeadlessPointerGrab();
        };
        Drag(sent, {250, 150}, {Move(251, 151), Placed(moved), Placed(sized), Release(290, 170)});
        const HeadlessManagerDrag given = HeadlessManagerDrags();
        EXPECT_EQ(given.count, (unsigned)edge + 1) << "command " << sent;
        EXPECT_EQ(given.hwnd, hwnd);
        EXPECT_EQ(given.edge, edge);
        EXPECT_EQ(given.press.x, 250) << "the press, not where the pointer went";
        EXPECT_EQ(given.press.y, 150);
        EXPECT_EQ(given.minSize.x, 50);
        EXPECT_EQ(given.minSize.y, 40);
        EXPECT_EQ(given.maxSize.x, 500);
        EXPECT_EQ(given.maxSize.y, 300);
        EXPECT_EQ(grab, nullptr) << "the layer let go of the pointer for the manager";
        EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_MOVE 120,110",
                               "WM_SIZE 340x120", "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE",
                               "returned"}))
            << "command " << sent << ": no proposal to answer, no answer asked of the manager";
        EXPECT_EQ(HeadlessWindow(hwnd).placements, asked) << "command " << sent;
        EXPECT_EQ(Text(Rect()), Text(sized));
        EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text(sized));
        HeadlessUserPlace(hwnd, RECT{100, 100, 400, 200});
        logged.clear();
    }
}

TEST_F(MoveSizeLoop, UnderSuchAManagerAClickDragsNothing)
{
    // The release, or Escape, comes before the pointer moves with the button
    // held and before the button has been held 50 ms. A manager handed a drag
    // then would move the window with the pointer until the next click.
    struct Case {
        const char *what;
        HeadlessStep step;
    } cases[] = {
        {"click", Release(253, 152)},
        {"a move without the button, then the release", HeadlessStep{WM_MOUSEMOVE, 260, 155, 0}},
        {"escape", Key(VK_ESCAPE)},
    };
    IgnoringManager();
    for (const Case &c : cases) {
        const unsigned asked = HeadlessWindow(hwnd).placements;
        std::vector<HeadlessStep> steps{c.step};
        if (c.step.message == WM_MOUSEMOVE)
            steps.push_back(Release(260, 155));
        Drag(0xF012, {250, 150}, steps);
        EXPECT_EQ(HeadlessManagerDrags().count, 0u) << c.what;
        EXPECT_EQ(HeadlessWindow(hwnd).placements, asked) << c.what << ": nothing was asked either";
        EXPECT_EQ(Text(Rect()), Text({100, 100, 400, 200})) << c.what;
        EXPECT_EQ(Log(logged.end() - 3, logged.end()),
                  (Log{"WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}))
            << c.what;
        logged.clear();
    }
}

TEST_F(MoveSizeLoop, UnderSuchAManagerAButtonHeldStillHandsTheDragOverAfterAWhile)
{
    IgnoringManager();
    unsigned given = 0;
    uint64_t at = 0;
    observer = [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_MOVE) {
            given = HeadlessManagerDrags().count;
            at = HeadlessNow();
        }
    };
    const uint64_t pressed = HeadlessNow();
    command = 0xF012;
    HeadlessQueueInput(hwnd, {Placed({300, 200, 600, 300}), Release(450, 250)}, 100);
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 150, 50, MK_LBUTTON);
    HeadlessPumpFor(0);
    EXPECT_EQ(given, 1u) << "handed over before the manager's first move";
    EXPECT_EQ(at - pressed, 100u);
    EXPECT_EQ(HeadlessManagerDrags().press.x, 250);
    EXPECT_EQ(HeadlessManagerDrags().press.y, 150);
    EXPECT_EQ(Text(Rect()), Text({300, 200, 600, 300}));
}

TEST_F(MoveSizeLoop, WhileTheManagerDrivesKeysGoNowhereAndOtherMouseInputEndsTheLoop)
{
    struct Case {
        const char *what;
        HeadlessStep ending;
        Log tail;
    } cases[] = {
        {"the release", Release(300, 180), {"WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}},
        // The manager's grab hid the release; the right button reaches the
        // window, after the loop.
        {"another button", HeadlessStep{WM_RBUTTONDOWN, 300, 180, MK_RBUTTON},
         {"WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "WM_RBUTTONDOWN", "returned"}},
    };
    IgnoringManager();
    for (const Case &c : cases) {
        Drag(0xF012, {250, 150},
             {Move(252, 151), Key('A'), Key(VK_ESCAPE), Move(300, 180), Placed({150, 130, 450, 230}),
              c.ending});
        EXPECT_EQ(Text(Rect()), Text({150, 130, 450, 230})) << c.what << ": Escape undoes nothing";
        ASSERT_GE(logged.size(), c.tail.size());
        EXPECT_EQ(Log(logged.end() - (long)c.tail.size(), logged.end()), c.tail) << c.what;
        for (const std::string &line : logged)
            EXPECT_EQ(line.rfind("WM_KEYDOWN", 0), std::string::npos) << c.what << ": " << line;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        HeadlessUserPlace(hwnd, RECT{100, 100, 400, 200});
        logged.clear();
    }
}

TEST_F(MoveSizeLoop, UnderSuchAManagerTheCaptureLostToItsDragEndsNothing)
{
    // Under XWayland the manager's grab shows as the pointer leaving every X
    // window, and the capture breaks: the drag is still on.
    IgnoringManager();
    observer = [](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_MOVE && GetCapture())
            HeadlessBreakCapture();
    };
    Drag(0xF012, {250, 150},
         {Move(251, 151), Placed({120, 110, 420, 210}), Placed({160, 140, 460, 240}),
          Release(310, 190)});
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_MOVE 120,110",
                           "WM_CAPTURECHANGED", "WM_MOVE 160,140", "WM_EXITSIZEMOVE",
                           "returned"}));
    EXPECT_EQ(Text(Rect()), Text({160, 140, 460, 240}));
}

TEST_F(MoveSizeLoop, ADragThatFindsTheManagerOutHandsItselfOverWithThePress)
{
    // Nothing is known of the manager yet: the loop moves the window itself,
    // and the manager leaves every move undone. A quarter of a second on,
    // the layer sees the window where it was, and hands the drag over.
    HeadlessIgnorePlacements(true);
    std::vector<HeadlessStep> steps;
    for (int i = 1; i <= 20; i++)
        steps.push_back(Move(250 + 2 * i, 150 + i));
    steps.push_back(Placed({160, 140, 460, 240}));
    steps.push_back(Release(290, 170));
    Drag(0xF012, {250, 150}, steps);
    const HeadlessManagerDrag given = HeadlessManagerDrags();
    EXPECT_EQ(given.count, 1u);
    EXPECT_EQ(given.press.x, 250);
    EXPECT_EQ(given.press.y, 150);
    // A step every 16 ms: the check comes 250 ms after the first move (at
    // 16 ms), before the seventeenth (at 272 ms), which goes to the manager.
    ASSERT_EQ(logged.size(), 2 + 2 * 16 + 5u);
    EXPECT_EQ(logged[2 + 2 * 15], "WM_MOVING {132,116,432,216}");
    EXPECT_EQ(logged[2 + 2 * 16], "WM_MOVE 100,100") << "the layer took the display's word";
    EXPECT_EQ(logged[2 + 2 * 16 + 1], "WM_MOVE 160,140") << "then the manager's";
    EXPECT_EQ(Text(Rect()), Text({160, 140, 460, 240}));
    EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text({160, 140, 460, 240}));
}

TEST_F(MoveSizeLoop, WhatIsKnownOfTheManagerLastsUntilItProvesOtherwiseOrGoes)
{
    struct Case {
        const char *what;
        std::function<void()> then;  // after the move that went unanswered
        bool managers;               // the next drag is the manager's
    } cases[] = {
        {"nothing more", [] {}, true},
        {"a late answer: the manager was slow",
         [this] { HeadlessUserPlace(hwnd, RECT{150, 150, 450, 250}); }, false},
        {"the manager's own place first, the asked one after",
         [this] {
             HeadlessUserPlace(hwnd, RECT{170, 150, 470, 250});
             HeadlessUserPlace(hwnd, RECT{150, 150, 450, 250});
         },
         true},
        {"another manager", [] { CoreWindowManagerChanged(); }, false},
    };
    for (const Case &c : cases) {
        SetWindowPos(hwnd, nullptr, 100, 100, 300, 100, SWP_NOZORDER);
        IgnoringManager();
        c.then();
        HeadlessIgnorePlacements(false);
        HeadlessUserPlace(hwnd, RECT{100, 100, 400, 200});
        const unsigned before = HeadlessManagerDrags().count;
        Drag(0xF012, {250, 150}, {Move(251, 151), Move(270, 160), Release(270, 160)});
        EXPECT_EQ(HeadlessManagerDrags().count - before, c.managers ? 1u : 0u) << c.what;
        if (!c.managers) {
            EXPECT_EQ(Text(Rect()), Text({120, 110, 420, 210})) << c.what;
        }
        CoreWindowManagerChanged();
    }
}

TEST_F(MoveSizeLoop, AManagerThatPutsTheWindowSomewhereOfItsOwnDoesNotIgnoreMoves)
{
    // It answered the move with another place (as one that keeps windows
    // off a panel does): the drags stay the loop's.
    HeadlessIgnorePlacements(true);
    SetWindowPos(hwnd, nullptr, 150, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HeadlessPumpFor(100);
    HeadlessUserPlace(hwnd, RECT{150, 170, 450, 270});
    HeadlessPumpFor(500);
    HeadlessIgnorePlacements(false);
    Drag(0xF012, {300, 220}, {Move(301, 221), Move(320, 230), Release(320, 230)});
    EXPECT_EQ(HeadlessManagerDrags().count, 0u);
    EXPECT_EQ(Text(Rect()), Text({170, 180, 470, 280}));
}

// The refusal ICCCM asks for: the manager answers the move with the
// geometry it keeps, the old one. It answered, so it may carry out the next
// move; only silence with the window left in place shows a manager that
// ignores the program's moves.
TEST_F(MoveSizeLoop, AManagerThatAnswersAMoveWithTheOldPlaceDoesNotIgnoreMoves)
{
    HeadlessIgnorePlacements(true);
    SetWindowPos(hwnd, nullptr, 150, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HeadlessPumpFor(20);
    HeadlessUserPlace(hwnd, RECT{100, 100, 400, 200});
    EXPECT_EQ(Text(Rect()), Text({100, 100, 400, 200})) << "the layer takes the answer";
    HeadlessPumpFor(500);
    EXPECT_EQ(Text(Rect()), Text({100, 100, 400, 200}));
    EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text({100, 100, 400, 200}));
    HeadlessIgnorePlacements(false);
    logged.clear();
    Drag(0xF012, {250, 150}, {Move(251, 151), Move(270, 160), Release(270, 160)});
    EXPECT_EQ(HeadlessManagerDrags().count, 0u) << "the drag stays the loop's";
    EXPECT_EQ(Text(Rect()), Text({120, 110, 420, 210}));
    EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text({120, 110, 420, 210}));
}

// A window whose minimum tracking size exceeds its maximum: the minimum wins
// (as Windows' own loop does, seen under Wine), whichever way the pointer
// goes, for each dragged side; the opposite edges stay.
TEST_F(MoveSizeLoop, AMinimumTrackingSizeAboveTheMaximumWins)
{
    minTrack = POINT{400, 300};
    maxTrack = POINT{200, 150};
    // The window is 300 x 100 at 100, 100.
    struct Case {
        WPARAM edge;
        int dx, dy;
        RECT proposed;
    } cases[] = {
        {8, 20, 10, {100, 100, 500, 400}},
        {8, 200, 200, {100, 100, 500, 400}},
        {8, -100, -50, {100, 100, 500, 400}},
        {2, -100, 0, {100, 100, 500, 200}},
        {6, 0, 300, {100, 100, 400, 400}},
        {4, 30, 20, {0, -100, 400, 200}},
        {1, -300, 0, {0, 100, 400, 200}},
        {3, 0, 50, {100, -100, 400, 200}},
        {5, 10, -10, {100, -100, 500, 200}},
        {7, -10, 10, {0, 100, 400, 400}},
    };
    for (const Case &c : cases) {
        SetWindowPos(hwnd, nullptr, 100, 100, 300, 100, SWP_NOZORDER);
        logged.clear();
        const POINT to{200 + c.dx, 150 + c.dy};
        Drag(0xF000 + c.edge, {200, 150}, {Move(to.x, to.y), Release(to.x, to.y)});
        ASSERT_GE(logged.size(), 3u);
        EXPECT_EQ(logged[2], "WM_SIZING " + std::to_string(c.edge) + " " + Text(c.proposed))
            << "edge " << c.edge << " moved by " << c.dx << "," << c.dy;
        EXPECT_EQ(Text(Rect()), Text(c.proposed)) << "edge " << c.edge;
    }
}

TEST_F(MoveSizeLoop, AManagerThatTakesNoDragsLeavesThemToTheLoop)
{
    IgnoringManager(false);
    Drag(0xF012, {250, 150}, {Move(251, 151), Move(270, 160), Release(270, 160)});
    EXPECT_EQ(HeadlessManagerDrags().count, 0u);
    EXPECT_EQ(logged, (Log{"WM_GETMINMAXINFO", "WM_ENTERSIZEMOVE", "WM_MOVING {101,101,401,201}",
                           "WM_MOVE 101,101", "WM_MOVING {120,110,420,210}", "WM_MOVE 120,110",
                           "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE", "returned"}))
        << "the loop's own drag, once the pointer moved with the button held";
    HeadlessPumpFor(300);
    EXPECT_EQ(Text(Rect()), Text({100, 100, 400, 200})) << "and the display's word after it";
}

}  // namespace
