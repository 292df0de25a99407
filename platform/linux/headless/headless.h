// A front end with no display, for tests: a virtual primary monitor, a
// virtual clock, injected input, and a record of what each window was told
// and last showed.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Selects the headless front end after destroying whatever the window manager
// holds. The clock starts at tick count 0 and local time 2000-01-01
// 00:00:00.000, a Saturday, in the process's zone.
void HeadlessStart(int screenWidth, int screenHeight);
// Destroys every window, class, timer and queued message, forgets what was
// presented and sets the clock back to its start.
void HeadlessReset();

// The monitors, in screen coordinates (the primary one's corner at 0, 0,
// its size the screen's). HeadlessStart makes one the size of the screen,
// all of it work area. Setting them tells every window, as a display does.
struct HeadlessMonitor {
    RECT area;
    RECT work;
    bool primary;
};
void HeadlessSetMonitors(const std::vector<HeadlessMonitor> &monitors);

// The desktop's scale for the layer's own menus, message boxes and tray
// icons (1 at 96 dpi); 1 after HeadlessStart and HeadlessReset.
void HeadlessSetUiScale(double scale);

// The virtual clock: GetTickCount gives its low 32 bits. UTC moves on with
// it, and local time is UTC in the process's zone, as on a real system;
// setting the tick count or the time does not change the other. A local
// time the clocks repeat is taken at its first instant; one they skip, as if
// they had not changed yet. The time must be a valid one.
uint64_t HeadlessNow();
void HeadlessSetTickCount(uint64_t ms);
void HeadlessSetLocalTime(const SYSTEMTIME &time);
void HeadlessSetSystemTime(const SYSTEMTIME &time);  // UTC
// Lets time pass without running the queue, as a slow handler or a late
// message loop would.
void HeadlessAdvance(uint64_t ms);
// From now until HeadlessReset the clock follows the system's monotonic one
// from where it is, and waits really wait (for the session bus, say), so the
// program keeps its real pace: for what comes from outside in real time.
// Every window's longest gap between presentations is measured from now,
// and again from a later call. Input queued for modal loops
// (HeadlessQueueInput) is for the virtual clock only.
void HeadlessFollowRealTime();
// Dispatches messages (through TranslateMessage) until the clock reaches
// `until`, jumping at once to each timer's due time. Stops at WM_QUIT and
// returns true then, with its exit code.
bool HeadlessPumpUntil(uint64_t until, int *quitCode = nullptr);
bool HeadlessPumpFor(uint64_t ms, int *quitCode = nullptr);

// Input as a display would bring it, at client coordinates; keys is the MK_*
// state after the event.
void HeadlessMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0, int wheelDelta = 0);
void HeadlessKey(HWND hwnd, bool down, UINT virtualKey, char character = 0);
// The window manager's doing: a close request, a move or resize, focus, and
// an uncovered area.
void HeadlessCloseRequest(HWND hwnd);
void HeadlessUserPlace(HWND hwnd, const RECT &rect);
// A window manager that leaves the layer's placements undone and says
// nothing of them, as sway does with an X11 window's own moves: the front
// end keeps the window where it is (HeadlessWindow's rect) until
// HeadlessUserPlace or a manager's step moves it. takesDrags: the manager
// carries out the drags handed to it.
void HeadlessIgnorePlacements(bool ignore, bool takesDrags = true);
// The last drag handed to the window manager (edge 0 for a move, else a
// WMSZ_* edge; press and the sizes in screen pixels), and how many were.
struct HeadlessManagerDrag {
    HWND hwnd = nullptr;
    int edge = 0;
    POINT press{};
    POINT minSize{};
    POINT maxSize{};
    unsigned count = 0;
};
HeadlessManagerDrag HeadlessManagerDrags();
void HeadlessFocus(HWND hwnd, bool focused);
// The pointer went where the display's grabs do not reach (under XWayland,
// onto the compositor's own surfaces): the capture is broken.
void HeadlessBreakCapture();
void HeadlessExpose(HWND hwnd, const RECT &area);
// The display goes away, as an X server that stops: from then on the front
// end records nothing of what windows show or where they are (windows still
// come and go in its records), and its next wait ends the session.
void HeadlessLoseDisplay();

// What the front end was last told of a window.
struct HeadlessWindowState {
    bool exists = false;
    RECT rect{};
    bool visible = false;
    bool topmost = false;
    DWORD exStyle = 0;
    unsigned placements = 0;  // times the layer placed it after creating it
    unsigned settles = 0;     // times the layer asked where the display has it
    unsigned raises = 0;
};
HeadlessWindowState HeadlessWindow(HWND hwnd);

