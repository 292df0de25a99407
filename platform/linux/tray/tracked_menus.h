// The menu each window last opened with TrackPopupMenu, as the tray hears of
// it. A notification-area icon's menu, exported to a notification area that
// shows menus of its own, is the one its owner opens.
#pragma once

#include "platform/linux/api/win32_user.h"

enum TrackedNews {
    TRACKED_PROBED,  // owner is being probed: the menu is only noted, not shown
    TRACKED_SAME,    // owner opened this menu last time too, or is no window
    TRACKED_NEW,     // owner now opens this menu
};
// Notes that owner opened menu.
TrackedNews NoteTrackedMenu(HWND owner, HMENU menu);
// The menu a window last opened, or null.
HMENU MenuTrackedBy(HWND owner);
// Runs run(context) with TrackPopupMenu showing nothing for owner: a menu
// it is asked to open for owner is only noted as the one owner opens.
// Returns that menu, or null when none was asked for.
HMENU ProbeTrackedMenu(HWND owner, void (*run)(void *context), void *context);
void ForgetTrackedMenus();
