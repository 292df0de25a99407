// Prints where the running gadget's window is as Windows (or Wine) holds it,
// and what its thread is doing, on one line:
//   LEFT TOP RIGHT BOTTOM [sizing] [menu]
// "sizing": the thread is in the system's move or size loop; "menu": a menu
// is open. Lets the end-to-end tests under Wine compare Wine's idea of the
// window with the X server's, and wait for a drag or a menu to have begun
// before going on. Exits 1 when there is no gadget window.
#include "platform/winapi.h"

#include <cstdio>

int main()
{
    HWND hwnd = FindWindowA("DaywaneWindow", "Daywane");
    RECT rect;
    if (!hwnd || !GetWindowRect(hwnd, &rect)) {
        fprintf(stderr, "window-state: no Daywane window\n");
        return 1;
    }
    printf("%ld %ld %ld %ld", (long)rect.left, (long)rect.top, (long)rect.right,
           (long)rect.bottom);
    GUITHREADINFO info;
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info)) {
        if (info.flags & GUI_INMOVESIZE)
            printf(" sizing");
        if (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE))
            printf(" menu");
    }
    printf("\n");
    return 0;
}
