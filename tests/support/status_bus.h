// A private session bus for a test (a dbus-daemon of its own), and on it a
// StatusNotifierWatcher and a notification area of the test's own, written
// with sd-bus: they see what the layer registers and call the item and its
// menu as a panel does, while the layer runs on the headless front end.
#pragma once

#include "platform/linux/headless/headless.h"
#include "platform/linux/host.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

inline const char SNI_WATCHER[] = "org.kde.StatusNotifierWatcher";
inline const char SNI_ITEM_PATH[] = "/StatusNotifierItem";
inline const char SNI_ITEM[] = "org.kde.StatusNotifierItem";
inline const char DBUSMENU[] = "com.canonical.dbusmenu";

// dbus-daemon on a socket in a folder of the test's own, with no services to
// start, so that nothing but the test and the layer is on it.
struct PrivateBus {
    pid_t daemon = -1;
    std::filesystem::path folder;
    std::string address;

    static bool Installed() { return access("/usr/bin/dbus-daemon", X_OK) == 0; }

    // Starts the daemon; started again after Stop or Kill, it listens at
    // the same address, as a session bus that is restarted.
    bool Start()
    {
        if (folder.empty() && !MakeFolder())
            return false;
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        const pid_t test = getpid();
        daemon = fork();
        if (daemon == 0) {
            // It goes with the test, however that ends (a sanitizer's abort
            // too): it would hold the test's output open for ever.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test)
                _exit(1);
            close(ready[0]);
            // What it says (that it may not raise its descriptor limit, say) is kept aside.
            const std::string log = (folder / "bus.log").string();
            if (FILE *out = fopen(log.c_str(), "a"))
                dup2(fileno(out), 2);
            const std::string configArg = "--config-file=" + (folder / "bus.conf").string();
            const std::string printArg = "--print-address=" + std::to_string(ready[1]);
            execl("/usr/bin/dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork",
                  printArg.c_str(), (char *)nullptr);
            _exit(127);
        }
        close(ready[1]);
        // It prints its address once it listens.
        char line[512];
        ssize_t got = daemon > 0 ? read(ready[0], line, sizeof line) : -1;
        close(ready[0]);
        return got > 0;
    }
    bool MakeFolder()
    {
        char pattern[] = "/tmp/daywane-bus-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        folder = pattern;
        address = "unix:path=" + (folder / "bus").string();
        std::ofstream((folder / "bus.conf").string())
            << "<busconfig><type>session</type><listen>" << address
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
               "</busconfig>\n";
        return true;
    }
    // As a session that ends: every connection to it breaks.
    void Stop() { End(SIGTERM); }
    // As a daemon that dies: its socket is left behind, refusing connections.
    void Kill() { End(SIGKILL); }
    void End(int signal)
    {
        if (daemon > 0) {
            kill(daemon, SIGCONT);  // a stopped one would not take the TERM
            kill(daemon, signal);
            waitpid(daemon, nullptr, 0);
        }
        daemon = -1;
    }
    ~PrivateBus()
    {
        Stop();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

inline sd_bus *OpenTestBus(const std::string &address)
{
    sd_bus *bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return nullptr;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0)
        return sd_bus_unref(bus);
    return bus;
}

// The test's connections, served together with the layer's: each turn runs
// what came on the test's connections, then the layer's message loop for no
// virtual time (PeekMessage serves the layer's connections), then sleeps
// until something comes on any of them, for 10 ms at most.
inline std::vector<sd_bus *> testbuses;

inline void RunTestBuses()
{
    for (sd_bus *bus : testbuses)
        while (sd_bus_process(bus, nullptr) > 0) {
        }
}

// Sleeps until something comes on the test's connections or the layer's,
// for ms at most.
inline void AwaitBuses(int ms)
{
    std::vector<pollfd> fds(CoreDescriptorCount());
    int64_t timeout = ms;
    fds.resize(CoreDescriptors(fds.data(), &timeout));
    for (sd_bus *bus : testbuses)
        fds.push_back(pollfd{sd_bus_get_fd(bus), (short)sd_bus_get_events(bus), 0});
    poll(fds.data(), fds.size(), timeout < 0 || timeout > ms ? ms : (int)timeout);
}

inline void ServeOnce()
{
    RunTestBuses();
    HeadlessPumpFor(0);
    AwaitBuses(10);
}

// False when done() is still false after five seconds of real time.
inline bool ServeUntil(const std::function<bool()> &done, int ms = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        ServeOnce();
    }
    return true;
}

// Serves for a while, for what must not happen.
inline void ServeFor(int ms)
{
    ServeUntil([] { return false; }, ms);
}

