// Popup menus: the items, their texts and states. Showing a menu on the
// screen is the menu window's work (TrackPopupMenu).
#include "platform/linux/ui/menu.h"

#include <unordered_set>

static std::unordered_set<const void *> &LiveMenus()
{
    static std::unordered_set<const void *> live;
    return live;
}

static MenuListener listener;

void ListenToMenus(MenuListener registered)
{
    listener = registered;
}

bool TellMenuListener(MenuNews news, HMENU menu, HWND owner)
{
    return !listener || listener(news, menu, owner);
}

PopupMenu *LookupMenu(HMENU handle)
{
    auto &live = LiveMenus();
    return live.count(handle) ? (PopupMenu *)handle : nullptr;
}

HMENU CreatePopupMenu(void)
{
    PopupMenu *menu = new PopupMenu{};
    LiveMenus().insert(menu);
    return (HMENU)menu;
}

BOOL DestroyMenu(HMENU handle)
{
    PopupMenu *menu = LookupMenu(handle);
    if (!menu)
        return FALSE;
    LiveMenus().erase(menu);
    delete menu;
    TellMenuListener(MENU_CHANGED, handle, nullptr);
    return TRUE;
}

BOOL InsertMenuW(HMENU handle, UINT position, UINT flags, UINT_PTR id, LPCWSTR text)
{
    PopupMenu *menu = LookupMenu(handle);
    if (!menu || !(flags & MF_BYPOSITION))
        return FALSE;
    MenuItem item;
    item.id = (UINT)id;
    item.state = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    for (const WCHAR *c = text; c && *c; c++)
        item.text.push_back(*c);
    if (position >= menu->items.size())
        menu->items.push_back(item);
    else
        menu->items.insert(menu->items.begin() + position, item);
    TellMenuListener(MENU_CHANGED, handle, nullptr);
    return TRUE;
}

static MenuItem *FindItem(PopupMenu *menu, UINT item, BOOL byPosition)
{
    if (byPosition)
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (MenuItem &candidate : menu->items)
        if (candidate.id == item)
            return &candidate;
    return nullptr;
}

BOOL SetMenuItemInfoA(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOA *info)
{
    PopupMenu *menu = LookupMenu(handle);
    if (!menu || !info || info->cbSize < sizeof(MENUITEMINFOA))
        return FALSE;
    MenuItem *found = FindItem(menu, item, byPosition);
    if (!found)
        return FALSE;
    if (info->fMask & MIIM_STATE)
        found->state = info->fState;
    if (info->fMask & MIIM_ID)
        found->id = info->wID;
    TellMenuListener(MENU_CHANGED, handle, nullptr);
    return TRUE;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags)
{
    PopupMenu *menu = LookupMenu(handle);
    MenuItem *found = menu ? FindItem(menu, item, (flags & MF_BYPOSITION) != 0) : nullptr;
    return found ? found->state : (UINT)-1;
}

int GetMenuItemCount(HMENU handle)
{
    PopupMenu *menu = LookupMenu(handle);
    return menu ? (int)menu->items.size() : -1;
}
