// Timers. A due timer yields one WM_TIMER when the queue is asked for one;
// taking it schedules the next a whole period after that moment, so a slow
// handler or a late loop never finds a backlog.
#include "platform/linux/user/window_object.h"

#include <vector>

// Windows' bounds on a timer's period.
static const UINT USER_TIMER_MINIMUM = 10;
static const UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    uint64_t period;
    uint64_t due;
    TIMERPROC proc;
};

// In creation order, which breaks ties between timers due together.
static std::vector<Timer> timers;
static UINT_PTR lastthreadid;

static Timer *FindTimer(HWND hwnd, UINT_PTR id)
{
    for (Timer &t : timers)
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

// A timer of no window gets a fresh id unless it names one it already has.
static UINT_PTR NewThreadTimerId()
{
    do {
        lastthreadid = lastthreadid >= 0x7FFF ? 1 : lastthreadid + 1;
    } while (FindTimer(nullptr, lastthreadid));
    return lastthreadid;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !LookupWindow(hwnd))
        return 0;
    if (elapse < USER_TIMER_MINIMUM)
        elapse = USER_TIMER_MINIMUM;
    if (elapse > USER_TIMER_MAXIMUM)
        elapse = USER_TIMER_MAXIMUM;
    uint64_t now = NowMs();
    Timer *existing = FindTimer(hwnd, id);
    if (existing) {
        // Replacing a timer restarts its period.
        existing->period = elapse;
        existing->due = now + elapse;
        existing->proc = proc;
        return hwnd ? (id ? id : 1) : id;
    }
    if (!hwnd)
        id = NewThreadTimerId();
    timers.push_back(Timer{hwnd, id, elapse, now + elapse, proc});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (hwnd && !LookupWindow(hwnd))
        return FALSE;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

bool TakeDueTimer(HWND filter, bool remove, uint64_t now, MSG *out)
{
    Timer *earliest = nullptr;
    for (Timer &t : timers)
        if (t.due <= now && WindowMatchesFilter(t.hwnd, filter) && (!earliest || t.due < earliest->due))
            earliest = &t;
    if (!earliest)
        return false;
    *out = MSG{earliest->hwnd, WM_TIMER, earliest->id, (LPARAM)earliest->proc, 0, {}};
    if (remove)
        earliest->due = now + earliest->period;
    return true;
}

bool NextTimerDue(uint64_t *due)
{
    bool any = false;
    for (const Timer &t : timers) {
        if (!any || t.due < *due)
            *due = t.due;
        any = true;
    }
    return any;
}

bool TimerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    const Timer *t = FindTimer(hwnd, id);
    return t && t->proc == proc;
}

void KillWindowTimers(HWND hwnd)
{
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->hwnd == hwnd)
            it = timers.erase(it);
        else
            ++it;
    }
}

void ResetTimers()
{
    timers.clear();
    lastthreadid = 0;
}
