// The gadget running on the headless front end with a settings file of the
// test's own: real windows and messages, and a virtual clock.
#pragma once

#include "app/shell.h"
#include "platform/linux/headless/headless.h"
#include "render/render.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class Gadget : public testing::Test {
protected:
    std::unique_ptr<SettingsFile> settings;
    std::string trace;
    uint32_t objectsBefore = 0;
    // Monitors other than one the size of the screen, for the next Start.
    std::vector<HeadlessMonitor> monitors;
    // A session bus for the next Start (the gadget has none otherwise).
    std::string busAddress;

    void Start(const char *contents = nullptr, uint64_t tickCount = 1000, int screenWidth = 1280,
               int screenHeight = 1024)
    {
        HeadlessStart(screenWidth, screenHeight);
        if (!monitors.empty())
            HeadlessSetMonitors(monitors);
        if (!busAddress.empty())
            HeadlessUseSessionBus(busAddress.c_str());
        HeadlessSetTickCount(tickCount);
        SYSTEMTIME noon{};
        noon.wYear = 2026;
        noon.wMonth = 12;
        noon.wDay = 20;
        noon.wHour = 12;
        HeadlessSetLocalTime(noon);
        if (!settings)
            settings = std::make_unique<SettingsFile>(contents);
        else if (contents)
            settings->Write(contents);
        objectsBefore = LiveGdiObjectCount();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(CreateMainWindow());
        trace = testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        framecallrecorder = nullptr;
        HeadlessReset();
        hwndmain = nullptr;
        settings.reset();
    }
    // Closes the gadget as the window manager would and runs it to its end.
    void Close()
    {
        HeadlessCloseRequest(hwndmain);
        int code = -1;
        ASSERT_TRUE(HeadlessPumpFor(100, &code));
        ASSERT_EQ(code, 0);
        hwndmain = nullptr;
    }
    std::string SettingsText() { return ReadAll(settings->path); }
    RECT WindowRect() { return HeadlessWindow(hwndmain).rect; }
    // Runs the loop for n timer periods.
    void Ticks(int n)
    {
        for (int i = 0; i < n; i++)
            HeadlessPumpFor(10);
    }
    unsigned Presentations() { return HeadlessPresented(hwndmain).presentations; }
    bool Checked(UINT id) { return (GetMenuState(hpopupmenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    bool Layered() { return (GetWindowLongA(hwndmain, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
    void Command(UINT id)
    {
        testing::internal::CaptureStdout();
        SendMessageA(hwndmain, WM_COMMAND, id, 0);
        trace = testing::internal::GetCapturedStdout();
    }
};

