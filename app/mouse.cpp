// Moving and resizing by mouse: grips along the edges and corners, the body
// moves the window, and resizing keeps the picture's aspect ratio.
#include "app/shell.h"
#include "base/base.h"
#include "render/assertion.h"
#include "render/render.h"

struct ZoneAction {
    LPCSTR cursor;
    WPARAM command;  // WM_SYSCOMMAND that starts the system's loop
};

static const ZoneAction ZONES[9] = {
    {IDC_SIZENWSE, 0xF004},  // top-left corner
    {IDC_SIZEWE, 0xF001},    // left edge
    {IDC_SIZENESW, 0xF007},  // bottom-left corner
    {IDC_SIZENS, 0xF003},    // top edge
    {IDC_SIZENS, 0xF006},    // bottom edge
    {IDC_SIZENESW, 0xF005},  // top-right corner
    {IDC_SIZEWE, 0xF002},    // right edge
    {IDC_SIZENWSE, 0xF008},  // bottom-right corner
    {IDC_ARROW, 0xF012},     // body: a move, as if by a caption bar
};

UINT HitTestZone(int32_t x, int32_t y)
{
    RECT client;
    GetClientRect(hwndmain, &client);
    const int32_t W = client.right, H = client.bottom, g = GRIP_SIZE;
    if (x < g)
        return y < g ? 0 : (y < H - g ? 1 : 2);
    if (x >= W - g)
        return y < g ? 5 : (y < H - g ? 6 : 7);
    return y < g ? 3 : (y >= H - g ? 4 : 8);
}

static UINT ZoneOfPoint(LPARAM point)
{
    return HitTestZone((int32_t)(int16_t)LOWORD(point), (int32_t)(int16_t)HIWORD(point));
}

void ShowZoneCursor(LPARAM point)
{
    UINT zone = ZoneOfPoint(point);
    if (zone > 8)
        DAYWANE_ASSERT(0);
    SetCursor(LoadCursorA(nullptr, ZONES[zone].cursor));
}

void StartMoveOrSize(HWND hwnd, LPARAM point)
{
    UINT zone = ZoneOfPoint(point);
    if (zone > 8)
        DAYWANE_ASSERT(0);
    SendMessageA(hwnd, WM_SYSCOMMAND, ZONES[zone].command, 0);
}

void SetMinimumTrackingSize(MINMAXINFO *info)
{
    info->ptMinTrackSize.x = MIN_TRACK_SIZE;
    info->ptMinTrackSize.y = MIN_TRACK_SIZE;
}

static int32_t Trunc(ext value)
{
    return (int32_t)(int64_t)value;
}

void LockAspectRatio(WPARAM edge, RECT *rect)
{
    const ext ratio = (ext)ComputeAspectRatio();
    const RECT proposed = *rect;
    int32_t w = RectWidth(proposed);
    int32_t h = RectHeight(proposed);
    switch (edge) {
    case 1:  // left
    case 2:  // right
        h = Trunc((ext)w * ratio);
        break;
    case 3:  // top
    case 6:  // bottom
        w = Trunc((ext)h / ratio);
        break;
    default:  // corners: the dimension that is too large gives way
        if ((ext)w * ratio > (ext)h)
            w = Trunc((ext)h / ratio);
        else
            h = Trunc((ext)w * ratio);
        break;
    }
    const bool keepRight = edge == 1 || edge == 4 || edge == 7;
    const bool keepBottom = edge == 3 || edge == 4 || edge == 5;
    if (edge < 1 || edge > 8)
        DAYWANE_ASSERT(0);
    const int32_t dx = keepRight ? proposed.right - w : proposed.left;
    const int32_t dy = keepBottom ? proposed.bottom - h : proposed.top;
    SetRect(rect, dx, dy, dx + w, dy + h);
}
