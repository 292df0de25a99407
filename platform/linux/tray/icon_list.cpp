// The notification-area icons, kept apart from Shell_NotifyIconA so that the
// StatusNotifierItem and the exported menu, which Shell_NotifyIconA starts,
// reach an icon without calling back into it.
#include "platform/linux/tray/icon_list.h"
#include "platform/linux/tray/tracked_menus.h"
#include "platform/linux/user/shell_commands.h"
#include "platform/linux/user/window_object.h"

std::vector<std::unique_ptr<TrayIcon>> trayicons;

TrayIcon *FindTrayIcon(HWND owner, UINT id)
{
    for (auto &icon : trayicons)
        if (icon->host.owner == owner && icon->host.id == id)
            return icon.get();
    return nullptr;
}

void ShowTrayIconOnFrontEnd(HWND owner, UINT id, bool shown)
{
    TrayIcon *icon = FindTrayIcon(owner, id);
    if (!icon || icon->onFrontEnd == shown)
        return;
    if (shown)
        icon->onFrontEnd = CurrentFrontEnd()->addTrayIcon(&icon->host);
    else
        CurrentFrontEnd()->removeTrayIcon(&icon->host);
    icon->onFrontEnd = icon->onFrontEnd && shown;
}

// A notification area on the bus reports a whole click: it pairs with no
// press before it, and it is the shell's command, which an open message box
// or menu of the layer's takes.
void TrayIconClicked(HWND owner, UINT id, UINT down, UINT up, POINT screen)
{
    TrayIcon *icon = FindTrayIcon(owner, id);
    if (!icon || !icon->notifies)
        return;
    icon->lastPress = 0;
    const ShellMessage click[] = {{owner, icon->callback, id, (LPARAM)down},
                                  {owner, icon->callback, id, (LPARAM)up}};
    QueueShellCommand(click, 2, &screen);
}

struct Probe {
    HWND owner;
    UINT id;
    UINT callback;
};

static void RunCallback(void *context)
{
    const Probe *probe = (const Probe *)context;
    SendMessageA(probe->owner, probe->callback, probe->id, (LPARAM)WM_RBUTTONUP);
}

HMENU TrayIconMenu(HWND owner, UINT id)
{
    if (HMENU menu = MenuTrackedBy(owner))
        return menu;
    TrayIcon *icon = FindTrayIcon(owner, id);
    if (!icon || !icon->notifies || !IsWindow(owner))
        return nullptr;
    Probe probe{owner, id, icon->callback};
    return ProbeTrackedMenu(owner, RunCallback, &probe);
}
