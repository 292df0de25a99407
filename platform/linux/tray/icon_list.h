// The notification-area icons (Shell_NotifyIconA's), and what an icon's
// StatusNotifierItem and exported menu ask of the icon.
#pragma once

#include "platform/linux/host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct StatusItem;

struct TrayIcon {
    FrontEndTrayIcon host;
    std::string tip;
    bool notifies;
    UINT callback;
    UINT lastPress;  // a WM_*BUTTONDOWN that a second press would pair with, or 0
    uint64_t lastPressTime;
    POINT lastPressAt;
    bool moved;
    POINT lastMove;
    StatusItem *item;  // null: the front end alone shows the icon
    bool onFrontEnd;
};

extern std::vector<std::unique_ptr<TrayIcon>> trayicons;

TrayIcon *FindTrayIcon(HWND owner, UINT id);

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
