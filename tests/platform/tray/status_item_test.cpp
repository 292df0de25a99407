// Notification-area icons on a session bus with a StatusNotifierWatcher: the
// item's registration and the watcher coming and going, the front end's
// tray in between and never both, the item's properties, clicks reported
// by the bus, and the menu exported beside it.
#include "platform/linux/ui/icon_pixels.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/status_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

namespace {

NOTIFYICONDATAA Record(HWND owner, const char *tip = "tip text")
{
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = owner;
    record.uID = TRAY_ID;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_TESTNOTIFY;
    record.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    snprintf(record.szTip, 64, "%s", tip);
    return record;
}

class StatusItems : public ShellUi {
protected:
    PrivateBus bus;
    TestWatcher watcher;
    TestHost host;

    void SetUp() override
    {
        ShellUi::SetUp();
        if (!PrivateBus::Installed())
            GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus-daemon)";
        ASSERT_TRUE(bus.Start());
        HeadlessUseSessionBus(bus.address.c_str());
        host.Start(bus.address);
    }
    void TearDown() override
    {
        watcher.Stop();
        ShellUi::TearDown();
    }
    bool InFrontEndTray() { return HeadlessTrayIcon(owner, TRAY_ID).added; }
    bool Docked() { return HeadlessTrayIcon(owner, TRAY_ID).docked; }
    // Adds the icon with the watcher there and waits for its registration.
    std::string AddRegistered(const char *tip = "tip text")
    {
        if (!watcher.bus)
            watcher.Start(bus.address);
        const size_t before = watcher.registered.size();
        NOTIFYICONDATAA record = Record(owner, tip);
        EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
        EXPECT_TRUE(ServeUntil([&] { return watcher.registered.size() > before; }));
        return watcher.registered.empty() ? "" : watcher.registered.back().service;
    }
    void Delete()
    {
        NOTIFYICONDATAA record = Record(owner);
        EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
    }
};

TEST_F(StatusItems, WithAWatcherTheIconIsAnItemOfItsOwnNameAndNotInTheFrontEndsTray)
{
    const std::string service = AddRegistered();
    const std::string prefix = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(service.rfind(prefix, 0), 0u) << service;
    EXPECT_GT(service.size(), prefix.size()) << "a number for the icon after the pid";
    EXPECT_TRUE(host.Owned(service));
    ServeFor(100);
    EXPECT_FALSE(InFrontEndTray()) << "one icon, shown once";
    EXPECT_EQ(watcher.registered.size(), 1u);

    Delete();
    EXPECT_TRUE(ServeUntil([&] { return !host.Owned(service); })) << "the watcher drops it";
    EXPECT_FALSE(InFrontEndTray());
}

// A program may have many icons; each is an item on a connection of its own.
TEST_F(StatusItems, EveryIconIsAnItemOfItsOwn)
{
    watcher.Start(bus.address);
    const UINT count = 12;
    for (UINT i = 0; i < count; i++) {
        char tip[16];
        snprintf(tip, sizeof tip, "icon %u", i);
        NOTIFYICONDATAA record = Record(owner, tip);
        record.uID = TRAY_ID + i;
        ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    }
    ASSERT_TRUE(ServeUntil([&] { return watcher.registered.size() == count; }))
        << watcher.registered.size() << " registered";
    std::set<std::string> services, senders, titles;
    for (const TestWatcher::Registration &r : watcher.registered) {
        services.insert(r.service);
        senders.insert(r.sender);
        titles.insert(ValueText(host.ItemProperties(r.service)["Title"]));
    }
    EXPECT_EQ(services.size(), count);
    EXPECT_EQ(senders.size(), count);
    EXPECT_EQ(titles.size(), count);
    EXPECT_TRUE(titles.count("\"icon 11\""));
}

// The panel may start after the gadget, end, and start again; in between
// the front end's tray has the icon.
TEST_F(StatusItems, TheIconFollowsAWatcherThatComesGoesAndComesBack)
{
    NOTIFYICONDATAA record = Record(owner);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    ASSERT_TRUE(ServeUntil([&] { return Docked(); })) << "no watcher: the front end's tray";

    watcher.Start(bus.address);
    ASSERT_TRUE(ServeUntil([&] { return watcher.registered.size() == 1; }));
    EXPECT_FALSE(InFrontEndTray());
    const std::string service = watcher.registered[0].service;

    watcher.Stop();
    ASSERT_TRUE(ServeUntil([&] { return Docked(); })) << "the watcher gone";
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONDOWN);
    HeadlessPumpFor(1);
    ASSERT_EQ(notices.size(), 1u) << "the docked icon takes clicks";

    watcher.registered.clear();
    watcher.Start(bus.address);
    ASSERT_TRUE(ServeUntil([&] { return watcher.registered.size() == 1; })) << "registered again";
    EXPECT_EQ(watcher.registered[0].service, service) << "under the same name";
    EXPECT_FALSE(InFrontEndTray());
    EXPECT_TRUE(host.ItemProperties(service).count("Menu"));
}

// GNOME's AppIndicator extension drops an item it fails to read; other
// items' drops are not the icon's business.
TEST_F(StatusItems, AnItemTheWatcherDropsRegistersAgainAFewTimesThenDocks)
{
    const std::string service = AddRegistered();
    watcher.Drop("someone else's", "org.kde.StatusNotifierItem-1-1");
    watcher.Drop("someone else's", service + "-2");
    ServeFor(200);
    ASSERT_EQ(watcher.registered.size(), 1u) << "not registered again for another item";
    // Watchers name the item as it registered, or with its object path.
    for (const std::string &said : {service, service + "/StatusNotifierItem", service}) {
        watcher.Drop(service, said);
        ASSERT_TRUE(ServeUntil([&] { return watcher.registered.size() == 1; }))
            << "no registration again after the drop as " << said;
        EXPECT_FALSE(InFrontEndTray());
    }
    watcher.Drop(service, service);
    EXPECT_TRUE(ServeUntil([&] { return Docked(); })) << "dropped again and again: refused";
    EXPECT_TRUE(watcher.registered.empty());

    // A watcher that comes again gets the item again, and as many drops.
    watcher.Stop();
    watcher.Start(bus.address);
    ASSERT_TRUE(ServeUntil([&] { return watcher.registered.size() == 1; }));
    EXPECT_FALSE(InFrontEndTray());
    watcher.Drop(service, service);
    EXPECT_TRUE(ServeUntil([&] { return watcher.registered.size() == 1; }));
}

