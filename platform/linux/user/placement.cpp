// Placement: position, size, z-order band and visibility, with the messages
// Windows sends for them, in its order: WM_WINDOWPOSCHANGING, activation, the
// erase of what became visible, WM_WINDOWPOSCHANGED (whose default handling
// sends WM_MOVE and WM_SIZE), and deactivation of a window that was hidden.
#include "platform/linux/user/window_object.h"

#define SW_SHOWNOACTIVATE 4
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos keeps positions to 16 bits and sizes to 0..32767, as Windows
// does; edges that still pass the end of a LONG stop there.
static const int MIN_POSITION = -32768;
static const int MAX_POSITION = 32767;
static const int MAX_SIZE = 32767;

static int Clamped(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

static void ClampWindowPos(WINDOWPOS *pos)
{
    pos->x = Clamped(pos->x, MIN_POSITION, MAX_POSITION);
    pos->y = Clamped(pos->y, MIN_POSITION, MAX_POSITION);
    pos->cx = Clamped(pos->cx, 0, MAX_SIZE);
    pos->cy = Clamped(pos->cy, 0, MAX_SIZE);
}

// Invalidates what a resize or a show uncovered, as the system does for a
// window it draws itself (a layered window's picture is its own business).
static void InvalidateUncovered(Window *window, const RECT &before, bool shown)
{
    if ((window->host.exStyle & WS_EX_LAYERED) || !window->host.visible)
        return;
    const RECT &now = window->host.rect;
    UINT classStyle = window->windowClass->style;
    bool whole = shown || ((classStyle & CS_HREDRAW) && RectWidth(now) != RectWidth(before)) ||
                 ((classStyle & CS_VREDRAW) && RectHeight(now) != RectHeight(before));
    if (whole) {
        InvalidateClient(window, nullptr, true);
        return;
    }
    if (RectWidth(now) > RectWidth(before)) {
        RECT strip{RectWidth(before), 0, RectWidth(now), RectHeight(now)};
        InvalidateClient(window, &strip, true);
    }
    if (RectHeight(now) > RectHeight(before)) {
        RECT strip{0, RectHeight(before), RectWidth(now), RectHeight(now)};
        InvalidateClient(window, &strip, true);
    }
}

BOOL ApplyWindowPos(HWND hwnd, WINDOWPOS pos, bool fromFrontEnd)
{
    const FrontEnd *host = CurrentFrontEnd();
    Window *window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    pos.hwnd = hwnd;
    ClampWindowPos(&pos);
    const RECT reported{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    CallWindow(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
    if (!(window = LookupWindow(hwnd)))
        return FALSE;
    ClampWindowPos(&pos);

    const UINT flags = pos.flags;
    const RECT before = window->host.rect;
    RECT after = before;
    if (!(flags & SWP_NOMOVE)) {
        after.left = pos.x;
        after.top = pos.y;
    }
    const LONG width = (flags & SWP_NOSIZE) ? RectWidth(before) : pos.cx;
    const LONG height = (flags & SWP_NOSIZE) ? RectHeight(before) : pos.cy;
    after.right = SaturatedSum(after.left, width);
    after.bottom = SaturatedSum(after.top, height);
    const bool moved = after.left != before.left || after.top != before.top;
    const bool sized =
        RectWidth(after) != RectWidth(before) || RectHeight(after) != RectHeight(before);
    bool topmost = window->host.topmost;
    bool raise = false;
    if (!(flags & SWP_NOZORDER)) {
        if (pos.hwndInsertAfter == HWND_TOPMOST)
            topmost = true;
        else if (pos.hwndInsertAfter == HWND_NOTOPMOST)
            topmost = false;
        else if (pos.hwndInsertAfter == HWND_TOP)
            raise = true;
    }
    const bool bandChanged = topmost != window->host.topmost;
    const bool show = (flags & SWP_SHOWWINDOW) && !window->host.visible;
    const bool hide = (flags & SWP_HIDEWINDOW) && window->host.visible;
    const bool activate =
        !(flags & SWP_NOACTIVATE) && !hide && !fromFrontEnd && ActiveWindow() != hwnd;
    if (!moved && !sized && !bandChanged && !show && !hide && !activate) {
        if (raise && window->host.visible)
            host->raiseWindow(&window->host);
        return TRUE;
    }

    if (moved || sized) {
        window->host.rect = after;
        if (sized)
            ResizeSurface(window);
        if (!fromFrontEnd || !EqualRect(&after, &reported)) {
            NotePlacementRequested(window, before);
            host->placeWindow(&window->host);
        }
    }
    if (bandChanged) {
        window->host.topmost = topmost;
        if (topmost)
            window->host.exStyle |= WS_EX_TOPMOST;
        else
            window->host.exStyle &= ~(DWORD)WS_EX_TOPMOST;
        host->setTopmost(&window->host);
    }
    if (show || hide) {
        window->host.visible = show;
        host->showWindow(&window->host);
    }
    if (raise && window->host.visible)
        host->raiseWindow(&window->host);
    if (activate) {
        ActivateWindow(hwnd);
        if (!(window = LookupWindow(hwnd)))
            return FALSE;
    }
    InvalidateUncovered(window, before, show);
    EraseNow(hwnd);
    if (!(window = LookupWindow(hwnd)))
        return FALSE;

    const RECT &now = window->host.rect;
    WINDOWPOS changed{hwnd, pos.hwndInsertAfter, (int)now.left, (int)now.top,
                      RectWidth(now), RectHeight(now), flags};
    if (!moved)
        changed.flags |= SWP_NOCLIENTMOVE;
    if (!sized)
        changed.flags |= SWP_NOCLIENTSIZE;
    CallWindow(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&changed);
    if (hide && ActiveWindow() == hwnd)
        DeactivateWindow(hwnd);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!LookupWindow(hwnd))
        return FALSE;
    return ApplyWindowPos(hwnd, WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags}, false);
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before.
BOOL ShowWindowCommand(HWND hwnd, bool show, bool activate)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    bool wasVisible = window->host.visible;
    if (wasVisible == show)
        return wasVisible;
    CallWindow(hwnd, WM_SHOWWINDOW, show, 0);
    UINT flags = (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE;
    if (!activate)
        flags |= SWP_NOACTIVATE;
    ApplyWindowPos(hwnd, WINDOWPOS{hwnd, HWND_TOP, 0, 0, 0, 0, flags}, false);
    return wasVisible;
}

BOOL ShowWindow(HWND hwnd, int show)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    switch (show) {
    case SW_HIDE: return ShowWindowCommand(hwnd, false, false);
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: return ShowWindowCommand(hwnd, true, true);
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: return ShowWindowCommand(hwnd, true, false);
    default:
        // Minimised and maximised states are not modelled.
        return window->host.visible;
    }
}

BOOL ApplyShownRect(HWND hwnd, const RECT &r)
{
    const WINDOWPOS pos{hwnd, nullptr, (int)r.left, (int)r.top,
                        RectWidth(r), RectHeight(r), SWP_NOZORDER | SWP_NOACTIVATE};
    return ApplyWindowPos(hwnd, pos, true);
}

void CoreMovedOrResized(HWND hwnd, const RECT *screenRect)
{
    Window *window = LookupWindow(hwnd);
    if (!window || !screenRect)
        return;
    NotePlacementNews(window, *screenRect);
    if (!EqualRect(&window->host.rect, screenRect))
        ApplyShownRect(hwnd, *screenRect);
}
