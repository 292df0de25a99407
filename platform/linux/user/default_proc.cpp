// The default handling of messages a window procedure passes on.
#include "platform/linux/gdi/gdi_object.h"
#include "platform/linux/user/window_object.h"

static LRESULT EraseWithClassBrush(Window *window, HDC hdc)
{
    HBRUSH background = window->windowClass->background;
    if (!background)
        return 0;
    GdiObject *object = LookupGdiObject(background);
    if (object && object->type == OBJ_BRUSH && !((GdiBrush *)object)->hollow) {
        RECT client;
        GetClientRect(window->host.hwnd, &client);
        FillWindowRect(hdc, &client, ((GdiBrush *)object)->colour);
    }
    return 1;
}

LPCSTR CursorForHit(int hit)
{
    switch (hit) {
    case 10:  // HTLEFT
    case 11:  // HTRIGHT
        return IDC_SIZEWE;
    case 12:  // HTTOP
    case 15:  // HTBOTTOM
        return IDC_SIZENS;
    case 13:  // HTTOPLEFT
    case 17:  // HTBOTTOMRIGHT
        return IDC_SIZENWSE;
    case 14:  // HTTOPRIGHT
    case 16:  // HTBOTTOMLEFT
        return IDC_SIZENESW;
    default: return IDC_ARROW;
    }
}

static LRESULT SetCursorForHit(Window *window, int hit)
{
    if (hit == HTCLIENT) {
        if (!window->windowClass->cursor)
            return FALSE;
        SetCursor(window->windowClass->cursor);
        return TRUE;
    }
    SetCursor(LoadCursorA(nullptr, CursorForHit(hit)));
    return TRUE;
}

static LRESULT HitTest(Window *window, LPARAM screenPoint)
{
    POINT p{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    const RECT &r = window->host.rect;
    bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    return inside ? HTCLIENT : HTNOWHERE;
}

static void SendMoveAndSize(HWND hwnd, const WINDOWPOS *pos)
{
    if (!pos)
        return;
    if (!(pos->flags & SWP_NOCLIENTMOVE))
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
    if (!(pos->flags & SWP_NOCLIENTSIZE))
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(pos->cx, pos->cy));
}

// A press on a caption or a sizing border starts the system's move or size
// command for it, as a press on a real frame would.
static LRESULT StartCommandFromHit(HWND hwnd, WPARAM hit, LPARAM screenPoint)
{
    if (hit == HTCAPTION)
        return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, screenPoint);
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        return SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), screenPoint);
    return 0;
}

static LRESULT SystemCommand(HWND hwnd, WPARAM command)
{
    switch (command & 0xFFF0) {
    case SC_CLOSE: return SendMessageA(hwnd, WM_CLOSE, 0, 0);
    case SC_MOVE:
    case SC_SIZE: return RunMoveSizeLoop(hwnd, command);
    default: return 0;
    }
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return 0;
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return EraseWithClassBrush(window, (HDC)wParam);
    case WM_SETCURSOR: return SetCursorForHit(window, (short)LOWORD(lParam));
    case WM_NCHITTEST: return HitTest(window, lParam);
    case WM_WINDOWPOSCHANGED: SendMoveAndSize(hwnd, (const WINDOWPOS *)lParam); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_NCLBUTTONDOWN: return StartCommandFromHit(hwnd, wParam, lParam);
    case WM_SYSCOMMAND: return SystemCommand(hwnd, wParam);
    default: return 0;
    }
}
