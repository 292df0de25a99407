// The connection to the X server: errors that are reported or trapped, a
// lost connection, the visual the windows use, the atoms and the extensions.
#include "platform/linux/x11/x11.h"

#include <X11/XKBlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>

X11Display x11;

static int trappederror;
static bool trapping;

static int OnError(Display *, XErrorEvent *error)
{
    if (trapping) {
        trappederror = error->error_code;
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
    trappederror = 0;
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
    return trappederror;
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
        "_NET_WORKAREA",
        "_NET_CURRENT_DESKTOP",
        "WM_STATE",
        "_NET_SUPPORTED",
        "_NET_SUPPORTING_WM_CHECK",
        "_NET_WM_MOVERESIZE",
    };
    XInternAtoms(x11.display, (char **)names, ATOM_COUNT, False, x11.atoms);
}

static void OpenExtensions()
{
    int event, error, major, minor;
    x11.shm = XShmQueryExtension(x11.display);
    x11.shmEventBase = x11.shm ? XShmGetEventBase(x11.display) : 0;
    x11.randr = XRRQueryExtension(x11.display, &event, &error) &&
                XRRQueryVersion(x11.display, &major, &minor) &&
                (major > 1 || (major == 1 && minor >= 3));
    if (x11.randr) {
        x11.randrMinor = major > 1 ? 99 : minor;
        x11.randrEventBase = event;
        XRRSelectInput(x11.display, x11.root,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    // The work area is a property of the root window, which changes with panels.
    XWindowAttributes root;
    XGetWindowAttributes(x11.display, x11.root, &root);
    XSelectInput(x11.display, x11.root, root.your_event_mask | PropertyChangeMask);
    RefreshX11Monitors();
}

bool ConnectX11(std::string *failure)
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
    return true;
}