// A method's answer: the reply, or the error's name.
struct Reply {
    sd_bus_message *message = nullptr;
    std::string error;
    bool answered = false;
    Reply() = default;
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    ~Reply() { sd_bus_message_unref(message); }
    bool Ok() const { return answered && error.empty(); }
};

// An asynchronous call's handler: keeps the answer in the Reply it is given.
inline int KeepReply(sd_bus_message *m, void *userdata, sd_bus_error *)
{
    Reply *r = (Reply *)userdata;
    r->answered = true;
    if (sd_bus_message_is_method_error(m, nullptr))
        r->error = sd_bus_message_get_error(m)->name;
    else
        r->message = sd_bus_message_ref(m);
    return 0;
}

// Calls a method without blocking the layer, which answers from its loop.
inline void Call(Reply *reply, sd_bus *bus, const std::string &destination, const char *path,
                 const char *interface, const char *member,
                 const std::function<int(sd_bus_message *)> &arguments = nullptr)
{
    sd_bus_message *call = nullptr;
    ASSERT_GE(sd_bus_message_new_method_call(bus, &call, destination.c_str(), path, interface,
                                             member),
              0);
    if (arguments) {
        ASSERT_GE(arguments(call), 0);
    }
    sd_bus_slot *slot = nullptr;
    ASSERT_GE(sd_bus_call_async(bus, &slot, call, KeepReply, reply, 5000000), 0);
    sd_bus_message_unref(call);
    EXPECT_TRUE(ServeUntil([&] { return reply->answered; })) << member << " got no answer";
    sd_bus_slot_unref(slot);
}

// A property's value as the test reads it: the types the item and its menu use.
typedef std::variant<std::monostate, std::string, int32_t, uint32_t, bool> Value;

