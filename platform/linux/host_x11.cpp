// The X11 front end: a real window per window, borderless and without a
// taskbar or pager entry, kept above others while topmost, on a 32-bit ARGB
// visual where there is one so that a compositor can blend it.
#include "session_end.h"
#include "x11_host.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <unistd.h>
#include <vector>

X11Display x11;

// Never destroyed: the process may exit with its windows open.
static std::map<::Window, X11Window *> &windows = *new std::map<::Window, X11Window *>;
static int trappedError;
static bool trapping;

// Cursors: the one asked for is applied to every window before waiting, so
// that a cursor set twice while handling one event does not flicker.
static int wantedcursor = -1;
static int showncursor = -1;
static std::map<int, Cursor> cursors;
static bool pointergrabbed;
static const unsigned POINTER_GRAB_EVENTS = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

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

static int OnError(Display *, XErrorEvent *error)
{
    if (trapping) {
        trappedError = error->error_code;
        return 0;
    }
    // A request that failed (a window the server already dropped, say) is
    // not worth ending the gadget for.
    fprintf(stderr, "daywane: X error %d from request %d.%d\n", error->error_code,
            error->request_code, error->minor_code);
    return 0;
}

// The connection is gone. Xlib calls both handlers in turn; both return, so
// that Xlib gives back control instead of exiting, and from then on the layer
// sends X nothing. The next wait ends the session.
static int OnIOError(Display *)
{
    x11.lost = true;
    return 0;
}

static void OnIOErrorExit(Display *, void *)
{
    x11.lost = true;
}

bool X11DisplayLost()
{
    return x11.lost;
}

void TrapErrors()
{
    if (x11.lost)
        return;
    XSync(x11.display, False);
    trappedError = 0;
    trapping = true;
}

int UntrapErrors()
{
    if (x11.lost) {
        trapping = false;
        return BadImplementation;
    }
    XSync(x11.display, False);
    trapping = false;
    return trappedError;
}

static void ChooseVisual()
{
    XVisualInfo info;
    if (XMatchVisualInfo(x11.display, x11.screen, 32, TrueColor, &info) &&
        info.red_mask == 0xFF0000 && info.green_mask == 0xFF00 && info.blue_mask == 0xFF) {
        x11.visual = info.visual;
        x11.depth = 32;
        x11.argb = true;
        // A visual other than the root's needs a colormap of its own.
        x11.colormap = XCreateColormap(x11.display, x11.root, x11.visual, AllocNone);
        return;
    }
    x11.visual = DefaultVisual(x11.display, x11.screen);
    x11.depth = DefaultDepth(x11.display, x11.screen);
    x11.argb = false;
    x11.colormap = DefaultColormap(x11.display, x11.screen);
}

static void InternAtoms()
{
    static const char *names[ATOM_COUNT] = {
        "WM_PROTOCOLS",
        "WM_DELETE_WINDOW",
        "_NET_WM_NAME",
        "UTF8_STRING",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_UTILITY",
        "_NET_WM_STATE",
        "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_SKIP_PAGER",
        "_NET_WM_PID",
        "_MOTIF_WM_HINTS",
    };
    XInternAtoms(x11.display, (char **)names, ATOM_COUNT, False, x11.atoms);
}

static void OpenExtensions()
{
    int event, error, major, minor;
    x11.shm = XShmQueryExtension(x11.display);
    x11.randr = XRRQueryExtension(x11.display, &event, &error) &&
                XRRQueryVersion(x11.display, &major, &minor) &&
                (major > 1 || (major == 1 && minor >= 3));
    if (x11.randr) {
        x11.randrEventBase = event;
        XRRSelectInput(x11.display, x11.root, RRScreenChangeNotifyMask);
    }
    RefreshPrimaryMonitor();
}

static RECT RootRect(const HostWindow *window)
{
    RECT r = window->rect;
    OffsetRect(&r, x11.primary.left, x11.primary.top);
    // X has no empty windows; an empty one is 1 x 1.
    if (r.right - r.left < 1)
        r.right = r.left + 1;
    if (r.bottom - r.top < 1)
        r.bottom = r.top + 1;
    return r;
}

