// A notification-area icon as a StatusNotifierItem, for the notification
// areas that live on the session bus. The item follows the watcher
// (org.kde.StatusNotifierWatcher): it registers whenever one is there, and
// while none is, the icon is the front end's to show. It follows the bus
// too: a connection that is lost is opened again, tried while none answers.
#pragma once

#include "platform/linux/host.h"

struct StatusItem;

// Starts the item of an icon; until the bus has said whether a watcher is
// there, neither shows the icon. Null when there is no session bus as it
// starts: the icon is the front end's alone.
StatusItem *StartStatusItem(const FrontEndTrayIcon *icon);
// Ends it: the watcher drops the item as its bus name goes.
void StopStatusItem(StatusItem *item);
