// Internal state of the X11 front end, shared by its files: the connection
// (host_x11.cpp), presentation (x11_present.cpp) and events (x11_events.cpp).
#pragma once

#include "host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <vector>

enum X11Atom {
    ATOM_WM_PROTOCOLS,
    ATOM_WM_DELETE_WINDOW,
    ATOM_NET_WM_NAME,
    ATOM_UTF8_STRING,
    ATOM_NET_WM_WINDOW_TYPE,
    ATOM_NET_WM_WINDOW_TYPE_UTILITY,
    ATOM_NET_WM_STATE,
    ATOM_NET_WM_STATE_ABOVE,
    ATOM_NET_WM_STATE_SKIP_TASKBAR,
    ATOM_NET_WM_STATE_SKIP_PAGER,
    ATOM_NET_WM_PID,
    ATOM_MOTIF_WM_HINTS,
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
    bool randr;
    int randrEventBase;
    RECT primary;      // the primary monitor, in root coordinates
    Atom atoms[ATOM_COUNT];
    bool lost;           // the connection is gone: nothing more is sent to X
    bool lossDelivered;  // the end of session it brings has been delivered
    unsigned long flushedUpTo;  // the request number following the last flush
};

extern X11Display x11;

struct X11Window {
    HostWindow *host;
    ::Window window;
    GC gc;
    // Geometries asked of the server (root coordinates, at least 1 x 1) that
    // it has not confirmed yet: their ConfigureNotify is no news.
    std::vector<RECT> requested;
    RECT exposed;  // the area uncovered so far in a run of Expose events
    // Presentation.
    XImage *image;
    XShmSegmentInfo segment;
    bool shared;       // image lives in a shared-memory segment
};

X11Window *FindX11Window(::Window window);
// The X window of a layer window, or null.
X11Window *FindX11WindowOf(HWND hwnd);

// Presentation (x11_present.cpp).
void PresentX11(HostWindow *window, const RECT *area);
void FreeX11Image(X11Window *window);

// The X cursor for an IDC_* number, 0 for none (x11_cursor.cpp).
Cursor CreateX11Cursor(int shape);

// Events (x11_events.cpp).
void HandleX11Event(XEvent &event);
void RefreshPrimaryMonitor();

// The layer's popup menus and message boxes (x11_popups.cpp): what the
// window is to the window manager, set before it is mapped, and the
// keyboard grab of an open menu.
void ApplyX11Role(X11Window *window);
void GrabX11Keyboard(HostWindow *window);

// The notification area (x11_tray.cpp). HandleX11TrayEvent takes the events
// of the tray and of the icons, and says whether the event was one of them.
bool AddX11TrayIcon(HostTrayIcon *icon);
void RemoveX11TrayIcon(HostTrayIcon *icon);
bool HandleX11TrayEvent(XEvent &event);

// Errors of requests made in a trapped stretch are recorded instead of
// reported; TrapErrors starts one, UntrapErrors ends it and tells the code.
void TrapErrors();
int UntrapErrors();
