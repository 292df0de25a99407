// The thread's message queue. Retrieval follows the order Windows documents:
// posted messages, the quit request, input, WM_PAINT for a window with
// something to paint, then due timers. Only posted messages are stored; the
// rest are made when they are asked for, so none of them piles up. The
// shell's commands, which Windows posts, come last here: a peer that floods
// the session bus with them never holds up a timer.
#include "platform/linux/kernel/profile_unit.h"
#include "platform/linux/user/shell_commands.h"
#include "platform/linux/user/window_object.h"

#include <deque>

// Windows refuses to post beyond this many messages waiting in one queue.
static const size_t MAX_POSTED = 10000;

static std::deque<MSG> posted;
static bool quitpending;
static int quitcode;

bool MessageInRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0)
        return true;
    return message >= first && message <= last;
}

// A null filter takes every message of the thread; (HWND)-1 only those posted
// to no window.
bool WindowMatchesFilter(HWND hwnd, HWND filter)
{
    if (!filter)
        return true;
    if (filter == (HWND)-1)
        return hwnd == nullptr;
    return hwnd == filter;
}

static MSG Made(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, (DWORD)NowMs(), LastPointerPosition()};
}

static bool TakePosted(HWND filter, UINT first, UINT last, bool remove, MSG *out)
{
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (WindowMatchesFilter(it->hwnd, filter) && MessageInRange(it->message, first, last)) {
            *out = *it;
            if (remove)
                posted.erase(it);
            return true;
        }
    }
    return false;
}

static bool TakeQuit(UINT first, UINT last, bool remove, MSG *out)
{
    if (!quitpending || !MessageInRange(WM_QUIT, first, last))
        return false;
    *out = Made(nullptr, WM_QUIT, (WPARAM)quitcode, 0);
    if (remove)
        quitpending = false;
    return true;
}

static bool TakePaint(HWND filter, UINT first, UINT last, bool remove, MSG *out)
{
    if (!MessageInRange(WM_PAINT, first, last))
        return false;
    for (size_t i = 0; HWND hwnd = WindowAt(i); i++) {
        Window *window = LookupWindow(hwnd);
        if (!window->host.visible || !NeedsPaint(window) || !WindowMatchesFilter(hwnd, filter))
            continue;
        *out = Made(hwnd, WM_PAINT, 0, 0);
        // An internal paint is delivered once; an update region stays until
        // it is validated.
        if (remove)
            window->internalPaint = false;
        return true;
    }
    return false;
}

static bool Retrieve(HWND filter, UINT first, UINT last, bool remove, MSG *out)
{
    if (TakePosted(filter, first, last, remove, out))
        return true;
    if (TakeQuit(first, last, remove, out))
        return true;
    if (TakeInput(filter, first, last, remove, out))
        return true;
    if (TakePaint(filter, first, last, remove, out))
        return true;
    if (MessageInRange(WM_TIMER, first, last) && TakeDueTimer(filter, remove, NowMs(), out)) {
        out->time = (DWORD)NowMs();
        out->pt = LastPointerPosition();
        return true;
    }
    return TakeShellCommand(filter, first, last, remove, out);
}

static bool ValidFilter(HWND filter)
{
    return !filter || filter == (HWND)-1 || LookupWindow(filter);
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (!msg || !ValidFilter(hwnd))
        return FALSE;
    EndProfileWriteUnit();
    CurrentFrontEnd()->wait(0);
    CheckPlacements();
    return Retrieve(hwnd, first, last, (remove & PM_REMOVE) != 0, msg);
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg || !ValidFilter(hwnd))
        return -1;
    // Settings written since the thread last came for its messages are one
    // unit to other processes; this ends it.
    EndProfileWriteUnit();
    // A wait that has just returned delivered everything there was.
    bool justWaited = false;
    for (;;) {
        if (!justWaited)
            CurrentFrontEnd()->wait(0);
        justWaited = false;
        CheckPlacements();
        if (Retrieve(hwnd, first, last, true, msg))
            return msg->message != WM_QUIT;
        // The next timer, or the next placement to check, ends the wait.
        int64_t timeout = -1;
        uint64_t due = 0, check;
        bool timed = NextTimerDue(&due);
        if (NextPlacementCheck(&check) && (!timed || check < due)) {
            due = check;
            timed = true;
        }
        if (timed) {
            uint64_t now = NowMs();
            timeout = due > now ? (int64_t)(due - now) : 0;
        }
        CurrentFrontEnd()->wait(timeout);
        justWaited = true;
    }
}

LRESULT DispatchMessageA(const MSG *msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that SetTimer registered is called, never an
        // arbitrary address from a message someone posted.
        TIMERPROC proc = (TIMERPROC)msg->lParam;
        if (TimerHasProc(msg->hwnd, msg->wParam, proc))
            proc(msg->hwnd, WM_TIMER, msg->wParam, (DWORD)NowMs());
        return 0;
    }
    return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG *msg)
{
    if (!msg)
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        char character = TranslatedCharacter(msg);
        if (character)
            PostMessageA(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                         (unsigned char)character, msg->lParam);
        return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
    }
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !LookupWindow(hwnd))
        return FALSE;
    if (posted.size() >= MAX_POSTED)
        return FALSE;
    posted.push_back(Made(hwnd, msg, wParam, lParam));
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindow(hwnd, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    quitpending = true;
    quitcode = exitCode;
}

bool QuitPending()
{
    return quitpending;
}

void CoreCloseRequested(HWND hwnd)
{
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

void DropQueuedMessages(HWND hwnd)
{
    for (auto it = posted.begin(); it != posted.end();) {
        if (it->hwnd == hwnd)
            it = posted.erase(it);
        else
            ++it;
    }
    DropShellCommands(hwnd);
    DropInput(hwnd);
}

void ResetMessageQueue()
{
    posted.clear();
    ResetShellCommands();
    quitpending = false;
    quitcode = 0;
}
