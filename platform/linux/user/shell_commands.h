// Commands from the desktop's shell rather than from the program's own
// windows: a click on a notification-area icon, an item chosen in a menu
// that a notification area draws. They reach the program as the messages
// its own input would post, but only in its own loop: one that comes while
// a modal loop of the layer is open (a message box, a menu) is that loop's
// (GiveOutsideCommandToModalLoop: a box comes forward, a menu ignores it),
// so that however many come, and however fast, none opens a modal loop
// inside another.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <cstddef>

struct ShellMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Queues one command, its messages retrieved in order; cursor, when given,
// is what GetCursorPos reports once the first is retrieved. False when the
// queue is full: the command is dropped whole.
bool QueueShellCommand(const ShellMessage *messages, size_t count, const POINT *cursor);
// For the message queue, which retrieves these last, after due timers.
bool TakeShellCommand(HWND filter, UINT first, UINT last, bool remove, MSG *out);
void DropShellCommands(HWND hwnd);
void ResetShellCommands();