inline std::string ValueText(const Value &v)
{
    if (auto s = std::get_if<std::string>(&v))
        return "\"" + *s + "\"";
    if (auto i = std::get_if<int32_t>(&v))
        return std::to_string(*i);
    if (auto u = std::get_if<uint32_t>(&v))
        return std::to_string(*u);
    if (auto b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    return "(none)";
}

// Reads a variant holding s, o, i, u or b (others are skipped as none).
inline Value ReadVariant(sd_bus_message *m)
{
    char type;
    const char *contents;
    if (sd_bus_message_peek_type(m, &type, &contents) <= 0 || type != 'v')
        return {};
    Value value;
    sd_bus_message_enter_container(m, 'v', contents);
    const char *s;
    int32_t i;
    uint32_t u;
    int b;
    if ((contents[0] == 's' || contents[0] == 'o') && sd_bus_message_read_basic(m, contents[0], &s) > 0)
        value = std::string(s);
    else if (contents[0] == 'i' && sd_bus_message_read_basic(m, 'i', &i) > 0)
        value = i;
    else if (contents[0] == 'u' && sd_bus_message_read_basic(m, 'u', &u) > 0)
        value = u;
    else if (contents[0] == 'b' && sd_bus_message_read_basic(m, 'b', &b) > 0)
        value = b != 0;
    else
        sd_bus_message_skip(m, contents);
    sd_bus_message_exit_container(m);
    return value;
}

typedef std::map<std::string, Value> Properties;

inline Properties ReadProperties(sd_bus_message *m)
{
    Properties properties;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char *name;
        sd_bus_message_read(m, "s", &name);
        std::string key = name;
        properties[key] = ReadVariant(m);
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    return properties;
}

// A node of a dbusmenu layout.
struct MenuNode {
    int32_t id = -1;
    Properties properties;
    std::vector<MenuNode> children;
    std::string Text(const char *name) const
    {
        auto found = properties.find(name);
        auto s = found == properties.end() ? nullptr : std::get_if<std::string>(&found->second);
        return s ? *s : "";
    }
    int32_t Int(const char *name, int32_t absent = -1) const
    {
        auto found = properties.find(name);
        auto i = found == properties.end() ? nullptr : std::get_if<int32_t>(&found->second);
        return i ? *i : absent;
    }
    // A checked item, as hosts read it: a check mark that is on.
    bool Checked() const { return Text("toggle-type") == "checkmark" && Int("toggle-state") == 1; }
    bool Enabled() const
    {
        auto found = properties.find("enabled");
        auto b = found == properties.end() ? nullptr : std::get_if<bool>(&found->second);
        return b ? *b : true;
    }
};

inline MenuNode ReadNode(sd_bus_message *m)
{
    MenuNode node;
    sd_bus_message_enter_container(m, 'r', "ia{sv}av");
    sd_bus_message_read(m, "i", &node.id);
    node.properties = ReadProperties(m);
    sd_bus_message_enter_container(m, 'a', "v");
    while (sd_bus_message_enter_container(m, 'v', "(ia{sv}av)") > 0) {
        node.children.push_back(ReadNode(m));
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    sd_bus_message_exit_container(m);
    return node;
}

// A StatusNotifierWatcher of the test's own: it owns the watcher's name and
// notes each registration with the sender it came from.
struct TestWatcher {
    sd_bus *bus = nullptr;
    bool refuses = false;
    // A watcher slow to answer: registrations wait unanswered until AnswerHeld.
    bool holds = false;
    std::vector<sd_bus_message *> held;
    struct Registration {
        std::string service;
        std::string sender;
    };
    std::vector<Registration> registered;

    static int OnRegister(sd_bus_message *m, void *userdata, sd_bus_error *error)
    {
        TestWatcher *w = (TestWatcher *)userdata;
        if (w->holds) {
            w->held.push_back(sd_bus_message_ref(m));
            return 1;
        }
        const char *service;
        int r = sd_bus_message_read(m, "s", &service);
        if (r < 0)
            return r;
        if (w->refuses)
            return sd_bus_error_set(error, "org.freedesktop.DBus.Error.AccessDenied", "refused");
        w->registered.push_back(Registration{service, sd_bus_message_get_sender(m)});
        return sd_bus_reply_method_return(m, "");
    }
    // Answers the registrations held, as refuses says.
    void AnswerHeld()
    {
        for (sd_bus_message *m : held) {
            const char *service = "";
            sd_bus_message_read(m, "s", &service);
            if (refuses) {
                sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.AccessDenied", "refused");
            } else {
                registered.push_back(Registration{service, sd_bus_message_get_sender(m)});
                sd_bus_reply_method_return(m, "");
            }
            sd_bus_message_unref(m);
        }
        held.clear();
        sd_bus_flush(bus);
    }
    static int OnRegisterHost(sd_bus_message *m, void *, sd_bus_error *)
    {
        return sd_bus_reply_method_return(m, "");
    }
    static int GetProperty(sd_bus *, const char *, const char *, const char *property,
                           sd_bus_message *reply, void *userdata, sd_bus_error *)
    {
        TestWatcher *w = (TestWatcher *)userdata;
        if (strcmp(property, "IsStatusNotifierHostRegistered") == 0)
            return sd_bus_message_append(reply, "b", 1);
        if (strcmp(property, "ProtocolVersion") == 0)
            return sd_bus_message_append(reply, "i", 0);
        int r = sd_bus_message_open_container(reply, 'a', "s");
        for (const Registration &reg : w->registered)
            if (r >= 0)
                r = sd_bus_message_append(reply, "s", reg.service.c_str());
        return r < 0 ? r : sd_bus_message_close_container(reply);
    }
    static inline const sd_bus_vtable VTABLE[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", OnRegister, 0),
        SD_BUS_METHOD("RegisterStatusNotifierHost", "s", "", OnRegisterHost, 0),
        SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", GetProperty, 0, 0),
        SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", GetProperty, 0, 0),
        SD_BUS_PROPERTY("ProtocolVersion", "i", GetProperty, 0, 0),
        SD_BUS_VTABLE_END,
    };

    // Comes onto the bus: the name's new owner is what items watch for.
    void Start(const std::string &address)
    {
        bus = OpenTestBus(address);
        ASSERT_TRUE(bus);
        ASSERT_GE(sd_bus_add_object_vtable(bus, nullptr, "/StatusNotifierWatcher", SNI_WATCHER,
                                           VTABLE, this),
                  0);
        ASSERT_GE(sd_bus_request_name(bus, SNI_WATCHER, 0), 0);
        testbuses.push_back(bus);
    }
    // Forgets an item it has, as it were gone, and says so under NAME.
    void Drop(const std::string &service, const std::string &name)
    {
        registered.erase(std::remove_if(registered.begin(), registered.end(),
                                        [&](const Registration &r) { return r.service == service; }),
                         registered.end());
        ASSERT_GE(sd_bus_emit_signal(bus, "/StatusNotifierWatcher", SNI_WATCHER,
                                     "StatusNotifierItemUnregistered", "s", name.c_str()),
                  0);
        sd_bus_flush(bus);
    }
    // Goes, as a panel that ends: its name goes with its connection.
    void Stop()
    {
        for (sd_bus_message *m : held)
            sd_bus_message_unref(m);
        held.clear();
        if (!bus)
            return;
        testbuses.erase(std::find(testbuses.begin(), testbuses.end(), bus));
        bus = sd_bus_flush_close_unref(bus);
    }
    ~TestWatcher() { Stop(); }
};

// A notification area of the test's own: what a panel asks of an item and
// its menu, and the menu's signals it hears.
struct TestHost {
    sd_bus *bus = nullptr;
    std::vector<uint32_t> layoutRevisions;  // LayoutUpdated, in order
    // ItemsPropertiesUpdated: each item told of, with its new properties.
    std::vector<std::pair<int32_t, Properties>> itemUpdates;

    static int OnMenuSignal(sd_bus_message *m, void *userdata, sd_bus_error *)
    {
        TestHost *h = (TestHost *)userdata;
        if (sd_bus_message_is_signal(m, DBUSMENU, "LayoutUpdated")) {
            uint32_t revision;
            int32_t parent;
            if (sd_bus_message_read(m, "ui", &revision, &parent) >= 0)
                h->layoutRevisions.push_back(revision);
        } else if (sd_bus_message_is_signal(m, DBUSMENU, "ItemsPropertiesUpdated")) {
            sd_bus_message_enter_container(m, 'a', "(ia{sv})");
            while (sd_bus_message_enter_container(m, 'r', "ia{sv}") > 0) {
                int32_t id;
                sd_bus_message_read(m, "i", &id);
                h->itemUpdates.emplace_back(id, ReadProperties(m));
                sd_bus_message_exit_container(m);
            }
        }
        return 0;
    }

    void Start(const std::string &address)
    {
        bus = OpenTestBus(address);
        ASSERT_TRUE(bus);
        ASSERT_GE(sd_bus_match_signal(bus, nullptr, nullptr, "/MenuBar", DBUSMENU, nullptr,
                                      OnMenuSignal, this),
                  0);
        testbuses.push_back(bus);
    }
    void Stop()
    {
        if (!bus)
            return;
        testbuses.erase(std::find(testbuses.begin(), testbuses.end(), bus));
        bus = sd_bus_flush_close_unref(bus);
    }
    ~TestHost() { Stop(); }

    // Whether a name has an owner on the bus, as the daemon says.
    bool Owned(const std::string &name)
    {
        Reply reply;
        Call(&reply, bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
             "NameHasOwner", [&](sd_bus_message *m) { return sd_bus_message_append(m, "s", name.c_str()); });
        int owned = 0;
        return reply.Ok() && sd_bus_message_read(reply.message, "b", &owned) >= 0 && owned;
    }

    // Properties.GetAll of the item's interface.
    Properties ItemProperties(const std::string &item)
    {
        Reply reply;
        Call(&reply, bus, item, SNI_ITEM_PATH, "org.freedesktop.DBus.Properties", "GetAll",
             [](sd_bus_message *m) { return sd_bus_message_append(m, "s", SNI_ITEM); });
        EXPECT_TRUE(reply.Ok()) << reply.error;
        return reply.Ok() ? ReadProperties(reply.message) : Properties{};
    }

    // Calls one of the item's methods that take a point (Activate, ...).
    std::string ItemAt(const std::string &item, const char *method, int32_t x, int32_t y)
    {
        Reply reply;
        Call(&reply, bus, item, SNI_ITEM_PATH, SNI_ITEM, method,
             [&](sd_bus_message *m) { return sd_bus_message_append(m, "ii", x, y); });
        return reply.error;
    }

    // GetLayout of the whole menu, with its revision.
    MenuNode Layout(const std::string &item, uint32_t *revision = nullptr,
                    std::vector<std::string> properties = {})
    {
        Reply reply;
        Call(&reply, bus, item, "/MenuBar", DBUSMENU, "GetLayout", [&](sd_bus_message *m) {
            int r = sd_bus_message_append(m, "ii", 0, -1);
            if (r >= 0)
                r = sd_bus_message_open_container(m, 'a', "s");
            for (const std::string &p : properties)
                if (r >= 0)
                    r = sd_bus_message_append(m, "s", p.c_str());
            return r < 0 ? r : sd_bus_message_close_container(m);
        });
        EXPECT_TRUE(reply.Ok()) << reply.error;
        if (!reply.Ok())
            return MenuNode{};
        uint32_t rev = 0;
        sd_bus_message_read(reply.message, "u", &rev);
        if (revision)
            *revision = rev;
        return ReadNode(reply.message);
    }

    // Event(id, "clicked", 0, 0); the error's name, or "" when it was taken.
    std::string Click(const std::string &item, int32_t id, const char *event = "clicked")
    {
        Reply reply;
        Call(&reply, bus, item, "/MenuBar", DBUSMENU, "Event", [&](sd_bus_message *m) {
            return sd_bus_message_append(m, "isvu", id, event, "i", 0, 0u);
        });
        EXPECT_TRUE(reply.answered);
        return reply.error;
    }
};