// The picture a window presented last, by BitBlt or UpdateLayeredWindow
// (premultiplied 0xAARRGGBB), and how many presentations there were.
struct HeadlessPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    unsigned presentations = 0;
    RECT lastArea{};  // client area the last presentation changed
    uint64_t presentedAt = 0;  // the clock at the last presentation
    uint64_t longestGap = 0;   // the longest time on the clock between two, or
                               // since HeadlessFollowRealTime
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};
HeadlessPicture HeadlessPresented(HWND hwnd);

// The cursor shown (an IDC_* number, 0 for none) and the window holding the
// pointer grab.
int HeadlessCursorShape();
HWND HeadlessPointerGrab();

// Input for a modal loop (a move or size by mouse, say), which runs inside a
// message the test's pump dispatched, so the test cannot inject input then.
// Each step comes when the window manager next waits for input, stepMs of
// virtual time after the step before (the first stepMs after the wait
// began), so timers fall due and windows paint between steps. A minute of
// virtual time spent waiting with no step left aborts the test, which would
// otherwise wait for ever.
struct HeadlessStep {
    UINT message = 0;      // a mouse message, WM_KEYDOWN / WM_KEYUP, or 0:
                           // the window manager shows the window at placed
    int x = 0;             // mouse steps: the pointer, screen coordinates
    int y = 0;
    WPARAM keys = 0;       // mouse steps: the MK_* state after the event
    UINT virtualKey = 0;   // key steps
    RECT placed{};         // screen coordinates
};
void HeadlessQueueInput(HWND hwnd, const std::vector<HeadlessStep> &steps, uint64_t stepMs = 16);
// Steps still to come.
size_t HeadlessQueuedInput();

// Popup menus and message boxes run loops of their own that wait for input.
// The handler, when set, is called each time one of them waits: it may look
// at HeadlessMenu or HeadlessMessageBox and inject input (to any window: an
// open menu takes every key, and the mouse through its capture), or do
// nothing and let the clock go on to the next timer.
void HeadlessSetModalHandler(std::function<void()> handler);

// The open popup menu as it is shown.
struct HeadlessMenuItem {
    UINT id = 0;
    std::basic_string<WCHAR> text;  // with its '&' mnemonic marks
    bool checked = false;
    bool grayed = false;
    RECT rect{};  // the item's row, in the menu's client coordinates
};
struct HeadlessMenuState {
    bool open = false;
    HWND hwnd = nullptr;
    RECT rect{};  // screen coordinates
    std::vector<HeadlessMenuItem> items;
    int highlighted = -1;  // an index into items, or -1
};
HeadlessMenuState HeadlessMenu();

// The innermost open message box.
struct HeadlessMessageBoxState {
    bool open = false;
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    std::string caption;
    std::vector<std::string> lines;
    RECT rect{};      // screen coordinates
    RECT okButton{};  // client coordinates
    bool informationMark = false;
};
HeadlessMessageBoxState HeadlessMessageBox();

// The window the keyboard is grabbed for (an open menu's), or null.
HWND HeadlessKeyboardGrab();

// The notification area. It is there unless a test takes it away; taken
// away, its icons leave it, and they (and any added meanwhile) dock when it
// comes back. Docked
// icons sit in a row of 24 x 24 slots from the screen's bottom-right corner.
void HeadlessSetTrayAvailable(bool available);
struct HeadlessTrayIconState {
    bool added = false;  // the program's icon exists
    bool docked = false;
    RECT rect{};         // screen coordinates, while docked
    std::string tip;
    HICON icon = nullptr;
};
HeadlessTrayIconState HeadlessTrayIcon(HWND owner, UINT id);
// A button or a move on a docked icon, with the pointer at its centre:
// WM_MOUSEMOVE or a WM_*BUTTONDOWN / WM_*BUTTONUP.
void HeadlessTrayMouse(HWND owner, UINT id, UINT message);

// The session bus that notification-area icons added from now on use: an
// address (a private bus the test started), or null for none, as after
// HeadlessStart and HeadlessReset: tests never reach the session's own bus.
// Waits serve the connections without waiting; HeadlessServeBus waits up
// to realMs of real time for them and runs what came.
void HeadlessUseSessionBus(const char *address);
void HeadlessServeBus(int realMs);
