// Windows of the layer. Until the window manager part exists every window
// handle is unknown, so the calls fail as Windows fails them for a bad handle.
#include "win32_user.h"

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    (void)hwnd;
    (void)rect;
    return FALSE;
}
