// Drives a mutter or GNOME Shell session as a user's devices would: pointer
// and keyboard through org.gnome.Mutter.RemoteDesktop, screenshots through
// org.gnome.Shell.Screenshot and queries through org.gnome.Shell.Eval.
//
// Mutter ends a remote desktop session when the connection that made it
// goes away, so this keeps running and takes the commands of
// input_commands.h one a line on standard input, and two more:
//   shot FILE   a PNG of the whole screen (GNOME Shell only; FILE absolute)
//   eval JS     the result of org.gnome.Shell.Eval, as JSON (unsafe mode)
// Each is answered with one line: "ok", "ok RESULT" or "err MESSAGE".
//
// Absolute motion needs a screen cast stream linked to the session, and a
// screen cast needs PipeWire. Without PipeWire the driver falls back to
// relative motion from a known point: it pins the pointer to the top-left
// corner once and then tracks where it put it, so every point it is sent to
// must lie on the screen. The first line it prints says which: "ready
// absolute" or "ready relative".
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const char kRemoteDesktop[] = "org.gnome.Mutter.RemoteDesktop";
const char kRemoteSession[] = "org.gnome.Mutter.RemoteDesktop.Session";
const char kScreenCast[] = "org.gnome.Mutter.ScreenCast";
constexpr useconds_t kKeyboardSettleMicroseconds = 500000;

sd_bus *bus;
std::string session;  // the remote desktop session's object path
std::string stream;   // the screen cast stream's; empty in relative mode
bool closed;          // mutter closed the session under us
double pointer_x, pointer_y;  // where relative mode has put the pointer

// The bus's error for the last call, or the text of errno R.
std::string describe(const sd_bus_error &e, int r)
{
    if (sd_bus_error_is_set(&e))
        return std::string(e.name) + ": " + (e.message ? e.message : "");
    return strerror(-r);
}

// A method call on the remote desktop session; "" or the error.
template <typename... Args>
std::string session_call(const char *member, const char *types, Args... args)
{
    if (closed)
        return "the remote desktop session was closed";
    sd_bus_error e = SD_BUS_ERROR_NULL;
    int r = sd_bus_call_method(bus, kRemoteDesktop, session.c_str(), kRemoteSession, member, &e,
                               nullptr, types, args...);
    std::string result = r < 0 ? describe(e, r) : "";
    sd_bus_error_free(&e);
    return result;
}

// Only the session in use counts: one that failed to start sends its Closed
// signal too, after the next one has been made.
int on_closed(sd_bus_message *m, void *, sd_bus_error *)
{
    const char *path = sd_bus_message_get_path(m);
    if (path && session == path)
        closed = true;
    return 0;
}

// Calls METHOD that answers with one object path; "" or the error.
template <typename... Args>
std::string call_for_path(std::string *path, const char *service, const char *object,
                          const char *interface, const char *method, const char *types,
                          Args... args)
{
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    const char *text = nullptr;
    int r = sd_bus_call_method(bus, service, object, interface, method, &e, &reply, types, args...);
    if (r >= 0)
        r = sd_bus_message_read(reply, "o", &text);
    std::string error = r < 0 ? std::string(method) + ": " + describe(e, r) : "";
    if (r >= 0)
        *path = text;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&e);
    return error;
}

// A screen cast of the primary monitor tied to the session, for absolute
// motion: its stream's path goes to STREAM.
std::string link_screen_cast()
{
    sd_bus_error e = SD_BUS_ERROR_NULL;
    char *id = nullptr;
    int r = sd_bus_get_property_string(bus, kRemoteDesktop, session.c_str(), kRemoteSession,
                                       "SessionId", &e, &id);
    if (r < 0) {
        std::string error = "SessionId: " + describe(e, r);
        sd_bus_error_free(&e);
        return error;
    }
    std::string cast;
    std::string error = call_for_path(&cast, kScreenCast, "/org/gnome/Mutter/ScreenCast",
                                      kScreenCast, "CreateSession", "a{sv}", 1,
                                      "remote-desktop-session-id", "s", id);
    free(id);
    // An empty connector records the primary monitor.
    if (error.empty())
        error = call_for_path(&stream, kScreenCast, cast.c_str(),
                              "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor", "sa{sv}",
                              "", 0);
    return error;
}

// Creates a remote desktop session, with a screen cast when LINKED, and
// starts it; "" or the error.
std::string open_session(bool linked)
{
    stream.clear();
    std::string error = call_for_path(&session, kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop",
                                      kRemoteDesktop, "CreateSession", "");
    if (error.empty() && linked)
        error = link_screen_cast();
    if (error.empty() && !(error = session_call("Start", "")).empty())
        error = "Start: " + error;
    return error;
}

int evdev_button(int b)
{
    switch (b) {
    case 1: return 0x110;  // BTN_LEFT
    case 2: return 0x112;  // BTN_MIDDLE
    case 3: return 0x111;  // BTN_RIGHT
    }
    return -1;
}

std::string motion_relative(double dx, double dy)
{
    return session_call("NotifyPointerMotionRelative", "dd", dx, dy);
}

// In relative mode the pointer's place is known only after it has been
// pushed against the top-left corner, where the screen's edge stops it.
std::string pin_pointer()
{
    std::string error = motion_relative(-100000, -100000);
    pointer_x = pointer_y = 0;
    return error;
}

