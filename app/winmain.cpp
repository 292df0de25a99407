// The entry point: start-up, then the message loop until WM_QUIT.
#include "app/shell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    EnsureExtendedPrecision();
    hinstance = instance;
    if (!InitApplication())
        return -1;
    if (!CreateMainWindow())
        return -1;
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        DispatchMessageA(&msg);
    }
    return 0;
}
