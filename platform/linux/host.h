// The boundary between the window manager (windows, queue, timers, painting:
// nothing of X in it) and the front ends that put windows on a real display or
// keep them in memory for tests. The core calls a front end through Host; a
// front end reports what happened through the Host* functions below.
#pragma once

#include "win32_shell.h"
#include "win32_user.h"

#include <cstdint>
#include <string>

// What a window is to a window manager: one of the program's own, the
// layer's popup menu (never managed, above everything) or the layer's
// message box (a dialog kept above its owner).
enum HostWindowRole { HOST_ROLE_PLAIN, HOST_ROLE_MENU, HOST_ROLE_DIALOG };

// What a front end knows of one window. The core keeps it current before it
// calls the front end.
struct HostWindow {
    HWND hwnd;
    const char *title;
    RECT rect;      // screen coordinates, the primary monitor's top-left at 0, 0
    bool visible;
    bool topmost;
    DWORD exStyle;
    // The picture the window shows, rect's size: premultiplied 0xAARRGGBB
    // pixels, top row first.
    uint32_t *pixels;
    int width;
    int height;
    void *native;   // the front end's own state
    // Set by the layer before it first shows one of its own windows.
    HostWindowRole role;
    HWND owner;
};

// A notification-area icon as a front end shows it.
struct HostTrayIcon {
    HWND owner;       // with id, what the icon's input is reported for
    UINT id;
    HICON icon;       // drawn by DrawIconPixels at the size the tray gives
    const char *tip;  // UTF-8
    void *native;
};

struct Host {
    uint64_t (*now)();                       // monotonic milliseconds
    void (*localTime)(SYSTEMTIME *time);
    void (*screenSize)(int *width, int *height);  // the primary monitor
    bool (*createWindow)(HostWindow *window);     // hidden; false fails the creation
    void (*destroyWindow)(HostWindow *window);
    void (*placeWindow)(HostWindow *window);      // rect changed
    void (*showWindow)(HostWindow *window);       // visible changed
    void (*setTopmost)(HostWindow *window);       // topmost changed
    void (*raiseWindow)(HostWindow *window);
    void (*present)(HostWindow *window, const RECT *area);  // pixels changed in area
    void (*setCursor)(int shape);                 // an IDC_* number, or 0 for none
    void (*capturePointer)(HostWindow *window);   // null releases the pointer
    void (*cursorPos)(POINT *point);              // screen coordinates
    // Delivers the events that are pending; when there are none, waits for
    // some for up to timeoutMs (forever when negative).
    void (*wait)(int64_t timeoutMs);
    // An open popup menu takes every key; null gives the keyboard back.
    void (*grabKeyboard)(HostWindow *window);
    // The notification area: false when there is none to dock into.
    bool (*addTrayIcon)(HostTrayIcon *icon);
    void (*removeTrayIcon)(HostTrayIcon *icon);
};

// The front end in use; null until one is selected.
const Host *CurrentHost();
// Selects a front end. Windows of another front end must not exist then.
void UseHost(const Host *host);
// Destroys every window, class, timer and queued message.
void ResetWindowManager();

// Opens the X11 front end on $DISPLAY and selects it; on failure says why in
// one line and returns false.
bool OpenX11Host(std::string *failure);
// Whether the X11 front end lost its connection to the display; from then on
// it sends nothing to X and the windows live on in the layer alone.
bool X11DisplayLost();

// The MK_* key state of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// What front ends report. Positions are in client coordinates.
// message is WM_MOUSEMOVE, a WM_*BUTTON* message or WM_MOUSEWHEEL; keys holds
// the MK_* state after the event; wheelDelta is for WM_MOUSEWHEEL.
void HostMouseInput(HWND hwnd, UINT message, int x, int y, WPARAM keys, int wheelDelta);
// character is what the key types (for TranslateMessage), or 0.
void HostKeyInput(HWND hwnd, bool down, bool alt, UINT virtualKey, UINT scanCode,
                  char character);
void HostCloseRequested(HWND hwnd);
void HostExposed(HWND hwnd, const RECT *area);
void HostMovedOrResized(HWND hwnd, const RECT *screenRect);
void HostFocusChanged(HWND hwnd, bool focused);
// The session ends (a signal of session_end.h came, or the display went
// away): WM_QUERYENDSESSION, then WM_ENDSESSION(TRUE), to every window, and
// the loop ends. Front ends call it from their wait.
void HostEndSession();
// A button or a move on a notification-area icon: message is WM_MOUSEMOVE or
// a WM_*BUTTONDOWN / WM_*BUTTONUP; screen is the pointer's position.
void HostTrayMouse(HWND owner, UINT id, UINT message, POINT screen);

// The earliest time a timer falls due, if any timer exists.
bool NextTimerDue(uint64_t *due);

// An icon's picture at a size: premultiplied 0xAARRGGBB pixels, top row
// first. False for a handle that is no icon.
bool DrawIconPixels(HICON icon, int width, int height, uint32_t *pixels);

// How many popup menus and message boxes are running their loops; a front
// end that brings input only when told (the headless one) is told then.
int ModalLoopDepth();

// The system's clocks, for front ends on a real display.
uint64_t SystemMonotonicMs();
void SystemLocalTime(SYSTEMTIME *time);
