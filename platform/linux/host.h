// The one page between the window manager's core (api/ to ui/, no display in it)
// and the front ends that show its windows (x11/, and headless/ for tests): the
// core calls a FrontEnd's slots; a front end calls the second half (events: Core...).
#pragma once

#include "platform/linux/api/win32_shell.h"
#include "platform/linux/api/win32_user.h"

#include <cstddef>
#include <cstdint>
#include <poll.h>

// ==== What the core asks of a front end: the slots and what they take ====

// What a window is to a window manager: the program's own, the layer's popup
// menu (never managed, above everything) or its message box (above its owner).
enum WindowRole { WINDOW_ROLE_PLAIN, WINDOW_ROLE_MENU, WINDOW_ROLE_DIALOG };

// One window as a front end knows it; the core keeps it current before each call.
struct FrontEndWindow {
    HWND hwnd;
    const char *title;
    RECT rect;           // screen coordinates, the primary monitor's top-left at 0, 0
    bool visible, topmost;
    DWORD exStyle;
    uint32_t *pixels;    // the picture: premultiplied 0xAARRGGBB, top row first
    int width, height;   // its size: rect's, or 0 x 0 without one
    void *native;        // the front end's own state
    WindowRole role;     // set before the layer first shows one of its own windows
    HWND owner;
};

// A monitor, in screen coordinates: its area and what panels leave of it.
struct FrontEndMonitor {
    RECT area, work;
    bool primary;
};

// A notification-area icon as a front end shows it.
struct FrontEndTrayIcon {
    HWND owner;       // with id, what the icon's input is reported for
    UINT id;
    HICON icon;       // drawn by DrawIconPixels (ui/icon_pixels.h) at the tray's size
    const char *tip;  // UTF-8
    void *native;
};

struct FrontEnd {
    // The clock
    uint64_t (*now)();                   // monotonic milliseconds
    void (*systemTime)(FILETIME *time);  // UTC
    // Windows
    void (*screenSize)(int *width, int *height);  // the primary monitor
    // Up to capacity monitors, the primary among them; returns how many there are.
    int (*monitors)(FrontEndMonitor *monitors, int capacity);
    bool (*createWindow)(FrontEndWindow *window);  // hidden; false fails the creation
    void (*destroyWindow)(FrontEndWindow *window);
    void (*placeWindow)(FrontEndWindow *window);  // rect changed
    // Where the display has the window now (screen coordinates), taken as
    // the answer to every placement asked so far; false when it cannot tell.
    bool (*settlePlacement)(FrontEndWindow *window, RECT *shown);
    // Hands a left-button drag pressed at press (screen coordinates) to the window
    // manager: a move (edge 0) or a size by a WMSZ_* edge in the sizes given; false if not.
    bool (*moveSizeByManager)(FrontEndWindow *window, int edge, POINT press, POINT min, POINT max);
    void (*showWindow)(FrontEndWindow *window);  // visible changed
    void (*setTopmost)(FrontEndWindow *window);  // topmost changed
    void (*raiseWindow)(FrontEndWindow *window);
    // Presentation
    void (*present)(FrontEndWindow *window, const RECT *area);  // pixels changed in area
    // The picture's memory (CoreResizePicture and CoreWritePicture leave it to the core):
    // resizePicture points pixels at width x height (none for 0 x 0) holding what the old
    // size (width and height still) and the new share, the rest transparent black, frees
    // the old, and leaves pixels null when there is none to be had. writePicture comes
    // before the core changes area, and may point pixels elsewhere, at the same picture.
    void (*resizePicture)(FrontEndWindow *window, int width, int height);
    void (*writePicture)(FrontEndWindow *window, const RECT *area);
    // Input and cursors
    void (*setCursor)(int shape);                    // an IDC_* number, or 0 for none
    void (*capturePointer)(FrontEndWindow *window);  // null releases the pointer
    void (*cursorPos)(POINT *point);                 // screen coordinates
    // Delivers pending events; with none, waits up to timeoutMs (forever if negative).
    void (*wait)(int64_t timeoutMs);
    // Popups: an open menu takes every key; null gives the keyboard back.
    void (*grabKeyboard)(FrontEndWindow *window);
    // The desktop's scale for the layer's menus, message boxes and tray icons: 1 at 96 dpi.
    double (*uiScale)();
    // The tray: false when there is none to dock into.
    bool (*addTrayIcon)(FrontEndTrayIcon *icon);
    void (*removeTrayIcon)(FrontEndTrayIcon *icon);
    // For notification areas on the session bus: a window's number on the display (0 if
    // none), and any point of the whole desktop (the root window's on X) in screen
    // coordinates, saturated at the ends of a LONG.
    uint32_t (*windowId)(FrontEndWindow *window);
    void (*desktopToScreen)(POINT *point);
};

