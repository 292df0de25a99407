// A notification-area icon's menu on the session bus (com.canonical.dbusmenu),
// for notification areas that show an item's menu themselves: the items of
// the menu the icon's owner opens, with their labels, mnemonics, check marks
// and whether they can be chosen, kept current as the program changes them.
// An item chosen there reaches the owner as the WM_COMMAND that choosing it
// in the layer's own menu posts.
#pragma once

#include "platform/linux/api/win32_shell.h"
#include "platform/linux/api/win32_user.h"

struct sd_bus;
struct DbusMenu;

extern const char DBUS_MENU_PATH[];

// Serves the menu of the icon (owner, id) on bus, at DBUS_MENU_PATH; null
// when the bus refuses. Which menu that is is learnt when a notification
// area first asks (TrayIconMenu).
DbusMenu *ExportDbusMenu(sd_bus *bus, HWND owner, UINT id);
// The icon is gone or its bus failed: the menu tells the bus nothing more.
void ForgetDbusMenu(DbusMenu *menu);
// Once its bus is closed, which ends the object on it.
void FreeDbusMenu(DbusMenu *menu);

// From the tray's listener to the menus: a menu's items or their states
// changed, or it was destroyed; a window opened another menu with
// TrackPopupMenu than the last.
void DbusMenusChanged(HMENU menu);
void DbusMenusTracked(HWND owner, HMENU menu);
