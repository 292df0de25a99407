// com.canonical.dbusmenu for a notification-area icon. The layout is flat:
// the root (id 0) and one item per menu item, numbered from 1 by position
// (command ids may be 0 or repeat). A change of items or texts is a new
// revision (LayoutUpdated); a change of check marks or of what can be chosen
// is told item by item (ItemsPropertiesUpdated).
#include "platform/linux/text/codepage.h"
#include "platform/linux/tray/dbus_menu.h"
#include "platform/linux/tray/icon_list.h"
#include "platform/linux/ui/menu.h"
#include "platform/linux/ui/menu_window.h"
#include "platform/linux/user/shell_commands.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

const char DBUS_MENU_PATH[] = "/MenuBar";
static const char INTERFACE[] = "com.canonical.dbusmenu";
static const char INVALID_ARGS[] = "org.freedesktop.DBus.Error.InvalidArgs";
static const char LIMITS_EXCEEDED[] = "org.freedesktop.DBus.Error.LimitsExceeded";

// Whoever is on the session bus may call: what a message asks costs work in
// proportion to its length, and a message that asks for more than any menu
// needs is answered with LimitsExceeded, and nothing of it is done. At most
// so many ids, and so many property names, in one message (many times the
// items of any menu, and the properties there are):
static const size_t MAX_ENTRIES = 65536;
// The events of one EventGroup: a host sends one a user's action, and each
// click runs a command.
static const size_t MAX_EVENTS = 256;

struct DbusMenu {
    sd_bus *bus;
    HWND owner;
    UINT id;
    HMENU menu;   // the menu shown, once learnt
    bool probed;  // the owner's callback was run to learn it
    bool forgotten;
    uint32_t revision;
    std::vector<MenuItem> told;  // the items as notification areas were last told of them
};

static std::vector<DbusMenu *> exported;

static const std::vector<MenuItem> &ItemsOf(HMENU handle)
{
    static const std::vector<MenuItem> none;
    const PopupMenu *menu = handle ? LookupMenu(handle) : nullptr;
    return menu ? menu->items : none;
}

static bool SameLayout(const std::vector<MenuItem> &a, const std::vector<MenuItem> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].id != b[i].id || a[i].text != b[i].text)
            return false;
    return true;
}

static bool Checked(const MenuItem &item)
{
    return (item.state & MF_CHECKED) != 0;
}

// Windows marks the mnemonic with '&' ("&&" for the character itself),
// dbusmenu with '_' ("__").
static std::string Label(const std::basic_string<WCHAR> &text)
{
    std::basic_string<WCHAR> label;
    for (size_t i = 0; i < text.size(); i++) {
        const WCHAR c = text[i];
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                label.push_back('&');
                i++;
            } else if (i + 1 < text.size()) {
                label.push_back('_');
            }
        } else if (c == '_') {
            label.push_back('_');
            label.push_back('_');
        } else {
            label.push_back(c);
        }
    }
    return Utf8FromUtf16(label.data(), label.size());
}

// The properties there are: the root's first, then an item's. What a
// message asks for is a set of them (a bit for each); a name that is none
// of them asks for nothing.
static const char *const PROPERTIES[] = {"children-display", "label", "enabled", "toggle-type",
                                         "toggle-state"};
static const size_t ROOT_PROPERTY_COUNT = 1;
typedef unsigned Wanted;
static const Wanted ALL_PROPERTIES = (1u << std::size(PROPERTIES)) - 1;

// The value of an item's property (the root's for a null item) as a
// variant: 1 when appended, 0 when there is no such property.
static int AppendValue(sd_bus_message *m, const MenuItem *item, const char *name)
{
    int r;
    if (!item) {
        if (strcmp(name, "children-display") != 0)
            return 0;
        r = sd_bus_message_append(m, "v", "s", "submenu");
    } else if (strcmp(name, "label") == 0) {
        r = sd_bus_message_append(m, "v", "s", Label(item->text).c_str());
    } else if (strcmp(name, "enabled") == 0) {
        r = sd_bus_message_append(m, "v", "b", (int)IsItemEnabled(*item));
    } else if (strcmp(name, "toggle-type") == 0) {
        // Windows shows a check only beside a checked item.
        r = sd_bus_message_append(m, "v", "s", Checked(*item) ? "checkmark" : "");
    } else if (strcmp(name, "toggle-state") == 0) {
        r = sd_bus_message_append(m, "v", "i", (int32_t)Checked(*item));
    } else {
        return 0;
    }
    return r < 0 ? r : 1;
}

