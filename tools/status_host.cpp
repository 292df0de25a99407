// status-host: a StatusNotifierWatcher and notification area on the session
// bus, for the end-to-end tests: it sees the items that register and asks
// of them what a panel asks. One command a line on standard input, one
// answer a line on standard output ("ok [RESULT]" or "err MESSAGE"):
//   watch | unwatch            own or give up org.kde.StatusNotifierWatcher
//   hold                       registrations wait unanswered (a watcher slow to answer)
//   held SECONDS               the next registration held (or one waiting): its service
//   answer                     answers those held, taking them, and holds no more
//   item SECONDS               the next item registered (or one waiting): its service
//   watched                    the items the bus's watcher (whoever it is) has, apart by ' '
//   owned NAME                 yes or no: the name has an owner on the bus
//   prop NAME PROPERTY         an s, o, b or i property of the item
//   point NAME METHOD X Y      Activate, ContextMenu or SecondaryActivate
//   layout NAME                the menu: ID:CHECKED:ENABLED:LABEL, items apart by '|'
//   click NAME ID              Event(ID, "clicked")
// With --watch it owns the watcher's name from the start, and serves on
// after its input ends (for a benchmark, say) until it is ended.
#include <systemd/sd-bus.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

static const char WATCHER[] = "org.kde.StatusNotifierWatcher";
static const uint64_t TIMEOUT_USEC = 5000000;

static sd_bus *bus;
static std::deque<std::string> registered;  // not yet given by "item"
static bool holding;
static std::deque<sd_bus_message *> held;   // unanswered registrations
static size_t heldgiven;                    // how many of them "held" gave

static int OnRegister(sd_bus_message *m, void *, sd_bus_error *)
{
    const char *service;
    int r = sd_bus_message_read(m, "s", &service);
    if (r < 0)
        return r;
    if (holding) {
        held.push_back(sd_bus_message_ref(m));
        return 1;
    }
    registered.push_back(service);
    return sd_bus_reply_method_return(m, "");
}

static std::string Answer()
{
    holding = false;
    std::string answer = "ok";
    for (sd_bus_message *m : held) {
        const char *service = "";
        sd_bus_message_rewind(m, true);
        sd_bus_message_read(m, "s", &service);
        registered.push_back(service);
        int r = sd_bus_reply_method_return(m, "");
        if (r < 0)
            answer = "err " + std::string(strerror(-r));
        sd_bus_message_unref(m);
    }
    held.clear();
    heldgiven = 0;
    sd_bus_flush(bus);
    return answer;
}

static int OnRegisterHost(sd_bus_message *m, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(m, "");
}

static int GetWatcherProperty(sd_bus *, const char *, const char *, const char *property,
                              sd_bus_message *reply, void *, sd_bus_error *)
{
    if (strcmp(property, "IsStatusNotifierHostRegistered") == 0)
        return sd_bus_message_append(reply, "b", 1);
    if (strcmp(property, "ProtocolVersion") == 0)
        return sd_bus_message_append(reply, "i", 0);
    return sd_bus_message_append(reply, "as", 0);
}

