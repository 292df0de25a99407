// The commands the desktop's shell gives, waiting for the program's loop.
#include "platform/linux/user/modal_loop.h"
#include "platform/linux/user/shell_commands.h"
#include "platform/linux/user/window_object.h"

#include <deque>

// Messages waiting at most: more than a user's clicks between two turns of
// the loop. Beyond, a command is dropped, as Windows drops what is posted
// to a full queue.
static const size_t MAX_PENDING = 16;

struct PendingMessage {
    MSG msg;
    bool reportsCursor;
    POINT cursor;
};

static std::deque<PendingMessage> pending;

// Those queued before a modal loop opened are its as well: a click counts
// once, whatever it held.
static bool GivePendingToModalLoop()
{
    if (ModalLoopDepth() == 0)
        return false;
    if (!pending.empty()) {
        pending.clear();
        GiveOutsideCommandToModalLoop();
    }
    return true;
}

bool QueueShellCommand(const ShellMessage *messages, size_t count, const POINT *cursor)
{
    if (ModalLoopDepth() > 0) {
        pending.clear();
        GiveOutsideCommandToModalLoop();
        return true;
    }
    if (count == 0 || pending.size() + count > MAX_PENDING)
        return false;
    for (size_t i = 0; i < count; i++) {
        const ShellMessage &m = messages[i];
        if (m.hwnd && !LookupWindow(m.hwnd))
            continue;
        const MSG msg{m.hwnd, m.message, m.wParam, m.lParam, (DWORD)NowMs(), LastPointerPosition()};
        pending.push_back(PendingMessage{msg, i == 0 && cursor, cursor ? *cursor : POINT{}});
    }
    return true;
}

bool TakeShellCommand(HWND filter, UINT first, UINT last, bool remove, MSG *out)
{
    if (GivePendingToModalLoop())
        return false;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (!WindowMatchesFilter(it->msg.hwnd, filter) ||
            !MessageInRange(it->msg.message, first, last))
            continue;
        *out = it->msg;
        if (remove) {
            if (it->reportsCursor)
                SetReportedCursorPos(it->cursor);
            pending.erase(it);
        }
        return true;
    }
    return false;
}

void DropShellCommands(HWND hwnd)
{
    for (auto it = pending.begin(); it != pending.end();)
        it = it->msg.hwnd == hwnd ? pending.erase(it) : it + 1;
}

void ResetShellCommands()
{
    pending.clear();
}
