// The gadget's icon where the session bus has a notification area: its
// item, the gadget's own menu opened from the host's clicks, and the menu
// exported beside it, whose items run the commands and whose check marks
// follow them.
#include "tests/app/gadget_on_bus.h"
#include "tests/support/menu_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Serves the test's connections and the gadget, the gadget's clock kept up
// with the real one, until done() or until `frames` of its 10 ms periods
// have passed since the call; returns how many passed. A handler that keeps
// the loop for a while lets that many periods pass at once.
uint64_t ServeInRealTime(const std::function<bool()> &done, uint64_t frames)
{
    const auto start = std::chrono::steady_clock::now();
    const uint64_t from = HeadlessNow();
    for (;;) {
        for (sd_bus *bus : testbuses)
            while (sd_bus_process(bus, nullptr) > 0) {
            }
        const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        HeadlessPumpUntil(from + (uint64_t)real.count());
        const uint64_t passed = (HeadlessNow() - from) / 10;
        if (done() || passed >= frames)
            return passed;
        std::vector<pollfd> fds(CoreDescriptorCount());
        int64_t timeout = 10;
        fds.resize(CoreDescriptors(fds.data(), &timeout));
        for (sd_bus *bus : testbuses)
            fds.push_back(pollfd{sd_bus_get_fd(bus), (short)sd_bus_get_events(bus), 0});
        poll(fds.data(), fds.size(), timeout < 0 || timeout > 10 ? 10 : (int)timeout);
    }
}