TEST_F(StatusItems, AWatcherThatRefusesTheItemLeavesTheIconToTheFrontEnd)
{
    watcher.refuses = true;
    watcher.Start(bus.address);
    NOTIFYICONDATAA record = Record(owner);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    EXPECT_TRUE(ServeUntil([&] { return Docked(); }));
}

TEST_F(StatusItems, ABusThatEndsLeavesTheIconToTheFrontEnd)
{
    AddRegistered();
    EXPECT_FALSE(InFrontEndTray());
    bus.Stop();
    EXPECT_TRUE(ServeUntil([&] { return Docked(); }));
    Delete();
    EXPECT_FALSE(InFrontEndTray());
}

// A bus that takes the connection but does not answer (a stopped daemon)
// keeps the icon from no one for long: the front end shows it meanwhile.
TEST_F(StatusItems, ABusThatDoesNotAnswerLeavesTheIconToTheFrontEndMeanwhile)
{
    watcher.Start(bus.address);
    ASSERT_EQ(kill(bus.daemon, SIGSTOP), 0);
    NOTIFYICONDATAA record = Record(owner);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    EXPECT_FALSE(InFrontEndTray()) << "not before the bus had its chance";
    EXPECT_TRUE(ServeUntil([&] { return Docked(); }, 4000));
    ASSERT_EQ(kill(bus.daemon, SIGCONT), 0);
    EXPECT_TRUE(ServeUntil([&] { return watcher.registered.size() == 1; }));
    EXPECT_FALSE(InFrontEndTray());
}

// A watcher may answer the registration later than the icon may go
// unshown: the front end shows it meanwhile, and the answer, however late,
// says where it stays.
TEST_F(StatusItems, ARegistrationAnsweredLateSaysWhereTheIconStays)
{
    struct Case {
        bool refused;
        bool onFrontEnd;
    } cases[] = {
        {false, false},
        {true, true},
    };
    watcher.holds = true;
    watcher.Start(bus.address);
    for (const Case &c : cases) {
        watcher.refuses = c.refused;
        watcher.registered.clear();
        NOTIFYICONDATAA record = Record(owner);
        ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
        ASSERT_TRUE(ServeUntil([&] { return watcher.held.size() == 1; }));
        ServeFor(500);
        EXPECT_FALSE(InFrontEndTray()) << "not before the watcher had its chance";
        ASSERT_TRUE(ServeUntil([&] { return Docked(); }, 8000))
            << "unanswered: the front end shows it meanwhile";
        ServeFor(1000);
        watcher.AnswerHeld();
        if (c.onFrontEnd) {
            ServeFor(300);
            EXPECT_TRUE(Docked()) << "refused late: the front end keeps it";
        } else {
            EXPECT_TRUE(ServeUntil([&] { return !InFrontEndTray(); }))
                << "answered late: the watcher's alone";
            ServeFor(300);
            EXPECT_FALSE(InFrontEndTray());
            EXPECT_EQ(watcher.registered.size(), 1u);
        }
        Delete();
    }
}

// The session bus may end and start again at the same address (a desktop
// that restarts it, a daemon that died): the item joins the new bus under
// its name and registers again, trying while no bus answers, and the
// layer's loop never waits for it meanwhile.
// Serves as ServeUntil does, noting the longest turn (a turn waits 10 ms at
// most for the buses): what the layer does for the bus must never hold its
// loop up.
bool ServeTimedUntil(const std::function<bool()> &done, int ms,
                     std::chrono::steady_clock::duration *longest)
{
    auto last = std::chrono::steady_clock::now();
    return ServeUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            *longest = std::max(*longest, now - last);
            last = now;
            return done();
        },
        ms);
}

TEST_F(StatusItems, ABusStartedAgainAtTheSameAddressGetsTheItemAgain)
{
    struct Case {
        const char *how;
        void (PrivateBus::*end)();
        int awayMs;    // no bus at the address for this long
        int frozenMs;  // the new bus takes connections but answers only after this
    } cases[] = {
        {"ended and started again at once", &PrivateBus::Stop, 0, 0},
        {"killed, its socket left refusing", &PrivateBus::Kill, 0, 0},
        {"away for seconds", &PrivateBus::Stop, 3000, 0},
        {"killed, then back but slow to answer", &PrivateBus::Kill, 300, 2500},
    };
    const std::string service = AddRegistered();
    for (const Case &c : cases) {
        (bus.*c.end)();
        ASSERT_TRUE(ServeUntil([&] { return Docked(); })) << c.how << ": the front end has it";
        watcher.Stop();
        host.Stop();
        watcher.registered.clear();
        std::chrono::steady_clock::duration longest{};
        const auto never = [] { return false; };
        ServeTimedUntil(never, c.awayMs, &longest);
        ASSERT_TRUE(bus.Start()) << c.how;
        if (c.frozenMs) {
            ASSERT_EQ(kill(bus.daemon, SIGSTOP), 0);
            ServeTimedUntil(never, c.frozenMs, &longest);
            ASSERT_EQ(kill(bus.daemon, SIGCONT), 0);
        }
        watcher.Start(bus.address);
        host.Start(bus.address);
        ASSERT_TRUE(ServeTimedUntil([&] { return watcher.registered.size() == 1; }, 8000, &longest))
            << c.how << ": not registered on the new bus";
        EXPECT_EQ(watcher.registered[0].service, service) << c.how;
        EXPECT_TRUE(ServeUntil([&] { return !InFrontEndTray(); })) << c.how;
        EXPECT_EQ(ValueText(host.ItemProperties(service)["Title"]), "\"tip text\"") << c.how;
        Reply menu;
        Call(&menu, host.bus, service, "/MenuBar", "org.freedesktop.DBus.Properties", "Get",
             [](sd_bus_message *m) { return sd_bus_message_append(m, "ss", DBUSMENU, "Version"); });
        EXPECT_TRUE(menu.Ok()) << c.how << ": the menu is not served again: " << menu.error;
        EXPECT_LT(longest, std::chrono::milliseconds(250))
            << c.how << ": the loop waited for the bus";
    }
}

