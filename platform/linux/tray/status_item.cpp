// The StatusNotifierItem of a notification-area icon. Each icon has a
// connection of its own, on which it owns org.kde.StatusNotifierItem-PID-N
// and serves /StatusNotifierItem and its menu (dbus_menu.cpp). Whether a
// watcher is there is asked once, then followed by its name's changes of
// owner: a watcher that comes (again, or another) is registered with; while
// there is none, or it refuses, the front end shows the icon, and while it
// is slow to answer, the front end shows it meanwhile. A connection that is
// lost is opened again, with a growing pause between tries, so that a bus
// started again at the same address gets the item again.
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/dbus/session_bus.h"
#include "platform/linux/text/codepage.h"
#include "platform/linux/tray/dbus_menu.h"
#include "platform/linux/tray/icon_list.h"
#include "platform/linux/tray/status_item.h"
#include "platform/linux/ui/icon_pixels.h"
#include "platform/linux/user/window_object.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

static const char WATCHER[] = "org.kde.StatusNotifierWatcher";
static const char WATCHER_PATH[] = "/StatusNotifierWatcher";
static const char ITEM_PATH[] = "/StatusNotifierItem";
static const char ITEM_INTERFACE[] = "org.kde.StatusNotifierItem";
// How long an icon may go unshown while the bus has not said whether there
// is a watcher, and while the watcher has not answered the registration
// (some read the item first); then the front end shows it meanwhile. The
// registration's answer counts however late it comes: the call waits as
// long as the watcher lives.
static const uint64_t ANSWER_WAIT_MS = 2000;
static const uint64_t REGISTRATION_WAIT_MS = 5000;
static const uint64_t NO_CALL_TIMEOUT = UINT64_MAX;  // sd-bus's "none"
// The pause before the first try to open a lost connection again, doubled
// after each try that the bus does not answer, up to the longest.
static const uint64_t REOPEN_FIRST_MS = 250;
static const uint64_t REOPEN_LONGEST_MS = 4000;
// How often an item the watcher drops while it lives registers again before
// it takes the drop as a refusal, each time the watcher comes.
static const int REREGISTRATIONS = 3;
// The sizes notification areas choose from.
static const int PIXMAP_SIZES[] = {16, 22, 24, 32, 48, 64};

struct StatusItem {
    const FrontEndTrayIcon *icon;
    BusConnection *connection;  // null once closed
    DbusMenu *menu;
    sd_bus_slot *registering;   // the last registration asked, unanswered: only its answer counts
    std::string name;
    bool answered;  // the bus said whether a watcher is there
    bool stopped;   // the icon is gone; the item waits for its connection to close
    int reregistered;  // since the watcher came, after it dropped the item
    int unanswered;    // tries to open the connection again since the bus last answered
    std::vector<std::vector<uint8_t>> pixmaps;  // ARGB32, network byte order, by PIXMAP_SIZES
};

static unsigned itemsstarted;

static void ShowOnFrontEnd(StatusItem *item, bool shown)
{
    if (!item->stopped)
        ShowTrayIconOnFrontEnd(item->icon->owner, item->icon->id, shown);
}

// An answer that comes after the front end took the icon meanwhile takes it
// back: the watcher shows it now.
static int OnRegistered(sd_bus_message *reply, void *userdata, sd_bus_error *)
{
    StatusItem *item = (StatusItem *)userdata;
    item->registering = sd_bus_slot_unref(item->registering);
    SetBusDeadline(item->connection, 0);
    ShowOnFrontEnd(item, sd_bus_message_is_method_error(reply, nullptr));
    return 0;
}

// The icon leaves the front end first: it may show in neither for a moment,
// never in both.
static void Register(StatusItem *item)
{
    ShowOnFrontEnd(item, false);
    sd_bus *bus = BusOf(item->connection);
    sd_bus_message *call = nullptr;
    int r = sd_bus_message_new_method_call(bus, &call, WATCHER, WATCHER_PATH, WATCHER,
                                           "RegisterStatusNotifierItem");
    if (r >= 0)
        r = sd_bus_message_append(call, "s", item->name.c_str());
    item->registering = sd_bus_slot_unref(item->registering);
    if (r >= 0)
        r = sd_bus_call_async(bus, &item->registering, call, OnRegistered, item,
                              NO_CALL_TIMEOUT);
    sd_bus_message_unref(call);
    if (r < 0)
        ShowOnFrontEnd(item, true);
    else
        SetBusDeadline(item->connection, SystemMonotonicMs() + REGISTRATION_WAIT_MS);
}

