// A window the layer showed is shown: a window manager that starts at the
// same moment as the gadget may take over the screen between our map
// request and its first look at the queue, and lose the request, leaving
// the window unmapped for good. A window neither mapped nor taken on by a
// manager (which marks the windows it manages with WM_STATE) a while after
// it was shown is mapped again.
#include "platform/linux/x11/x11.h"

// Long enough for any manager to answer, short enough to go unnoticed.
static const uint64_t MAP_FOLLOW_UP_MS = 1000;
static const int MAP_ATTEMPTS = 5;

static bool ManagedByWindowManager(const X11Window *xw)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    TrapErrors();
    int status = XGetWindowProperty(x11.display, xw->window, x11.atoms[ATOM_WM_STATE], 0, 2,
                                    False, AnyPropertyType, &type, &format, &count, &after, &data);
    bool failed = UntrapErrors() != 0;
    if (data)
        XFree(data);
    return !failed && status == Success && type != None;
}

void NoteX11MapRequested(X11Window *xw)
{
    xw->mapPending = true;
    xw->mapAttempts = 1;
    xw->mapRequestedMs = SystemMonotonicMs();
}

void NoteX11Mapped(X11Window *xw)
{
    xw->mapPending = false;
}

int64_t FollowUpX11Maps(uint64_t now)
{
    int64_t next = -1;
    ForEachX11Window([&](X11Window *xw) {
        if (!xw->mapPending || !xw->host->visible || x11.lost)
            return;
        const uint64_t due = xw->mapRequestedMs + MAP_FOLLOW_UP_MS;
        if (now >= due) {
            if (ManagedByWindowManager(xw) || xw->mapAttempts >= MAP_ATTEMPTS) {
                xw->mapPending = false;
                return;
            }
            XMapRaised(x11.display, xw->window);
            xw->mapAttempts++;
            xw->mapRequestedMs = now;
            next = next < 0 || (int64_t)MAP_FOLLOW_UP_MS < next ? (int64_t)MAP_FOLLOW_UP_MS : next;
            return;
        }
        const int64_t left = (int64_t)(due - now);
        next = next < 0 || left < next ? left : next;
    });
    return next;
}