// A bus that takes each connection and drops it at once is tried less and
// less often: a try it does not answer doubles the pause before the next.
TEST_F(StatusItems, ABusThatDropsEveryConnectionIsTriedLessAndLessOften)
{
    AddRegistered();
    bus.Stop();
    ASSERT_TRUE(ServeUntil([&] { return Docked(); }));
    const std::string path = (bus.folder / "bus").string();
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    snprintf(where.sun_path, sizeof where.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(listener, (sockaddr *)&where, sizeof where), 0) << strerror(errno);
    ASSERT_EQ(listen(listener, 16), 0);
    std::vector<double> tries;  // seconds from the start
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(4000)) {
        ServeOnce();
        int accepted;
        while ((accepted = accept(listener, nullptr, nullptr)) >= 0) {
            tries.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                .count());
            close(accepted);
        }
    }
    close(listener);
    unlink(path.c_str());
    // 0.25, 0.75, 1.75 and 3.75 s after the loss: 3 or 4 in 4 s, not 16.
    ASSERT_GE(tries.size(), 3u) << "it stopped trying";
    EXPECT_LE(tries.size(), 5u) << "tried every " << 4.0 / tries.size() << " s";
    for (size_t i = 2; i < tries.size(); i++)
        EXPECT_GT(tries[i] - tries[i - 1], 1.3 * (tries[i - 1] - tries[i - 2]) - 0.2)
            << "try " << i << " came too soon";
    EXPECT_TRUE(Docked());
}

