// The notification-area icon, the menu window and the message box are not
// yet drawn by this layer: the calls fail as Windows' own fail when the shell
// cannot provide them, and the gadget carries on without them.
#include "win32_shell.h"

struct StockIcon {
    int id;
};

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    static StockIcon logo{32517};
    if (instance || name != IDI_WINLOGO)
        return nullptr;
    return (HICON)&logo;
}

BOOL Shell_NotifyIconA(DWORD, NOTIFYICONDATAA *)
{
    return FALSE;
}

BOOL TrackPopupMenu(HMENU, UINT, int, int, int, HWND, const RECT *)
{
    return FALSE;
}

int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT)
{
    return 0;
}
