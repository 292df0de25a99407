// The one boundary between the window manager's core (api/ to ui/, nothing
// of a display in it) and the front ends that show its windows: x11/ on an X
// server, headless/ in memory for tests. The core calls the front end in use
// through Host; a front end calls back in the core only what is declared here.
#pragma once

#include "platform/linux/api/win32_shell.h"
#include "platform/linux/api/win32_user.h"

#include <cstdint>
#include <poll.h>
#include <string>
#include <vector>

// What a window is to a window manager: one of the program's own, the
// layer's popup menu (never managed, above everything) or the layer's
// message box (a dialog kept above its owner).
enum WindowRole { WINDOW_ROLE_PLAIN, WINDOW_ROLE_MENU, WINDOW_ROLE_DIALOG };

// One window as a front end knows it; the core keeps it current before each call.
struct FrontEndWindow {
    HWND hwnd;
    const char *title;
    RECT rect;      // screen coordinates, the primary monitor's top-left at 0, 0
    bool visible;
    bool topmost;
    DWORD exStyle;
    uint32_t *pixels;  // the picture, rect's size: premultiplied 0xAARRGGBB, top row first
    int width;
    int height;
    void *native;   // the front end's own state
    WindowRole role;  // set before the layer first shows one of its own windows
    HWND owner;
};

// A monitor: its area and the part of it that panels leave to windows, in
// screen coordinates.
struct FrontEndMonitor {
    RECT area;
    RECT work;
    bool primary;
};

// A notification-area icon as a front end shows it.
struct FrontEndTrayIcon {
    HWND owner;       // with id, what the icon's input is reported for
    UINT id;
    HICON icon;       // drawn by DrawIconPixels at the size the tray gives
    const char *tip;  // UTF-8
    void *native;
};

// ---- What the core asks of a front end ------------------------------------
struct FrontEnd {
    // The clock
    uint64_t (*now)();                            // monotonic milliseconds
    void (*systemTime)(FILETIME *time);           // UTC
    // Windows
    void (*screenSize)(int *width, int *height);  // the primary monitor
    // Up to capacity monitors, the primary among them; returns how many there are.
    int (*monitors)(FrontEndMonitor *monitors, int capacity);
    bool (*createWindow)(FrontEndWindow *window);     // hidden; false fails the creation
    void (*destroyWindow)(FrontEndWindow *window);
    void (*placeWindow)(FrontEndWindow *window);      // rect changed
    // Where the display has the window now (screen coordinates), taken as
    // the answer to every placement asked so far; false when it cannot tell.
    bool (*settlePlacement)(FrontEndWindow *window, RECT *shown);
    // Hands a drag of the left button, pressed at press (screen
    // coordinates), to the window manager: a move (edge 0) or a size by a
    // WMSZ_* edge, within the sizes given. False when it cannot take it.
    bool (*moveSizeByManager)(FrontEndWindow *window, int edge, POINT press, POINT minSize,
                              POINT maxSize);
    void (*showWindow)(FrontEndWindow *window);       // visible changed
    void (*setTopmost)(FrontEndWindow *window);       // topmost changed
    void (*raiseWindow)(FrontEndWindow *window);
    // Presentation
    void (*present)(FrontEndWindow *window, const RECT *area);  // pixels changed in area
    // The picture's memory, where a front end keeps it itself (both null:
    // the core keeps it). resizePicture points pixels at memory for width x
    // height (none for 0 x 0) that holds what the old size and the new share,
    // the rest transparent black, and frees the old; null pixels when there
    // is none to be had. writePicture comes before the core changes area of
    // the picture, and may point pixels elsewhere, at the same picture.
    void (*resizePicture)(FrontEndWindow *window, int width, int height);
    void (*writePicture)(FrontEndWindow *window, const RECT *area);
    // Input and cursors
    void (*setCursor)(int shape);                 // an IDC_* number, or 0 for none
    void (*capturePointer)(FrontEndWindow *window);   // null releases the pointer
    void (*cursorPos)(POINT *point);              // screen coordinates
    // Delivers pending events; with none, waits up to timeoutMs (forever if negative).
    void (*wait)(int64_t timeoutMs);
    // Popups: an open menu takes every key; null gives the keyboard back.
    void (*grabKeyboard)(FrontEndWindow *window);
    // The desktop's scale for the layer's own menus, message boxes and tray
    // icons, as the desktop's settings give it: 1 at 96 dpi, 2 at 192.
    double (*uiScale)();
    // The tray: false when there is none to dock into.
    bool (*addTrayIcon)(FrontEndTrayIcon *icon);
    void (*removeTrayIcon)(FrontEndTrayIcon *icon);
    // For notification areas on the session bus, which know windows and
    // places as the rest of the desktop does: a window's number on the
    // display (0 if none), and a point of the whole desktop (the root
    // window's coordinates on X) in screen coordinates: any point, the
    // result saturated at the ends of a LONG.
    uint32_t (*windowId)(FrontEndWindow *window);
    void (*desktopToScreen)(POINT *point);
};

// ---- What a front end may call in the core --------------------------------
// Front ends: never null; until one is selected, one that shows nothing and
// waits only for the end of the session.
const FrontEnd *CurrentFrontEnd();
void UseFrontEnd(const FrontEnd *host);      // windows of another front end must not exist then
void ResetWindowManager();           // destroys every window, class, timer and message