// With no bus the icon docks at once, as before there were items; a bus the
// session names but that is not there is said once.
TEST_F(StatusItems, WithoutABusTheIconDocksAtOnce)
{
    struct Case {
        const char *address;
        bool said;
    } cases[] = {
        {nullptr, false},
        {"unix:path=/nonexistent/daywane-bus", true},
    };
    for (const Case &c : cases) {
        HeadlessUseSessionBus(c.address);
        testing::internal::CaptureStderr();
        for (UINT id : {TRAY_ID, TRAY_ID + 1}) {
            NOTIFYICONDATAA record = Record(owner);
            record.uID = id;
            ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
            EXPECT_TRUE(HeadlessTrayIcon(owner, id).docked) << c.address;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.said) {
            EXPECT_NE(said.find("/nonexistent/daywane-bus"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        for (UINT id : {TRAY_ID, TRAY_ID + 1}) {
            NOTIFYICONDATAA record = Record(owner);
            record.uID = id;
            EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
        }
    }
}

// What hosts read to show the item.
TEST_F(StatusItems, TheItemsPropertiesDescribeTheIcon)
{
    const std::string service = AddRegistered();
    Properties p = host.ItemProperties(service);
    const std::map<std::string, Value> expected = {
        {"Category", std::string("ApplicationStatus")},
        {"Id", std::string("tray_tests")},
        {"Title", std::string("tip text")},
        {"Status", std::string("Active")},
        {"ItemIsMenu", false},
        {"Menu", std::string("/MenuBar")},
        {"WindowId", (int32_t)(uintptr_t)owner},
        {"IconName", std::string("")},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(ValueText(p[name]), ValueText(value)) << name;

    Reply tip;
    Call(&tip, host.bus, service, SNI_ITEM_PATH, "org.freedesktop.DBus.Properties", "Get",
         [](sd_bus_message *m) { return sd_bus_message_append(m, "ss", SNI_ITEM, "ToolTip"); });
    ASSERT_TRUE(tip.Ok()) << tip.error;
    const char *iconName, *title, *text;
    ASSERT_GE(sd_bus_message_enter_container(tip.message, 'v', "(sa(iiay)ss)"), 0);
    ASSERT_GE(sd_bus_message_enter_container(tip.message, 'r', "sa(iiay)ss"), 0);
    ASSERT_GE(sd_bus_message_read(tip.message, "s", &iconName), 0);
    ASSERT_GE(sd_bus_message_skip(tip.message, "a(iiay)"), 0);
    ASSERT_GE(sd_bus_message_read(tip.message, "ss", &title, &text), 0);
    EXPECT_STREQ(title, "tip text");
}

// ARGB32 in network byte order, straight alpha: the layer's own pixels are
// premultiplied 0xAARRGGBB in host order.
TEST_F(StatusItems, TheIconPixmapsAreTheStockIconInStraightAlphaNetworkOrder)
{
    const std::string service = AddRegistered();
    Reply reply;
    Call(&reply, host.bus, service, SNI_ITEM_PATH, "org.freedesktop.DBus.Properties", "Get",
         [](sd_bus_message *m) { return sd_bus_message_append(m, "ss", SNI_ITEM, "IconPixmap"); });
    ASSERT_TRUE(reply.Ok()) << reply.error;
    sd_bus_message *m = reply.message;
    ASSERT_GE(sd_bus_message_enter_container(m, 'v', "a(iiay)"), 0);
    ASSERT_GE(sd_bus_message_enter_container(m, 'a', "(iiay)"), 0);
    std::vector<int> sizes;
    int translucent = 0, clear = 0;
    while (sd_bus_message_enter_container(m, 'r', "iiay") > 0) {
        int32_t w, h;
        const void *data;
        size_t length;
        ASSERT_GE(sd_bus_message_read(m, "ii", &w, &h), 0);
        ASSERT_GE(sd_bus_message_read_array(m, 'y', &data, &length), 0);
        ASSERT_EQ(w, h);
        ASSERT_EQ(length, (size_t)w * h * 4) << w;
        sizes.push_back(w);
        std::vector<uint32_t> drawn((size_t)w * h);
        ASSERT_TRUE(DrawIconPixels(LoadIconA(nullptr, IDI_WINLOGO), w, h, drawn.data()));
        const uint8_t *bytes = (const uint8_t *)data;
        for (size_t i = 0; i < drawn.size(); i++) {
            const uint32_t a = drawn[i] >> 24;
            const uint8_t *got = bytes + i * 4;
            ASSERT_EQ(got[0], a) << "alpha first, size " << w << " pixel " << i;
            for (int c = 0; c < 3; c++) {
                const uint32_t premultiplied = (drawn[i] >> (16 - 8 * c)) & 0xFF;
                // Premultiplied back from what was sent, within rounding.
                const double back = got[1 + c] * a / 255.0;
                ASSERT_NEAR(back, premultiplied, 0.5 + 1e-9)
                    << "size " << w << " pixel " << i << " channel " << c;
                if (a == 0) {
                    ASSERT_EQ(got[1 + c], 0);
                }
            }
            translucent += a > 0 && a < 255;
            clear += a == 0;
        }
        sd_bus_message_exit_container(m);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64}));
    EXPECT_GT(translucent, 0) << "the rounded edges are partly transparent";
    EXPECT_GT(clear, 0);
}

// A tip in another encoding than UTF-8 still reaches the bus, which takes
// nothing else.
TEST_F(StatusItems, ATipThatIsNoUtf8IsSentWithReplacementCharacters)
{
    const std::string service = AddRegistered("caf\xE9 \xFF!");
    EXPECT_EQ(host.ItemProperties(service)["Title"], Value(std::string("caf\uFFFD \uFFFD!")));
}

// Hosts call Activate, ContextMenu and SecondaryActivate where the user
// clicked; the program gets the click as from its icon, with the cursor
// there.
TEST_F(StatusItems, ClicksFromTheBusReachTheCallbackWithTheCursorWhereTheyWere)
{
    const std::string service = AddRegistered();
    std::vector<POINT> cursors;
    onnotify = [&](HWND, WPARAM, LPARAM) {
        POINT p;
        GetCursorPos(&p);
        cursors.push_back(p);
    };
    struct Case {
        const char *method;
        UINT down, up;
    } cases[] = {
        {"Activate", WM_LBUTTONDOWN, WM_LBUTTONUP},
        {"ContextMenu", WM_RBUTTONDOWN, WM_RBUTTONUP},
        {"SecondaryActivate", WM_MBUTTONDOWN, WM_MBUTTONUP},
        {"Activate", WM_LBUTTONDOWN, WM_LBUTTONUP},  // again at once: no double click
    };
    int32_t x = 1200;
    for (const Case &c : cases) {
        notices.clear();
        cursors.clear();
        EXPECT_EQ(host.ItemAt(service, c.method, x, 7), "") << c.method;
        ASSERT_TRUE(ServeUntil([&] { return notices.size() >= 2; })) << c.method;
        ServeFor(20);
        ASSERT_EQ(notices.size(), 2u) << c.method;
        EXPECT_EQ(notices[0].lParam, (LPARAM)c.down) << c.method;
        EXPECT_EQ(notices[1].lParam, (LPARAM)c.up) << c.method;
        EXPECT_EQ(notices[1].wParam, TRAY_ID);
        for (const POINT &p : cursors)
            EXPECT_TRUE(p.x == x && p.y == 7) << c.method << ": " << p.x << "," << p.y;
        x -= 100;
    }
    notices.clear();
    Reply scrolled;
    Call(&scrolled, host.bus, service, SNI_ITEM_PATH, SNI_ITEM, "Scroll",
         [](sd_bus_message *m) { return sd_bus_message_append(m, "is", 120, "vertical"); });
    EXPECT_TRUE(scrolled.Ok()) << scrolled.error;
    ServeFor(20);
    EXPECT_TRUE(notices.empty()) << "a wheel on the icon means nothing";

    // The pointer on the display is the cursor again once the display reports it.
    HeadlessMouse(owner, WM_MOUSEMOVE, 10, 20);
    POINT p;
    GetCursorPos(&p);
    EXPECT_TRUE(p.x == 110 && p.y == 120) << p.x << "," << p.y;
}

// Whoever is on the bus may say any point, up to the ends of an int: the
// cursor the program reads is on a monitor (the nearest pixel of the
// nearest one), and the menu it opens there is on the screen, whole.
TEST_F(StatusItems, ClicksFromTheBusAtAnyPointGiveACursorOnAMonitorAndAMenuOnTheScreen)
{
    // A second monitor left of the primary one, a little taller.
    HeadlessSetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, true},
                         {{-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}, false}});
    const std::string service = AddRegistered();
    std::vector<POINT> cursors;
    std::vector<RECT> menus;
    HeadlessSetModalHandler([&] {
        HeadlessMenuState m = HeadlessMenu();
        if (m.open) {
            menus.push_back(m.rect);
            HeadlessKey(m.hwnd, true, VK_ESCAPE);
        }
    });
    onnotify = [&](HWND hwnd, WPARAM, LPARAM message) {
        POINT p;
        GetCursorPos(&p);
        cursors.push_back(p);
        if (message == WM_RBUTTONUP || message == WM_LBUTTONUP)
            TrackPopupMenu(menu, 0, p.x, p.y, 0, hwnd, nullptr);
    };
    // The menu's size where nothing moves it.
    ASSERT_EQ(host.ItemAt(service, "ContextMenu", 100, 100), "");
    ASSERT_TRUE(ServeUntil([&] { return menus.size() == 1; }));
    const LONG w = menus[0].right - menus[0].left, h = menus[0].bottom - menus[0].top;
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    struct Case {
        POINT asked, cursor;
    } cases[] = {
        {{INT_MIN, INT_MIN}, {-1920, 0}},
        {{INT_MAX, INT_MAX}, {1279, 1023}},
        {{INT_MIN, INT_MAX}, {-1920, 1079}},
        {{INT_MAX, INT_MIN}, {1279, 0}},
        {{INT_MIN + 1, 0}, {-1920, 0}},
        {{INT_MAX - 1, 500}, {1279, 500}},
        {{-1, -1}, {-1, 0}},          // above the second monitor
        {{0, 0}, {0, 0}},
        {{1280, 1024}, {1279, 1023}},  // just past the primary's corner
        {{-100, 1050}, {-100, 1050}},  // on the second monitor, below the primary
        {{5000, -5000}, {1279, 0}},
    };
    for (const char *method : {"ContextMenu", "Activate"}) {
        for (const Case &c : cases) {
            cursors.clear();
            menus.clear();
            EXPECT_EQ(host.ItemAt(service, method, c.asked.x, c.asked.y), "");
            ASSERT_TRUE(ServeUntil([&] { return menus.size() == 1; }))
                << method << " " << c.asked.x << "," << c.asked.y;
            ASSERT_EQ(cursors.size(), 2u);
            for (const POINT &p : cursors)
                EXPECT_TRUE(p.x == c.cursor.x && p.y == c.cursor.y)
                    << method << " " << c.asked.x << "," << c.asked.y << ": the cursor at " << p.x
                    << "," << p.y;
            const RECT &r = menus[0];
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1280 && r.bottom <= 1024)
                << method << " " << c.asked.x << "," << c.asked.y << ": the menu at " << r.left
                << "," << r.top << " to " << r.right << "," << r.bottom;
            EXPECT_EQ(r.right - r.left, w) << c.asked.x << "," << c.asked.y;
            EXPECT_EQ(r.bottom - r.top, h) << c.asked.x << "," << c.asked.y;
        }
    }
    HeadlessSetModalHandler(nullptr);
}

// ---- The menu -----------------------------------------------------------

