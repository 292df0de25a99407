// Where the server has each window, and what the layer asks of it. The
// layer's rectangle must always be the server's: events report what the
// server (or the window manager) did, and the layer's own requests are
// answered by events that are no news, unless the layer meanwhile took
// something else for the truth.
#include "platform/linux/x11/x11.h"

#include <algorithm>

RECT X11RootRect(const FrontEndWindow *window)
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
void SetX11NormalHints(X11Window *xw, const RECT &r)
{
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    hints.x = r.left;
    hints.y = r.top;
    hints.width = r.right - r.left;
    hints.height = r.bottom - r.top;
    hints.win_gravity = StaticGravity;
    if (xw->limited) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = xw->minSize.x;
        hints.min_height = xw->minSize.y;
        hints.max_width = xw->maxSize.x;
        hints.max_height = xw->maxSize.y;
    }
    XSetWMNormalHints(x11.display, xw->window, &hints);
}

void RequestX11Geometry(X11Window *xw)
{
    RECT r = X11RootRect(xw->host);
    // A window manager that never answers must not make the list grow.
    if (xw->requested.size() >= 16)
        xw->requested.erase(xw->requested.begin());
    xw->requested.push_back(r);
    SetX11NormalHints(xw, r);
    XMoveResizeWindow(x11.display, xw->window, r.left, r.top, (unsigned)(r.right - r.left),
                      (unsigned)(r.bottom - r.top));
}

// The server's geometry of the window as the event gives it, in root
// coordinates. A synthetic event, from the window manager, is in root
// coordinates. A real one is relative to the parent the window had when the
// server sent it: the root, or a manager's frame, which moves without a
// real event to the window (the manager sends a synthetic one then), so
// that inside a frame only the size is news. Translating the position when
// the event is read would mix then and now: the window may have been
// reparented since.
static RECT EventGeometry(const X11Window *xw, const XConfigureEvent &e)
{
    if (e.send_event || xw->parent == x11.root)
        return RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    return RECT{xw->server.left, xw->server.top, xw->server.left + e.width,
                xw->server.top + e.height};
}

// The layer's rectangle for the server's (root coordinates).
static RECT LayerRect(const X11Window *xw, const RECT &root)
{
    RECT rect = root;
    OffsetRect(&rect, -x11.primary.left, -x11.primary.top);
    // An empty window is 1 x 1 on X; that is no resize.
    const RECT &now = xw->host->rect;
    if (now.right == now.left && rect.right - rect.left == 1)
        rect.right = rect.left;
    if (now.bottom == now.top && rect.bottom - rect.top == 1)
        rect.bottom = rect.top;
    return rect;
}

// The server has the window at root (root coordinates): the layer follows,
// unless one of its own requests is still on its way, which will be news
// of its own.
static void Follow(X11Window *xw, const RECT &root)
{
    xw->server = root;
    auto asked = std::find_if(xw->requested.begin(), xw->requested.end(),
                              [&](const RECT &r) { return EqualRect(&r, &root); });
    if (asked != xw->requested.end()) {
        // The server did what the layer asked, and so did everything before.
        xw->requested.erase(xw->requested.begin(), asked + 1);
        CorePlacementAnswered(xw->host->hwnd, xw->requested.empty());
        if (!xw->requested.empty())
            return;
    }
    const RECT rect = LayerRect(xw, root);
    if (!EqualRect(&rect, &xw->host->rect))
        CoreMovedOrResized(xw->host->hwnd, &rect);
}

// Asked when a request has gone unanswered for a while: a window manager
// may refuse one and say nothing. Two round trips, once per such request.
bool SettleX11Placement(FrontEndWindow *window, RECT *shown)
{
    X11Window *xw = (X11Window *)window->native;
    if (x11.lost || !xw)
        return false;
    ::Window root, child;
    int x, y, rootX, rootY;
    unsigned width, height, border, depth;
    if (!XGetGeometry(x11.display, xw->window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(x11.display, xw->window, x11.root, 0, 0, &rootX, &rootY, &child) ||
        x11.lost)
        return false;
    // Where the border begins, as a ConfigureNotify tells it (a tiling
    // manager may give the window one).
    rootX -= (int)border;
    rootY -= (int)border;
    xw->server = RECT{rootX, rootY, rootX + (LONG)width, rootY + (LONG)height};
    // What the server shows now answers every request so far.
    xw->requested.clear();
    *shown = LayerRect(xw, xw->server);
    return true;
}

// A real event inside a frame that gives the window the size of a request
// which also moved it: a manager that moves its frame and sizes the window
// in it sends only this event (openbox does; ICCCM asks for a synthetic one
// only for a move without a resize), so the window would seem to keep its
// old place with the new size. The move is taken as asked, and the check
// of unanswered placements reads the server a while after the last word.
static bool TakeSizeAsMoveAsked(X11Window *xw, const XConfigureEvent &e)
{
    if (e.send_event || xw->parent == x11.root)
        return false;
    auto asked = std::find_if(xw->requested.begin(), xw->requested.end(), [&](const RECT &r) {
        return r.right - r.left == e.width && r.bottom - r.top == e.height;
    });
    if (asked == xw->requested.end() ||
        (asked->left == xw->server.left && asked->top == xw->server.top))
        return false;
    xw->server = *asked;
    xw->requested.erase(xw->requested.begin(), asked + 1);
    CorePlacementAnswered(xw->host->hwnd, false);
    if (xw->requested.empty()) {
        const RECT rect = LayerRect(xw, xw->server);
        if (!EqualRect(&rect, &xw->host->rect))
            CoreMovedOrResized(xw->host->hwnd, &rect);
    }
    return true;
}

void OnX11Configure(X11Window *xw, const XConfigureEvent &e)
{
    if (!TakeSizeAsMoveAsked(xw, e))
        Follow(xw, EventGeometry(xw, e));
}

void OnX11Reparent(X11Window *xw, const XReparentEvent &e)
{
    xw->parent = e.parent;
    // A manager's frame: the window is in its hands now.
    if (e.parent != x11.root)
        NoteX11Mapped(xw);
    // Back on the root (the manager went away): the position is news.
    if (e.parent == x11.root) {
        CoreWindowManagerChanged();
        const RECT &s = xw->server;
        Follow(xw, RECT{e.x, e.y, e.x + (s.right - s.left), e.y + (s.bottom - s.top)});
    }
}