// The core's own descriptors (its session bus connections), which every
// front end's wait polls beside its own: CoreDescriptors appends them to
// fds and lowers *timeoutMs (negative: no limit yet) to when the core must
// run even if nothing comes; after the poll, with or without anything
// ready, CoreDescriptorsReady runs what is due. It may post messages and
// send them to windows. A vector kept from wait to wait allocates nothing.
void CoreDescriptors(std::vector<pollfd> *fds, int64_t *timeoutMs);
void CoreDescriptorsReady(const pollfd *fds, size_t count);
// The session bus that notification-area icons use: null for the session's
// own (DBUS_SESSION_BUS_ADDRESS), "" for none, or an address. Icons added
// later use it.
void ChooseSessionBus(const char *address);

// The clock: the system's, for front ends on a real display.
uint64_t SystemMonotonicMs();
void SystemUtcTime(FILETIME *time);
bool NextTimerDue(uint64_t *due);    // the earliest due time, if any timer exists
// When the core next checks a placement the display has not answered.
bool NextPlacementCheck(uint64_t *due);

// Input, in client coordinates. message is WM_MOUSEMOVE, a WM_*BUTTON* message
// or WM_MOUSEWHEEL; keys is the MK_* state after the event.
void CoreMouseInput(HWND hwnd, UINT message, int x, int y, WPARAM keys, int wheelDelta);
// character is what the key types (for TranslateMessage), or 0.
void CoreKeyInput(HWND hwnd, bool down, bool alt, UINT virtualKey, UINT scanCode,
                  char character);

// Windows: what the display did to them.
void CoreCloseRequested(HWND hwnd);
void CoreExposed(HWND hwnd, const RECT *area);
void CoreMovedOrResized(HWND hwnd, const RECT *screenRect);
// The display showed what the layer asked (CoreMovedOrResized tells
// anything else); settled when no request of the layer's is left unanswered.
void CorePlacementAnswered(HWND hwnd, bool settled);
// Another window manager took over (or none is left): what the core learnt
// of the one before no longer holds.
void CoreWindowManagerChanged();
void CoreFocusChanged(HWND hwnd, bool focused);
void CoreDisplayChanged();           // monitors came, went or changed: WM_DISPLAYCHANGE
// The display can no longer give the capture the pointer (it went where the
// display's grabs do not reach): the capture ends, with WM_CAPTURECHANGED.
void CoreCaptureBroken();

// The end of a session: SIGTERM, SIGHUP and SIGINT only note that they came;
// a front end's wait polls the fd and calls CoreEndSession, which sends
// WM_QUERYENDSESSION, then WM_ENDSESSION(TRUE), to every window and ends the loop.
bool CatchSessionEndSignals();       // false, with errno set, when the system refuses
void ReleaseSessionEndSignals();
int SessionEndSignalFd();            // readable while a signal waits; -1 when not caught
bool SessionEndSignalled();
void CoreEndSession();
unsigned FailedProfileWrites();      // settings writes that failed, for the last word

// Presentation: a front end may show a window's pictures no more often than
// its display refreshes, the first one, and the first after a quiet spell,
// at once, and each one no later than one refresh after it came. It keeps
// one PicturePacing per window (zero-initialised), times in microseconds.
struct PicturePacing {
    bool pending;           // a picture came that is not shown yet
    bool shown;             // one was shown: lastShown holds
    uint64_t pendingSince;  // when the oldest of those not shown came
    uint64_t lastShown;
};
void PacePicture(PicturePacing *pacing, uint64_t now);     // a picture came
// It may be shown now: a refresh has passed since the last (or none was).
bool PictureDue(const PicturePacing *pacing, uint64_t now, uint64_t period);
// It must be shown now: it waited as long as it may, but for a millisecond.
bool PictureOverdue(const PicturePacing *pacing, uint64_t now, uint64_t period);
void PictureShown(PicturePacing *pacing, uint64_t now);
// How long a wait may last, at most timeoutMs (negative: without end), so
// that a picture not shown is shown in time: 0 when it is due now.
int64_t PacedWaitMs(const PicturePacing *pacing, uint64_t now, uint64_t period, int64_t timeoutMs);

// The tray: a button or a move on an icon (screen is the pointer), and its picture.
void CoreTrayMouse(HWND owner, UINT id, UINT message, POINT screen);
// Premultiplied 0xAARRGGBB, top row first; false for a handle that is no icon.
bool DrawIconPixels(HICON icon, int width, int height, uint32_t *pixels);
uint32_t CompositeOver(uint32_t opaqueBelow, uint32_t premultiplied);
// The same pixel with straight alpha, as icon properties take it.
uint32_t StraightAlpha(uint32_t premultiplied);
void ResetTrayIcons();               // removes every icon from its front end

// The layer's own interface at the desktop's scale: the front end's uiScale
// held to 0.5..8 (1 for nonsense), and a length given at 96 dpi at a scale,
// to the nearest pixel and never below one.
double DesktopUiScale();
int ScaleUiLength(int pixels, double scale);

// Popups: the layer's menus and message boxes as they are shown, for front
// ends that report them, and how many run their loops.
int ModalLoopDepth();
struct MenuItemView {
    UINT id;
    std::basic_string<WCHAR> text;   // with its '&' mnemonic marks
    bool checked;
    bool grayed;
    RECT rect;                       // the item's row, client coordinates
};
struct MenuView {
    HWND window;
    std::vector<MenuItemView> items;
    int highlighted;                 // an index into items, or -1
};
bool ViewOpenMenu(MenuView *view);
struct MessageBoxView {
    HWND window;
    HWND owner;
    std::string caption;             // UTF-8, as the lines
    std::vector<std::string> lines;
    RECT button;                     // client coordinates
    bool mark;
};
bool ViewOpenMessageBox(MessageBoxView *view);  // the innermost open one