static void WatcherIs(StatusItem *item, bool there)
{
    item->answered = true;
    item->reregistered = 0;
    item->registering = sd_bus_slot_unref(item->registering);
    SetBusDeadline(item->connection, 0);
    if (there)
        Register(item);
    else
        ShowOnFrontEnd(item, true);
}

// The bus's own answer, an owner or none, shows that the bus is there; an
// error sd-bus makes up for a connection that failed does not.
static int OnWatcherOwner(sd_bus_message *reply, void *userdata, sd_bus_error *)
{
    StatusItem *item = (StatusItem *)userdata;
    const sd_bus_error *error = sd_bus_message_get_error(reply);
    if (!error || sd_bus_error_has_name(error, "org.freedesktop.DBus.Error.NameHasNoOwner"))
        item->unanswered = 0;
    WatcherIs(item, !error);
    return 0;
}

static int OnOwnerChanged(sd_bus_message *signal, void *userdata, sd_bus_error *)
{
    const char *name, *before, *after;
    if (sd_bus_message_read(signal, "sss", &name, &before, &after) >= 0 &&
        strcmp(name, WATCHER) == 0)
        WatcherIs((StatusItem *)userdata, after[0] != 0);
    return 0;
}

// A watcher may drop an item that lives: GNOME's AppIndicator extension
// does when a race of its own spoils its first reading of the item (about
// one time in five when it is switched on again). The item registers again;
// one that keeps being dropped is taken as refused. Watchers name an item
// as it registered or followed by its object path.
static int OnUnregistered(sd_bus_message *signal, void *userdata, sd_bus_error *)
{
    StatusItem *item = (StatusItem *)userdata;
    const char *service;
    if (item->stopped || sd_bus_message_read(signal, "s", &service) < 0)
        return 0;
    const size_t length = item->name.size();
    if (strncmp(service, item->name.c_str(), length) != 0 ||
        (service[length] != 0 && strcmp(service + length, ITEM_PATH) != 0))
        return 0;
    if (item->reregistered++ < REREGISTRATIONS)
        Register(item);
    else
        ShowOnFrontEnd(item, true);
    return 0;
}

static void BusLost(void *context)
{
    StatusItem *item = (StatusItem *)context;
    ForgetDbusMenu(item->menu);
    ShowOnFrontEnd(item, true);
}

static void AnswerLate(void *context)
{
    StatusItem *item = (StatusItem *)context;
    if (!item->answered || item->registering)
        ShowOnFrontEnd(item, true);
}

static void Reopen(void *context);

static void ReopenLater(StatusItem *item)
{
    const int doublings = item->unanswered < 8 ? item->unanswered : 8;
    uint64_t pause = REOPEN_FIRST_MS << doublings;
    if (pause > REOPEN_LONGEST_MS)
        pause = REOPEN_LONGEST_MS;
    item->unanswered++;
    SetBusRetry(item, Reopen, SystemMonotonicMs() + pause);
}

static void BusClosed(void *context)
{
    StatusItem *item = (StatusItem *)context;
    item->registering = sd_bus_slot_unref(item->registering);
    FreeDbusMenu(item->menu);
    item->menu = nullptr;
    item->connection = nullptr;
    if (item->stopped)
        delete item;
    else
        ReopenLater(item);
}

// ---- The item as notification areas see it --------------------------------

// Where the host says the user clicked, as the cursor the program reads:
// whoever is on the bus may say any point, and a cursor is on a monitor, so
// a point off them all is taken to the nearest monitor's nearest pixel.
static POINT DesktopPoint(sd_bus_message *m)
{
    int32_t x = 0, y = 0;
    sd_bus_message_read(m, "ii", &x, &y);
    POINT point{x, y};
    CurrentFrontEnd()->desktopToScreen(&point);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
        const RECT &area = info.rcMonitor;
        point.x = std::clamp<LONG>(point.x, area.left, std::max(area.left, area.right - 1));
        point.y = std::clamp<LONG>(point.y, area.top, std::max(area.top, area.bottom - 1));
    }
    return point;
}

static int Click(sd_bus_message *m, StatusItem *item, UINT down, UINT up)
{
    const POINT at = DesktopPoint(m);
    if (!item->stopped)
        TrayIconClicked(item->icon->owner, item->icon->id, down, up, at);
    return sd_bus_reply_method_return(m, "");
}