std::string Utf8(const char *shiftJis)
{
    WCHAR wide[64];
    int n = MultiByteToWideChar(932, 0, shiftJis, -1, wide, 64);
    std::string out;
    for (int i = 0; i + 1 < n; i++) {
        const uint32_t c = wide[i];
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST_F(GadgetOnBus, TheIconIsAnItemAndNotAnXEmbedIconAndGoesWithTheGadget)
{
    StartRegistered();
    ServeFor(50);
    EXPECT_FALSE(HeadlessTrayIcon(hwndmain, NIID_MAIN).added);
    Properties p = host.ItemProperties(service);
    EXPECT_EQ(p["Title"], Value(std::string("Daywane")));
    EXPECT_EQ(p["Id"], Value(std::string("app_tests")));
    EXPECT_EQ(p["Menu"], Value(std::string("/MenuBar")));
    Close();
    EXPECT_TRUE(ServeUntil([&] { return !host.Owned(service); }));
}

// Hosts that draw no menu of their own call Activate or ContextMenu where
// the user clicked (a top bar, a bottom panel): the gadget's menu opens
// there, kept on the screen.
TEST_F(GadgetOnBus, ActivateAndContextMenuOpenTheGadgetsMenuWhereTheHostClicked)
{
    struct Case {
        const char *method;
        POINT at;
        bool bottomRight;  // too near the corner: moved onto the screen
    } cases[] = {
        {"Activate", {600, 0}, false},
        {"ContextMenu", {600, 0}, false},
        {"Activate", {1270, 1020}, true},
        {"ContextMenu", {1270, 1020}, true},
    };
    StartRegistered();
    AnswerModals();
    for (const Case &c : cases) {
        menusOpened = 0;
        const unsigned raises = HeadlessWindow(hwndmain).raises;
        EXPECT_EQ(host.ItemAt(service, c.method, c.at.x, c.at.y), "") << c.method;
        ASSERT_TRUE(ServeUntil([&] { return menusOpened == 1; })) << c.method;
        EXPECT_GT(HeadlessWindow(hwndmain).raises, raises) << "raised on the press, as from the icon";
        ASSERT_EQ(opened.items.size(), 5u);
        if (c.bottomRight) {
            EXPECT_EQ(opened.rect.right, 1280) << c.method;
            EXPECT_EQ(opened.rect.bottom, 1024) << c.method;
        } else {
            EXPECT_EQ(opened.rect.left, c.at.x) << c.method;
            EXPECT_EQ(opened.rect.top, c.at.y) << c.method;
        }
    }
}

// Hosts that draw the menu themselves show the gadget's five items; each
// command's check mark is there for the next time it opens.
TEST_F(GadgetOnBus, TheExportedMenuIsTheGadgetsAndItsChecksFollowEachCommand)
{
    StartRegistered();
    AnswerModals();
    const unsigned raises = HeadlessWindow(hwndmain).raises;
    MenuNode root = host.Layout(service);
    ASSERT_EQ(root.children.size(), 5u);
    const char *mnemonics[] = {"(_C)", "(_S)", "(_T)", "(_M)", "(_A)..."};
    for (UINT id = 0; id < 5; id++) {
        std::string expected = Utf8(MenuItemText(id));
        expected.replace(expected.find('&'), 1, "_");
        EXPECT_EQ(root.children[id].Text("label"), expected) << id;
        EXPECT_NE(expected.find(mnemonics[id]), std::string::npos);
    }
    EXPECT_EQ(menusOpened, 0) << "learning the menu shows none";
    EXPECT_EQ(HeadlessWindow(hwndmain).raises, raises) << "nor raises the gadget";
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, true, false}));

    EXPECT_EQ(Choose(2), "");  // stay on top
    EXPECT_EQ(trace, "Command: 1, 0\n");
    EXPECT_TRUE(HeadlessWindow(hwndmain).topmost);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(Choose(4), "");  // centiseconds
    EXPECT_EQ(trace, "Command: 3, 0\n");
    EXPECT_FALSE(milliseconds);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false, false}));

    // Translucent: checked at once; when switched off, checked until the
    // fade back ends, as in the gadget's own menu.
    host.itemUpdates.clear();
    EXPECT_EQ(Choose(3), "");
    EXPECT_TRUE(transparent);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, true, false, false}));
    Ticks(80);
    EXPECT_EQ(Choose(3), "");
    EXPECT_EQ(alphatarget, 255);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, true, false, false}));
    Ticks(80);
    EXPECT_FALSE(transparent);
    ASSERT_TRUE(ServeUntil([&] { return host.itemUpdates.size() >= 2; }));
    EXPECT_EQ(host.itemUpdates.back().first, 3);
    EXPECT_EQ(ValueText(host.itemUpdates.back().second["toggle-state"]), "0")
        << "told when the fade ended";
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(menusOpened, 0);

    // Another start, with the settings just saved: the menu shows them.
    Close();
    watcher.registered.clear();
    StartRegistered();
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(GadgetOnBus, AboutAndCloseFromTheExportedMenu)
{
    StartRegistered();
    AnswerModals();
    host.Layout(service);
    EXPECT_EQ(Choose(5), "");
    EXPECT_EQ(trace, "Command: 4, 0\n");
    ASSERT_TRUE(ServeUntil([&] { return box.open; }));
    EXPECT_EQ(box.caption, "Daywane");
    EXPECT_EQ(box.owner, hwndmain);

    HWND gadget = hwndmain;
    EXPECT_EQ(Choose(1), "");
    EXPECT_EQ(trace, "Command: 0, 0\n");
    EXPECT_FALSE(IsWindow(gadget));
    EXPECT_TRUE(ServeUntil([&] { return !host.Owned(service); })) << "the item goes with it";
    EXPECT_NE(SettingsText().find("milliseconds=1"), std::string::npos) << "saved as a close does";
    hwndmain = nullptr;
}

// A session bus started again at the same address: the gadget's icon is an
// item again, under its name, with the gadget's menu, whose commands run.
TEST_F(GadgetOnBus, ABusStartedAgainGetsTheIconBackWithItsMenu)
{
    StartRegistered();
    AnswerModals();
    bus.Kill();
    ASSERT_TRUE(ServeUntil([&] { return HeadlessTrayIcon(hwndmain, NIID_MAIN).docked; }))
        << "meanwhile the front end's tray has it";
    watcher.Stop();
    host.Stop();
    watcher.registered.clear();
    ASSERT_TRUE(bus.Start());
    watcher.Start(bus.address);
    host.Start(bus.address);
    ASSERT_TRUE(ServeUntil([&] { return !watcher.registered.empty(); }, 8000));
    EXPECT_EQ(watcher.registered.back().service, service);
    EXPECT_TRUE(ServeUntil([&] { return !HeadlessTrayIcon(hwndmain, NIID_MAIN).added; }));
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(Choose(2), "");  // stay on top
    EXPECT_EQ(trace, "Command: 1, 0\n");
    EXPECT_TRUE(HeadlessWindow(hwndmain).topmost);
    EXPECT_EQ(menusOpened, 0);
}

