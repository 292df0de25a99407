// Internal model of popup menus, shared by the bookkeeping and the window
// that shows a menu.
#pragma once

#include "platform/linux/api/win32_shell.h"

#include <string>
#include <vector>

struct MenuItem {
    UINT id = 0;
    UINT state = 0;  // MFS_* bits
    std::basic_string<WCHAR> text;
};

struct PopupMenu {
    std::vector<MenuItem> items;
};

PopupMenu *LookupMenu(HMENU handle);

// What a layer above ui/ (the tray's exported menu) hears of menus, through
// the one listener it registers, so that ui/ calls nothing above it.
enum MenuNews {
    MENU_CHANGED,  // menu's items or their states changed, or it was destroyed
    MENU_TRACKED,  // owner opened menu with TrackPopupMenu
};
// Returns false when the menu is not to be shown: it is only being learnt.
typedef bool (*MenuListener)(MenuNews news, HMENU menu, HWND owner);
void ListenToMenus(MenuListener listener);
// True when no listener is registered.
bool TellMenuListener(MenuNews news, HMENU menu, HWND owner);
