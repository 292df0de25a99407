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
static const unsigned POINTER_GRAB_EVENTS = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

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

void CaptureX11Pointer(HostWindow *window)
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
    // the layer all the same, as on Windows.
    pointergrabbed = XGrabPointer(x11.display, ((X11Window *)window->native)->window, False,
                                  POINTER_GRAB_EVENTS, GrabModeAsync, GrabModeAsync, None,
                                  cursor, CurrentTime) == GrabSuccess;
    XFlush(x11.display);
}

void X11CursorPos(POINT *point)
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
