// Commands from the session bus while the gadget's About box or menu is
// open, and floods of them: however many come, and however fast, one box or
// one menu is open at a time, and the picture keeps its pace.
#include "platform/linux/user/modal_loop.h"
#include "tests/app/gadget_on_bus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace {

const int32_t ABOUT_ITEM = 5;  // the exported menu's ids count from 1

// Calls sent without waiting for their answers, as a careless or hostile
// peer sends them; the answers are counted as they come.
struct Volley {
    int sent = 0;
    int answered = 0;
    bool Done() const { return answered == sent; }

    static int Answered(sd_bus_message *, void *userdata, sd_bus_error *)
    {
        ((Volley *)userdata)->answered++;
        return 0;
    }
    void Send(sd_bus *bus, const std::string &destination, const char *path,
              const char *interface, const char *member,
              const std::function<int(sd_bus_message *)> &arguments)
    {
        sd_bus_message *call = nullptr;
        ASSERT_GE(sd_bus_message_new_method_call(bus, &call, destination.c_str(), path,
                                                 interface, member),
                  0);
        ASSERT_GE(arguments(call), 0);
        ASSERT_GE(sd_bus_call_async(bus, nullptr, call, Answered, this, 10000000), 0);
        sd_bus_message_unref(call);
        sent++;
    }
    void Clicks(sd_bus *bus, const std::string &item, int32_t id, int count)
    {
        for (int i = 0; i < count; i++)
            Send(bus, item, "/MenuBar", DBUSMENU, "Event", [&](sd_bus_message *m) {
                return sd_bus_message_append(m, "isvu", id, "clicked", "i", 0, 0u);
            });
    }
    void ClickGroup(sd_bus *bus, const std::string &item, int32_t id, int count)
    {
        Send(bus, item, "/MenuBar", DBUSMENU, "EventGroup", [&](sd_bus_message *m) {
            int r = sd_bus_message_open_container(m, 'a', "(isvu)");
            for (int i = 0; i < count && r >= 0; i++)
                r = sd_bus_message_append(m, "(isvu)", id, "clicked", "i", 0, 0u);
            return r < 0 ? r : sd_bus_message_close_container(m);
        });
    }
    void Points(sd_bus *bus, const std::string &item, const char *method, int count)
    {
        for (int i = 0; i < count; i++)
            Send(bus, item, SNI_ITEM_PATH, SNI_ITEM, method,
                 [&](sd_bus_message *m) { return sd_bus_message_append(m, "ii", 300 + i, 200); });
    }
};

size_t OpenDescriptors()
{
    size_t count = 0;
    for (auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        count++;
    }
    return count;
}

class BusCommands : public GadgetOnBus {
protected:
    int deepest = 0;  // modal loops open at once, at most
    std::set<HWND> boxes, menus;

    // The modal loops' waits: each notes what is open and lets real time
    // pass for the bus; once whenOpen says so, the open box or menu is
    // closed by its key. Ten seconds at most.
    void DriveModals(std::function<bool()> whenOpen)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        HeadlessSetModalHandler([this, whenOpen, until] {
            deepest = std::max(deepest, ModalLoopDepth());
            const HeadlessMenuState menu = HeadlessMenu();
            const HeadlessMessageBoxState box = HeadlessMessageBox();
            if (menu.open)
                menus.insert(menu.hwnd);
            else if (box.open)
                boxes.insert(box.hwnd);
            RunTestBuses();
            AwaitBuses(5);
            const bool late = std::chrono::steady_clock::now() > until;
            if (late)
                ADD_FAILURE() << "a box or menu was still open after ten seconds";
            if (!late && !whenOpen())
                return;
            if (menu.open)
                HeadlessKey(menu.hwnd, true, VK_ESCAPE);
            else if (box.open)
                HeadlessKey(box.hwnd, true, VK_RETURN);
        });
    }
};