// Asks the window manager to keep the window where the layer put it: a
// position the user chose, with the window itself (not a frame) there.
static void SetNormalHints(X11Window *xw, const RECT &r)
{
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    hints.x = r.left;
    hints.y = r.top;
    hints.width = r.right - r.left;
    hints.height = r.bottom - r.top;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(x11.display, xw->window, &hints);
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

static void SetBorderless(X11Window *xw)
{
    Atom type = x11.atoms[ATOM_NET_WM_WINDOW_TYPE_UTILITY];
    XChangeProperty(x11.display, xw->window, x11.atoms[ATOM_NET_WM_WINDOW_TYPE], XA_ATOM, 32,
                    PropModeReplace, (unsigned char *)&type, 1);
    // flags, functions, decorations, input mode, status: no decorations.
    long motif[5] = {MWM_HINTS_DECORATIONS, 0, 0, 0, 0};
    XChangeProperty(x11.display, xw->window, x11.atoms[ATOM_MOTIF_WM_HINTS],
                    x11.atoms[ATOM_MOTIF_WM_HINTS], 32, PropModeReplace, (unsigned char *)motif,
                    5);
}

static Cursor CursorFor(int shape)
{
    auto found = cursors.find(shape);
    if (found != cursors.end())
        return found->second;
    Cursor cursor = CreateX11Cursor(shape);
    cursors[shape] = cursor;
    return cursor;
}

static void ApplyCursor()
{
    if (x11.lost)
        return;
    if (wantedcursor == showncursor || wantedcursor < 0)
        return;
    Cursor cursor = CursorFor(wantedcursor);
    for (auto &entry : windows)
        XDefineCursor(x11.display, entry.first, cursor);
    // A grab shows its own cursor wherever the pointer goes.
    if (pointergrabbed)
        XChangeActivePointerGrab(x11.display, POINTER_GRAB_EVENTS, cursor, CurrentTime);
    showncursor = wantedcursor;
}

static uint64_t Now()
{
    return SystemMonotonicMs();
}

static void ScreenSize(int *width, int *height)
{
    *width = x11.primary.right - x11.primary.left;
    *height = x11.primary.bottom - x11.primary.top;
}

static void RequestGeometry(X11Window *xw)
{
    RECT r = RootRect(xw->host);
    // A window manager that never answers must not make the list grow.
    if (xw->requested.size() >= 16)
        xw->requested.erase(xw->requested.begin());
    xw->requested.push_back(r);
    SetNormalHints(xw, r);
    XMoveResizeWindow(x11.display, xw->window, r.left, r.top, (unsigned)(r.right - r.left),
                      (unsigned)(r.bottom - r.top));
}

static bool CreateX11Window(HostWindow *window)
{
    // Without a display a window lives in the layer alone.
    if (x11.lost)
        return true;
    RECT r = RootRect(window);
    XSetWindowAttributes attributes{};
    attributes.colormap = x11.colormap;
    attributes.border_pixel = 0;
    // Until the first picture: transparent for a layered window, black otherwise.
    bool layered = (window->exStyle & WS_EX_LAYERED) != 0;
    attributes.background_pixel = x11.argb ? (layered ? 0 : 0xFF000000) : 0;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask;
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
    window->native = xw;
    windows[xwindow] = xw;
    SetIdentity(xw);
    SetBorderless(xw);
    SetNormalHints(xw, r);
    if (showncursor >= 0)
        XDefineCursor(x11.display, xwindow, CursorFor(showncursor));
    return true;
}

static void DestroyX11Window(HostWindow *window)
{
    X11Window *xw = (X11Window *)window->native;
    if (!xw)
        return;
    FreeX11Image(xw);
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

static void PlaceX11Window(HostWindow *window)
{
    if (x11.lost)
        return;
    RequestGeometry((X11Window *)window->native);
}

static void ShowX11Window(HostWindow *window)
{
    if (x11.lost)
        return;
    X11Window *xw = (X11Window *)window->native;
    if (window->visible) {
        // A window manager reads the state and the position when it maps.
        SetStateProperty(xw);
        RequestGeometry(xw);
        ApplyX11Role(xw);
        XMapRaised(x11.display, xw->window);
    } else {
        XWithdrawWindow(x11.display, xw->window, x11.screen);
    }
    XFlush(x11.display);
}

static void SetX11Topmost(HostWindow *window)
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

static void RaiseX11Window(HostWindow *window)
{
    if (x11.lost)
        return;
    XRaiseWindow(x11.display, ((X11Window *)window->native)->window);
}

static void SetX11Cursor(int shape)
{
    wantedcursor = shape;
}

static void CaptureX11Pointer(HostWindow *window)
{
    if (x11.lost)
        return;
    if (!window) {
        pointergrabbed = false;
        XUngrabPointer(x11.display, CurrentTime);
        XFlush(x11.display);
        return;
    }
    // The grab shows the cursor set last, even where the pointer runs ahead
    // of the window (a size drag).
    ApplyCursor();
    Cursor cursor = showncursor >= 0 ? CursorFor(showncursor) : None;
    // Refused when another client holds the pointer; the capture stands in
    // the layer all the same, as on Windows.
    pointergrabbed = XGrabPointer(x11.display, ((X11Window *)window->native)->window, False,
                                  POINTER_GRAB_EVENTS, GrabModeAsync, GrabModeAsync, None,
                                  cursor, CurrentTime) == GrabSuccess;
    XFlush(x11.display);
}

static void X11CursorPos(POINT *point)
{
    // Without a display the pointer stays where it was last seen.
    static POINT last;
    ::Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    if (!x11.lost &&
        XQueryPointer(x11.display, x11.root, &root, &child, &rootX, &rootY, &x, &y, &mask))
        last = POINT{rootX - x11.primary.left, rootY - x11.primary.top};
    *point = last;
}

// Events Xlib has already read, delivered without touching the connection;
// returns how many.
static int DeliverQueued()
{
    int delivered = 0;
    while (!x11.lost && XEventsQueued(x11.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(x11.display, &event);
        HandleX11Event(event);
        delivered++;
    }
    return delivered;
}

// Requests still in Xlib's buffer go to the server before we sleep. A flush
// also reads from the connection, so it is skipped when nothing was asked
// since the last one: an idle tick then costs no X call at all.
static void FlushRequests()
{
    if (x11.lost || XNextRequest(x11.display) == x11.flushedUpTo)
        return;
    XFlush(x11.display);
    x11.flushedUpTo = XNextRequest(x11.display);
}

// A signal that ends the session, or the display gone: the end of session
// reaches the windows, once for the loss.
static bool SessionEnds()
{
    return SessionEndSignalled() || (x11.lost && !x11.lossDelivered);
}

static void Wait(int64_t timeoutMs)
{
    ApplyCursor();
    FlushRequests();
    // Events already at hand are what this call waited for.
    if (DeliverQueued() > 0)
        timeoutMs = 0;
    if (!SessionEnds()) {
        pollfd watched[2] = {{x11.lost ? -1 : ConnectionNumber(x11.display), POLLIN, 0},
                             {SessionEndSignalFd(), POLLIN, 0}};
        int timeout = timeoutMs < 0 ? -1 : (timeoutMs > INT_MAX ? INT_MAX : (int)timeoutMs);
        // The connection is read only when the server has sent something.
        if (poll(watched, 2, timeout) > 0 && watched[0].revents && !x11.lost) {
            XEventsQueued(x11.display, QueuedAfterReading);
            DeliverQueued();
        }
    }
    if (SessionEnds()) {
        x11.lossDelivered = x11.lost;
        HostEndSession();
    }
}

static const Host X11_HOST = {
    Now,
    SystemLocalTime,
    ScreenSize,
    CreateX11Window,
    DestroyX11Window,
    PlaceX11Window,
    ShowX11Window,
    SetX11Topmost,
    RaiseX11Window,
    PresentX11,
    SetX11Cursor,
    CaptureX11Pointer,
    X11CursorPos,
    Wait,
    GrabX11Keyboard,
    AddX11TrayIcon,
    RemoveX11TrayIcon,
};

bool OpenX11Host(std::string *failure)
{
    const char *name = XDisplayName(nullptr);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        // Xlib tries no display of its own choosing when DISPLAY is unset.
        *failure = name && *name ? std::string("cannot open display ") + name
                                 : std::string("no display to show on: DISPLAY is not set");
        return false;
    }
    x11 = X11Display{};
    x11.display = display;
    x11.screen = DefaultScreen(display);
    x11.root = RootWindow(display, x11.screen);
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIOError);
    XSetIOErrorExitHandler(display, OnIOErrorExit, nullptr);
    // A held key repeats its press without releases in between, as on Windows.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    ChooseVisual();
    InternAtoms();
    OpenExtensions();
    ResetWindowManager();
    UseHost(&X11_HOST);
    return true;
}