class ExportedMenu : public StatusItems {
protected:
    std::string service;
    void SetUp() override
    {
        StatusItems::SetUp();
        if (IsSkipped())
            return;
        service = AddRegistered();
    }
    // The owner opens the menu as a program does from its icon.
    void OwnerOpens(HMENU which)
    {
        HMENU saved = menu;
        menu = which;
        Track([](const HeadlessMenuState &m) { Key(m, VK_ESCAPE); });
        menu = saved;
    }
    std::vector<std::string> Labels(const MenuNode &root)
    {
        std::vector<std::string> labels;
        for (const MenuNode &item : root.children)
            labels.push_back(item.Text("label"));
        return labels;
    }
    std::vector<bool> Checks(const MenuNode &root)
    {
        std::vector<bool> checks;
        for (const MenuNode &item : root.children)
            checks.push_back(item.Checked());
        return checks;
    }
    void Check(UINT id, bool checked)
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        info.fState = checked ? MFS_CHECKED : 0;
        ASSERT_TRUE(SetMenuItemInfoA(menu, id, FALSE, &info));
    }
};

TEST_F(ExportedMenu, TheLayoutIsTheMenuTheOwnerOpensWithMnemonicsChecksAndGrayedItems)
{
    OwnerOpens(menu);
    MenuNode root = host.Layout(service);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.Text("children-display"), "submenu");
    ASSERT_EQ(root.children.size(), 6u);
    for (size_t i = 0; i < root.children.size(); i++)
        EXPECT_EQ(root.children[i].id, (int32_t)i + 1) << "numbered from 1: command ids may be 0";
    EXPECT_EQ(Labels(root), (std::vector<std::string>{"_Open", "_Stay on top", "_Grayed", "_Print",
                                                      "_Pause", "E_xit"}));
    EXPECT_EQ(Checks(root), (std::vector<bool>{false, true, false, false, false, false}));
    for (const MenuNode &item : root.children)
        EXPECT_EQ(item.Enabled(), item.id != 3) << item.id;
    EXPECT_EQ(root.children[1].Text("toggle-type"), "checkmark");
    EXPECT_EQ(root.children[0].Text("toggle-type"), "") << "no check shown beside an unchecked item";
    EXPECT_EQ(root.children[0].Int("toggle-state"), 0);

    // Only the properties asked for.
    root = host.Layout(service, nullptr, {"label"});
    ASSERT_EQ(root.children.size(), 6u);
    EXPECT_EQ(root.children[1].properties.size(), 1u);
    EXPECT_EQ(root.children[1].Text("label"), "_Stay on top");
}