// About chosen again and again, by each way a notification area has of
// saying so, while the box is open or before it could open: the one box
// comes forward each time, nothing opens inside it, no font or other file
// is opened again, and nothing is left to open once it is closed.
TEST_F(BusCommands, AboutAgainBringsTheOneBoxForwardAndOpensNoOther)
{
    struct Case {
        const char *name;
        int before;  // Events sent before any is run, the first of which opens the box
        std::function<void(Volley &, sd_bus *, const std::string &)> whileOpen;
    } cases[] = {
        {"Events while the box is open", 1,
         [](Volley &v, sd_bus *b, const std::string &s) { v.Clicks(b, s, ABOUT_ITEM, 20); }},
        {"an EventGroup of twenty", 1,
         [](Volley &v, sd_bus *b, const std::string &s) { v.ClickGroup(b, s, ABOUT_ITEM, 20); }},
        {"twenty-one Events at once", 21, nullptr},
        {"Activate and ContextMenu while the box is open", 1,
         [](Volley &v, sd_bus *b, const std::string &s) {
             v.Points(b, s, "Activate", 10);
             v.Points(b, s, "ContextMenu", 10);
         }},
    };
    // What a box opened by one click has, once it has drawn itself.
    size_t loneDescriptors = 0;
    unsigned loneRaises = 0;
    bool first = true;
    for (const Case &c : cases) {
        if (!first) {
            Close();
            watcher.registered.clear();
        }
        StartRegistered();
        host.Layout(service);
        deepest = 0;
        boxes.clear();
        menus.clear();
        Volley volley;
        size_t descriptorsAfter = 0;
        unsigned raisesAfter = 0;
        int waits = 0;
        DriveModals([&] {
            const HeadlessMessageBoxState box = HeadlessMessageBox();
            if (!box.open)
                return false;
            // The second wait: the box has been through its loop once.
            if (++waits == 2) {
                if (first) {
                    loneDescriptors = OpenDescriptors();
                    loneRaises = HeadlessWindow(box.hwnd).raises;
                }
                if (c.whileOpen)
                    c.whileOpen(volley, host.bus, service);
            }
            if (waits < 2 || !volley.Done())
                return false;
            descriptorsAfter = OpenDescriptors();
            raisesAfter = HeadlessWindow(box.hwnd).raises;
            return true;
        });
        volley.Clicks(host.bus, service, ABOUT_ITEM, c.before);
        ASSERT_TRUE(ServeUntil(
            [&] { return waits >= 2 && volley.Done() && !HeadlessMessageBox().open; }, 15000))
            << c.name;
        ServeFor(50);
        first = false;
        EXPECT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_TRUE(menus.empty()) << c.name << ": no menu over the box";
        EXPECT_EQ(deepest, 1) << c.name;
        EXPECT_GT(raisesAfter, loneRaises) << c.name << ": the box came forward";
        EXPECT_LE(descriptorsAfter, loneDescriptors) << c.name;
        EXPECT_FALSE(HeadlessMessageBox().open) << c.name << ": none held back for later";
        EXPECT_FALSE(HeadlessMenu().open) << c.name;
    }
}

