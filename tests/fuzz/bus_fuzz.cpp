// What a notification-area icon exports on the session bus, as any process of
// the session may call it: org.kde.StatusNotifierItem at /StatusNotifierItem,
// com.canonical.dbusmenu at /MenuBar, and what sd-bus serves beside them
// (Properties, Introspectable, Peer). The layer runs on the headless front
// end with an icon and a menu of its own, on a private bus (a dbus-daemon of
// the fuzzer's, with nothing else on it); each input is one method call from
// another connection there, its method, signature and arguments read from
// the input's bytes, and answered as any call is, through sd-bus's dispatch
// to the layer's handlers.
//
// A finding is anything the sanitizers see, a call that gets no answer (the
// layer stuck: libFuzzer's -timeout), an answer that says the item left the
// bus, an error other than InvalidArgs or LimitsExceeded to a method of the
// item or its menu called with its own signature, a cursor reported off the
// monitors, or a menu opened anywhere but whole on the screen.
//
// The input: a byte for the method (one of TARGETS, or past them: the path
// and interface from lists, the member from the input), a byte of flags
// (bit 0: the signature is read from the input, not the method's own), the
// signature if so (a length, then a byte per character), then the values:
// each number from as many bytes as it has, big-endian (zeros past the
// input's end), a string from a length byte (at 0x80 and above, a word of
// WORDS instead), an object path or signature from a byte choosing one of a
// list, an array from a count byte (0xF0 and above: a 16-bit count after
// it, times 1 to 16; bounded, see MAX_ELEMENTS), a variant's type from a
// byte. Only what the bus takes is sent: the bus drops a connection that
// sends a message it refuses.
#include "platform/linux/headless/headless.h"
#include "platform/linux/host.h"
#include "platform/winapi.h"

#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char ITEM_PATH[] = "/StatusNotifierItem";
const char ITEM[] = "org.kde.StatusNotifierItem";
const char MENU_PATH[] = "/MenuBar";
const char MENU[] = "com.canonical.dbusmenu";
const char PROPERTIES[] = "org.freedesktop.DBus.Properties";

struct Target {
    const char *path;
    const char *interface;
    const char *member;
    const char *signature;
    bool checked;  // with its own signature, only InvalidArgs or LimitsExceeded may fail it
};