TEST_F(ExportedMenu, LabelsTakeTheirMnemonicsAndUnderscoresAsDbusmenuWritesThem)
{
    HMENU texts = CreatePopupMenu();
    struct Case {
        const char *text;
        const char *label;
    } cases[] = {
        {"Save && &Quit", "Save & _Quit"},
        {"snake_case", "snake__case"},
        {"&&&Both", "&_Both"},
        {"trailing &", "trailing "},
        {"no mnemonic", "no mnemonic"},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(InsertMenuW(texts, (UINT)-1, MF_BYPOSITION | MF_STRING, 1, W(c.text).c_str()));
    const WCHAR japanese[] = {0x9589, 0x3058, 0x308B, '(', '&', 'C', ')', 0};
    ASSERT_TRUE(InsertMenuW(texts, (UINT)-1, MF_BYPOSITION | MF_STRING, 2, japanese));
    OwnerOpens(texts);
    MenuNode root = host.Layout(service);
    ASSERT_EQ(root.children.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(root.children[i].Text("label"), cases[i].label) << cases[i].text;
    EXPECT_EQ(root.children.back().Text("label"), "\u9589\u3058\u308B(_C)");
    DestroyMenu(texts);
}

// What hosts ask besides the layout: some items' properties, one property,
// and whether the menu must be fetched again before it is shown.
TEST_F(ExportedMenu, GroupPropertiesOnePropertyAndAboutToShow)
{
    auto aboutToShow = [&](int32_t id, std::string *error = nullptr) {
        Reply reply;
        Call(&reply, host.bus, service, "/MenuBar", DBUSMENU, "AboutToShow",
             [&](sd_bus_message *m) { return sd_bus_message_append(m, "i", id); });
        int update = -1;
        if (reply.Ok())
            sd_bus_message_read(reply.message, "b", &update);
        if (error)
            *error = reply.error;
        return update;
    };
    onnotify = [&](HWND hwnd, WPARAM, LPARAM message) {
        if (message == WM_RBUTTONUP)
            TrackPopupMenu(menu, 0, 10, 10, 0, hwnd, nullptr);
    };
    EXPECT_EQ(aboutToShow(0), 1) << "the menu learnt just now: fetch it";
    EXPECT_EQ(aboutToShow(0), 0) << "nothing changed since";
    std::string error;
    EXPECT_EQ(aboutToShow(42, &error), -1);
    EXPECT_EQ(error, "org.freedesktop.DBus.Error.InvalidArgs");
    // The group form: the ids to fetch again (none: nothing changed) and
    // the ids that are not there.
    Reply grouped;
    Call(&grouped, host.bus, service, "/MenuBar", DBUSMENU, "AboutToShowGroup",
         [](sd_bus_message *m) { return sd_bus_message_append(m, "ai", 3, 0, 2, 42); });
    ASSERT_TRUE(grouped.Ok()) << grouped.error;
    const void *ids;
    size_t bytes;
    ASSERT_GE(sd_bus_message_read_array(grouped.message, 'i', &ids, &bytes), 0);
    EXPECT_EQ(bytes, 0u) << "no item to fetch again";
    ASSERT_GE(sd_bus_message_read_array(grouped.message, 'i', &ids, &bytes), 0);
    ASSERT_EQ(bytes, sizeof(int32_t));
    EXPECT_EQ(*(const int32_t *)ids, 42);

    Reply group;
    Call(&group, host.bus, service, "/MenuBar", DBUSMENU, "GetGroupProperties",
         [](sd_bus_message *m) {
             int r = sd_bus_message_append(m, "ai", 3, 2, 3, 99);
             return r < 0 ? r : sd_bus_message_append(m, "as", 2, "toggle-state", "enabled");
         });
    ASSERT_TRUE(group.Ok()) << group.error;
    std::map<int32_t, Properties> got;
    ASSERT_GE(sd_bus_message_enter_container(group.message, 'a', "(ia{sv})"), 0);
    while (sd_bus_message_enter_container(group.message, 'r', "ia{sv}") > 0) {
        int32_t id;
        sd_bus_message_read(group.message, "i", &id);
        got[id] = ReadProperties(group.message);
        sd_bus_message_exit_container(group.message);
    }
    ASSERT_EQ(got.size(), 2u) << "99 is left out";
    EXPECT_EQ(ValueText(got[2]["toggle-state"]), "1");
    EXPECT_EQ(ValueText(got[2]["enabled"]), "true");
    EXPECT_EQ(ValueText(got[3]["enabled"]), "false");
    EXPECT_EQ(got[3].size(), 2u) << "only the properties asked for";

    struct Case {
        int32_t id;
        const char *name;
        std::string value;  // empty: an error
    } cases[] = {
        {2, "toggle-state", "1"},       {2, "toggle-type", "\"checkmark\""},
        {1, "toggle-type", "\"\""},     {6, "label", "\"E_xit\""},
        {3, "enabled", "false"},        {0, "children-display", "\"submenu\""},
        {1, "no-such-property", ""},    {7, "label", ""},
    };
    for (const Case &c : cases) {
        Reply one;
        Call(&one, host.bus, service, "/MenuBar", DBUSMENU, "GetProperty",
             [&](sd_bus_message *m) { return sd_bus_message_append(m, "is", c.id, c.name); });
        if (c.value.empty()) {
            EXPECT_EQ(one.error, "org.freedesktop.DBus.Error.InvalidArgs") << c.id << c.name;
            continue;
        }
        ASSERT_TRUE(one.Ok()) << c.id << " " << c.name << ": " << one.error;
        EXPECT_EQ(ValueText(ReadVariant(one.message)), c.value) << c.id << " " << c.name;
    }
}

// Every number a host sends, to its ends: depths below 0 are no limit, as
// -1 is; an id that is no item is an error where one is asked for and left
// out of a group.
TEST_F(ExportedMenu, DepthsAndIdsToTheEndsOfAnIntAreAnsweredAsTheMenuIs)
{
    OwnerOpens(menu);
    auto layout = [&](int32_t parent, int32_t depth, MenuNode *node) {
        Reply reply;
        Call(&reply, host.bus, service, "/MenuBar", DBUSMENU, "GetLayout",
             [&](sd_bus_message *m) { return sd_bus_message_append(m, "iias", parent, depth, 0); });
        EXPECT_TRUE(reply.answered);
        uint32_t revision;
        if (reply.Ok() && sd_bus_message_read(reply.message, "u", &revision) >= 0)
            *node = ReadNode(reply.message);
        return reply.error;
    };
    struct Case {
        int32_t parent, depth;
        int32_t id;      // the node answered, -1 for an error
        size_t children;
    } cases[] = {
        {0, -1, 0, 6},      {0, INT_MIN, 0, 6},        {0, INT_MIN + 1, 0, 6},
        {0, -2, 0, 6},      {0, 0, 0, 0},              {0, 1, 0, 6},
        {0, 2, 0, 6},       {0, INT_MAX, 0, 6},        {3, INT_MIN, 3, 0},
        {3, INT_MAX, 3, 0}, {6, -1, 6, 0},             {7, -1, -1, 0},
        {-1, -1, -1, 0},    {INT_MIN, INT_MIN, -1, 0}, {INT_MAX, INT_MAX, -1, 0},
        {INT_MIN, 0, -1, 0},
    };
    for (const Case &c : cases) {
        MenuNode node;
        const std::string error = layout(c.parent, c.depth, &node);
        if (c.id < 0) {
            EXPECT_EQ(error, "org.freedesktop.DBus.Error.InvalidArgs") << c.parent << "," << c.depth;
            continue;
        }
        ASSERT_EQ(error, "") << c.parent << "," << c.depth;
        EXPECT_EQ(node.id, c.id) << c.parent << "," << c.depth;
        ASSERT_EQ(node.children.size(), c.children) << c.parent << "," << c.depth;
        for (const MenuNode &child : node.children)
            EXPECT_TRUE(child.children.empty());
        if (c.children) {
            EXPECT_EQ(node.children[5].Text("label"), "E_xit");
        }
    }

    // One id at a time: what is not there is an error.
    for (int32_t id : {INT_MIN, INT_MIN + 1, -1, 7, INT_MAX - 1, INT_MAX}) {
        Reply property, shown;
        Call(&property, host.bus, service, "/MenuBar", DBUSMENU, "GetProperty",
             [&](sd_bus_message *m) { return sd_bus_message_append(m, "is", id, "label"); });
        EXPECT_EQ(property.error, "org.freedesktop.DBus.Error.InvalidArgs") << id;
        Call(&shown, host.bus, service, "/MenuBar", DBUSMENU, "AboutToShow",
             [&](sd_bus_message *m) { return sd_bus_message_append(m, "i", id); });
        EXPECT_EQ(shown.error, "org.freedesktop.DBus.Error.InvalidArgs") << id;
        EXPECT_EQ(host.Click(service, id), "org.freedesktop.DBus.Error.InvalidArgs") << id;
    }
    ServeFor(20);
    EXPECT_TRUE(Commands().empty());

    // In a group: left out, or named as missing.
    Reply group;
    Call(&group, host.bus, service, "/MenuBar", DBUSMENU, "GetGroupProperties",
         [](sd_bus_message *m) {
             int r = sd_bus_message_append(m, "ai", 5, INT_MIN, INT_MAX, 6, -1, 0);
             return r < 0 ? r : sd_bus_message_append(m, "as", 1, "label");
         });
    ASSERT_TRUE(group.Ok()) << group.error;
    std::vector<int32_t> ids;
    ASSERT_GE(sd_bus_message_enter_container(group.message, 'a', "(ia{sv})"), 0);
    while (sd_bus_message_enter_container(group.message, 'r', "ia{sv}") > 0) {
        int32_t id;
        sd_bus_message_read(group.message, "i", &id);
        ReadProperties(group.message);
        sd_bus_message_exit_container(group.message);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{6, 0}));
    Reply shownGroup;
    Call(&shownGroup, host.bus, service, "/MenuBar", DBUSMENU, "AboutToShowGroup",
         [](sd_bus_message *m) { return sd_bus_message_append(m, "ai", 3, INT_MAX, 1, INT_MIN); });
    ASSERT_TRUE(shownGroup.Ok()) << shownGroup.error;
    const void *data;
    size_t bytes;
    ASSERT_GE(sd_bus_message_read_array(shownGroup.message, 'i', &data, &bytes), 0);
    ASSERT_GE(sd_bus_message_read_array(shownGroup.message, 'i', &data, &bytes), 0);
    ASSERT_EQ(bytes, 2 * sizeof(int32_t));
    EXPECT_EQ(((const int32_t *)data)[0], INT_MAX);
    EXPECT_EQ(((const int32_t *)data)[1], INT_MIN);
}

// What one message may ask is bounded: ids and property names up to 65,536
// each, events up to 256; more is answered with LimitsExceeded and nothing
// of it is done. An id asked many times is answered once.
TEST_F(ExportedMenu, AMessageThatAsksForMoreThanAnyMenuNeedsIsRefused)
{
    OwnerOpens(menu);
    auto group = [&](size_t ids, size_t names, std::vector<int32_t> *answered) {
        Reply reply;
        Call(&reply, host.bus, service, "/MenuBar", DBUSMENU, "GetGroupProperties",
             [&](sd_bus_message *m) {
                 std::vector<int32_t> asked(ids);
                 for (size_t i = 0; i < ids; i++)
                     asked[i] = (int32_t)(i % 9) - 1;  // -1 to 7: the root, the items, two others
                 int r = sd_bus_message_append_array(m, 'i', asked.data(),
                                                     asked.size() * sizeof(int32_t));
                 if (r >= 0)
                     r = sd_bus_message_open_container(m, 'a', "s");
                 for (size_t i = 0; r >= 0 && i < names; i++)
                     r = sd_bus_message_append(m, "s", i == names / 2 ? "label" : "no-such");
                 return r < 0 ? r : sd_bus_message_close_container(m);
             });
        EXPECT_TRUE(reply.answered);
        if (reply.Ok() && answered) {
            sd_bus_message_enter_container(reply.message, 'a', "(ia{sv})");
            while (sd_bus_message_enter_container(reply.message, 'r', "ia{sv}") > 0) {
                int32_t id;
                sd_bus_message_read(reply.message, "i", &id);
                Properties p = ReadProperties(reply.message);
                EXPECT_EQ(p.size(), id == 0 ? 0u : 1u) << id;
                if (id != 0) {
                    EXPECT_NE(ValueText(p["label"]), "(none)") << id;
                }
                sd_bus_message_exit_container(reply.message);
                answered->push_back(id);
            }
        }
        return reply.error;
    };
    std::vector<int32_t> answered;
    EXPECT_EQ(group(65536, 65536, &answered), "");
    EXPECT_EQ(answered, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6})) << "each once, in order";
    EXPECT_EQ(group(65537, 1, nullptr), "org.freedesktop.DBus.Error.LimitsExceeded");
    EXPECT_EQ(group(1, 65537, nullptr), "org.freedesktop.DBus.Error.LimitsExceeded");

    Reply layout;
    Call(&layout, host.bus, service, "/MenuBar", DBUSMENU, "GetLayout", [](sd_bus_message *m) {
        int r = sd_bus_message_append(m, "ii", 0, -1);
        if (r >= 0)
            r = sd_bus_message_open_container(m, 'a', "s");
        for (int i = 0; r >= 0 && i < 65537; i++)
            r = sd_bus_message_append(m, "s", "label");
        return r < 0 ? r : sd_bus_message_close_container(m);
    });
    EXPECT_EQ(layout.error, "org.freedesktop.DBus.Error.LimitsExceeded");

    Reply shown;
    Call(&shown, host.bus, service, "/MenuBar", DBUSMENU, "AboutToShowGroup",
         [](sd_bus_message *m) {
             std::vector<int32_t> ids(65537, 1);
             return sd_bus_message_append_array(m, 'i', ids.data(), ids.size() * sizeof(int32_t));
         });
    EXPECT_EQ(shown.error, "org.freedesktop.DBus.Error.LimitsExceeded");

    auto events = [&](int count) {
        Reply reply;
        Call(&reply, host.bus, service, "/MenuBar", DBUSMENU, "EventGroup",
             [&](sd_bus_message *m) {
                 int r = sd_bus_message_open_container(m, 'a', "(isvu)");
                 for (int i = 0; r >= 0 && i < count; i++)
                     r = sd_bus_message_append(m, "(isvu)", i == 0 ? 1 : 99, "clicked", "i", 0,
                                               0u);
                 return r < 0 ? r : sd_bus_message_close_container(m);
             });
        EXPECT_TRUE(reply.answered);
        return reply.error;
    };
    notices.clear();
    EXPECT_EQ(events(257), "org.freedesktop.DBus.Error.LimitsExceeded");
    ServeFor(20);
    EXPECT_TRUE(Commands().empty()) << "none of a refused group is done";
    EXPECT_EQ(events(256), "");
    ServeFor(20);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, 10u);
}