static int OnActivate(sd_bus_message *m, void *userdata, sd_bus_error *)
{
    return Click(m, (StatusItem *)userdata, WM_LBUTTONDOWN, WM_LBUTTONUP);
}

static int OnContextMenu(sd_bus_message *m, void *userdata, sd_bus_error *)
{
    return Click(m, (StatusItem *)userdata, WM_RBUTTONDOWN, WM_RBUTTONUP);
}

static int OnSecondaryActivate(sd_bus_message *m, void *userdata, sd_bus_error *)
{
    return Click(m, (StatusItem *)userdata, WM_MBUTTONDOWN, WM_MBUTTONUP);
}

// A wheel on the icon means nothing to it, as on Windows.
static int OnScroll(sd_bus_message *m, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(m, "");
}

// The executable's name without its folder and extension: what the
// program is, the same in every run.
static std::string ProgramId()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name(path, length < sizeof path ? length : 0);
    name = name.substr(name.find_last_of('/') + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return ValidUtf8(name.data(), name.size());
}

// Drawn once: the icon of a record never changes.
static const std::vector<std::vector<uint8_t>> &Pixmaps(StatusItem *item)
{
    if (!item->pixmaps.empty() || !item->icon->icon)
        return item->pixmaps;
    for (int size : PIXMAP_SIZES) {
        std::vector<uint32_t> pixels((size_t)size * size);
        if (!DrawIconPixels(item->icon->icon, size, size, pixels.data())) {
            item->pixmaps.clear();
            break;
        }
        std::vector<uint8_t> bytes;
        bytes.reserve(pixels.size() * 4);
        for (uint32_t p : pixels) {
            // ARGB in network order, straight alpha, as notification areas take it.
            const uint32_t straight = StraightAlpha(p);
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back((uint8_t)(straight >> shift));
        }
        item->pixmaps.push_back(std::move(bytes));
    }
    return item->pixmaps;
}

static int AppendPixmaps(sd_bus_message *reply, StatusItem *item)
{
    const std::vector<std::vector<uint8_t>> &pixmaps = Pixmaps(item);
    int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
    for (size_t i = 0; r >= 0 && i < pixmaps.size(); i++) {
        const int32_t size = PIXMAP_SIZES[i];
        if ((r = sd_bus_message_open_container(reply, 'r', "iiay")) >= 0 &&
            (r = sd_bus_message_append(reply, "ii", size, size)) >= 0 &&
            (r = sd_bus_message_append_array(reply, 'y', pixmaps[i].data(), pixmaps[i].size())) >=
                0)
            r = sd_bus_message_close_container(reply);
    }
    if (r < 0)
        return r;
    return sd_bus_message_close_container(reply);
}

static std::string Tip(const StatusItem *item)
{
    const char *tip = item->icon->tip ? item->icon->tip : "";
    return ValidUtf8(tip, strlen(tip));
}

static uint32_t OwnerWindowId(const StatusItem *item)
{
    Window *window = LookupWindow(item->icon->owner);
    return window ? CurrentFrontEnd()->windowId(&window->host) : 0;
}

static int GetItemProperty(sd_bus *, const char *, const char *, const char *property,
                           sd_bus_message *reply, void *userdata, sd_bus_error *)
{
    StatusItem *item = (StatusItem *)userdata;
    const std::string p = property;
    if (p == "Category")
        return sd_bus_message_append(reply, "s", "ApplicationStatus");
    if (p == "Id")
        return sd_bus_message_append(reply, "s", ProgramId().c_str());
    if (p == "Title")
        return sd_bus_message_append(reply, "s", Tip(item).c_str());
    if (p == "Status")
        return sd_bus_message_append(reply, "s", "Active");
    if (p == "WindowId")
        return sd_bus_message_append(reply, "i", (int32_t)OwnerWindowId(item));
    if (p == "IconPixmap")
        return AppendPixmaps(reply, item);
    if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap")
        return sd_bus_message_append(reply, "a(iiay)", 0);
    if (p == "ToolTip")
        return sd_bus_message_append(reply, "(sa(iiay)ss)", "", 0, Tip(item).c_str(), "");
    if (p == "ItemIsMenu")
        return sd_bus_message_append(reply, "b", 0);
    if (p == "Menu")
        return sd_bus_message_append(reply, "o", DBUS_MENU_PATH);
    // IconName, OverlayIconName, AttentionIconName, AttentionMovieName,
    // IconThemePath: the picture is the pixmaps alone.
    return sd_bus_message_append(reply, "s", "");
}