// A click on the icon, or an item chosen in the notification area's menu,
// while the gadget's own menu is open comes from where the user cannot
// reach while the menu holds the pointer and keys: the menu stays as it is,
// nothing opens over it, and nothing is left to run once it closes.
TEST_F(BusCommands, ACommandWhileTheMenuIsOpenLeavesItAndOpensNothing)
{
    struct Case {
        const char *name;
        std::function<void(Volley &, sd_bus *, const std::string &)> whileOpen;
    } cases[] = {
        {"Activate", [](Volley &v, sd_bus *b, const std::string &s) { v.Points(b, s, "Activate", 5); }},
        {"ContextMenu",
         [](Volley &v, sd_bus *b, const std::string &s) { v.Points(b, s, "ContextMenu", 5); }},
        {"About from the exported menu",
         [](Volley &v, sd_bus *b, const std::string &s) { v.Clicks(b, s, ABOUT_ITEM, 5); }},
    };
    StartRegistered();
    for (const Case &c : cases) {
        deepest = 0;
        boxes.clear();
        menus.clear();
        Volley volley;
        bool sentWhileOpen = false, openAfter = false;
        unsigned raises = 0;
        DriveModals([&] {
            if (!HeadlessMenu().open)
                return false;
            if (!sentWhileOpen) {
                raises = HeadlessWindow(hwndmain).raises;
                c.whileOpen(volley, host.bus, service);
                sentWhileOpen = true;
            }
            openAfter = volley.Done();
            return openAfter;
        });
        volley.Points(host.bus, service, "Activate", 1);
        ASSERT_TRUE(ServeUntil([&] { return openAfter && !HeadlessMenu().open; })) << c.name;
        ServeFor(50);
        EXPECT_EQ(menus.size(), 1u) << c.name;
        EXPECT_TRUE(boxes.empty()) << c.name;
        EXPECT_EQ(deepest, 1) << c.name;
        EXPECT_EQ(HeadlessWindow(hwndmain).raises, raises) << c.name << ": nor raised the gadget";
        EXPECT_FALSE(HeadlessMenu().open) << c.name;
    }
}

// A peer floods the item with Activate as fast as the bus takes it: the
// gadget keeps drawing at its pace, in real time, all along, and still
// answers at the end.
TEST_F(BusCommands, AFloodOfActivateLeavesNoGapInThePicture)
{
    const int FLOOD = 50000;
    StartRegistered();
    std::atomic<bool> flooded{false};
    std::atomic<int> pingResult{1};
    // The flood's first click opens the menu, which the rest leave as it
    // is; it is closed once the flood has ended.
    HeadlessSetModalHandler([&] {
        const HeadlessMenuState menu = HeadlessMenu();
        if (menu.open)
            menus.insert(menu.hwnd);
        if (flooded && menu.open)
            HeadlessKey(menu.hwnd, true, VK_ESCAPE);
    });
    // The first frames draw what later ones only copy: they are not the
    // flood's doing, and gaps are measured after them.
    HeadlessFollowRealTime();
    HeadlessPumpFor(200);
    HeadlessFollowRealTime();
    const unsigned before = Presentations();
    const std::string address = bus.address, item = service;
    std::thread peer([&] {
        sd_bus *flooder = OpenTestBus(address);
        for (int i = 0; flooder && i < FLOOD; i++) {
            sd_bus_message *call = nullptr;
            if (sd_bus_message_new_method_call(flooder, &call, item.c_str(), SNI_ITEM_PATH,
                                               SNI_ITEM, "Activate") >= 0 &&
                sd_bus_message_append(call, "ii", 600, 0) >= 0 &&
                sd_bus_message_set_expect_reply(call, 0) >= 0)
                sd_bus_send(flooder, call, nullptr);
            sd_bus_message_unref(call);
            if (i % 1000 == 999)
                sd_bus_flush(flooder);
        }
        // Answered once everything before it was run.
        if (flooder)
            pingResult = sd_bus_call_method(flooder, item.c_str(), SNI_ITEM_PATH,
                                            "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                            "");
        sd_bus_flush_close_unref(flooder);
        flooded = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!flooded && std::chrono::steady_clock::now() < until)
        HeadlessPumpFor(20);
    peer.join();
    HeadlessPumpFor(50);
    EXPECT_GE(pingResult, 0) << "the gadget answered after the flood";
    const HeadlessPicture picture = HeadlessPresented(hwndmain);
    EXPECT_GT(picture.presentations, before);
    EXPECT_LT(picture.longestGap, 100u) << "ms between two frames while the bus was flooded";
    EXPECT_EQ(menus.size(), 1u) << "the first click opened the menu, and no other opened";
    EXPECT_FALSE(HeadlessMenu().open);
}

}  // namespace