// Notification areas keep their copy of the menu from the signals.
TEST_F(ExportedMenu, ChecksThatChangeAreToldItemByItemAndNewItemsAsANewLayout)
{
    OwnerOpens(menu);
    uint32_t revision = 0;
    MenuNode root = host.Layout(service, &revision);
    ServeFor(20);
    host.itemUpdates.clear();
    host.layoutRevisions.clear();

    Check(13, true);  // "&Print"
    ASSERT_TRUE(ServeUntil([&] { return host.itemUpdates.size() >= 1; }));
    ASSERT_EQ(host.itemUpdates.size(), 1u);
    EXPECT_EQ(host.itemUpdates[0].first, 4);
    EXPECT_EQ(ValueText(host.itemUpdates[0].second["toggle-state"]), "1");
    EXPECT_EQ(ValueText(host.itemUpdates[0].second["toggle-type"]), "\"checkmark\"");

    Check(11, false);  // "&Stay on top"
    ASSERT_TRUE(ServeUntil([&] { return host.itemUpdates.size() >= 2; }));
    EXPECT_EQ(host.itemUpdates[1].first, 2);
    EXPECT_EQ(ValueText(host.itemUpdates[1].second["toggle-state"]), "0");
    EXPECT_EQ(Checks(host.Layout(service)),
              (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_TRUE(host.layoutRevisions.empty()) << "states alone are no new layout";

    ASSERT_TRUE(InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, 20, W("&New").c_str()));
    ASSERT_TRUE(ServeUntil([&] { return !host.layoutRevisions.empty(); }));
    EXPECT_GT(host.layoutRevisions[0], revision);
    uint32_t now = 0;
    root = host.Layout(service, &now);
    EXPECT_EQ(now, host.layoutRevisions[0]);
    ASSERT_EQ(root.children.size(), 7u);
    EXPECT_EQ(root.children[0].Text("label"), "_New");
    EXPECT_EQ(root.children[4].Text("label"), "_Print");
}

// Before the owner has opened any menu, the one its callback opens is
// learnt by running the callback once for a right-button release, with the
// menu not shown.
TEST_F(ExportedMenu, BeforeAnyTheMenuIsTheOneTheCallbackWouldOpenAndNoneIsShown)
{
    HMENU other = CreatePopupMenu();
    ASSERT_TRUE(InsertMenuW(other, 0, MF_BYPOSITION | MF_STRING, 30, W("&Other").c_str()));
    int modalWaits = 0;
    HeadlessSetModalHandler([&] { modalWaits++; });
    BOOL tracked = -1;
    onnotify = [&](HWND hwnd, WPARAM, LPARAM message) {
        if (message == WM_RBUTTONUP)
            tracked = TrackPopupMenu(menu, 0, 10, 10, 0, hwnd, nullptr);
    };
    MenuNode root = host.Layout(service);
    EXPECT_EQ(Labels(root).size(), 6u);
    ASSERT_EQ(notices.size(), 1u) << "the callback, once";
    EXPECT_EQ(notices[0].lParam, (LPARAM)WM_RBUTTONUP);
    EXPECT_EQ(tracked, FALSE) << "nothing chosen";
    EXPECT_EQ(modalWaits, 0) << "no menu ran";
    host.Layout(service);
    EXPECT_EQ(notices.size(), 1u) << "learnt: not run again";
    HeadlessSetModalHandler(nullptr);

    // A menu the owner opens later is the one exported from then on.
    host.layoutRevisions.clear();
    OwnerOpens(other);
    ASSERT_TRUE(ServeUntil([&] { return !host.layoutRevisions.empty(); }));
    EXPECT_EQ(Labels(host.Layout(service)), (std::vector<std::string>{"_Other"}));
    DestroyMenu(other);
}

TEST_F(ExportedMenu, AnOwnerThatOpensNoMenuExportsNoItemsAndIsAskedOnce)
{
    MenuNode root = host.Layout(service);
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.Text("children-display"), "submenu");
    host.Layout(service);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(host.Click(service, 1), "org.freedesktop.DBus.Error.InvalidArgs");
}

