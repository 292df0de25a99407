// The gadget with its icon on a private session bus, where a watcher of
// the test's own registers it and a notification area of the test's own
// calls it and its menu.
#pragma once

#include "tests/app/gadget_fixture.h"
#include "tests/support/status_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GadgetOnBus : public Gadget {
protected:
    PrivateBus bus;
    TestWatcher watcher;
    TestHost host;
    std::string service;
    int menusOpened = 0;
    HeadlessMenuState opened;
    HeadlessMessageBoxState box;

    void SetUp() override
    {
        if (!PrivateBus::Installed())
            GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus-daemon)";
        ASSERT_TRUE(bus.Start());
        busAddress = bus.address;
        watcher.Start(bus.address);
        host.Start(bus.address);
    }
    void TearDown() override
    {
        HeadlessSetModalHandler(nullptr);
        watcher.Stop();
        Gadget::TearDown();
    }
    void StartRegistered(const char *settings = nullptr)
    {
        Start(settings);
        ASSERT_TRUE(ServeUntil([&] { return !watcher.registered.empty(); }));
        service = watcher.registered.back().service;
    }
    // Menus that open are noted and closed by Escape; message boxes are
    // noted and closed by Enter.
    void AnswerModals()
    {
        HeadlessSetModalHandler([this] {
            HeadlessMenuState menu = HeadlessMenu();
            HeadlessMessageBoxState b = HeadlessMessageBox();
            if (menu.open) {
                menusOpened++;
                opened = menu;
                HeadlessKey(menu.hwnd, true, VK_ESCAPE);
            } else if (b.open) {
                box = b;
                HeadlessKey(b.hwnd, true, VK_RETURN);
            }
        });
    }
    std::vector<bool> Checks()
    {
        std::vector<bool> checks;
        for (const MenuNode &item : host.Layout(service).children)
            checks.push_back(item.Checked());
        return checks;
    }
    // Clicks an exported item and waits for its command's trace.
    std::string Choose(int32_t item)
    {
        testing::internal::CaptureStdout();
        std::string error = host.Click(service, item);
        ServeFor(30);
        trace = testing::internal::GetCapturedStdout();
        return error;
    }
};