std::string move_to(double x, double y)
{
    if (!stream.empty())
        return session_call("NotifyPointerMotionAbsolute", "sdd", stream.c_str(), x, y);
    std::string error = motion_relative(x - pointer_x, y - pointer_y);
    if (error.empty()) {
        pointer_x = x;
        pointer_y = y;
    }
    return error;
}

std::string key(const std::string &name, bool pressed)
{
    xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol)
        return "no keysym is named " + name;
    return session_call("NotifyKeyboardKeysym", "ub", uint32_t(sym), int(pressed));
}

std::string button(int b, bool pressed)
{
    int code = evdev_button(b);
    if (code < 0)
        return "the button is 1, 2 or 3";
    return session_call("NotifyPointerButton", "ib", code, int(pressed));
}

// A GNOME Shell call answering (bs): its flag goes to OK, and the string,
// or the call's error, is returned.
template <typename... Args>
std::string shell_call(bool *ok, const char *object, const char *interface, const char *method,
                       const char *types, Args... args)
{
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    int success = 0;
    const char *text = nullptr;
    int r = sd_bus_call_method(bus, "org.gnome.Shell", object, interface, method, &e, &reply,
                               types, args...);
    if (r >= 0)
        r = sd_bus_message_read(reply, "bs", &success, &text);
    *ok = r >= 0 && success;
    std::string result = r >= 0 ? text : describe(e, r);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&e);
    return result;
}

std::string with_status(bool ok, const std::string &text)
{
    return (ok ? "ok" : "err") + (text.empty() ? "" : " " + text);
}

std::string run(const std::string &line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "move") {
        double x, y;
        if (!(in >> x >> y))
            return "err usage: move X Y";
        std::string error = move_to(x, y);
        return with_status(error.empty(), error);
    }
    if (verb == "down" || verb == "up" || verb == "click") {
        int b = 0;
        in >> b;
        std::string error = button(b, verb != "up");
        if (error.empty() && verb == "click")
            error = button(b, false);
        return with_status(error.empty(), error);
    }
    if (verb == "keydown" || verb == "keyup" || verb == "key") {
        std::string name;
        if (!(in >> name))
            return "err usage: " + verb + " KEYSYM";
        std::string error = key(name, verb != "keyup");
        if (error.empty() && verb == "key")
            error = key(name, false);
        return with_status(error.empty(), error);
    }
    if (verb == "shot") {
        std::string file;
        if (!(in >> file) || file[0] != '/')
            return "err usage: shot /ABSOLUTE/FILE.png";
        bool ok;
        // No cursor, no flash.
        std::string used = shell_call(&ok, "/org/gnome/Shell/Screenshot",
                                      "org.gnome.Shell.Screenshot", "Screenshot", "bbs", 0, 0,
                                      file.c_str());
        return with_status(ok, used);
    }
    if (verb == "eval") {
        std::string code;
        std::getline(in >> std::ws, code);
        bool ok;
        std::string result =
            shell_call(&ok, "/org/gnome/Shell", "org.gnome.Shell", "Eval", "s", code.c_str());
        if (!ok && result.empty())
            result = "Eval refused: the shell is not in unsafe mode";
        return with_status(ok, result);
    }
    if (verb == "sync") {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        int r = sd_bus_call_method(bus, kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop",
                                   "org.freedesktop.DBus.Peer", "Ping", &e, nullptr, "");
        std::string error = r < 0 ? describe(e, r) : "";
        sd_bus_error_free(&e);
        return with_status(error.empty(), error);
    }
    return "err unknown command: " + verb;
}

// Handles what the bus has sent meanwhile (the session's Closed signal).
void drain()
{
    while (sd_bus_process(bus, nullptr) > 0) {
    }
}

}  // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    int r = sd_bus_open_user(&bus);
    if (r < 0) {
        printf("err session bus: %s\n", strerror(-r));
        return 1;
    }
    // GNOME Shell lets only a few well-known names take screenshots outside
    // unsafe mode; on a private test bus this program may own one of them.
    sd_bus_request_name(bus, "org.gnome.Screenshot", 0);

    sd_bus_match_signal(bus, nullptr, kRemoteDesktop, nullptr, kRemoteSession, "Closed", on_closed,
                        nullptr);
    std::string error = open_session(true);
    if (!error.empty()) {
        // Without PipeWire, Start fails and takes the session with it.
        fprintf(stderr, "mutter-driver: no absolute motion (%s)\n", error.c_str());
        error = open_session(false);
        if (error.empty())
            error = pin_pointer();
    }
    // The first key events of a new session reach no X11 client: mutter
    // makes the session's keyboard on its first key, and Xwayland takes a
    // while to follow. A modifier alone, and a pause, use that up.
    if (error.empty())
        error = key("Shift_L", true);
    if (error.empty())
        error = key("Shift_L", false);
    usleep(kKeyboardSettleMicroseconds);
    if (!error.empty()) {
        printf("err %s\n", error.c_str());
        return 1;
    }
    printf("ready %s\n", stream.empty() ? "relative" : "absolute");
    fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        drain();
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        printf("%s\n", run(line).c_str());
        fflush(stdout);
    }
    if (!closed)
        session_call("Stop", "");
    sd_bus_flush_close_unref(bus);
    return 0;
}