// An item's properties, or the root's for a null item: those wanted.
static int AppendProperties(sd_bus_message *m, const MenuItem *item, Wanted wanted)
{
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    const size_t first = item ? ROOT_PROPERTY_COUNT : 0;
    const size_t end = item ? std::size(PROPERTIES) : ROOT_PROPERTY_COUNT;
    for (size_t i = first; r >= 0 && i < end; i++) {
        if (!(wanted & (1u << i)))
            continue;
        if ((r = sd_bus_message_open_container(m, 'e', "sv")) >= 0 &&
            (r = sd_bus_message_append(m, "s", PROPERTIES[i])) >= 0 &&
            (r = AppendValue(m, item, PROPERTIES[i])) >= 0)
            r = sd_bus_message_close_container(m);
    }
    if (r < 0)
        return r;
    return sd_bus_message_close_container(m);
}

// (ia{sv}av): one node, with its children if it has any and depth allows.
// A depth below 0 (any, -1 as hosts send it) is no limit.
static int AppendNode(sd_bus_message *m, const std::vector<MenuItem> &items, int32_t node,
                      int32_t depth, Wanted wanted)
{
    int r;
    if ((r = sd_bus_message_open_container(m, 'r', "ia{sv}av")) < 0 ||
        (r = sd_bus_message_append(m, "i", node)) < 0 ||
        (r = AppendProperties(m, node ? &items[node - 1] : nullptr, wanted)) < 0 ||
        (r = sd_bus_message_open_container(m, 'a', "v")) < 0)
        return r;
    if (node == 0 && depth != 0) {
        const int32_t below = depth > 0 ? depth - 1 : -1;
        for (int32_t child = 1; child <= (int32_t)items.size(); child++) {
            if ((r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)")) < 0 ||
                (r = AppendNode(m, items, child, below, wanted)) < 0 ||
                (r = sd_bus_message_close_container(m)) < 0)
                return r;
        }
    }
    if ((r = sd_bus_message_close_container(m)) < 0)
        return r;
    return sd_bus_message_close_container(m);
}

static bool Exists(const std::vector<MenuItem> &items, int32_t node)
{
    return node >= 0 && node <= (int32_t)items.size();
}

// Tells notification areas what changed since they were last told.
static void Sync(DbusMenu *d)
{
    if (d->forgotten)
        return;
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    if (!SameLayout(items, d->told)) {
        d->told = items;
        d->revision++;
        sd_bus_emit_signal(d->bus, DBUS_MENU_PATH, INTERFACE, "LayoutUpdated", "ui", d->revision,
                           0);
        return;
    }
    sd_bus_message *m = nullptr;
    int r = sd_bus_message_new_signal(d->bus, &m, DBUS_MENU_PATH, INTERFACE,
                                      "ItemsPropertiesUpdated");
    bool changed = false;
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(ia{sv})");
    for (size_t i = 0; r >= 0 && i < items.size(); i++) {
        if (items[i].state == d->told[i].state)
            continue;
        changed = true;
        if ((r = sd_bus_message_open_container(m, 'r', "ia{sv}")) >= 0 &&
            (r = sd_bus_message_append(m, "i", (int32_t)(i + 1))) >= 0 &&
            (r = AppendProperties(m, &items[i], ALL_PROPERTIES)) >= 0)
            r = sd_bus_message_close_container(m);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    if (r >= 0)
        r = sd_bus_message_append(m, "a(ias)", 0);
    if (r >= 0 && changed)
        sd_bus_send(d->bus, m, nullptr);
    sd_bus_message_unref(m);
    d->told = items;
}

// The menu notification areas are asked about: learnt the first time, and
// again when the one learnt is destroyed. Learning it may run the owner's
// callback, which may remove the icon.
static bool Learn(DbusMenu *d)
{
    if (d->menu && !LookupMenu(d->menu)) {
        d->menu = nullptr;
        d->probed = false;
    }
    if (!d->menu && !d->probed) {
        d->probed = true;
        HMENU learnt = TrayIconMenu(d->owner, d->id);
        if (d->forgotten)
            return false;
        d->menu = learnt;
    }
    Sync(d);
    return !d->forgotten;
}

static int Gone(sd_bus_error *error)
{
    return sd_bus_error_set(error, "org.freedesktop.DBus.Error.UnknownObject",
                            "the icon is gone");
}

static int TooMany(sd_bus_error *error, const char *what, size_t limit)
{
    return sd_bus_error_setf(error, LIMITS_EXCEEDED, "more than %zu %s", limit, what);
}

// The properties named (as): all when none is named. Each name is looked up
// in PROPERTIES, whose length is fixed.
static int ReadNames(sd_bus_message *m, Wanted *wanted, sd_bus_error *error)
{
    int r = sd_bus_message_enter_container(m, 'a', "s");
    const char *name;
    size_t count = 0;
    *wanted = 0;
    while (r >= 0 && (r = sd_bus_message_read(m, "s", &name)) > 0) {
        if (++count > MAX_ENTRIES)
            return TooMany(error, "property names", MAX_ENTRIES);
        for (size_t i = 0; i < std::size(PROPERTIES); i++)
            if (strcmp(name, PROPERTIES[i]) == 0)
                *wanted |= 1u << i;
    }
    if (r < 0)
        return r;
    if (count == 0)
        *wanted = ALL_PROPERTIES;
    return sd_bus_message_exit_container(m);
}

// An array of item ids (ai).
static int ReadIds(sd_bus_message *m, std::vector<int32_t> *ids, sd_bus_error *error)
{
    const void *data;
    size_t bytes;
    const int r = sd_bus_message_read_array(m, 'i', &data, &bytes);
    if (r < 0)
        return r;
    const size_t count = bytes / sizeof(int32_t);
    if (count > MAX_ENTRIES)
        return TooMany(error, "ids", MAX_ENTRIES);
    ids->resize(count);
    if (count)
        memcpy(ids->data(), data, count * sizeof(int32_t));
    return 0;
}

static int OnGetLayout(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    int32_t parent, depth;
    Wanted wanted;
    int r = sd_bus_message_read(m, "ii", &parent, &depth);
    if (r < 0 || (r = ReadNames(m, &wanted, error)) < 0)
        return r;
    if (!Learn(d))
        return Gone(error);
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    if (!Exists(items, parent))
        return sd_bus_error_setf(error, INVALID_ARGS, "no item %d", parent);
    sd_bus_message *reply = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &reply)) >= 0 &&
        (r = sd_bus_message_append(reply, "u", d->revision)) >= 0 &&
        (r = AppendNode(reply, items, parent, depth, wanted)) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