// ==== What a front end may call in the core ====

const FrontEnd *CurrentFrontEnd();  // never null: until one is selected, one that shows nothing
void UseFrontEnd(const FrontEnd *frontEnd);  // windows of another must not exist then
void ResetWindowManager();  // destroys every window, class, timer and message
// The picture's memory kept by the core, for the slots of a front end that keeps none.
void CoreResizePicture(FrontEndWindow *window, int width, int height);
void CoreWritePicture(FrontEndWindow *window, const RECT *area);

// Waiting: a front end's wait polls the core's descriptors (its session bus) beside its
// own. CoreDescriptors writes up to CoreDescriptorCount of them, returns how many, and
// lowers *timeoutMs (negative: none yet) to when the core must run; after the poll, ready
// or not, CoreDescriptorsReady runs what is due, which may send messages to windows.
size_t CoreDescriptorCount();
size_t CoreDescriptors(pollfd *fds, int64_t *timeoutMs);
void CoreDescriptorsReady(const pollfd *fds, size_t count);
// The session bus of notification-area icons added from now on: null for
// the session's own (DBUS_SESSION_BUS_ADDRESS), "" for none, or an address.
void ChooseSessionBus(const char *address);

// The clock: the system's, for front ends on a real display, and what is due.
uint64_t SystemMonotonicMs();
void SystemUtcTime(FILETIME *time);
bool NextTimerDue(uint64_t *due);        // the earliest due time, if any timer exists
bool NextPlacementCheck(uint64_t *due);  // of a placement the display left unanswered

// Input, in client coordinates: WM_MOUSEMOVE, WM_*BUTTON* or WM_MOUSEWHEEL with
// keys the MK_* state after it; a key with what it types (for TranslateMessage) or 0.
void CoreMouseInput(HWND hwnd, UINT message, int x, int y, WPARAM keys, int wheelDelta);
void CoreKeyInput(HWND hwnd, bool down, bool alt, UINT virtualKey, UINT scanCode, char character);

// Windows: what the display did to them.
void CoreCloseRequested(HWND hwnd);
void CoreExposed(HWND hwnd, const RECT *area);
void CoreMovedOrResized(HWND hwnd, const RECT *screenRect);
// The display showed what the layer asked (CoreMovedOrResized tells
// anything else); settled when no request of the layer's is left unanswered.
void CorePlacementAnswered(HWND hwnd, bool settled);
// Another window manager took over, or none is left: what was learnt no longer holds.
void CoreWindowManagerChanged();
void CoreFocusChanged(HWND hwnd, bool focused);
void CoreDisplayChanged();  // monitors came, went or changed: WM_DISPLAYCHANGE
// The pointer left the reach of the display's grabs: the capture ends (WM_CAPTURECHANGED).
void CoreCaptureBroken();

// The end of the session, for a signal (user/session_end.h) or a lost display:
// WM_QUERYENDSESSION, then WM_ENDSESSION(TRUE), to every window; the loop ends.
void CoreEndSession();
unsigned FailedProfileWrites();  // settings writes that failed, for the last word

// The tray: a button or a move on an icon (screen is the pointer).
void CoreTrayMouse(HWND owner, UINT id, UINT message, POINT screen);
void ResetTrayIcons();  // removes every icon from its front end
