// The popup menu's window: its layout and picture, and what the open menu
// shows, shared by the code that runs the menu and the code that draws it.
#pragma once

#include "platform/linux/api/win32_user.h"
#include "platform/linux/ui/menu.h"

#include <vector>

struct MenuLayout {
    std::vector<RECT> items;  // client coordinates, one per item
    int width;
    int height;
    double scale;  // the desktop's, which font was made at
};

MenuLayout LayOutMenu(const std::vector<MenuItem> &items, HFONT font, double scale);
// highlighted is an item's index, or -1.
void PaintMenu(HDC windowDc, const std::vector<MenuItem> &items, const MenuLayout &layout,
               int highlighted, HFONT font);
// Where a menu of this size goes for the point asked, any point: moved left
// and up as far as it takes to stay on the screen, and right and down onto
// it, but never past its top-left corner.
POINT PlaceMenu(POINT requested, SIZE menu, SIZE screen);
// The item's mnemonic: the character after its first single '&', or 0.
WCHAR MnemonicOf(const MenuItem &item);
bool IsItemEnabled(const MenuItem &item);