static int OnGetGroupProperties(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    std::vector<int32_t> ids;
    Wanted wanted;
    int r = ReadIds(m, &ids, error);
    if (r < 0 || (r = ReadNames(m, &wanted, error)) < 0)
        return r;
    if (!Learn(d))
        return Gone(error);
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    if (ids.empty())  // all of them
        for (int32_t node = 1; node <= (int32_t)items.size(); node++)
            ids.push_back(node);
    // Each id is answered once, where it is first asked; ids that are not
    // there are left out. The answer is never longer than the menu.
    std::vector<bool> answered(items.size() + 1);
    sd_bus_message *reply = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &reply)) >= 0)
        r = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
    for (int32_t node : ids) {
        if (r < 0 || !Exists(items, node) || answered[node])
            continue;
        answered[node] = true;
        if ((r = sd_bus_message_open_container(reply, 'r', "ia{sv}")) >= 0 &&
            (r = sd_bus_message_append(reply, "i", node)) >= 0 &&
            (r = AppendProperties(reply, node ? &items[node - 1] : nullptr, wanted)) >= 0)
            r = sd_bus_message_close_container(reply);
    }
    if (r >= 0 && (r = sd_bus_message_close_container(reply)) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

static int OnGetProperty(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    int32_t node;
    const char *name;
    int r = sd_bus_message_read(m, "is", &node, &name);
    if (r < 0)
        return r;
    const std::string wanted = name;
    if (!Learn(d))
        return Gone(error);
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    if (!Exists(items, node))
        return sd_bus_error_setf(error, INVALID_ARGS, "no item %d", node);
    const MenuItem *item = node ? &items[node - 1] : nullptr;
    sd_bus_message *reply = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &reply)) < 0)
        return r;
    if ((r = AppendValue(reply, item, wanted.c_str())) == 0)
        r = sd_bus_error_setf(error, INVALID_ARGS, "item %d has no property %s", node,
                              wanted.c_str());
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// What the layer's own menu does for a click on the item: an enabled item
// posts its command once the menu has gone. The command is the shell's: a
// message box or menu of the layer's that is open takes it instead.
static bool Clicked(DbusMenu *d, int32_t node, const char *event)
{
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    if (!Exists(items, node))
        return false;
    if (node > 0 && strcmp(event, "clicked") == 0 && IsItemEnabled(items[node - 1])) {
        const ShellMessage command{d->owner, WM_COMMAND, MAKEWPARAM(items[node - 1].id, 0), 0};
        QueueShellCommand(&command, 1, nullptr);
    }
    return true;
}

// The event's data and time stamp, which the layer has no use for.
static int SkipEventRest(sd_bus_message *m)
{
    int r = sd_bus_message_skip(m, "v");
    if (r < 0)
        return r;
    uint32_t timestamp;
    return sd_bus_message_read(m, "u", &timestamp);
}

static int OnEvent(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    int32_t node;
    const char *event;
    int r = sd_bus_message_read(m, "is", &node, &event);
    if (r < 0 || (r = SkipEventRest(m)) < 0)
        return r;
    const std::string name = event;
    if (!Learn(d))
        return Gone(error);
    if (!Clicked(d, node, name.c_str()))
        return sd_bus_error_setf(error, INVALID_ARGS, "no item %d", node);
    return sd_bus_reply_method_return(m, "");
}

