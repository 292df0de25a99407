// The window procedure: one flat dispatch over the messages the gadget
// handles; everything else goes to the default handling.
#include "app/shell.h"
#include "base/base.h"
#include "render/assertion.h"
#include "render/render.h"

static LRESULT OnCreate(HWND hwnd)
{
    frameready = true;
    RECT window;
    ReadSettings(&window);
    MoveOntoMonitor(&window);
    LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    if (transparent)
        exStyle |= WS_EX_LAYERED;
    SetWindowLongA(hwnd, GWL_EXSTYLE, exStyle);
    alphatarget = alphanow = transparent ? ALPHA_TRANSLUCENT : 255;
    SetWindowPos(hwnd, stayontop ? HWND_TOPMOST : HWND_NOTOPMOST, window.left, window.top,
                 RectWidth(window), RectHeight(window), 0);
    SetTimer(hwnd, TID_MAIN, 10, nullptr);
    lasttick = 0;
    hledbrush = CreateSolidBrush(LED_COLOUR);
    DAYWANE_ASSERT(hledbrush);
    hbackledbrush = CreateSolidBrush(LED_SHADOW_COLOUR);
    DAYWANE_ASSERT(hbackledbrush);
    CreateTrayIconAndMenu(hwnd);
    return 0;
}

static LRESULT OnSize(WPARAM wparam)
{
    if (wparam == SIZE_MINIMIZED)
        return 0;
    if (hdcback)
        DestroyBackBuffer();
    CreateBackBuffer();
    return 0;
}

static LRESULT OnPaint(HWND hwnd)
{
    if (!hdcback)
        return 0;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return 0;
    if (frameready) {
        RECT client;
        GetClientRect(hwnd, &client);
        if (transparent) {
            SIZE size = {client.right, client.bottom};
            POINT source = {0, 0};
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, hdcback, &source, 0, &blend,
                                ULW_ALPHA);
        } else {
            BitBlt(hdc, 0, 0, client.right, client.bottom, hdcback, 0, 0, SRCCOPY);
        }
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The system's zone, as it is at each frame.
static DayClock dayclock;
static RangeClock rangeclock;

FrameInputs WindowFrame(HWND hwnd, const DayPosition *position)
{
    FrameInputs frame;
    frame.position = *position;
    RECT client;
    // Should the window be gone, the buffer's own size.
    if (!GetClientRect(hwnd, &client))
        SetRect(&client, 0, 0, dibinfo.dsBm.bmWidth, dibinfo.dsBm.bmHeight);
    frame.width = client.right;
    frame.height = client.bottom;
    frame.centiseconds = milliseconds;
    frame.translucent = transparent;
    frame.alpha = alphanow;
    frame.ledBrush = hledbrush;
    frame.ledShadowBrush = hbackledbrush;
    return frame;
}

void OnTimerTick(HWND hwnd)
{
    if (!hdcback)
        return;
    if (alphatarget < alphanow)
        alphanow--;
    else if (alphatarget > alphanow)
        alphanow++;
    if (alphanow == 255) {
        transparent = false;
        SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
        SetMenuCheck(hpopupmenu, IDM_TRANSPARENT, 0);
    }
    if (!milliseconds && GetTickCount() / 100 == lasttick / 100)
        return;
    FollowChosenDayEdits();
    const DayPosition now = dayrange.chosen ? CurrentRangePosition(&rangeclock, &dayrange)
                                            : CurrentDayPosition(&dayclock);
    const FrameInputs frame = WindowFrame(hwnd, &now);
    frameready = RenderFrame(&frame);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT);
    lasttick = GetTickCount();
}

// Monitors went, came or changed: a window left off them comes back.
static LRESULT OnDisplayChange(HWND hwnd)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    if (MoveOntoMonitor(&window))
        SetWindowPos(hwnd, nullptr, window.left, window.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

static LRESULT OnDestroy()
{
    if (hdcback)
        DestroyBackBuffer();
    DeleteObject(hledbrush);
    DeleteObject(hbackledbrush);
    RemoveTrayIcon(hwndmain);
    DestroyMenu(hpopupmenu);
    PostQuitMessage(0);
    return 0;
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd);
    case WM_DESTROY:
        return OnDestroy();
    case WM_SIZE:
        return OnSize(wparam);
    case WM_PAINT:
        return OnPaint(hwnd);
    case WM_CLOSE:
        WriteSettings(hwnd);
        DestroyWindow(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The session ends without a WM_CLOSE: keep what the user changed.
        if (wparam) {
            WriteSettings(hwnd);
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_GETMINMAXINFO:
        SetMinimumTrackingSize((MINMAXINFO *)lparam);
        return 0;
    case WM_KEYDOWN:
        return 0;
    case WM_COMMAND:
        return OnCommand(hwnd, wparam, lparam);
    case WM_TIMER:
        DAYWANE_ASSERT(wparam == TID_MAIN);
        OnTimerTick(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        ShowZoneCursor(lparam);
        return 0;
    case WM_LBUTTONDOWN:
        StartMoveOrSize(hwnd, lparam);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        return 0;
    case WM_RBUTTONDOWN:
        SetCapture(hwnd);
        return 0;
    case WM_RBUTTONUP:
        OpenPopupMenu(hwnd);
        ReleaseCapture();
        return 0;
    case WM_SIZING:
        LockAspectRatio(wparam, (RECT *)lparam);
        return TRUE;
    case WM_TRAYNOTIFY:
        return OnTrayNotify(hwnd, wparam, lparam);
    case WM_DISPLAYCHANGE:
        return OnDisplayChange(hwnd);
    default:
        // A registered message has no number to name in a case.
        if (msg == wmtaskbarcreated && msg != 0) {
            AddTrayIcon(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wparam, lparam);
    }
}