const Target TARGETS[] = {
    {ITEM_PATH, ITEM, "Activate", "ii", true},
    {ITEM_PATH, ITEM, "SecondaryActivate", "ii", true},
    {ITEM_PATH, ITEM, "ContextMenu", "ii", true},
    {ITEM_PATH, ITEM, "Scroll", "is", true},
    {MENU_PATH, MENU, "GetLayout", "iias", true},
    {MENU_PATH, MENU, "GetGroupProperties", "aias", true},
    {MENU_PATH, MENU, "GetProperty", "is", true},
    {MENU_PATH, MENU, "Event", "isvu", true},
    {MENU_PATH, MENU, "EventGroup", "a(isvu)", true},
    {MENU_PATH, MENU, "AboutToShow", "i", true},
    {MENU_PATH, MENU, "AboutToShowGroup", "ai", true},
    {ITEM_PATH, PROPERTIES, "Get", "ss", false},
    {ITEM_PATH, PROPERTIES, "GetAll", "s", false},
    {ITEM_PATH, PROPERTIES, "Set", "ssv", false},
    {MENU_PATH, PROPERTIES, "Get", "ss", false},
    {MENU_PATH, PROPERTIES, "GetAll", "s", false},
    {"/", "org.freedesktop.DBus.Introspectable", "Introspect", "", false},
    {ITEM_PATH, "org.freedesktop.DBus.Introspectable", "Introspect", "", false},
    {MENU_PATH, "org.freedesktop.DBus.Peer", "Ping", "", false},
    {ITEM_PATH, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", "", false},
};

const char *const WORDS[] = {
    "", "label", "enabled", "toggle-type", "toggle-state", "children-display", "visible",
    "type", "icon-name", "shortcut", "clicked", "hovered", "opened", "closed", "vertical",
    "horizontal", ITEM, MENU, PROPERTIES, "Category", "Id", "Title", "Status", "WindowId",
    "IconName", "IconPixmap", "OverlayIconPixmap", "AttentionIconPixmap", "ToolTip",
    "ItemIsMenu", "Menu", "IconThemePath", "Version", "TextDirection", "checkmark", "submenu",
    "Activate", "ContextMenu", "GetLayout", "GetGroupProperties", "Event", "EventGroup",
    "\xE6\x97\xA5\xE6\x9C\xAC", "_", "&", "/", "/StatusNotifierItem", "/MenuBar",
};
const char *const INTERFACES[] = {"", ITEM, MENU, PROPERTIES, "org.freedesktop.DBus.Peer",
                                   "org.freedesktop.DBus.Introspectable", "org.example.Nothing"};
const char *const PATHS[] = {"/", ITEM_PATH, MENU_PATH, "/MenuBar/1", "/org/kde", "/a/b/c"};
const char *const SIGNATURES[] = {"", "i", "s", "v", "as", "ai", "a{sv}", "(ia{sv}av)", "isvu"};
const char *const VARIANTS[] = {"i", "s", "b", "u", "y", "x", "d", "n", "as", "ai",
                                "a{sv}", "(ii)", "v", "o", "g", "a(isvu)", "(ia{sv}av)"};
// No 'h': no method takes a descriptor, and the bus refuses more than a few.
const char ALPHABET[] = "ybnqiuxtdsogav(){}";

// Nested containers beyond this hold integers: sd-bus takes 64 levels.
const int MAX_DEPTH = 24;
// What a message may carry at most, so that each input stays cheap: an
// array of numbers or strings (sent as one) just past what the layer takes
// of one array before it answers LimitsExceeded, twice in all; elements of
// other arrays, built one by one, fewer.
const size_t MAX_FLAT_ELEMENTS = 70000;
const size_t MAX_FLAT_TOTAL = 2 * MAX_FLAT_ELEMENTS;
const size_t MAX_ELEMENTS = 4096;

struct Input {
    const uint8_t *at;
    const uint8_t *end;
    size_t elements = 0;      // of arrays built one by one
    size_t flatElements = 0;  // of arrays of numbers or strings

    uint8_t Byte() { return at < end ? *at++ : 0; }
    uint64_t Bytes(int n)
    {
        uint64_t v = 0;
        for (int i = 0; i < n; i++)
            v = v << 8 | Byte();
        return v;
    }
    std::string Text(const char *const *words, size_t count)
    {
        const uint8_t lead = Byte();
        if (lead >= 0x80)
            return words[(lead - 0x80) % count];
        std::string s;
        for (int i = 0; i < lead && at < end; i++) {
            const char c = (char)Byte();
            s.push_back(c ? c : '_');
        }
        return s;
    }
};

// A member's name: one of the targets', or letters, digits and underscores
// from the input, not led by a digit (what the bus refuses, and then drops
// the connection that sent it).
std::string Member(Input &in)
{
    const uint8_t lead = in.Byte();
    if (lead >= 0x80)
        return TARGETS[(lead - 0x80) % std::size(TARGETS)].member;
    static const char LETTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789";
    std::string name;
    for (int i = 0; i < (lead & 0x3F) + 1; i++)
        name.push_back(LETTERS[in.Byte() % (i == 0 ? 53 : sizeof LETTERS - 1)]);
    return name;
}

std::string Ascii(std::string s)
{
    for (char &c : s)
        if ((uint8_t)c >= 0x80 || c == 0)
            c = '?';
    return s;
}

// The length of the complete type at the start of sig, 0 when there is none.
size_t CompleteType(std::string_view sig, int depth = 0)
{
    if (sig.empty() || depth > 32)
        return 0;
    switch (sig[0]) {
    case 'y': case 'b': case 'n': case 'q': case 'i': case 'u': case 'x': case 't': case 'd':
    case 's': case 'o': case 'g': case 'v':
        return 1;
    case 'a': {
        if (sig.size() > 1 && sig[1] == '{') {
            if (sig.size() < 3 || !strchr("ybnqiuxtdsog", sig[2]) || sig[2] == 0)
                return 0;
            const size_t value = CompleteType(sig.substr(3), depth + 1);
            if (!value || sig.size() <= 3 + value || sig[3 + value] != '}')
                return 0;
            return 4 + value;
        }
        const size_t element = CompleteType(sig.substr(1), depth + 1);
        return element ? 1 + element : 0;
    }
    case '(': {
        size_t at = 1;
        while (at < sig.size() && sig[at] != ')') {
            const size_t member = CompleteType(sig.substr(at), depth + 1);
            if (!member)
                return 0;
            at += member;
        }
        return at < sig.size() && at > 1 ? at + 1 : 0;
    }
    default: return 0;
    }
}

int Append(sd_bus_message *m, std::string_view type, Input &in, int depth);

int AppendString(sd_bus_message *m, char kind, Input &in)
{
    std::string s;
    if (kind == 'o')
        s = PATHS[in.Byte() % std::size(PATHS)];
    else if (kind == 'g')
        s = SIGNATURES[in.Byte() % std::size(SIGNATURES)];
    else
        s = in.Text(WORDS, std::size(WORDS));
    int r = sd_bus_message_append_basic(m, kind, s.c_str());
    if (r < 0 && kind == 's')  // no UTF-8
        r = sd_bus_message_append_basic(m, kind, Ascii(s).c_str());
    return r;
}

// An array of numbers or strings, at once: the values the input has, then
// zeros or empty strings.
int AppendFlat(sd_bus_message *m, char kind, size_t count, Input &in)
{
    count = std::min(count, std::min(MAX_FLAT_ELEMENTS, MAX_FLAT_TOTAL - in.flatElements));
    in.flatElements += count;
    if (kind == 's') {
        std::vector<std::string> strings;
        for (size_t i = 0; i < count && in.at < in.end; i++)
            strings.push_back(Ascii(in.Text(WORDS, std::size(WORDS))));
        std::vector<char *> list;
        for (std::string &text : strings)
            list.push_back(text.data());
        static char empty[] = "";
        list.resize(count, empty);
        list.push_back(nullptr);
        return sd_bus_message_append_strv(m, list.data());
    }
    const int size = kind == 'y' ? 1 : kind == 'n' || kind == 'q' ? 2
                     : kind == 'x' || kind == 't' || kind == 'd' ? 8 : 4;
    std::vector<uint8_t> values(count * size);
    for (size_t i = 0; i < count && in.at < in.end; i++) {
        uint64_t v = kind == 'b' ? in.Byte() & 1 : in.Bytes(size);
        memcpy(&values[i * size], &v, size);  // the low bytes, on a little-endian machine
    }
    return sd_bus_message_append_array(m, kind, values.data(), values.size());
}

int AppendContents(sd_bus_message *m, std::string_view types, Input &in, int depth)
{
    int r = 0;
    for (size_t at = 0; r >= 0 && at < types.size();) {
        const size_t length = CompleteType(types.substr(at));
        r = Append(m, types.substr(at, length), in, depth);
        at += length;
    }
    return r;
}

int Append(sd_bus_message *m, std::string_view type, Input &in, int depth)
{
    const char kind = type[0];
    switch (kind) {
    case 'y': { uint8_t v = (uint8_t)in.Bytes(1); return sd_bus_message_append_basic(m, kind, &v); }
    case 'b': { int v = in.Byte() & 1; return sd_bus_message_append_basic(m, kind, &v); }
    case 'n': case 'q': { uint16_t v = (uint16_t)in.Bytes(2); return sd_bus_message_append_basic(m, kind, &v); }
    case 'i': case 'u': { uint32_t v = (uint32_t)in.Bytes(4); return sd_bus_message_append_basic(m, kind, &v); }
    case 'x': case 't': case 'd': { uint64_t v = in.Bytes(8); return sd_bus_message_append_basic(m, kind, &v); }
    case 's': case 'o': case 'g': return AppendString(m, kind, in);
    case 'v': {
        const char *contents = depth >= MAX_DEPTH ? "i" : VARIANTS[in.Byte() % std::size(VARIANTS)];
        int r = sd_bus_message_open_container(m, 'v', contents);
        if (r >= 0)
            r = Append(m, contents, in, depth + 1);
        return r < 0 ? r : sd_bus_message_close_container(m);
    }
    case '(': {
        const std::string contents(type.substr(1, type.size() - 2));
        int r = sd_bus_message_open_container(m, 'r', contents.c_str());
        if (r >= 0)
            r = AppendContents(m, contents, in, depth + 1);
        return r < 0 ? r : sd_bus_message_close_container(m);
    }
    case 'a': {
        const std::string element(type.substr(1));
        const uint8_t lead = in.Byte();
        size_t count = lead < 0xF0 ? lead : (size_t)in.Bytes(2) * (lead - 0xEF);
        if (element.size() == 1 && strchr("ybnqiuxtds", element[0]))
            return AppendFlat(m, element[0], count, in);
        int r = sd_bus_message_open_container(m, 'a', element.c_str());
        for (size_t i = 0; r >= 0 && i < count && in.elements < MAX_ELEMENTS; i++, in.elements++) {
            if (element[0] != '{') {
                r = Append(m, element, in, depth + 1);
                continue;
            }
            const std::string entry = element.substr(1, element.size() - 2);
            if ((r = sd_bus_message_open_container(m, 'e', entry.c_str())) >= 0 &&
                (r = AppendContents(m, entry, in, depth + 1)) >= 0)
                r = sd_bus_message_close_container(m);
        }
        return r < 0 ? r : sd_bus_message_close_container(m);
    }
    default: return -EINVAL;
    }
}

// ---- The layer's side: an owner window, its menu and its icon -------------

const UINT WM_ICON = WM_USER + 7;
const UINT ICON_ID = 7;
const int SCREEN_WIDTH = 1280, SCREEN_HEIGHT = 1024;
// A second monitor left of the primary one, a little taller.
const RECT SECOND = {-1920, 0, 0, 1080};
HWND owner;
HMENU menu;
int menus;

[[noreturn]] void Finding(const char *what)
{
    fprintf(stderr, "bus_fuzz: %s\n", what);
    abort();
}

void Insert(UINT id, const char *text, UINT flags = 0)
{
    WCHAR wide[64];
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 64);
    if (n <= 0)
        wide[0] = 0;
    InsertMenuW(menu, (UINT)-1, MF_BYPOSITION | MF_STRING | flags, id, wide);
}

