// What the layer's own windows ask of X: a popup menu is override-redirect
// (no window manager moves, frames or focuses it) and holds the keyboard
// while it is open; a message box is a framed dialog, transient for and
// modal to its owner, of a fixed size.
#include "platform/linux/ui/icon_pixels.h"
#include "platform/linux/x11/x11.h"

#include <X11/Xatom.h>

#include <unistd.h>

#include <vector>

// Another client (a window manager finishing a click, say) may hold the
// keyboard for a moment; so long, and no longer, the grab is tried again.
static const int GRAB_ATTEMPTS = 20;
static const useconds_t GRAB_RETRY_US = 5000;

// The Motif hints' fields that say what the frame offers.
static const long MWM_HINTS_FUNCTIONS = 1L << 0;
static const long MWM_HINTS_DECORATIONS = 1L << 1;
static const long MWM_FUNC_MOVE = 1L << 2;
static const long MWM_FUNC_CLOSE = 1L << 5;
static const long MWM_DECOR_BORDER = 1L << 1;
static const long MWM_DECOR_TITLE = 1L << 3;
static const long MWM_DECOR_MENU = 1L << 4;

// The sizes of the stock icon a window manager picks from for a title bar
// or a window switcher.
static const int ICON_SIZES[] = {16, 32, 48};

static Atom Intern(const char *name)
{
    return XInternAtom(x11.display, name, False);
}

static void SetWindowType(X11Window *xw, const char *type)
{
    Atom atom = Intern(type);
    XChangeProperty(x11.display, xw->window, x11.atoms[ATOM_NET_WM_WINDOW_TYPE], XA_ATOM, 32,
                    PropModeReplace, (unsigned char *)&atom, 1);
}

// _NET_WM_ICON: width, height and the pixels, not premultiplied, for each size.
static void SetIcon(X11Window *xw)
{
    HICON icon = LoadIconA(nullptr, IDI_WINLOGO);
    std::vector<long> data;
    for (int size : ICON_SIZES) {
        std::vector<uint32_t> pixels((size_t)size * size);
        if (!DrawIconPixels(icon, size, size, pixels.data()))
            return;
        data.push_back(size);
        data.push_back(size);
        for (uint32_t p : pixels)
            data.push_back((long)StraightAlpha(p));
    }
    XChangeProperty(x11.display, xw->window, Intern("_NET_WM_ICON"), XA_CARDINAL, 32,
                    PropModeReplace, (unsigned char *)data.data(), (int)data.size());
}

// Asks XWayland's compositor, politely, to let the menu's keyboard grab
// reach beyond X (GNOME's refuses X grabs that do not ask).
static void MayGrabKeyboard(X11Window *xw)
{
    long yes = 1;
    XChangeProperty(x11.display, xw->window, Intern("_XWAYLAND_MAY_GRAB_KEYBOARD"), XA_CARDINAL,
                    32, PropModeReplace, (unsigned char *)&yes, 1);
}

static void MakeMenu(X11Window *xw)
{
    MayGrabKeyboard(xw);
    if (X11Window *owner = FindX11WindowOf(xw->host->owner))
        MayGrabKeyboard(owner);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.save_under = True;
    XChangeWindowAttributes(x11.display, xw->window, CWOverrideRedirect | CWSaveUnder, &attributes);
    // For compositors, which may shade or animate menus.
    SetWindowType(xw, "_NET_WM_WINDOW_TYPE_POPUP_MENU");
}

static void MakeDialog(X11Window *xw)
{
    Display *d = x11.display;
    SetWindowType(xw, "_NET_WM_WINDOW_TYPE_DIALOG");
    // A frame with a title and a close button, which the layer's windows
    // otherwise go without; a box of fixed size is neither sized, maximised
    // nor minimised.
    long motif[5] = {MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS, MWM_FUNC_MOVE | MWM_FUNC_CLOSE,
                     MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU, 0, 0};
    XChangeProperty(d, xw->window, x11.atoms[ATOM_MOTIF_WM_HINTS], x11.atoms[ATOM_MOTIF_WM_HINTS],
                    32, PropModeReplace, (unsigned char *)motif, 5);
    SetIcon(xw);
    Atom state[3] = {x11.atoms[ATOM_NET_WM_STATE_SKIP_TASKBAR],
                     x11.atoms[ATOM_NET_WM_STATE_SKIP_PAGER], Intern("_NET_WM_STATE_MODAL")};
    X11Window *owner = FindX11WindowOf(xw->host->owner);
    XChangeProperty(d, xw->window, x11.atoms[ATOM_NET_WM_STATE], XA_ATOM, 32, PropModeReplace,
                    (unsigned char *)state, owner ? 3 : 2);
    if (owner)
        XSetTransientForHint(d, xw->window, owner->window);
    const RECT &r = xw->host->rect;
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize | PWinGravity;
    hints.x = r.left + x11.primary.left;
    hints.y = r.top + x11.primary.top;
    hints.width = hints.min_width = hints.max_width = r.right - r.left;
    hints.height = hints.min_height = hints.max_height = r.bottom - r.top;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(d, xw->window, &hints);
}

void ApplyX11Role(X11Window *xw)
{
    if (x11.lost)
        return;
    switch (xw->host->role) {
    case WINDOW_ROLE_MENU: MakeMenu(xw); break;
    case WINDOW_ROLE_DIALOG: MakeDialog(xw); break;
    default: break;
    }
}

void GrabX11Keyboard(FrontEndWindow *window)
{
    if (x11.lost)
        return;
    if (!window) {
        XUngrabKeyboard(x11.display, CurrentTime);
        XFlush(x11.display);
        return;
    }
    X11Window *xw = (X11Window *)window->native;
    if (!xw)
        return;
    for (int attempt = 0; attempt < GRAB_ATTEMPTS; attempt++) {
        if (XGrabKeyboard(x11.display, xw->window, False, GrabModeAsync, GrabModeAsync,
                          CurrentTime) == GrabSuccess)
            return;
        usleep(GRAB_RETRY_US);
    }
}