static int OnEventGroup(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    struct Event {
        int32_t node;
        std::string name;
    };
    std::vector<Event> events;
    int r = sd_bus_message_enter_container(m, 'a', "(isvu)");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "isvu")) > 0) {
        if (events.size() == MAX_EVENTS)
            return TooMany(error, "events", MAX_EVENTS);
        int32_t node;
        const char *name;
        if ((r = sd_bus_message_read(m, "is", &node, &name)) < 0 || (r = SkipEventRest(m)) < 0 ||
            (r = sd_bus_message_exit_container(m)) < 0)
            return r;
        events.push_back(Event{node, name});
    }
    if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0)
        return r;
    if (!Learn(d))
        return Gone(error);
    std::vector<int32_t> missing;
    for (const Event &e : events)
        if (!Clicked(d, e.node, e.name.c_str()))
            missing.push_back(e.node);
    if (!events.empty() && missing.size() == events.size())
        return sd_bus_error_set(error, INVALID_ARGS, "none of the items is there");
    sd_bus_message *reply = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &reply)) >= 0 &&
        (r = sd_bus_message_append_array(reply, 'i', missing.data(),
                                         missing.size() * sizeof(int32_t))) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Nothing is built lazily: the answer is whether the layout had changed
// since the area was last told.
static int OnAboutToShow(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    int32_t node;
    int r = sd_bus_message_read(m, "i", &node);
    if (r < 0)
        return r;
    const uint32_t before = d->revision;
    if (!Learn(d))
        return Gone(error);
    if (!Exists(ItemsOf(d->menu), node))
        return sd_bus_error_setf(error, INVALID_ARGS, "no item %d", node);
    return sd_bus_reply_method_return(m, "b", d->revision != before);
}

static int OnAboutToShowGroup(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    std::vector<int32_t> nodes;
    int r = ReadIds(m, &nodes, error);
    if (r < 0)
        return r;
    const uint32_t before = d->revision;
    if (!Learn(d))
        return Gone(error);
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    std::vector<int32_t> updated, missing;
    for (int32_t n : nodes) {
        if (!Exists(items, n))
            missing.push_back(n);
        else if (d->revision != before)
            updated.push_back(n);
    }
    sd_bus_message *reply = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &reply)) >= 0 &&
        (r = sd_bus_message_append_array(reply, 'i', updated.data(),
                                         updated.size() * sizeof(int32_t))) >= 0 &&
        (r = sd_bus_message_append_array(reply, 'i', missing.data(),
                                         missing.size() * sizeof(int32_t))) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

static int GetMenuProperty(sd_bus *, const char *, const char *, const char *property,
                           sd_bus_message *reply, void *, sd_bus_error *)
{
    if (strcmp(property, "Version") == 0)
        return sd_bus_message_append(reply, "u", 3);
    if (strcmp(property, "TextDirection") == 0)
        return sd_bus_message_append(reply, "s", "ltr");
    if (strcmp(property, "Status") == 0)
        return sd_bus_message_append(reply, "s", "normal");
    return sd_bus_message_append(reply, "as", 0);  // IconThemePath
}

static const sd_bus_vtable MENU_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", OnGetLayout, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", OnGetGroupProperties,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetProperty", "is", "v", OnGetProperty, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Event", "isvu", "", OnEvent, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", OnEventGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShow", "i", "b", OnAboutToShow, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", OnAboutToShowGroup,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

DbusMenu *ExportDbusMenu(sd_bus *bus, HWND owner, UINT id)
{
    DbusMenu *d = new DbusMenu{bus, owner, id, nullptr, false, false, 1, {}};
    if (sd_bus_add_object_vtable(bus, nullptr, DBUS_MENU_PATH, INTERFACE, MENU_VTABLE, d) < 0) {
        delete d;
        return nullptr;
    }
    exported.push_back(d);
    return d;
}

void ForgetDbusMenu(DbusMenu *d)
{
    if (!d || d->forgotten)
        return;
    d->forgotten = true;
    exported.erase(std::find(exported.begin(), exported.end(), d));
}

void FreeDbusMenu(DbusMenu *d)
{
    ForgetDbusMenu(d);
    delete d;
}

void DbusMenusChanged(HMENU menu)
{
    for (DbusMenu *d : std::vector<DbusMenu *>(exported))
        if (d->menu == menu)
            Sync(d);
}

void DbusMenusTracked(HWND owner, HMENU menu)
{
    for (DbusMenu *d : std::vector<DbusMenu *>(exported)) {
        if (d->owner != owner || d->menu == menu)
            continue;
        d->menu = menu;
        Sync(d);
    }
}