#define ITEM_PROPERTY(name, type) \
    SD_BUS_PROPERTY(name, type, GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST)

static const sd_bus_vtable ITEM_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    ITEM_PROPERTY("Category", "s"),
    ITEM_PROPERTY("Id", "s"),
    ITEM_PROPERTY("Title", "s"),
    ITEM_PROPERTY("Status", "s"),
    ITEM_PROPERTY("WindowId", "i"),
    ITEM_PROPERTY("IconName", "s"),
    ITEM_PROPERTY("IconPixmap", "a(iiay)"),
    ITEM_PROPERTY("IconThemePath", "s"),
    ITEM_PROPERTY("OverlayIconName", "s"),
    ITEM_PROPERTY("OverlayIconPixmap", "a(iiay)"),
    ITEM_PROPERTY("AttentionIconName", "s"),
    ITEM_PROPERTY("AttentionIconPixmap", "a(iiay)"),
    ITEM_PROPERTY("AttentionMovieName", "s"),
    ITEM_PROPERTY("ToolTip", "(sa(iiay)ss)"),
    ITEM_PROPERTY("ItemIsMenu", "b"),
    ITEM_PROPERTY("Menu", "o"),
    SD_BUS_METHOD("Activate", "ii", "", OnActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", OnSecondaryActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", OnContextMenu, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", OnScroll, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

// Everything is asked without waiting: the answers come through the
// front end's wait.
static bool Serve(StatusItem *item)
{
    sd_bus *bus = BusOf(item->connection);
    char match[200], dropped[200];
    snprintf(match, sizeof match,
             "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
             "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='%s'",
             WATCHER);
    snprintf(dropped, sizeof dropped,
             "type='signal',sender='%s',path='%s',interface='%s',"
             "member='StatusNotifierItemUnregistered'",
             WATCHER, WATCHER_PATH, WATCHER);
    return sd_bus_add_object_vtable(bus, nullptr, ITEM_PATH, ITEM_INTERFACE, ITEM_VTABLE, item) >=
               0 &&
           (item->menu = ExportDbusMenu(bus, item->icon->owner, item->icon->id)) &&
           sd_bus_request_name_async(bus, nullptr, item->name.c_str(), 0, nullptr, nullptr) >= 0 &&
           sd_bus_add_match_async(bus, nullptr, match, OnOwnerChanged, nullptr, item) >= 0 &&
           sd_bus_add_match_async(bus, nullptr, dropped, OnUnregistered, nullptr, item) >= 0 &&
           sd_bus_call_method_async(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "GetNameOwner", OnWatcherOwner, item,
                                    "s", WATCHER) >= 0;
}

static BusClient ClientOf(StatusItem *item)
{
    return BusClient{item, BusLost, AnswerLate, BusClosed};
}

StatusItem *StartStatusItem(const FrontEndTrayIcon *icon)
{
    StatusItem *item = new StatusItem{icon, nullptr, nullptr, nullptr, {}, false, false, 0, 0, {}};
    item->connection = OpenSessionBus(ClientOf(item));
    if (!item->connection) {
        delete item;
        return nullptr;
    }
    char name[80];
    snprintf(name, sizeof name, "org.kde.StatusNotifierItem-%d-%u", (int)getpid(), ++itemsstarted);
    item->name = name;
    if (!Serve(item)) {
        // The icon is the front end's alone, as with no bus.
        item->stopped = true;
        CloseSessionBus(item->connection);
        return nullptr;
    }
    SetBusDeadline(item->connection, SystemMonotonicMs() + ANSWER_WAIT_MS);
    return item;
}

// The same item on a new connection, under the same name; the icon stays
// on the front end until the new bus says where it goes.
static void Reopen(void *context)
{
    StatusItem *item = (StatusItem *)context;
    item->connection = ReopenSessionBus(ClientOf(item));
    if (!item->connection) {
        ReopenLater(item);
        return;
    }
    item->answered = false;
    item->reregistered = 0;
    if (!Serve(item)) {
        CloseSessionBus(item->connection);  // tried again once closed
        return;
    }
    SetBusDeadline(item->connection, SystemMonotonicMs() + ANSWER_WAIT_MS);
}

void StopStatusItem(StatusItem *item)
{
    item->stopped = true;
    SetBusRetry(item, nullptr, 0);
    ForgetDbusMenu(item->menu);
    if (item->connection)
        CloseSessionBus(item->connection);  // frees the item, now or once its messages are run
    else
        delete item;
}
