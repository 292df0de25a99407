// Shell_NotifyIconA: icons in the notification area. Where the session bus
// has a watcher of StatusNotifierItems, the icon is one of those
// (status_item.cpp); otherwise a front end docks it (false when there is no
// notification area). Buttons and moves on an icon come back to the owner as
// its callback message, posted, with the icon's id in wParam and the mouse
// message in lParam; a second press soon enough and close enough to the
// first is the double click.
#include "platform/linux/host.h"
#include "platform/linux/tray/dbus_menu.h"
#include "platform/linux/tray/icon_list.h"
#include "platform/linux/tray/status_item.h"
#include "platform/linux/tray/tracked_menus.h"
#include "platform/linux/ui/menu.h"
#include "platform/linux/user/shell_commands.h"
#include "platform/linux/user/window_object.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Windows' defaults for what makes two presses a double click.
static const uint64_t DOUBLE_CLICK_MS = 500;
static const int DOUBLE_CLICK_SLOP = 2;

static BOOL Add(const NOTIFYICONDATAA &record, size_t tipSize)
{
    if (FindTrayIcon(record.hWnd, record.uID))
        return FALSE;
    auto icon = std::make_unique<TrayIcon>();
    icon->host.owner = record.hWnd;
    icon->host.id = record.uID;
    if (record.uFlags & NIF_ICON)
        icon->host.icon = record.hIcon;
    // As Windows copies it: at most the field's size less its terminator.
    if (record.uFlags & NIF_TIP)
        icon->tip.assign(record.szTip, strnlen(record.szTip, tipSize - 1));
    icon->host.tip = icon->tip.c_str();
    icon->notifies = (record.uFlags & NIF_MESSAGE) != 0;
    icon->callback = record.uCallbackMessage;
    TrayIcon *added = icon.get();
    trayicons.push_back(std::move(icon));
    added->item = StartStatusItem(&added->host);
    if (added->item)
        return TRUE;  // shown where the session bus says, once it has
    if (!CurrentFrontEnd()->addTrayIcon(&added->host)) {
        trayicons.pop_back();
        return FALSE;
    }
    added->onFrontEnd = true;
    return TRUE;
}

static void Remove(TrayIcon *icon)
{
    if (icon->item)
        StopStatusItem(icon->item);
    icon->item = nullptr;
    if (icon->onFrontEnd)
        CurrentFrontEnd()->removeTrayIcon(&icon->host);
    icon->onFrontEnd = false;
}

static BOOL Delete(HWND owner, UINT id)
{
    for (auto it = trayicons.begin(); it != trayicons.end(); ++it) {
        if ((*it)->host.owner != owner || (*it)->host.id != id)
            continue;
        // Out of the list first: what the removal runs finds it gone.
        std::unique_ptr<TrayIcon> icon = std::move(*it);
        trayicons.erase(it);
        Remove(icon.get());
        return TRUE;
    }
    return FALSE;
}

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA *data)
{
    // The first form of the record and the whole one are known; a record is
    // read no further than the size it states.
    if (!data || (data->cbSize != NOTIFYICONDATAA_V1_SIZE && data->cbSize != sizeof *data))
        return FALSE;
    NOTIFYICONDATAA record{};
    memcpy(&record, data, data->cbSize);
    const size_t tipSize = data->cbSize == sizeof *data ? sizeof record.szTip : 64;
    switch (message) {
    case NIM_ADD: return Add(record, tipSize);
    case NIM_DELETE: return Delete(record.hWnd, record.uID);
    default: return FALSE;
    }
}

static bool IsPress(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// The message the owner is told of: a press that pairs with the one before
// becomes the double click, and a move that goes nowhere is no move.
static UINT Notification(TrayIcon *icon, UINT message, POINT screen)
{
    if (message == WM_MOUSEMOVE) {
        if (icon->moved && icon->lastMove.x == screen.x && icon->lastMove.y == screen.y)
            return 0;
        icon->moved = true;
        icon->lastMove = screen;
        return message;
    }
    if (!IsPress(message))
        return message;
    const uint64_t now = NowMs();
    const bool pairs = icon->lastPress == message && now - icon->lastPressTime <= DOUBLE_CLICK_MS &&
                       abs(screen.x - icon->lastPressAt.x) <= DOUBLE_CLICK_SLOP &&
                       abs(screen.y - icon->lastPressAt.y) <= DOUBLE_CLICK_SLOP;
    if (pairs) {
        icon->lastPress = 0;
        return message + 2;  // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
    }
    icon->lastPress = message;
    icon->lastPressTime = now;
    icon->lastPressAt = screen;
    return message;
}

void CoreTrayMouse(HWND owner, UINT id, UINT message, POINT screen)
{
    TrayIcon *icon = FindTrayIcon(owner, id);
    if (!icon)
        return;
    ForgetReportedCursorPos();
    const UINT notification = Notification(icon, message, screen);
    if (notification && icon->notifies)
        PostMessageA(owner, icon->callback, id, (LPARAM)notification);
}

// The tray hears of the menus from ui/: an exported menu follows the menu it
// shows, and while an icon's owner is probed for its menu, the menu it opens
// is only noted.
static bool HearMenus(MenuNews news, HMENU menu, HWND owner)
{
    if (news == MENU_CHANGED) {
        DbusMenusChanged(menu);
        return true;
    }
    const TrackedNews tracked = NoteTrackedMenu(owner, menu);
    if (tracked == TRACKED_NEW)
        DbusMenusTracked(owner, menu);
    return tracked != TRACKED_PROBED;
}

// From the start, so that a menu opened before the first icon is known as
// its owner's; linked in with Shell_NotifyIconA, which every icon comes from.
[[maybe_unused]] static const bool listening = (ListenToMenus(HearMenus), true);

void ResetTrayIcons()
{
    std::vector<std::unique_ptr<TrayIcon>> removed = std::move(trayicons);
    trayicons.clear();
    for (auto &icon : removed)
        Remove(icon.get());
    ForgetTrackedMenus();
}
