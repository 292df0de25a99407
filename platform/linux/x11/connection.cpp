// The connection to the X server: errors that are reported or trapped, a
// lost connection, the visual the windows use, the atoms and the extensions.
#include "platform/linux/x11/visual_format.h"
#include "platform/linux/x11/x11.h"

#include <X11/XKBlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <vector>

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

static const char *ClassName(int visualClass)
{
    switch (visualClass) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "unknown";
    }
}

// Our pixels are colours: a visual whose pixels are colours (TrueColor) of
// any depth the screen offers, rather than a default that would show them
// as black (a PseudoColor one, whose palette no one fills).
static bool ChooseVisual(std::string *failure)
{
    XVisualInfo wanted{};
    wanted.screen = x11.screen;
    int count = 0;
    XVisualInfo *infos = XGetVisualInfo(x11.display, VisualScreenMask, &wanted, &count);
    Visual *byDefault = DefaultVisual(x11.display, x11.screen);
    std::vector<VisualOffer> offers;
    size_t defaultIndex = (size_t)-1;
    for (int i = 0; i < count; i++) {
        const XVisualInfo &info = infos[i];
        if (info.visual == byDefault)
            defaultIndex = offers.size();
        offers.push_back({info.c_class == TrueColor, info.depth,
                          {info.red_mask, info.green_mask, info.blue_mask}});
    }
    VisualChoice choice = ChooseVisual(offers.data(), offers.size(), defaultIndex);
    if (choice.index < 0) {
        char said[256];
        snprintf(said, sizeof said,
                 "display %s has no TrueColor visual to show the gadget's colours in (its "
                 "default visual is %d-bit %s)",
                 DisplayString(x11.display), DefaultDepth(x11.display, x11.screen),
                 defaultIndex < offers.size() ? ClassName(infos[defaultIndex].c_class) : "unknown");
        *failure = said;
        if (infos)
            XFree(infos);
        return false;
    }
    const XVisualInfo &chosen = infos[choice.index];
    x11.visual = chosen.visual;
    x11.depth = chosen.depth;
    x11.argb = choice.argb;
    // A visual other than the root's needs a colormap of its own.
    x11.colormap = chosen.visual == byDefault
                       ? DefaultColormap(x11.display, x11.screen)
                       : XCreateColormap(x11.display, x11.root, chosen.visual, AllocNone);
    XFree(infos);
    return true;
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
        "_NET_WM_WINDOW_TYPE_NORMAL",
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
    if (!ChooseVisual(failure)) {
        XCloseDisplay(display);
        x11 = X11Display{};
        return false;
    }
    InternAtoms();
    OpenExtensions();
    return true;
}
