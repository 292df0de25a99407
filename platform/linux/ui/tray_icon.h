// What a notification-area icon's StatusNotifierItem and exported menu ask
// of the icon (tray_icon.cpp).
#pragma once

#include "platform/linux/api/win32_user.h"

// Puts the icon in the front end's tray (XEmbed on X), or takes it out: an
// icon is shown by the watcher on the session bus or by the front end,
// never by both.
void ShowTrayIconOnFrontEnd(HWND owner, UINT id, bool shown);
// A click that a notification area on the session bus reports: the owner's
// callback gets the button's down and up, with GetCursorPos at screen, as
// from a click on the display.
void TrayIconClicked(HWND owner, UINT id, UINT down, UINT up, POINT screen);
// The menu the icon's owner opens from the icon: the one the owner last
// opened, or before any, the one its callback opens for a right-button
// release, learnt by running the callback once with the menu not shown.
// Null when there is none.
HMENU TrayIconMenu(HWND owner, UINT id);
