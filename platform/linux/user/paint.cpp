// Painting: the update region (kept as a bounding box), the erase that goes
// with it, and the WM_PAINT cycle of BeginPaint and EndPaint.
#include "platform/linux/user/window_object.h"

static RECT ClientArea(const Window *window)
{
    const RECT &r = window->host.rect;
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

void InvalidateClient(Window *window, const RECT *area, bool erase)
{
    RECT client = ClientArea(window);
    RECT added = client;
    if (area && !IntersectRect(&added, area, &client))
        return;
    if (IsRectEmpty(&added))
        return;
    RECT &invalid = window->invalid;
    if (IsRectEmpty(&invalid)) {
        invalid = added;
    } else {
        invalid.left = added.left < invalid.left ? added.left : invalid.left;
        invalid.top = added.top < invalid.top ? added.top : invalid.top;
        invalid.right = added.right > invalid.right ? added.right : invalid.right;
        invalid.bottom = added.bottom > invalid.bottom ? added.bottom : invalid.bottom;
    }
    if (erase)
        window->erasePending = true;
}

bool NeedsPaint(const Window *window)
{
    return !IsRectEmpty(&window->invalid) || window->internalPaint;
}

void EraseNow(HWND hwnd)
{
    Window *window = LookupWindow(hwnd);
    if (!window || !window->erasePending || !window->host.visible)
        return;
    window->erasePending = false;
    RECT area = window->invalid;
    HDC hdc = CreateWindowDc(hwnd, &area);
    LRESULT erased = CallWindow(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0);
    ReleaseDC(hwnd, hdc);
    if ((window = LookupWindow(hwnd)))
        window->eraseUnhandled = erased == 0;
}

static void Validate(Window *window)
{
    SetRectEmpty(&window->invalid);
    window->erasePending = false;
    window->eraseUnhandled = false;
    window->internalPaint = false;
}

BOOL InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase)
{
    if (!hwnd) {
        // No window: every window, as Windows invalidates them all.
        for (size_t i = 0; HWND each = WindowAt(i); i++)
            InvalidateClient(LookupWindow(each), rect, erase != 0);
        return TRUE;
    }
    Window *window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    InvalidateClient(window, rect, erase != 0);
    return TRUE;
}

static void Redraw(HWND hwnd, const RECT *update, UINT flags)
{
    Window *window = LookupWindow(hwnd);
    if (flags & RDW_INVALIDATE)
        InvalidateClient(window, update, (flags & RDW_ERASE) != 0);
    if (flags & RDW_INTERNALPAINT)
        window->internalPaint = true;
    // The paint erases what needs erasing, through BeginPaint.
    if ((flags & RDW_UPDATENOW) && window->host.visible && NeedsPaint(window))
        SendMessageA(hwnd, WM_PAINT, 0, 0);
}

BOOL RedrawWindow(HWND hwnd, const RECT *update, HRGN region, UINT flags)
{
    // The layer has no region objects, so no region handle can be valid.
    if (region || (hwnd && !LookupWindow(hwnd)))
        return FALSE;
    if (hwnd) {
        Redraw(hwnd, update, flags);
        return TRUE;
    }
    for (size_t i = 0; HWND each = WindowAt(i); i++)
        Redraw(each, update, flags);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    if (window->host.visible && !IsRectEmpty(&window->invalid))
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps)
{
    Window *window = LookupWindow(hwnd);
    if (!window || !ps)
        return nullptr;
    RECT area = window->invalid;
    bool erase = window->erasePending;
    bool unhandled = window->eraseUnhandled;
    Validate(window);
    // Drawing through the paint context reaches only what was invalid.
    HDC hdc = CreateWindowDc(hwnd, &area);
    if (!hdc)
        return nullptr;
    if (erase) {
        unhandled = CallWindow(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0) == 0;
        // The erase may have destroyed the window, and the context with it.
        if (!LookupWindow(hwnd))
            return nullptr;
    }
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    ps->fErase = unhandled;
    ps->rcPaint = area;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps)
{
    if (ps && ps->hdc)
        ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

void CoreExposed(HWND hwnd, const RECT *area)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return;
    // A layered window's picture is kept by the system: show it again. Any
    // other window repaints what was uncovered.
    if (window->host.exStyle & WS_EX_LAYERED)
        PresentSurface(window, area);
    else
        InvalidateClient(window, area, true);
}