static const sd_bus_vtable WATCHER_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", OnRegister, 0),
    SD_BUS_METHOD("RegisterStatusNotifierHost", "s", "", OnRegisterHost, 0),
    SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", GetWatcherProperty, 0, 0),
    SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", GetWatcherProperty, 0, 0),
    SD_BUS_PROPERTY("ProtocolVersion", "i", GetWatcherProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

// Until the bus or the input (when it is still open) has something.
static void Serve(int timeoutMs, bool input)
{
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    pollfd fds[2] = {{input ? 0 : -1, POLLIN, 0},
                     {sd_bus_get_fd(bus), (short)sd_bus_get_events(bus), 0}};
    poll(fds, 2, timeoutMs);
    while (sd_bus_process(bus, nullptr) > 0) {
    }
}

static std::string Error(const sd_bus_error &error, int r)
{
    return "err " + std::string(error.message ? error.message : strerror(-r));
}

// Serves the bus until there is something in QUEUE past GIVEN, for SECONDS at most.
template <typename Queue>
static bool AwaitMore(const Queue &queue, size_t given, double seconds)
{
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds((long)(seconds * 1000));
    while (queue.size() <= given && std::chrono::steady_clock::now() < until) {
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        if (queue.size() > given)
            break;
        pollfd fd{sd_bus_get_fd(bus), (short)sd_bus_get_events(bus), 0};
        poll(&fd, 1, 20);
    }
    return queue.size() > given;
}

static std::string Item(double seconds)
{
    if (!AwaitMore(registered, 0, seconds))
        return "err no item registered";
    std::string service = registered.front();
    registered.pop_front();
    return "ok " + service;
}

static std::string Held(double seconds)
{
    if (!AwaitMore(held, heldgiven, seconds))
        return "err no registration held";
    sd_bus_message *m = held[heldgiven++];
    const char *service = "";
    sd_bus_message_rewind(m, true);
    sd_bus_message_read(m, "s", &service);
    return "ok " + std::string(service);
}

static std::string Owned(const std::string &name)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                               name.c_str());
    int owned = 0;
    std::string answer = r < 0 ? Error(error, r)
                               : (sd_bus_message_read(reply, "b", &owned), owned ? "ok yes" : "ok no");
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return answer;
}

static std::string Watched()
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char **items = nullptr;
    int r = sd_bus_get_property_strv(bus, WATCHER, "/StatusNotifierWatcher", WATCHER,
                                     "RegisteredStatusNotifierItems", &error, &items);
    std::string answer = r < 0 ? Error(error, r) : "ok";
    for (char **item = items; item && *item; item++) {
        answer.append(" ").append(*item);
        free(*item);
    }
    free(items);
    sd_bus_error_free(&error);
    return answer;
}

static std::string Property(const std::string &name, const std::string &property)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    int r = sd_bus_call_method(bus, name.c_str(), "/StatusNotifierItem",
                               "org.freedesktop.DBus.Properties", "Get", &error, &reply, "ss",
                               "org.kde.StatusNotifierItem", property.c_str());
    std::string answer;
    if (r < 0) {
        answer = Error(error, r);
    } else {
        char type;
        const char *contents;
        sd_bus_message_peek_type(reply, &type, &contents);
        sd_bus_message_enter_container(reply, 'v', contents);
        const char *s;
        int32_t i;
        int b;
        if ((contents[0] == 's' || contents[0] == 'o') &&
            sd_bus_message_read_basic(reply, contents[0], &s) > 0)
            answer = "ok " + std::string(s);
        else if (contents[0] == 'i' && sd_bus_message_read_basic(reply, 'i', &i) > 0)
            answer = "ok " + std::to_string(i);
        else if (contents[0] == 'b' && sd_bus_message_read_basic(reply, 'b', &b) > 0)
            answer = b ? "ok true" : "ok false";
        else
            answer = "err a property of type " + std::string(contents);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return answer;
}

static std::string Point(const std::string &name, const std::string &method, int x, int y)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_call_method(bus, name.c_str(), "/StatusNotifierItem",
                               "org.kde.StatusNotifierItem", method.c_str(), &error, nullptr, "ii",
                               x, y);
    std::string answer = r < 0 ? Error(error, r) : "ok";
    sd_bus_error_free(&error);
    return answer;
}

