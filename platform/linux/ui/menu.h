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