void Fill()
{
    menu = CreatePopupMenu();
    Insert(10, "&Open");
    Insert(11, "&Add");
    Insert(12, "&Remove");
    Insert(13, "&Grayed", MF_GRAYED);
    Insert(14, "Check&ed", MF_CHECKED);
    Insert(15, "snake_case && more");
}

void Toggle(UINT id, UINT state)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = GetMenuState(menu, id, MF_BYCOMMAND) ^ state;
    SetMenuItemInfoA(menu, id, FALSE, &info);
}

// Commands the exported menu's clicks run: states that change (told item by
// item), items that come (a new layout), and a menu destroyed for a new one
// (learnt again), within bounds.
void RunCommand(UINT id)
{
    static unsigned added;
    if (id == 10) {
        Toggle(10, MF_CHECKED);
    } else if (id == 14) {
        Toggle(13, MF_GRAYED);
    } else if (id == 11 && GetMenuItemCount(menu) < 16) {
        const char *texts[] = {"&New", "snake_case", "A && B", "\xE6\x97\xA5(&D)", "trailing &"};
        Insert(20 + added % 5, texts[added % 5]);
        added++;
    } else if (id == 12 && GetMenuItemCount(menu) > 6) {
        DestroyMenu(menu);
        Fill();
    }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ICON && (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP ||
                           lParam == WM_MBUTTONUP)) {
        POINT p;
        GetCursorPos(&p);
        const bool onPrimary = p.x >= 0 && p.x < SCREEN_WIDTH && p.y >= 0 && p.y < SCREEN_HEIGHT;
        const bool onSecond = p.x >= SECOND.left && p.x < SECOND.right && p.y >= SECOND.top &&
                              p.y < SECOND.bottom;
        if (!onPrimary && !onSecond)
            Finding("a click from the bus left the cursor off the monitors");
        TrackPopupMenu(menu, 0, p.x, p.y, 0, hwnd, nullptr);
        return 0;
    }
    if (msg == WM_COMMAND) {
        RunCommand(LOWORD(wParam));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Every menu that opens is looked at and closed.
void OnModalWait()
{
    HeadlessMenuState m = HeadlessMenu();
    if (!m.open)
        return;
    const RECT &r = m.rect;
    if (r.left < 0 || r.top < 0 || r.right > SCREEN_WIDTH || r.bottom > SCREEN_HEIGHT ||
        r.right - r.left < 120 || r.bottom - r.top < 20)
        Finding("a menu opened that is not whole on the screen");
    menus++;
    HeadlessKey(m.hwnd, true, VK_ESCAPE);
}

// ---- The bus ----------------------------------------------------------------

pid_t daemonpid = -1;
sd_bus *client;
std::string item;  // the item's unique name

std::string StartDaemon()
{
    char pattern[] = "/tmp/daywane-fuzz-bus-XXXXXX";
    if (!mkdtemp(pattern))
        Finding("no folder for the bus");
    const std::filesystem::path folder = pattern;
    const std::string address = "unix:path=" + (folder / "bus").string();
    const std::string config = (folder / "bus.conf").string();
    std::ofstream(config) << "<busconfig><type>session</type><listen>" << address
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                             "<allow own=\"*\"/></policy>"
                             "</busconfig>\n";
    int ready[2];
    if (pipe(ready) != 0)
        Finding("no pipe");
    const pid_t parent = getpid();
    daemonpid = fork();
    if (daemonpid == 0) {
        // It goes with the fuzzer, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        const std::string configArg = "--config-file=" + config;
        const std::string printArg = "--print-address=" + std::to_string(ready[1]);
        execl("/usr/bin/dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork",
              printArg.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(ready[1]);
    char line[512];
    const ssize_t got = daemonpid > 0 ? read(ready[0], line, sizeof line) : -1;
    close(ready[0]);
    if (got <= 0)
        Finding("dbus-daemon did not start (Debian: dbus-daemon)");
    return address;
}

struct Answer {
    bool answered = false;
    std::string error;
};

int OnAnswer(sd_bus_message *m, void *userdata, sd_bus_error *)
{
    Answer *a = (Answer *)userdata;
    a->answered = true;
    if (sd_bus_message_is_method_error(m, nullptr))
        a->error = sd_bus_message_get_error(m)->name;
    return 0;
}

// Runs the client and the layer until the answer came.
void ServeUntilAnswered(const Answer &answer)
{
    while (!answer.answered) {
        while (sd_bus_process(client, nullptr) > 0) {
        }
        if (answer.answered)
            break;
        HeadlessPumpFor(0);
        std::vector<pollfd> fds(CoreDescriptorCount());
        int64_t timeout = 10;
        fds.resize(CoreDescriptors(fds.data(), &timeout));
        fds.push_back(pollfd{sd_bus_get_fd(client), (short)sd_bus_get_events(client), 0});
        poll(fds.data(), fds.size(), timeout < 0 || timeout > 10 ? 10 : (int)timeout);
    }
    HeadlessPumpFor(0);  // what the call posted: the icon's clicks, the commands
}

void Setup()
{
    HeadlessStart(SCREEN_WIDTH, SCREEN_HEIGHT);
    const RECT primary{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    HeadlessSetMonitors({{primary, primary, true}, {SECOND, SECOND, false}});
    const std::string address = StartDaemon();
    HeadlessUseSessionBus(address.c_str());

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "BusFuzzOwner";
    RegisterClassExA(&wc);
    owner = CreateWindowExA(WS_EX_TOOLWINDOW, "BusFuzzOwner", "owner", WS_POPUP | WS_VISIBLE, 100,
                            100, 300, 100, nullptr, nullptr, nullptr, nullptr);
    Fill();
    HeadlessSetModalHandler(OnModalWait);

    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = owner;
    record.uID = ICON_ID;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_ICON;
    record.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    snprintf(record.szTip, 64, "fuzzed");
    if (!Shell_NotifyIconA(NIM_ADD, &record))
        Finding("the icon was not added");

    if (sd_bus_new(&client) < 0 || sd_bus_set_address(client, address.c_str()) < 0 ||
        sd_bus_set_bus_client(client, 1) < 0 || sd_bus_start(client) < 0)
        Finding("the fuzzer's connection failed");
    char name[80];
    snprintf(name, sizeof name, "org.kde.StatusNotifierItem-%d-1", (int)getpid());
    for (int tries = 0; item.empty() && tries < 500; tries++) {
        HeadlessPumpFor(0);
        HeadlessServeBus(10);
        sd_bus_message *reply = nullptr;
        const char *unique;
        if (sd_bus_call_method(client, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetNameOwner", nullptr, &reply, "s",
                               name) >= 0 &&
            sd_bus_message_read(reply, "s", &unique) > 0)
            item = unique;
        sd_bus_message_unref(reply);
    }
    if (item.empty())
        Finding("the item never came on the bus");
    // Connected, both: the socket's folder can go, and nothing is left of it.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(address.substr(strlen("unix:path="))).parent_path(),
                                ignored);
}

// At the end, what the layer and the fuzzer opened is closed, so that the
// leak check at exit sees only what inputs leaked.
void TearDown()
{
    HeadlessSetModalHandler(nullptr);
    HeadlessReset();
    client = sd_bus_flush_close_unref(client);
    if (daemonpid > 0) {
        kill(daemonpid, SIGTERM);
        waitpid(daemonpid, nullptr, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Setup();
    atexit(TearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, data + size};
    const uint8_t which = in.Byte();
    const uint8_t flags = in.Byte();
    std::string path, interface, member, signature;
    const Target *target = which < std::size(TARGETS) ? &TARGETS[which] : nullptr;
    if (target) {
        path = target->path;
        interface = target->interface;
        member = target->member;
        signature = target->signature;
    } else {
        path = PATHS[in.Byte() % std::size(PATHS)];
        interface = INTERFACES[in.Byte() % std::size(INTERFACES)];
        member = Member(in);
    }
    const bool ownSignature = target && !(flags & 1);
    if (!ownSignature) {
        signature.clear();
        const uint8_t length = in.Byte() % 25;
        for (int i = 0; i < length; i++)
            signature.push_back(ALPHABET[in.Byte() % (sizeof ALPHABET - 1)]);
        // Up to the first character that starts no complete type.
        size_t valid = 0;
        while (valid < signature.size()) {
            const size_t n = CompleteType(std::string_view(signature).substr(valid));
            if (!n)
                break;
            valid += n;
        }
        signature.resize(valid);
    }

    sd_bus_message *call = nullptr;
    if (sd_bus_message_new_method_call(client, &call, item.c_str(), path.c_str(),
                                       interface.empty() ? nullptr : interface.c_str(),
                                       member.c_str()) < 0)
        return 0;  // no name a message may carry
    if (AppendContents(call, signature, in, 0) < 0) {
        sd_bus_message_unref(call);
        return 0;
    }
    Answer answer;
    sd_bus_slot *slot = nullptr;
    // An answer is due at once: one that is not there in 5 s is a finding.
    const int r = sd_bus_call_async(client, &slot, call, OnAnswer, &answer, 5000000);
    sd_bus_message_unref(call);
    if (r < 0)
        return 0;  // too large for the bus, say
    ServeUntilAnswered(answer);
    sd_bus_slot_unref(slot);

    if (!sd_bus_is_open(client))
        Finding("the bus dropped the fuzzer's own connection: the fuzzer sent what it refuses");
    const std::string &e = answer.error;
    if (e == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        e == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
        e == "org.freedesktop.DBus.Error.NoReply" || e == "org.freedesktop.DBus.Error.Timeout" ||
        e == "org.freedesktop.DBus.Error.Disconnected") {
        fprintf(stderr, "bus_fuzz: %s.%s answered %s\n", interface.c_str(), member.c_str(),
                e.c_str());
        Finding("the item left the bus or did not answer");
    }
    if (ownSignature && target->checked && !e.empty() &&
        e != "org.freedesktop.DBus.Error.InvalidArgs" &&
        e != "org.freedesktop.DBus.Error.LimitsExceeded") {
        fprintf(stderr, "bus_fuzz: %s answered %s\n", member.c_str(), e.c_str());
        Finding("a method called with its own signature failed otherwise than on its arguments");
    }
    return 0;
}
