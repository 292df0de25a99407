// Cursors and mouse capture. The system cursors are shared handles, one per
// id; the front end shows the one set last and grabs the pointer for the
// window that has the capture.
#include "platform/linux/user/window_object.h"

struct SystemCursor {
    int id;
};

static SystemCursor systemcursors[] = {
    {32512},  // IDC_ARROW
    {32642},  // IDC_SIZENWSE
    {32643},  // IDC_SIZENESW
    {32644},  // IDC_SIZEWE
    {32645},  // IDC_SIZENS
};

static HCURSOR current;
static HWND capture;
static bool reported;  // a place for GetCursorPos that the display did not report
static POINT reportedat;

static int ShapeOf(HCURSOR cursor)
{
    for (const SystemCursor &c : systemcursors)
        if ((HCURSOR)&c == cursor)
            return c.id;
    return 0;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // Only the system's cursors exist: no module holds cursor resources.
    if (instance || (uintptr_t)name >= 0x10000)
        return nullptr;
    for (SystemCursor &c : systemcursors)
        if (c.id == (int)(uintptr_t)name)
            return (HCURSOR)&c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    if (cursor && !ShapeOf(cursor))
        return nullptr;
    HCURSOR previous = current;
    if (cursor != current)
        CurrentFrontEnd()->setCursor(ShapeOf(cursor));
    current = cursor;
    return previous;
}

HWND GetCapture(void)
{
    if (capture && !LookupWindow(capture))
        capture = nullptr;
    return capture;
}

HWND SetCapture(HWND hwnd)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return nullptr;
    HWND previous = GetCapture();
    if (previous == hwnd)
        return previous;
    capture = hwnd;
    CurrentFrontEnd()->capturePointer(&window->host);
    if (previous)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
    return previous;
}

BOOL ReleaseCapture(void)
{
    HWND previous = GetCapture();
    if (!previous)
        return TRUE;
    capture = nullptr;
    CurrentFrontEnd()->capturePointer(nullptr);
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// The window loses the capture as if it had let it go.
void CoreCaptureBroken()
{
    ReleaseCapture();
}

void ReleaseCaptureOf(HWND hwnd)
{
    if (capture != hwnd)
        return;
    capture = nullptr;
    CurrentFrontEnd()->capturePointer(nullptr);
}

void SetReportedCursorPos(POINT screen)
{
    reported = true;
    reportedat = screen;
}

void ForgetReportedCursorPos()
{
    reported = false;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    if (reported)
        *point = reportedat;
    else
        CurrentFrontEnd()->cursorPos(point);
    return TRUE;
}

void ResetCursorState()
{
    current = nullptr;
    capture = nullptr;
    reported = false;
}
