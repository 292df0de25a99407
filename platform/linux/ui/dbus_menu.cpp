// com.canonical.dbusmenu for a notification-area icon. The layout is flat:
// the root (id 0) and one item per menu item, numbered from 1 by position
// (command ids may be 0 or repeat). A change of items or texts is a new
// revision (LayoutUpdated); a change of check marks or of what can be chosen
// is told item by item (ItemsPropertiesUpdated).
#include "platform/linux/text/codepage.h"
#include "platform/linux/ui/dbus_menu.h"
#include "platform/linux/ui/menu.h"
#include "platform/linux/ui/menu_window.h"
#include "platform/linux/ui/tray_icon.h"
#include "platform/linux/user/shell_commands.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

const char DBUS_MENU_PATH[] = "/MenuBar";
static const char INTERFACE[] = "com.canonical.dbusmenu";
static const char INVALID_ARGS[] = "org.freedesktop.DBus.Error.InvalidArgs";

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

typedef std::vector<std::string> Names;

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

static bool Wanted(const Names &names, const char *name)
{
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

static const char *const ROOT_PROPERTIES[] = {"children-display"};
static const char *const ITEM_PROPERTIES[] = {"label", "enabled", "toggle-type", "toggle-state"};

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

// An item's properties, or the root's for a null item; those not named are
// left out (all when none is named).
static int AppendProperties(sd_bus_message *m, const MenuItem *item, const Names &names)
{
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    const auto append = [&](const char *name) {
        if (r < 0 || !Wanted(names, name))
            return;
        if ((r = sd_bus_message_open_container(m, 'e', "sv")) >= 0 &&
            (r = sd_bus_message_append(m, "s", name)) >= 0 &&
            (r = AppendValue(m, item, name)) >= 0)
            r = sd_bus_message_close_container(m);
    };
    if (item)
        for (const char *name : ITEM_PROPERTIES)
            append(name);
    else
        for (const char *name : ROOT_PROPERTIES)
            append(name);
    if (r < 0)
        return r;
    return sd_bus_message_close_container(m);
}

// (ia{sv}av): one node, with its children if it has any and depth allows.
static int AppendNode(sd_bus_message *m, const std::vector<MenuItem> &items, int32_t node,
                      int32_t depth, const Names &names)
{
    int r;
    if ((r = sd_bus_message_open_container(m, 'r', "ia{sv}av")) < 0 ||
        (r = sd_bus_message_append(m, "i", node)) < 0 ||
        (r = AppendProperties(m, node ? &items[node - 1] : nullptr, names)) < 0 ||
        (r = sd_bus_message_open_container(m, 'a', "v")) < 0)
        return r;
    if (node == 0 && depth != 0) {
        for (int32_t child = 1; child <= (int32_t)items.size(); child++) {
            if ((r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)")) < 0 ||
                (r = AppendNode(m, items, child, depth - 1, names)) < 0 ||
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
            (r = AppendProperties(m, &items[i], Names{})) >= 0)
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

static int ReadNames(sd_bus_message *m, Names *names)
{
    int r = sd_bus_message_enter_container(m, 'a', "s");
    const char *name;
    while (r >= 0 && (r = sd_bus_message_read(m, "s", &name)) > 0)
        names->push_back(name);
    if (r < 0)
        return r;
    return sd_bus_message_exit_container(m);
}

// An array of item ids (ai).
static int ReadIds(sd_bus_message *m, std::vector<int32_t> *ids)
{
    const void *data;
    size_t bytes;
    const int r = sd_bus_message_read_array(m, 'i', &data, &bytes);
    if (r < 0)
        return r;
    const int32_t *first = (const int32_t *)data;
    ids->assign(first, first + bytes / sizeof(int32_t));
    return 0;
}

static int OnGetLayout(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    int32_t parent, depth;
    Names names;
    int r = sd_bus_message_read(m, "ii", &parent, &depth);
    if (r < 0 || (r = ReadNames(m, &names)) < 0)
        return r;
    if (!Learn(d))
        return Gone(error);
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    if (!Exists(items, parent))
        return sd_bus_error_setf(error, INVALID_ARGS, "no item %d", parent);
    sd_bus_message *reply = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &reply)) >= 0 &&
        (r = sd_bus_message_append(reply, "u", d->revision)) >= 0 &&
        (r = AppendNode(reply, items, parent, depth, names)) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

static int OnGetGroupProperties(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    DbusMenu *d = (DbusMenu *)userdata;
    std::vector<int32_t> ids;
    Names names;
    int r = ReadIds(m, &ids);
    if (r < 0 || (r = ReadNames(m, &names)) < 0)
        return r;
    if (!Learn(d))
        return Gone(error);
    const std::vector<MenuItem> &items = ItemsOf(d->menu);
    if (ids.empty())  // all of them
        for (int32_t node = 1; node <= (int32_t)items.size(); node++)
            ids.push_back(node);
    sd_bus_message *reply = nullptr;
    if ((r = sd_bus_message_new_method_return(m, &reply)) >= 0)
        r = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
    for (int32_t node : ids) {
        if (r < 0 || !Exists(items, node))
            continue;  // ids that are not there are left out
        if ((r = sd_bus_message_open_container(reply, 'r', "ia{sv}")) >= 0 &&
            (r = sd_bus_message_append(reply, "i", node)) >= 0 &&
            (r = AppendProperties(reply, node ? &items[node - 1] : nullptr, names)) >= 0)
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
    int r = ReadIds(m, &nodes);
    if (r < 0)
        return r;
    const uint32_t before = d->revision;
    if (!Learn(d))
        return Gone(error);
    std::vector<int32_t> updated, missing;
    for (int32_t n : nodes) {
        if (!Exists(ItemsOf(d->menu), n))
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