TEST_F(ExportedMenu, AClickedItemPostsItsCommandAsTheLayersMenuDoes)
{
    OwnerOpens(menu);
    host.Layout(service);
    struct Case {
        int32_t item;
        const char *event;
        std::string error;
        std::vector<WPARAM> commands;
    } cases[] = {
        {1, "clicked", "", {10}},
        {6, "clicked", "", {15}},
        {3, "clicked", "", {}},  // grayed
        {2, "hovered", "", {}},
        {0, "clicked", "", {}},  // the root
        {7, "clicked", "org.freedesktop.DBus.Error.InvalidArgs", {}},
        {-1, "clicked", "org.freedesktop.DBus.Error.InvalidArgs", {}},
    };
    for (const Case &c : cases) {
        notices.clear();
        EXPECT_EQ(host.Click(service, c.item, c.event), c.error) << c.item;
        ServeFor(20);
        std::vector<WPARAM> commands;
        for (const Notice &n : Commands()) {
            commands.push_back(n.wParam);
            EXPECT_EQ(n.lParam, 0) << "as from a menu, not a control";
        }
        EXPECT_EQ(commands, c.commands) << c.item << " " << c.event;
    }

    // Events in a group, as newer hosts send them: the missing ids come back.
    notices.clear();
    Reply reply;
    Call(&reply, host.bus, service, "/MenuBar", DBUSMENU, "EventGroup", [](sd_bus_message *m) {
        return sd_bus_message_append(m, "a(isvu)", 2, 4, "clicked", "i", 0, 0u, 9, "clicked",
                                     "i", 0, 0u);
    });
    ASSERT_TRUE(reply.Ok()) << reply.error;
    const void *missing;
    size_t size;
    ASSERT_GE(sd_bus_message_read_array(reply.message, 'i', &missing, &size), 0);
    ASSERT_EQ(size, sizeof(int32_t));
    EXPECT_EQ(*(const int32_t *)missing, 9);
    ServeFor(20);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, 13u);
}

// The callback run to learn the menu may run a loop of its own (a dialog);
// the bus waits for it, and the other icons' items are served meanwhile.
TEST_F(ExportedMenu, ACallbackThatRunsADialogWhileTheMenuIsLearntDelaysOnlyItsAnswer)
{
    NOTIFYICONDATAA second = Record(owner);
    second.uID = TRAY_ID + 1;
    second.uCallbackMessage = 0;
    second.uFlags = NIF_ICON | NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &second));
    ASSERT_TRUE(ServeUntil([&] { return watcher.registered.size() == 2; }));
    const std::string other = watcher.registered[1].service;
    std::string otherTitle;
    int waits = 0;
    HeadlessSetModalHandler([&] {
        HeadlessMessageBoxState box = HeadlessMessageBox();
        if (!box.open)
            return;
        if (++waits == 1)  // the other item answers while the dialog runs
            otherTitle = ValueText(host.ItemProperties(other)["Title"]);
        else
            HeadlessKey(box.hwnd, true, VK_RETURN);
    });
    onnotify = [&](HWND hwnd, WPARAM wParam, LPARAM message) {
        if (wParam == TRAY_ID && message == WM_RBUTTONUP) {
            MessageBoxA(hwnd, "a dialog", "owner", MB_OK);
            TrackPopupMenu(menu, 0, 10, 10, 0, hwnd, nullptr);
        }
    };
    MenuNode root = host.Layout(service);
    EXPECT_EQ(root.children.size(), 6u) << "answered once the dialog closed";
    EXPECT_GE(waits, 2);
    EXPECT_EQ(otherTitle, "\"tip text\"");
    HeadlessSetModalHandler(nullptr);
}

// The callback run to learn the menu may remove the icon itself.
TEST_F(ExportedMenu, AnIconRemovedByTheCallbackRunToLearnItsMenuGoesCleanly)
{
    onnotify = [&](HWND, WPARAM, LPARAM) {
        NOTIFYICONDATAA record = Record(owner);
        Shell_NotifyIconA(NIM_DELETE, &record);
    };
    Reply reply;
    Call(&reply, host.bus, service, "/MenuBar", DBUSMENU, "GetLayout", [](sd_bus_message *m) {
        return sd_bus_message_append(m, "iias", 0, -1, 0);
    });
    EXPECT_TRUE(reply.answered);
    EXPECT_FALSE(reply.Ok());
    EXPECT_TRUE(ServeUntil([&] { return !host.Owned(service); }));
    EXPECT_FALSE(InFrontEndTray());
}

}  // namespace
