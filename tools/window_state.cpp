// Prints where the running gadget's window is as Windows (or Wine) holds it,
// and what its thread is doing, on one line:
//   LEFT TOP RIGHT BOTTOM [sizing] [menu]
// "sizing": the thread is in the system's move or size loop; "menu": a menu
// is open, and a second line "menu LEFT TOP RIGHT BOTTOM" says where. Lets
// the end-to-end tests under Wine compare Wine's idea of the window with the
// X server's, wait for a drag or a menu to have begun before going on, and
// find a menu's items. Exits 1 when there is no gadget window.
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
    bool inMenu = false;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info)) {
        if (info.flags & GUI_INMOVESIZE)
            printf(" sizing");
        inMenu = (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
        if (inMenu)
            printf(" menu");
    }
    printf("\n");
    // A shown menu is a top-level window of the system's menu class.
    HWND menu = FindWindowA("#32768", nullptr);
    if (inMenu && menu && IsWindowVisible(menu) && GetWindowRect(menu, &rect))
        printf("menu %ld %ld %ld %ld\n", (long)rect.left, (long)rect.top, (long)rect.right,
               (long)rect.bottom);
    return 0;
}
