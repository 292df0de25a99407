// Keeping the window where the user can reach it: a stored position from
// another set of monitors, or a monitor that went away, must not leave the
// gadget out of sight, and no more than that is changed.
#include "app/shell.h"
#include "base/base.h"

static LONG Within(LONG edge, LONG side, LONG low, LONG high)
{
    if (edge + side > high)
        edge = high - side;
    return edge < low ? low : edge;
}

bool MoveOntoMonitor(RECT *window)
{
    const HMONITOR monitor = MonitorFromRect(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info;
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoA(monitor, &info))
        return false;
    const RECT &work = info.rcWork;
    const LONG width = RectWidth(*window);
    const LONG height = RectHeight(*window);
    RECT visible;
    if (IntersectRect(&visible, window, &work) &&
        RectWidth(visible) >= (width < REACHABLE_WIDTH ? width : REACHABLE_WIDTH) &&
        RectHeight(visible) >= (height < REACHABLE_HEIGHT ? height : REACHABLE_HEIGHT))
        return false;
    window->left = Within(window->left, width, work.left, work.right);
    window->top = Within(window->top, height, work.top, work.bottom);
    window->right = window->left + width;
    window->bottom = window->top + height;
    return true;
}