// One item of the layout: its id, its check, whether it can be chosen, its label.
static std::string ReadItem(sd_bus_message *m)
{
    int32_t id;
    std::string label, toggle;
    int32_t state = 0;
    int enabled = 1;
    sd_bus_message_enter_container(m, 'r', "ia{sv}av");
    sd_bus_message_read(m, "i", &id);
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char *key, *s;
        sd_bus_message_read(m, "s", &key);
        const std::string k = key;
        if (k == "label" || k == "toggle-type") {
            sd_bus_message_read(m, "v", "s", &s);
            (k == "label" ? label : toggle) = s;
        } else if (k == "toggle-state") {
            sd_bus_message_read(m, "v", "i", &state);
        } else if (k == "enabled") {
            sd_bus_message_read(m, "v", "b", &enabled);
        } else {
            sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    sd_bus_message_skip(m, "av");
    sd_bus_message_exit_container(m);
    const bool checked = toggle == "checkmark" && state == 1;
    return std::to_string(id) + ":" + (checked ? "1" : "0") + ":" + (enabled ? "1" : "0") + ":" +
           label;
}

static std::string Layout(const std::string &name)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    int r = sd_bus_call_method(bus, name.c_str(), "/MenuBar", "com.canonical.dbusmenu",
                               "GetLayout", &error, &reply, "iias", 0, -1, 0);
    std::string answer;
    if (r < 0) {
        answer = Error(error, r);
    } else {
        uint32_t revision;
        int32_t root;
        sd_bus_message_read(reply, "u", &revision);
        sd_bus_message_enter_container(reply, 'r', "ia{sv}av");
        sd_bus_message_read(reply, "i", &root);
        sd_bus_message_skip(reply, "a{sv}");
        sd_bus_message_enter_container(reply, 'a', "v");
        answer = "ok ";
        bool first = true;
        while (sd_bus_message_enter_container(reply, 'v', "(ia{sv}av)") > 0) {
            answer.append(first ? "" : "|").append(ReadItem(reply));
            first = false;
            sd_bus_message_exit_container(reply);
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return answer;
}

static std::string Click(const std::string &name, int id)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_call_method(bus, name.c_str(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                               &error, nullptr, "isvu", id, "clicked", "i", 0, 0u);
    std::string answer = r < 0 ? Error(error, r) : "ok";
    sd_bus_error_free(&error);
    return answer;
}

static std::string Run(const std::string &line)
{
    std::istringstream in(line);
    std::string command, name, what;
    in >> command;
    if (command == "watch") {
        int r = sd_bus_request_name(bus, WATCHER, 0);
        return r < 0 ? "err " + std::string(strerror(-r)) : "ok";
    }
    if (command == "unwatch") {
        int r = sd_bus_release_name(bus, WATCHER);
        return r < 0 ? "err " + std::string(strerror(-r)) : "ok";
    }
    if (command == "watched")
        return Watched();
    if (command == "hold") {
        holding = true;
        return "ok";
    }
    if (command == "answer")
        return Answer();
    if (command == "item" || command == "held") {
        double seconds = 5;
        in >> seconds;
        return command == "item" ? Item(seconds) : Held(seconds);
    }
    in >> name;
    if (command == "owned")
        return Owned(name);
    if (command == "prop" && in >> what)
        return Property(name, what);
    int x, y;
    if (command == "point" && in >> what >> x >> y)
        return Point(name, what, x, y);
    if (command == "layout")
        return Layout(name);
    if (command == "click" && in >> x)
        return Click(name, x);
    return "err unknown command: " + line;
}

int main(int argc, char **argv)
{
    const bool watching = argc > 1 && strcmp(argv[1], "--watch") == 0;
    int r = sd_bus_open_user(&bus);
    if (r < 0) {
        fprintf(stderr, "status-host: no session bus: %s\n", strerror(-r));
        return 1;
    }
    sd_bus_set_method_call_timeout(bus, TIMEOUT_USEC);
    r = sd_bus_add_object_vtable(bus, nullptr, "/StatusNotifierWatcher", WATCHER, WATCHER_VTABLE,
                                 nullptr);
    if (r < 0) {
        fprintf(stderr, "status-host: %s\n", strerror(-r));
        return 1;
    }
    if (watching && (r = sd_bus_request_name(bus, WATCHER, 0)) < 0) {
        fprintf(stderr, "status-host: cannot own %s: %s\n", WATCHER, strerror(-r));
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    // Lines are read as they come, so that the bus is served between them.
    std::string pending;
    bool input = true;
    for (;;) {
        Serve(input ? 100 : -1, input);
        pollfd in{0, POLLIN, 0};
        if (!input || poll(&in, 1, 0) <= 0)
            continue;
        char chunk[512];
        ssize_t got = read(0, chunk, sizeof chunk);
        if (got <= 0 && watching) {
            input = false;
            continue;
        }
        if (got <= 0)
            break;
        pending.append(chunk, (size_t)got);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            printf("%s\n", Run(line).c_str());
            fflush(stdout);
        }
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
