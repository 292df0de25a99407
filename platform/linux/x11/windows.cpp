// The X window of each layer window: borderless, without a taskbar or pager
// entry, kept above others while topmost, and placed where the layer puts it.
#include "platform/linux/x11/x11.h"

#include <X11/Xatom.h>

#include <cstring>
#include <functional>
#include <map>
#include <unistd.h>
#include <vector>

// Never destroyed: the process may exit with its windows open.
static std::map<::Window, X11Window *> &windows = *new std::map<::Window, X11Window *>;

static const long MWM_HINTS_DECORATIONS = 1L << 1;

X11Window *FindX11Window(::Window window)
{
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second;
}

X11Window *FindX11WindowOf(HWND hwnd)
{
    for (auto &entry : windows)
        if (entry.second->host->hwnd == hwnd)
            return entry.second;
    return nullptr;
}

void ForEachX11Window(const std::function<void(X11Window *window)> &visit)
{
    for (auto &entry : windows)
        visit(entry.second);
}

// The state a window manager reads when it takes the window on.
static void SetStateProperty(X11Window *xw)
{
    Atom state[3];
    int n = 0;
    state[n++] = x11.atoms[ATOM_NET_WM_STATE_SKIP_TASKBAR];
    state[n++] = x11.atoms[ATOM_NET_WM_STATE_SKIP_PAGER];
    if (xw->host->topmost)
        state[n++] = x11.atoms[ATOM_NET_WM_STATE_ABOVE];
    XChangeProperty(x11.display, xw->window, x11.atoms[ATOM_NET_WM_STATE], XA_ATOM, 32,
                    PropModeReplace, (unsigned char *)state, n);
}

static void SetIdentity(X11Window *xw)
{
    Display *d = x11.display;
    const char *title = xw->host->title ? xw->host->title : "";
    XStoreName(d, xw->window, title);
    XChangeProperty(d, xw->window, x11.atoms[ATOM_NET_WM_NAME], x11.atoms[ATOM_UTF8_STRING], 8,
                    PropModeReplace, (const unsigned char *)title, (int)strlen(title));
    XClassHint classHint{(char *)"daywane", (char *)"Daywane"};
    XSetClassHint(d, xw->window, &classHint);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(d, xw->window, &wmHints);
    Atom protocols[] = {x11.atoms[ATOM_WM_DELETE_WINDOW]};
    XSetWMProtocols(d, xw->window, protocols, 1);
    long pid = (long)getpid();
    XChangeProperty(d, xw->window, x11.atoms[ATOM_NET_WM_PID], XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)&pid, 1);
}

// A utility window: no taskbar entry, no place in window switchers. But
// weston's window manager takes a utility window for one of the tooltip
// kind, which it neither places nor shows until something else has its
// screen drawn again, at a place X does not know. There the gadget is a
// normal window, shown with its first picture where X says it is.
static void SetWindowType(X11Window *xw, bool weston)
{
    Atom type =
        x11.atoms[weston ? ATOM_NET_WM_WINDOW_TYPE_NORMAL : ATOM_NET_WM_WINDOW_TYPE_UTILITY];
    XChangeProperty(x11.display, xw->window, x11.atoms[ATOM_NET_WM_WINDOW_TYPE], XA_ATOM, 32,
                    PropModeReplace, (unsigned char *)&type, 1);
}

static void SetBorderless(X11Window *xw)
{
    // flags, functions, decorations, input mode, status: no decorations.
    long motif[5] = {MWM_HINTS_DECORATIONS, 0, 0, 0, 0};
    XChangeProperty(x11.display, xw->window, x11.atoms[ATOM_MOTIF_WM_HINTS],
                    x11.atoms[ATOM_MOTIF_WM_HINTS], 32, PropModeReplace, (unsigned char *)motif,
                    5);
}

