// Menus, the notification-area icon, icons and the message box.
#pragma once

#include "platform/linux/api/win32_types.h"

struct MENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_STRING 0x00000040
#define MFS_CHECKED 0x00000008
#define MFS_HILITE 0x00000080
#define MFS_DEFAULT 0x00001000
#define MFS_DISABLED 0x00000003

#define MF_STRING 0x00000000
#define MF_BYCOMMAND 0x00000000
#define MF_BYPOSITION 0x00000400
#define MF_CHECKED 0x00000008
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002

#define TPM_LEFTALIGN 0x0000
#define TPM_RETURNCMD 0x0100

HMENU CreatePopupMenu(void);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA *info);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
BOOL DestroyMenu(HMENU menu);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT *exclude);

#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

struct NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    CHAR szInfo[256];
    UINT uVersion;
    CHAR szInfoTitle[64];
    DWORD dwInfoFlags;
};
// The first form of the record ends after a 64-byte tip.
#define NOTIFYICONDATAA_V1_SIZE (offsetof(NOTIFYICONDATAA, szTip) + 64)

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA *data);

#define MB_OK 0x00000000
#define MB_ICONINFORMATION 0x00000040
#define IDOK 1
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
