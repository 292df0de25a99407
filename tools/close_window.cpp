// Asks a running gadget to close, as Windows asks a program to close: a
// WM_CLOSE posted to its window. Used by the tests of the Windows builds.
#include "platform/winapi.h"

#include <cstdio>

int main()
{
    HWND hwnd = FindWindowA("DaywaneWindow", "Daywane");
    if (!hwnd) {
        fprintf(stderr, "close-window: no Daywane window\n");
        return 1;
    }
    return PostMessageA(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
}
