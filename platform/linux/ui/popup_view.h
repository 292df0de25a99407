// The layer's popup menu and message box as they are shown, for a front end
// that reports them (the headless one, to tests) rather than showing them.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <string>
#include <vector>

struct MenuItemView {
    UINT id;
    std::basic_string<WCHAR> text;  // with its '&' mnemonic marks
    bool checked;
    bool grayed;
    RECT rect;                      // the item's row, client coordinates
};
struct MenuView {
    HWND window;
    std::vector<MenuItemView> items;
    int highlighted;                // an index into items, or -1
};
bool ViewOpenMenu(MenuView *view);

struct MessageBoxView {
    HWND window;
    HWND owner;
    std::string caption;            // UTF-8, as the lines
    std::vector<std::string> lines;
    RECT button;                    // client coordinates
    bool mark;
};
bool ViewOpenMessageBox(MessageBoxView *view);  // the innermost open one
