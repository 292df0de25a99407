// What the layer's own windows ask of X: a popup menu is override-redirect
// (no window manager moves, frames or focuses it) and holds the keyboard
// while it is open; a message box is a framed dialog, transient for and
// modal to its owner, of a fixed size.
#include "x11_host.h"

#include <X11/Xatom.h>

#include <unistd.h>

// Another client (a window manager finishing a click, say) may hold the
// keyboard for a moment; so long, and no longer, the grab is tried again.
static const int GRAB_ATTEMPTS = 20;
static const useconds_t GRAB_RETRY_US = 5000;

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

static void MakeMenu(X11Window *xw)
{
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
    // The window manager's frame and title, which the layer's windows
    // otherwise go without.
    XDeleteProperty(d, xw->window, x11.atoms[ATOM_MOTIF_WM_HINTS]);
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
    case HOST_ROLE_MENU: MakeMenu(xw); break;
    case HOST_ROLE_DIALOG: MakeDialog(xw); break;
    default: break;
    }
}

void GrabX11Keyboard(HostWindow *window)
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