// Whoever is on the bus may ask much in one message: 30,000 ids by 30,000
// property names (under half a megabyte) once took 20 s, picture and all.
// The gadget's clock follows the real one here, so that a handler that
// keeps the loop is seen as frames that pass before the answer.
TEST_F(GadgetOnBus, AGroupOf30000IdsBy30000NamesIsAnsweredWhileThePictureGoesOn)
{
    StartRegistered();
    host.Layout(service);
    sd_bus_message *call = nullptr;
    ASSERT_GE(sd_bus_message_new_method_call(host.bus, &call, service.c_str(), "/MenuBar",
                                             DBUSMENU, "GetGroupProperties"),
              0);
    std::vector<int32_t> ids(30000);
    for (size_t i = 0; i < ids.size(); i++)
        ids[i] = (int32_t)(i % 7);
    ASSERT_GE(sd_bus_message_append_array(call, 'i', ids.data(), ids.size() * sizeof(int32_t)), 0);
    ASSERT_GE(sd_bus_message_open_container(call, 'a', "s"), 0);
    for (int i = 0; i < 30000; i++) {
        char name[32];
        snprintf(name, sizeof name, i == 29999 ? "label" : "property-%d", i);
        ASSERT_GE(sd_bus_message_append(call, "s", name), 0);
    }
    ASSERT_GE(sd_bus_message_close_container(call), 0);
    Reply reply;
    sd_bus_slot *slot = nullptr;
    ASSERT_GE(sd_bus_call_async(host.bus, &slot, call, KeepReply, &reply, 30000000), 0);
    sd_bus_message_unref(call);

    // Half a second: well under a second, many times what the work takes.
    const unsigned before = Presentations();
    const uint64_t sent = HeadlessNow();
    const uint64_t frames = ServeInRealTime([&] { return reply.answered; }, 50);
    sd_bus_slot_unref(slot);
    ASSERT_TRUE(reply.answered) << "no answer in " << frames << " frames";
    EXPECT_LT(frames, 50u);
    ASSERT_TRUE(reply.Ok()) << reply.error;
    int answers = 0;
    ASSERT_GE(sd_bus_message_enter_container(reply.message, 'a', "(ia{sv})"), 0);
    while (sd_bus_message_enter_container(reply.message, 'r', "ia{sv}") > 0) {
        int32_t id;
        sd_bus_message_read(reply.message, "i", &id);
        Properties p = ReadProperties(reply.message);
        EXPECT_EQ(p.size(), id == 0 ? 0u : 1u) << id;
        sd_bus_message_exit_container(reply.message);
        answers++;
    }
    EXPECT_EQ(answers, 6) << "the root and the five items, each once";
    // The picture went on meanwhile and goes on: a frame for each period.
    ServeInRealTime([] { return false; }, 10);
    const uint64_t periods = (HeadlessNow() - sent) / 10;
    EXPECT_GE(Presentations() - before + 1, periods);
}

// No notification area on the bus: the XEmbed icon and its clicks, as ever.
TEST_F(GadgetOnBus, WithoutAWatcherTheIconDocksAndItsClicksOpenTheMenu)
{
    watcher.Stop();
    Start();
    ASSERT_TRUE(ServeUntil([&] { return HeadlessTrayIcon(hwndmain, NIID_MAIN).docked; }));
    AnswerModals();
    HeadlessTrayMouse(hwndmain, NIID_MAIN, WM_RBUTTONDOWN);
    HeadlessTrayMouse(hwndmain, NIID_MAIN, WM_RBUTTONUP);
    HeadlessPumpFor(1);
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(opened.rect.right, 1280) << "at the icon in the corner";
}

}  // namespace
