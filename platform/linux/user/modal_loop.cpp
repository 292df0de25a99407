// Modal loops of the layer's own windows. They wait through GetMessageA, so
// that timers fall due and paints happen exactly as in the program's loop.
#include "platform/linux/user/modal_loop.h"
#include "platform/linux/user/window_object.h"

#include <vector>

static const UINT WM_SYSDEADCHAR_ = 0x0107;
static const UINT WM_NCMBUTTONDBLCLK_ = 0x00A9;

// Innermost last.
static std::vector<const ModalLoop *> loops;

int ModalLoopDepth()
{
    return (int)loops.size();
}

void GiveOutsideCommandToModalLoop()
{
    if (!loops.empty() && loops.back()->outsideCommand)
        loops.back()->outsideCommand(loops.back()->context);
}

bool IsKeyboardMessage(UINT message)
{
    return message >= WM_KEYDOWN && message <= WM_SYSDEADCHAR_;
}

bool IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK_);
}

bool RunModalLoop(const ModalLoop &loop)
{
    loops.push_back(&loop);
    bool quit = false;
    MSG msg;
    while (loop.stillOpen(loop.context)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1)
            break;  // no front end: nothing can ever arrive
        if (got == 0) {
            PostQuitMessage((int)msg.wParam);
            quit = true;
            break;
        }
        if (loop.take(loop.context, msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    loops.pop_back();
    return !quit;
}
