// The pointer: the cursor shown over the windows, the grab that a capture
// makes, and where the pointer is.
#include "platform/linux/x11/x11.h"

#include <map>

// The cursor asked for is applied to every window before waiting, so that a
// cursor set twice while handling one event does not flicker.
static int wantedcursor = -1;
static int showncursor = -1;
static std::map<int, Cursor> cursors;
static bool pointergrabbed;
// Leaving is news too: under XWayland the grab ends where the X windows do.
static const unsigned POINTER_GRAB_EVENTS =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask;

// Where the pointer was at the last pointer event of one of our windows
// (root coordinates), and where the server had the pointer then. A server
// that has not seen the pointer move since knows no better than the event:
// XWayland, asked while the pointer is over the compositor's own surfaces,
// gives where it last was over an X window.
static POINT eventpointer;
static POINT serverpointer;
static bool eventseen;

static Cursor CursorFor(int shape)
{
    auto found = cursors.find(shape);
    if (found != cursors.end())
        return found->second;
    Cursor cursor = CreateX11Cursor(shape);
    cursors[shape] = cursor;
    return cursor;
}

void ApplyX11Cursor()
{
    if (x11.lost)
        return;
    if (wantedcursor == showncursor || wantedcursor < 0)
        return;
    Cursor cursor = CursorFor(wantedcursor);
    ForEachX11Window([cursor](X11Window *xw) { XDefineCursor(x11.display, xw->window, cursor); });
    // A grab shows its own cursor wherever the pointer goes.
    if (pointergrabbed)
        XChangeActivePointerGrab(x11.display, POINTER_GRAB_EVENTS, cursor, CurrentTime);
    showncursor = wantedcursor;
}

Cursor ShownX11Cursor()
{
    return showncursor >= 0 ? CursorFor(showncursor) : None;
}

void SetX11Cursor(int shape)
{
    wantedcursor = shape;
}

void CaptureX11Pointer(FrontEndWindow *window)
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
    ApplyX11Cursor();
    Cursor cursor = showncursor >= 0 ? CursorFor(showncursor) : None;
    // Refused when another client holds the pointer; the capture stands in
    // the layer all the same, as on Windows. Our own windows keep their
    // events (the layer sends them to the capture): their leaving is news.
    pointergrabbed = XGrabPointer(x11.display, ((X11Window *)window->native)->window, True,
                                  POINTER_GRAB_EVENTS, GrabModeAsync, GrabModeAsync, None,
                                  cursor, CurrentTime) == GrabSuccess;
    XFlush(x11.display);
}

static bool QueryServerPointer(POINT *root)
{
    ::Window window, child;
    int rootX, rootY, x, y;
    unsigned mask;
    if (x11.lost || !XQueryPointer(x11.display, x11.root, &window, &child, &rootX, &rootY, &x,
                                   &y, &mask))
        return false;
    *root = POINT{rootX, rootY};
    return true;
}

bool X11PointerOverOwnWindow()
{
    if (x11.lost)
        return false;
    // Down from the root to the deepest window under the pointer, through
    // any frames of a window manager; the child reported is the next step.
    // A window that goes meanwhile is an error, and ends the way down.
    TrapErrors();
    ::Window over = x11.root;
    bool own = false;
    for (int depth = 0; depth < 32 && !own; depth++) {
        ::Window root, child = None;
        int rootX, rootY, x, y;
        unsigned mask;
        if (!XQueryPointer(x11.display, over, &root, &child, &rootX, &rootY, &x, &y, &mask) ||
            child == None)
            break;
        own = FindX11Window(child) != nullptr;
        over = child;
    }
    UntrapErrors();
    return own;
}

// XWayland may take the pointer off one of our windows before it puts it
// on the next, and answer a question asked between the two: a leave with
// the pointer over none of ours is judged again a moment later.
static const uint64_t LEAVE_SETTLE_MS = 100;
static bool leavepending;
static uint64_t leavejudgedat;

void NoteX11LeftForRoot(uint64_t now)
{
    if (leavepending || X11PointerOverOwnWindow())
        return;
    leavepending = true;
    leavejudgedat = now + LEAVE_SETTLE_MS;
}

int64_t FollowUpX11Leave(uint64_t now)
{
    if (!leavepending)
        return -1;
    if (now < leavejudgedat)
        return (int64_t)(leavejudgedat - now);
    leavepending = false;
    if (!X11PointerOverOwnWindow())
        CoreCaptureBroken();
    return -1;
}

void NoteX11Pointer(int rootX, int rootY, bool button)
{
    eventpointer = POINT{rootX, rootY};
    // A button may come from the compositor's own panel (a tray icon's
    // click) with the server's pointer elsewhere: what it had then is kept.
    // Motion is the server's own, so it knows the position already.
    if (!button || !QueryServerPointer(&serverpointer))
        serverpointer = eventpointer;
    eventseen = true;
}

void X11CursorPos(POINT *point)
{
    // Without a display the pointer stays where it was last seen.
    static POINT last;
    POINT server;
    if (QueryServerPointer(&server)) {
        const bool moved = server.x != serverpointer.x || server.y != serverpointer.y;
        const POINT root = eventseen && !moved ? eventpointer : server;
        last = POINT{root.x - x11.primary.left, root.y - x11.primary.top};
    }
    *point = last;
}
