// Moving and resizing the gadget by mouse: a press on the body or on a grip
// starts the system's loop, the picture's proportions hold while sizing, the
// back buffer follows each size, frames keep coming, and Escape undoes it.
#include "platform/linux/host.h"
#include "tests/app/gadget_fixture.h"

#include <set>
#include <sstream>
#include <vector>

namespace {

// The gadget starts centred on the 1280 x 1024 screen at 298 x 100.
const RECT START{491, 462, 789, 562};

std::string Text(const RECT &r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

RECT Offset(const RECT &r, int left, int top, int right, int bottom)
{
    return RECT{r.left + left, r.top + top, r.right + right, r.bottom + bottom};
}

RECT Locked(WPARAM edge, RECT proposed)
{
    LockAspectRatio(edge, &proposed);
    return proposed;
}

class MoveSize : public Gadget {
protected:
    // Presses at a client point, moves the pointer by (dx, dy) in `steps`
    // even steps and lets go, with the trace of back-buffer builds kept.
    void Drag(POINT press, int dx, int dy, int steps = 4)
    {
        RECT r = WindowRect();
        POINT from{r.left + press.x, r.top + press.y};
        std::vector<HeadlessStep> script;
        for (int i = 1; i <= steps; i++) {
            POINT at{from.x + dx * i / steps, from.y + dy * i / steps};
            script.push_back(HeadlessStep{WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON});
        }
        script.push_back(HeadlessStep{WM_LBUTTONUP, from.x + dx, from.y + dy, 0});
        HeadlessQueueInput(hwndmain, script);
        HeadlessMouse(hwndmain, WM_MOUSEMOVE, press.x, press.y);
        HeadlessMouse(hwndmain, WM_LBUTTONDOWN, press.x, press.y, MK_LBUTTON);
        testing::internal::CaptureStdout();
        HeadlessPumpFor(0);
        trace = testing::internal::GetCapturedStdout();
        ASSERT_EQ(HeadlessQueuedInput(), 0u) << "the drag ended with the release";
    }
};

TEST_F(MoveSize, DraggingTheBodyMovesTheWindowAndKeepsItsSize)
{
    Start();
    ASSERT_EQ(Text(WindowRect()), Text(START));
    Drag({149, 50}, -200, 130);
    EXPECT_EQ(Text(WindowRect()), Text(Offset(START, -200, 130, -200, 130)));
    EXPECT_EQ(trace, "") << "a move builds no back buffer";
    EXPECT_EQ(dibinfo.dsBm.bmWidth, 298);
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
}

TEST_F(MoveSize, EachGripSizesWithTheOppositeEdgesInPlaceAndTheProportionsHeld)
{
    struct Case {
        const char *grip;
        POINT press;  // client point in the grip's zone
        WPARAM edge;
        int dx, dy;
        RECT proposed;  // what the loop offers: the dragged edges moved by dx, dy
    } cases[] = {
        {"top-left", {1, 1}, 4, -120, -20, Offset(START, -120, -20, 0, 0)},
        {"left", {1, 50}, 1, 150, 0, Offset(START, 150, 0, 0, 0)},
        {"bottom-left", {1, 98}, 7, -60, 90, Offset(START, -60, 0, 0, 90)},
        {"top", {149, 1}, 3, 0, -70, Offset(START, 0, -70, 0, 0)},
        {"bottom", {149, 98}, 6, 0, -40, Offset(START, 0, 0, 0, -40)},
        {"top-right", {296, 1}, 5, 200, -10, Offset(START, 0, -10, 200, 0)},
        {"right", {297, 50}, 2, 302, 0, Offset(START, 0, 0, 302, 0)},
        {"bottom-right", {296, 98}, 8, 120, 100, Offset(START, 0, 0, 120, 100)},
        // Corners dragged so that the proposal is too high: the height gives way.
        {"top-left, too high", {1, 1}, 4, 100, -50, Offset(START, 100, -50, 0, 0)},
        {"bottom-left, too high", {1, 98}, 7, 100, 50, Offset(START, 100, 0, 0, 50)},
        {"top-right, too high", {296, 1}, 5, -100, -50, Offset(START, 0, -50, -100, 0)},
        {"bottom-right, too high", {296, 98}, 8, -100, 50, Offset(START, 0, 0, -100, 50)},
    };
    for (const Case &c : cases) {
        Start();
        Drag(c.press, c.dx, c.dy);
        const RECT expected = Locked(c.edge, c.proposed);
        const RECT now = WindowRect();
        EXPECT_EQ(Text(now), Text(expected)) << c.grip;
        // The lock keeps the side opposite each dragged edge; the proposal
        // kept them all.
        if (c.edge == 1 || c.edge == 4 || c.edge == 7) {
            EXPECT_EQ(now.right, START.right) << c.grip;
        }
        if (c.edge == 2 || c.edge == 5 || c.edge == 8) {
            EXPECT_EQ(now.left, START.left) << c.grip;
        }
        if (c.edge == 3 || c.edge == 4 || c.edge == 5) {
            EXPECT_EQ(now.bottom, START.bottom) << c.grip;
        }
        if (c.edge == 6 || c.edge == 7 || c.edge == 8) {
            EXPECT_EQ(now.top, START.top) << c.grip;
        }
        EXPECT_EQ(dibinfo.dsBm.bmWidth, now.right - now.left) << c.grip;
        EXPECT_EQ(dibinfo.dsBm.bmHeight, now.bottom - now.top) << c.grip;
        const std::string last = "Rect: 0, 0, " + std::to_string(now.right - now.left) + ", " +
                                 std::to_string(now.bottom - now.top) + "\n";
        ASSERT_GE(trace.size(), last.size()) << c.grip;
        EXPECT_EQ(trace.substr(trace.size() - last.size()), last)
            << c.grip << ": the last WM_SIZE built the buffer at the final size";
        TearDown();
    }
}

TEST_F(MoveSize, EverySizeOnTheWayRebuildsTheBackBuffer)
{
    Start();
    // Right edge out by 40 in four steps of 10: four sizes, four builds.
    Drag({297, 50}, 40, 0);
    std::string expected;
    for (int w = 308; w <= 338; w += 10) {
        RECT r = Locked(2, RECT{0, 0, w, 100});
        expected +=
            "Rect: 0, 0, " + std::to_string(r.right) + ", " + std::to_string(r.bottom) + "\n";
    }
    EXPECT_EQ(trace, expected);
}

TEST_F(MoveSize, FramesKeepComingDuringADrag)
{
    Start();
    Ticks(1);
    const unsigned before = Presentations();
    const uint64_t started = HeadlessNow();
    Drag({296, 98}, 200, 60, 20);
    // Twenty-one steps 16 ms apart, a frame every 10 ms meanwhile.
    const uint64_t took = HeadlessNow() - started;
    EXPECT_EQ(took, 21u * 16);
    EXPECT_GE(Presentations() - before, took / 10);
    RECT now = WindowRect();
    HeadlessPicture picture = HeadlessPresented(hwndmain);
    EXPECT_EQ(picture.width, now.right - now.left) << "the frames are of the new size";
    EXPECT_EQ(picture.height, now.bottom - now.top);
}

TEST_F(MoveSize, EscapePutsTheWindowBack)
{
    struct Case {
        const char *what;
        POINT press;
    } cases[] = {{"body", {149, 50}}, {"bottom-right", {296, 98}}, {"top-left", {1, 1}}};
    for (const Case &c : cases) {
        Start();
        RECT r = WindowRect();
        POINT from{r.left + c.press.x, r.top + c.press.y};
        HeadlessQueueInput(hwndmain,
                           {HeadlessStep{WM_MOUSEMOVE, from.x + 90, from.y + 40, MK_LBUTTON},
                            HeadlessStep{WM_KEYDOWN, 0, 0, 0, VK_ESCAPE}});
        HeadlessMouse(hwndmain, WM_LBUTTONDOWN, c.press.x, c.press.y, MK_LBUTTON);
        testing::internal::CaptureStdout();
        HeadlessPumpFor(0);
        trace = testing::internal::GetCapturedStdout();
        EXPECT_EQ(HeadlessQueuedInput(), 0u) << c.what;
        EXPECT_EQ(Text(WindowRect()), Text(START)) << c.what;
        EXPECT_EQ(dibinfo.dsBm.bmWidth, 298) << c.what;
        EXPECT_EQ(HeadlessPointerGrab(), nullptr) << c.what;
        TearDown();
    }
}

TEST_F(MoveSize, TheMinimumTrackingSizeHoldsPastTheOppositeEdge)
{
    struct Case {
        const char *grip;
        POINT press;
        WPARAM edge;
        int dx, dy;
        RECT proposed;  // the dragged edges stop 10 from the opposite ones
    } cases[] = {
        {"right", {297, 50}, 2, -1000, 0,
         RECT{START.left, START.top, START.left + 10, START.bottom}},
        {"top", {149, 1}, 3, 0, 1000,
         RECT{START.left, START.bottom - 10, START.right, START.bottom}},
        {"top-left", {1, 1}, 4, 1000, 1000,
         RECT{START.right - 10, START.bottom - 10, START.right, START.bottom}},
    };
    for (const Case &c : cases) {
        Start();
        Drag(c.press, c.dx, c.dy);
        EXPECT_EQ(Text(WindowRect()), Text(Locked(c.edge, c.proposed))) << c.grip;
        TearDown();
    }
}

TEST_F(MoveSize, AClickOnTheBodyMovesNothing)
{
    Start();
    HeadlessMouse(hwndmain, WM_LBUTTONDOWN, 149, 50, MK_LBUTTON);
    HeadlessMouse(hwndmain, WM_LBUTTONUP, 149, 50, 0);
    HeadlessPumpFor(0);
    EXPECT_EQ(Text(WindowRect()), Text(START));
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MoveSize, ThePointerShowsWhatAPressThereWouldDo)
{
    struct Case {
        POINT at;
        int cursor;  // IDC_* number
    } cases[] = {
        {{1, 1}, 32642},    {{296, 98}, 32642},  // top-left, bottom-right: IDC_SIZENWSE
        {{296, 1}, 32643},  {{1, 98}, 32643},    // top-right, bottom-left: IDC_SIZENESW
        {{1, 50}, 32644},   {{297, 50}, 32644},  // left, right: IDC_SIZEWE
        {{149, 1}, 32645},  {{149, 98}, 32645},  // top, bottom: IDC_SIZENS
        {{149, 50}, 32512},                      // body: IDC_ARROW
    };
    Start();
    for (const Case &c : cases) {
        HeadlessMouse(hwndmain, WM_MOUSEMOVE, c.at.x, c.at.y);
        HeadlessPumpFor(0);
        EXPECT_EQ(HeadlessCursorShape(), c.cursor) << c.at.x << "," << c.at.y;
    }
}

// Under a window manager that leaves the gadget's own moves undone and says
// nothing (sway), the first move by drag moves nothing, and the layer
// learns it; the next drags are the manager's. Whatever happens, the settings keep
// the place and size the window has, not those the gadget asked for.
TEST_F(MoveSize, UnderAManagerThatIgnoresMovesWhatIsStoredIsWhatIsShown)
{
    struct Case {
        const char *what;
        POINT press;
        RECT placed;  // the manager's doing in the second drag
    } cases[] = {
        {"body", {149, 50}, Offset(START, -200, 130, -200, 130)},
        // The manager's size stands: asking for another would lose the
        // edges (sway answers with the window in the middle of the screen).
        {"right edge", {297, 50}, Offset(START, 0, 0, 100, 0)},
    };
    for (const Case &c : cases) {
        Start();
        HeadlessIgnorePlacements(true);
        Drag({149, 50}, 90, 40);
        HeadlessPumpFor(300);
        RECT layer;
        GetWindowRect(hwndmain, &layer);
        EXPECT_EQ(Text(layer), Text(START)) << c.what << ": the window never left";

        const POINT from{START.left + c.press.x, START.top + c.press.y};
        HeadlessQueueInput(hwndmain, {HeadlessStep{WM_MOUSEMOVE, from.x + 1, from.y, MK_LBUTTON},
                                      HeadlessStep{0, 0, 0, 0, 0, c.placed},
                                      HeadlessStep{WM_LBUTTONUP, from.x + 1, from.y, 0}});
        HeadlessMouse(hwndmain, WM_LBUTTONDOWN, c.press.x, c.press.y, MK_LBUTTON);
        testing::internal::CaptureStdout();
        HeadlessPumpFor(300);
        trace = testing::internal::GetCapturedStdout();
        EXPECT_EQ(HeadlessManagerDrags().count, 1u) << c.what;
        GetWindowRect(hwndmain, &layer);
        EXPECT_EQ(Text(layer), Text(c.placed)) << c.what;
        EXPECT_EQ(dibinfo.dsBm.bmWidth, c.placed.right - c.placed.left) << c.what;
        EXPECT_EQ(dibinfo.dsBm.bmHeight, c.placed.bottom - c.placed.top) << c.what;
        Close();
        // Its lines, whatever their ends.
        std::istringstream text(SettingsText());
        std::set<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.insert(line.substr(0, line.find('\r')));
        for (const std::string &line :
             {"left=" + std::to_string(c.placed.left), "top=" + std::to_string(c.placed.top),
              "width=" + std::to_string(c.placed.right - c.placed.left),
              "height=" + std::to_string(c.placed.bottom - c.placed.top)})
            EXPECT_EQ(lines.count(line), 1u) << c.what << ": " << line << " in\n"
                                             << SettingsText();
        TearDown();
    }
}

}  // namespace
