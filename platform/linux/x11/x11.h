// The X11 front end's own state and the functions its files share; nothing
// outside x11/ includes it (the entry includes open.h).
#pragma once

#include "platform/linux/host.h"
#include "platform/linux/x11/open.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <functional>
#include <string>
#include <vector>

enum X11Atom {
    ATOM_WM_PROTOCOLS,
    ATOM_WM_DELETE_WINDOW,
    ATOM_NET_WM_NAME,
    ATOM_UTF8_STRING,
    ATOM_NET_WM_WINDOW_TYPE,
    ATOM_NET_WM_WINDOW_TYPE_UTILITY,
    ATOM_NET_WM_WINDOW_TYPE_NORMAL,
    ATOM_NET_WM_STATE,
    ATOM_NET_WM_STATE_ABOVE,
    ATOM_NET_WM_STATE_SKIP_TASKBAR,
    ATOM_NET_WM_STATE_SKIP_PAGER,
    ATOM_NET_WM_PID,
    ATOM_MOTIF_WM_HINTS,
    ATOM_NET_WORKAREA,
    ATOM_NET_CURRENT_DESKTOP,
    ATOM_WM_STATE,
    ATOM_NET_SUPPORTED,
    ATOM_NET_SUPPORTING_WM_CHECK,
    ATOM_NET_WM_MOVERESIZE,
    ATOM_COUNT
};

struct X11Display {
    Display *display;
    int screen;
    ::Window root;
    Visual *visual;
    int depth;
    Colormap colormap;
    bool argb;         // a 32-bit visual with alpha: a compositor can blend it
    bool shm;          // MIT-SHM works on this connection
    int shmEventBase;
    bool randr;
    int randrMinor;
    int randrEventBase;
    // RandR said something changed; one change brings several events, so
    // the monitors are read again once, after the events at hand.
    bool monitorsStale;
    RECT primary;      // the primary monitor, in root coordinates
    Atom atoms[ATOM_COUNT];
    bool lost;           // the connection is gone: nothing more is sent to X
    bool lossDelivered;  // the end of session it brings has been delivered
    unsigned long flushedUpTo;  // the request number following the last flush
};

extern X11Display x11;

struct X11Window {
    FrontEndWindow *host;
    ::Window window;
    GC gc;
    // Geometries asked of the server (root coordinates, at least 1 x 1) that
    // it has not confirmed yet: their ConfigureNotify is no news.
    std::vector<RECT> requested;
    ::Window parent;  // the root, or a window manager's frame
    // Shown but not yet seen mapped or managed (mapping.cpp).
    bool mapPending;
    int mapAttempts;
    uint64_t mapRequestedMs;
    RECT server;      // where the server last said the window is, root coordinates
    // The sizes a window manager keeps it to while it sizes the window.
    bool limited;
    POINT minSize;
    POINT maxSize;
    RECT exposed;  // the area uncovered so far in a run of Expose events
};

// The connection (connection.cpp): opened, with its visual, atoms and
// extensions, or false with the reason in one line.
bool ConnectX11(std::string *failure);
// Errors of requests made in a trapped stretch are recorded instead of
// reported; TrapErrors starts one, UntrapErrors ends it and tells the code.
void TrapErrors();
int UntrapErrors();

// The front end (front_end.cpp) and the connection's loss: open.h.

// Windows (windows.cpp).
X11Window *FindX11Window(::Window window);
X11Window *FindX11WindowOf(HWND hwnd);  // null when the layer window has none
void ForEachX11Window(const std::function<void(X11Window *window)> &visit);
bool CreateX11Window(FrontEndWindow *window);
void DestroyX11Window(FrontEndWindow *window);
void PlaceX11Window(FrontEndWindow *window);
void ShowX11Window(FrontEndWindow *window);
void SetX11Topmost(FrontEndWindow *window);
void RaiseX11Window(FrontEndWindow *window);

// Geometry (geometry.cpp): the window's rectangle in root coordinates (at
// least 1 x 1), the hints that keep it where the layer puts it, requests,
// and the events that say where the server has it.
RECT X11RootRect(const FrontEndWindow *window);
void SetX11NormalHints(X11Window *xw, const RECT &r);
void RequestX11Geometry(X11Window *xw);
void OnX11Configure(X11Window *xw, const XConfigureEvent &e);
void OnX11Reparent(X11Window *xw, const XReparentEvent &e);
bool SettleX11Placement(FrontEndWindow *window, RECT *shown);

