// The loop a popup menu or a message box runs until it closes: it takes the
// input meant for it, and every other window keeps its timers, paints and
// posted messages meanwhile.
#pragma once

#include "platform/linux/api/win32_user.h"

struct ModalLoop {
    void *context;
    // Sees each message first; true when the loop took it.
    bool (*take)(void *context, const MSG &msg);
    // Asked before each wait: brings the loop's window up to date with what
    // the messages dispatched so far changed, and says whether it stays open.
    bool (*stillOpen)(void *context);
    // A command from outside the program (a notification area's click or
    // chosen item) came while this is the innermost loop: it is the loop's
    // to answer, never the program's to run inside it. Null: it is dropped.
    void (*outsideCommand)(void *context);
};

// Runs until stillOpen says no. Returns false when a WM_QUIT ended it; the
// quit is posted again for the loop outside.
bool RunModalLoop(const ModalLoop &loop);
// Hands a command from outside the program to the innermost open loop.
void GiveOutsideCommandToModalLoop();
// How many run now, one inside another.
int ModalLoopDepth();

// The message is keyboard input (a key or the character it typed).
bool IsKeyboardMessage(UINT message);
// The message is mouse input, in the client area or not.
bool IsMouseMessage(UINT message);
