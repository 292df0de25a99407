// Drags the window manager carries out, for a manager that leaves the
// program's own moves undone: the _NET_WM_MOVERESIZE message of the EWMH,
// sent where the manager lists it as supported.
#include "platform/linux/x11/x11.h"

#include <X11/Xatom.h>

// The message's direction for each WMSZ_* edge; a move at 0.
static const long DIRECTIONS[9] = {
    8,  // move
    7,  // left
    3,  // right
    1,  // top
    0,  // top-left
    2,  // top-right
    5,  // bottom
    6,  // bottom-left
    4,  // bottom-right
};
static const long FROM_AN_APPLICATION = 1;

// One round trip, once per drag that is handed over.
static bool ManagerSupports(Atom wanted)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x11.display, x11.root, x11.atoms[ATOM_NET_SUPPORTED], 0, 4096, False,
                           XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        !data)
        return false;
    bool found = false;
    // Xlib hands 32-bit items over as longs.
    for (unsigned long i = 0; format == 32 && i < count && !found; i++)
        found = ((const Atom *)data)[i] == wanted;
    XFree(data);
    return found;
}

bool MoveSizeX11ByManager(FrontEndWindow *window, int edge, POINT press, POINT minSize,
                          POINT maxSize)
{
    X11Window *xw = (X11Window *)window->native;
    if (x11.lost || !xw || edge < 0 || edge > 8 ||
        !ManagerSupports(x11.atoms[ATOM_NET_WM_MOVERESIZE]))
        return false;
    // The sizes the manager gives stay within the program's limits.
    xw->limited = true;
    xw->minSize = minSize;
    xw->maxSize = maxSize;
    SetX11NormalHints(xw, X11RootRect(window));
    // The manager grabs the pointer itself: the program lets go of it first,
    // its implicit grab of the press included.
    CaptureX11Pointer(nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xw->window;
    event.xclient.message_type = x11.atoms[ATOM_NET_WM_MOVERESIZE];
    event.xclient.format = 32;
    event.xclient.data.l[0] = press.x + x11.primary.left;
    event.xclient.data.l[1] = press.y + x11.primary.top;
    event.xclient.data.l[2] = DIRECTIONS[edge];
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = FROM_AN_APPLICATION;
    XSendEvent(x11.display, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(x11.display);
    return true;
}