// Drags the window manager carries out (manager_drag.cpp).
bool MoveSizeX11ByManager(FrontEndWindow *window, int edge, POINT press, POINT minSize,
                          POINT maxSize);

// Mapping (mapping.cpp): a map request followed up until the window is
// mapped or a window manager has it; FollowUpX11Maps returns the
// milliseconds until the next follow-up, or -1 for none.
void NoteX11MapRequested(X11Window *xw);
void NoteX11Mapped(X11Window *xw);
int64_t FollowUpX11Maps(uint64_t now);

// Whether weston's window manager runs (window_manager.cpp: by the name on
// its check window), whose quirks windows.cpp meets; forgotten when another
// manager announces itself.
bool X11UnderWeston();
void ForgetX11WindowManager();

// Monitors (monitors.cpp): read again, true when they changed; the work
// area read again; and the monitors in the layer's screen coordinates.
bool RefreshX11Monitors();
void RefreshX11WorkArea();
int X11Monitors(FrontEndMonitor *monitors, int capacity);
// Pictures a second that the monitor under most of rootRect shows; 60 where
// its mode does not say.
double X11RefreshRate(const RECT &rootRect);

// Presentation (present.cpp), and our pixels in any visual (pixel_format.cpp).
// The pictures' memory is the front end's; pictures due go out before each
// wait, which PresentDueX11 shortens to when the next is due; an area
// uncovered on the screen goes again with the next, and the server's word
// that it is done with an image is its event.
void ResizeX11Picture(FrontEndWindow *window, int width, int height);
void WriteX11Picture(FrontEndWindow *window, const RECT *area);
void PresentX11(FrontEndWindow *window, const RECT *area);
int64_t PresentDueX11(int64_t timeoutMs);
void ResendX11Area(X11Window *window, const RECT *area);
bool HandleX11PresentEvent(const XEvent &event);
unsigned long PixelToVisual(const XImage *image, uint32_t pixel, bool alpha);
uint32_t PixelFromVisual(const XImage *image, unsigned long value);

// The pointer (pointer.cpp) and cursor shapes (cursor_shapes.cpp): the
// cursor asked for is applied before each wait.
void SetX11Cursor(int shape);
void ApplyX11Cursor();
Cursor ShownX11Cursor();  // None before any
void CaptureX11Pointer(FrontEndWindow *window);
void X11CursorPos(POINT *point);
// A pointer event of one of our windows at root coordinates; button says
// whether it was a press or release.
void NoteX11Pointer(int rootX, int rootY, bool button);
// Whether the server has the pointer over one of the layer's windows now.
bool X11PointerOverOwnWindow();
// A leave for the root that may have taken the pointer where grabs do not
// reach: the capture is broken unless the pointer is over one of our
// windows, now or a moment later, when FollowUpX11Leave (called before
// each wait) judges it again; it returns the milliseconds until then, or
// -1 for nothing to judge.
void NoteX11LeftForRoot(uint64_t now);
int64_t FollowUpX11Leave(uint64_t now);
Cursor CreateX11Cursor(int shape);  // for an IDC_* number, 0 for none

// Events (events.cpp).
void HandleX11Event(XEvent &event);

// The layer's popup menus and message boxes (popups.cpp): what the window is
// to the window manager, set before it is mapped, and the keyboard grab of
// an open menu.
void ApplyX11Role(X11Window *window);
void GrabX11Keyboard(FrontEndWindow *window);

// The notification area (tray.cpp). HandleX11TrayEvent takes the events of
// the tray and of the icons, and says whether the event was one of them.
// RescaleX11TrayIcons asks the tray again for icons of the desktop's scale.
bool AddX11TrayIcon(FrontEndTrayIcon *icon);
void RemoveX11TrayIcon(FrontEndTrayIcon *icon);
bool HandleX11TrayEvent(XEvent &event);
void RescaleX11TrayIcons();

// The desktop's scale (desktop_scale.cpp): read as the display opens, and
// again on the events that say it may have changed, which
// HandleX11ScaleEvent takes.
void WatchX11DesktopScale();
double X11UiScale();
bool HandleX11ScaleEvent(const XEvent &event);