bool CreateX11Window(FrontEndWindow *window)
{
    // Without a display a window lives in the layer alone.
    if (x11.lost)
        return true;
    RECT r = X11RootRect(window);
    XSetWindowAttributes attributes{};
    attributes.colormap = x11.colormap;
    attributes.border_pixel = 0;
    // Until the first picture: transparent for a layered window, black otherwise.
    bool layered = (window->exStyle & WS_EX_LAYERED) != 0;
    attributes.background_pixel = x11.argb ? (layered ? 0 : 0xFF000000) : 0;
    // Leaving tells when the pointer has gone where X does not reach (events.cpp).
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask | LeaveWindowMask;
    ::Window xwindow = XCreateWindow(
        x11.display, x11.root, r.left, r.top, (unsigned)(r.right - r.left),
        (unsigned)(r.bottom - r.top), 0, x11.depth, InputOutput, x11.visual,
        CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
    if (!xwindow)
        return false;
    X11Window *xw = new X11Window{};
    xw->host = window;
    xw->window = xwindow;
    xw->gc = XCreateGC(x11.display, xwindow, 0, nullptr);
    xw->parent = x11.root;
    xw->server = r;
    window->native = xw;
    windows[xwindow] = xw;
    SetIdentity(xw);
    SetBorderless(xw);
    SetX11NormalHints(xw, r);
    Cursor cursor = ShownX11Cursor();
    if (cursor != None)
        XDefineCursor(x11.display, xwindow, cursor);
    return true;
}

void DestroyX11Window(FrontEndWindow *window)
{
    X11Window *xw = (X11Window *)window->native;
    if (!xw)
        return;
    if (!x11.lost) {
        XFreeGC(x11.display, xw->gc);
        XDestroyWindow(x11.display, xw->window);
        XFlush(x11.display);
    } else {
        // Xlib frees a GC only with a request to the server: it stays as the
        // process ends, where leak checkers still see it.
        static std::vector<GC> &unfreed = *new std::vector<GC>;
        unfreed.push_back(xw->gc);
    }
    windows.erase(xw->window);
    delete xw;
    window->native = nullptr;
}

void PlaceX11Window(FrontEndWindow *window)
{
    if (x11.lost)
        return;
    // weston answers a request to place a window it has not mapped by
    // moving it to where a frame of its would hold it, and then maps it
    // there: the place waits for the map.
    if (!window->visible && X11UnderWeston())
        return;
    RequestX11Geometry((X11Window *)window->native);
}

void ShowX11Window(FrontEndWindow *window)
{
    if (x11.lost)
        return;
    X11Window *xw = (X11Window *)window->native;
    if (window->visible) {
        const bool weston = X11UnderWeston();
        // weston takes a window's place from where it was made, and answers
        // a request to place it (see PlaceX11Window): one placed since is
        // made again there, and asked nothing.
        const RECT r = X11RootRect(window);
        if (weston && !EqualRect(&xw->server, &r)) {
            DestroyX11Window(window);
            if (!CreateX11Window(window))
                return;
            xw = (X11Window *)window->native;
        }
        // A window manager reads the state and the position when it maps.
        SetStateProperty(xw);
        if (!weston)
            RequestX11Geometry(xw);
        // The manager that maps it reads its type: the one running now.
        SetWindowType(xw, weston);
        ApplyX11Role(xw);
        XMapRaised(x11.display, xw->window);
        NoteX11MapRequested(xw);
    } else {
        XWithdrawWindow(x11.display, xw->window, x11.screen);
        NoteX11Mapped(xw);
    }
    XFlush(x11.display);
}

void SetX11Topmost(FrontEndWindow *window)
{
    if (x11.lost)
        return;
    X11Window *xw = (X11Window *)window->native;
    if (!window->visible) {
        SetStateProperty(xw);
        return;
    }
    // A mapped window's state belongs to the window manager: ask it.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xw->window;
    event.xclient.message_type = x11.atoms[ATOM_NET_WM_STATE];
    event.xclient.format = 32;
    event.xclient.data.l[0] = window->topmost ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.xclient.data.l[1] = (long)x11.atoms[ATOM_NET_WM_STATE_ABOVE];
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x11.display, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(x11.display);
}

void RaiseX11Window(FrontEndWindow *window)
{
    if (x11.lost)
        return;
    XRaiseWindow(x11.display, ((X11Window *)window->native)->window);
}
