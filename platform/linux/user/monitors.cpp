// Monitors, as the front end reports them: which one a rectangle is on, what
// part of it panels leave to windows, and WM_DISPLAYCHANGE when they change.
#include "platform/linux/user/window_object.h"

#include <vector>

// More monitors than anyone attaches; the rest are not seen.
static const int MAX_MONITORS = 16;
// Handles name a monitor by its place in the front end's list.
static const uintptr_t FIRST_MONITOR = 0x4D00;

struct MonitorList {
    FrontEndMonitor monitors[MAX_MONITORS];
    int count;
};

static MonitorList CurrentMonitors()
{
    MonitorList list{};
    const int count = CurrentFrontEnd()->monitors(list.monitors, MAX_MONITORS);
    list.count = count < 0 ? 0 : count > MAX_MONITORS ? MAX_MONITORS : count;
    return list;
}

static HMONITOR HandleOf(int index)
{
    return (HMONITOR)(FIRST_MONITOR + (uintptr_t)index);
}

static int64_t OverlapArea(const RECT &a, const RECT &b)
{
    RECT common;
    if (!IntersectRect(&common, &a, &b))
        return 0;
    return (int64_t)(common.right - common.left) * (common.bottom - common.top);
}

// How far apart two rectangles are, squared; 0 when they touch or overlap.
// Exact for any gap a desktop has; a rectangle anywhere in a LONG's range
// may be up to 2^32 away, whose square no 64-bit integer holds.
static double GapSquared(const RECT &a, const RECT &b)
{
    auto gap = [](LONG lowA, LONG highA, LONG lowB, LONG highB) -> double {
        if (highA < lowB)
            return (double)((int64_t)lowB - highA);
        if (highB < lowA)
            return (double)((int64_t)lowA - highB);
        return 0;
    };
    const double dx = gap(a.left, a.right, b.left, b.right);
    const double dy = gap(a.top, a.bottom, b.top, b.bottom);
    return dx * dx + dy * dy;
}

HMONITOR MonitorFromRect(const RECT *rect, DWORD flags)
{
    const MonitorList list = CurrentMonitors();
    if (!rect || list.count == 0)
        return nullptr;
    // An empty rectangle is on the monitor that holds its corner.
    const bool empty = rect->right <= rect->left || rect->bottom <= rect->top;
    int best = -1;
    int64_t bestArea = 0;
    for (int i = 0; i < list.count; i++) {
        const RECT &area = list.monitors[i].area;
        if (empty && best < 0 && rect->left >= area.left && rect->left < area.right &&
            rect->top >= area.top && rect->top < area.bottom)
            best = i;
        const int64_t overlap = OverlapArea(*rect, area);
        if (overlap > bestArea) {
            best = i;
            bestArea = overlap;
        }
    }
    if (best >= 0)
        return HandleOf(best);
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        for (int i = 0; i < list.count; i++)
            if (list.monitors[i].primary)
                return HandleOf(i);
        return HandleOf(0);
    }
    if (flags != MONITOR_DEFAULTTONEAREST)
        return nullptr;
    double bestGap = 0;
    for (int i = 0; i < list.count; i++) {
        const double gap = GapSquared(*rect, list.monitors[i].area);
        if (i == 0 || gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    return HandleOf(best);
}

// A point is an empty rectangle there: on the monitor that holds it.
HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const RECT at{point.x, point.y, point.x, point.y};
    return MonitorFromRect(&at, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    const MonitorList list = CurrentMonitors();
    const uintptr_t index = (uintptr_t)monitor - FIRST_MONITOR;
    if (!info || info->cbSize < sizeof(MONITORINFO) || (uintptr_t)monitor < FIRST_MONITOR ||
        index >= (uintptr_t)list.count)
        return FALSE;
    const FrontEndMonitor &m = list.monitors[index];
    info->rcMonitor = m.area;
    info->rcWork = m.work;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

void CoreDisplayChanged()
{
    int width = 0, height = 0;
    CurrentFrontEnd()->screenSize(&width, &height);
    // Every top-level window hears of it; one may go away meanwhile.
    std::vector<HWND> told;
    for (size_t i = 0; HWND hwnd = WindowAt(i); i++)
        told.push_back(hwnd);
    for (HWND hwnd : told)
        if (LookupWindow(hwnd))
            SendMessageA(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height));
}
