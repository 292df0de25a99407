// Which menu each window opens, kept for the notification-area icons' menus.
#include "platform/linux/tray/tracked_menus.h"
#include "platform/linux/ui/menu.h"

#include <map>

// The menu each window last opened, and the window whose menus are only
// noted, not shown, while it is probed.
static std::map<HWND, HMENU> tracked;
static HWND probed;
static HMENU probedmenu;

TrackedNews NoteTrackedMenu(HWND owner, HMENU menu)
{
    if (owner && owner == probed) {
        probedmenu = menu;
        return TRACKED_PROBED;
    }
    if (!IsWindow(owner) || tracked[owner] == menu)
        return TRACKED_SAME;
    tracked[owner] = menu;
    return TRACKED_NEW;
}

HMENU MenuTrackedBy(HWND owner)
{
    auto found = tracked.find(owner);
    return found != tracked.end() && LookupMenu(found->second) ? found->second : nullptr;
}

HMENU ProbeTrackedMenu(HWND owner, void (*run)(void *context), void *context)
{
    if (probed)
        return nullptr;  // one probe at a time: a probe's own handler asks for none
    probed = owner;
    probedmenu = nullptr;
    run(context);
    probed = nullptr;
    HMENU menu = LookupMenu(probedmenu) ? probedmenu : nullptr;
    if (menu)
        tracked[owner] = menu;
    return menu;
}

void ForgetTrackedMenus()
{
    tracked.clear();
}
