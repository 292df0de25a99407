// The gadget's icon and popup menu: opened by a right click or from the icon,
// its five items and their commands, and the About box.
#include "tests/app/gadget_fixture.h"
#include "tests/support/menu_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class GadgetShell : public Gadget {
protected:
    int menusOpened = 0;
    HeadlessMenuState opened;  // the last menu opened, as it first waited
    HWND lastMenu = nullptr;

    // Every menu that opens is recorded, then given input (Escape unless
    // the test says otherwise); message boxes are answered by boxInput.
    void AnswerMenus(std::function<void(const HeadlessMenuState &)> input = nullptr,
                     std::function<void(const HeadlessMessageBoxState &)> boxInput = nullptr)
    {
        HeadlessSetModalHandler([this, input, boxInput] {
            HeadlessMessageBoxState box = HeadlessMessageBox();
            HeadlessMenuState menu = HeadlessMenu();
            if (box.open && !menu.open) {
                if (boxInput)
                    boxInput(box);
                else
                    HeadlessKey(box.hwnd, true, VK_RETURN);
                return;
            }
            if (menu.hwnd == lastMenu) {
                HeadlessKey(menu.hwnd, true, VK_ESCAPE);
                return;
            }
            lastMenu = menu.hwnd;
            opened = menu;
            menusOpened++;
            if (input)
                input(menu);
            else
                HeadlessKey(menu.hwnd, true, VK_ESCAPE);
        });
    }
    // True when the gadget quit meanwhile, with its exit code.
    bool RightClick(int *quitCode = nullptr)
    {
        HeadlessMouse(hwndmain, WM_RBUTTONDOWN, 100, 50, MK_RBUTTON);
        HeadlessMouse(hwndmain, WM_RBUTTONUP, 100, 50);
        return HeadlessPumpFor(10, quitCode);
    }
    void TearDown() override
    {
        HeadlessSetModalHandler(nullptr);
        Gadget::TearDown();
    }
};

Wide Decoded(const char *shiftJis)
{
    WCHAR text[64];
    int n = MultiByteToWideChar(932, 0, shiftJis, -1, text, 64);
    return Wide(text, n > 0 ? (size_t)n - 1 : 0);
}

TEST_F(GadgetShell, ARightPressInTheWindowAndAReleaseOutsideOpenTheMenuAtTheRelease)
{
    Start();
    AnswerMenus();
    HeadlessMouse(hwndmain, WM_RBUTTONDOWN, 100, 50, MK_RBUTTON);
    HeadlessPumpFor(1);
    EXPECT_EQ(HeadlessPointerGrab(), hwndmain) << "the window holds the capture";
    EXPECT_EQ(menusOpened, 0) << "not on the press";
    HeadlessMouse(hwndmain, WM_RBUTTONUP, 400, 150);  // off the window's right and bottom
    HeadlessPumpFor(1);
    ASSERT_EQ(menusOpened, 1);
    const RECT window = WindowRect();
    EXPECT_EQ(opened.rect.left, window.left + 400);
    EXPECT_EQ(opened.rect.top, window.top + 150);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
}

TEST_F(GadgetShell, TheMenuShowsTheFiveItemsWithTheOptionsChecked)
{
    struct Case {
        const char *settings;
        bool checked[5];
    } cases[] = {
        {"[Daywane]\nstayontop=1\ntransparent=0\nmilliseconds=1\n",
         {false, true, false, true, false}},
        {"[Daywane]\nstayontop=0\ntransparent=1\nmilliseconds=0\n",
         {false, false, true, false, false}},
    };
    const char mnemonics[] = "CSTMA";
    for (const Case &c : cases) {
        Start(c.settings);
        AnswerMenus();
        RightClick();
        ASSERT_EQ(opened.items.size(), 5u);
        for (UINT id = 0; id < 5; id++) {
            const HeadlessMenuItem &item = opened.items[id];
            EXPECT_EQ(item.id, id);
            EXPECT_EQ(item.text, Decoded(MenuItemText(id))) << id;
            EXPECT_EQ(item.checked, c.checked[id]) << c.settings << id;
            size_t amp = item.text.find('&');
            ASSERT_NE(amp, Wide::npos);
            EXPECT_EQ(item.text[amp + 1], (WCHAR)mnemonics[id]);
        }
        HeadlessSetModalHandler(nullptr);
    }
}

TEST_F(GadgetShell, AChosenItemRunsItsCommandOnceTheMenuHasClosed)
{
    struct Case {
        char mnemonic;
        const char *trace;
        std::function<bool()> done;
    } cases[] = {
        {'s', "Command: 1, 0\n", [] { return stayontop && HeadlessWindow(hwndmain).topmost; }},
        {'T', "Command: 2, 0\n", [] { return transparent && alphatarget == ALPHA_TRANSLUCENT; }},
        {'m', "Command: 3, 0\n", [] { return !milliseconds; }},
    };
    for (const Case &c : cases) {
        Start();
        bool doneWhileOpen = true;
        AnswerMenus([&](const HeadlessMenuState &m) {
            doneWhileOpen = c.done();
            HeadlessKey(m.hwnd, true, (UINT)toupper(c.mnemonic), c.mnemonic);
        });
        testing::internal::CaptureStdout();
        RightClick();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.trace);
        EXPECT_FALSE(doneWhileOpen) << c.mnemonic;
        EXPECT_TRUE(c.done()) << c.mnemonic;
        EXPECT_FALSE(HeadlessMenu().open);
        HeadlessSetModalHandler(nullptr);
    }
    // Close ends the gadget.
    Start();
    AnswerMenus([](const HeadlessMenuState &m) { HeadlessKey(m.hwnd, true, 'C', 'c'); });
    testing::internal::CaptureStdout();
    int code = -1;
    bool quit = RightClick(&code);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Command: 0, 0\n");
    EXPECT_TRUE(quit);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsWindow(hwndmain));
    hwndmain = nullptr;
}

TEST_F(GadgetShell, TheCountGoesOnWhileTheMenuIsOpen)
{
    Start();
    unsigned before = 0;
    uint64_t opening = 0;
    HeadlessSetModalHandler([&] {
        HeadlessMenuState m = HeadlessMenu();
        if (!opening) {
            opening = HeadlessNow();
            before = Presentations();
        } else if (HeadlessNow() >= opening + 300) {
            HeadlessKey(m.hwnd, true, VK_ESCAPE);
        }
    });
    RightClick();
    EXPECT_EQ(Presentations(), before + 30) << "a frame every tick";
}

TEST_F(GadgetShell, TheAboutBoxShowsItsLinesOverTheGadgetWhileTheCountGoesOn)
{
    Start();
    HeadlessMessageBoxState box;
    unsigned before = 0, during = 0;
    uint64_t opening = 0;
    AnswerMenus([](const HeadlessMenuState &m) { HeadlessKey(m.hwnd, true, 'A', 'a'); },
                [&](const HeadlessMessageBoxState &b) {
                    if (!opening) {
                        box = b;
                        opening = HeadlessNow();
                        before = Presentations();
                    } else if (HeadlessNow() >= opening + 200) {
                        during = Presentations() - before;
                        HeadlessKey(b.hwnd, true, VK_RETURN);
                    }
                });
    testing::internal::CaptureStdout();
    RightClick();
    HeadlessPumpFor(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Command: 4, 0\n");
    ASSERT_TRUE(box.open);
    EXPECT_EQ(box.caption, "Daywane");
    EXPECT_EQ(box.lines, (std::vector<std::string>{
                             "Daywane; tells you how much of the day is left", "Version 1.0.0",
                             "Settings are kept in the .ini file beside the program"}));
    EXPECT_TRUE(box.informationMark);
    EXPECT_EQ(box.owner, hwndmain);
    EXPECT_EQ(during, 20u);
    EXPECT_FALSE(HeadlessMessageBox().open);
}

TEST_F(GadgetShell, TheIconDocksWithTheGadgetAndLeavesWithIt)
{
    Start();
    HeadlessTrayIconState icon = HeadlessTrayIcon(hwndmain, NIID_MAIN);
    EXPECT_TRUE(icon.docked);
    EXPECT_EQ(icon.tip, "Daywane");
    EXPECT_EQ(icon.icon, LoadIconA(nullptr, IDI_WINLOGO));
    HWND gadget = hwndmain;
    Close();
    EXPECT_FALSE(HeadlessTrayIcon(gadget, NIID_MAIN).added);
}

TEST_F(GadgetShell, ATrayGoingAwayLeavesTheGadgetRunning)
{
    Start();
    HeadlessSetTrayAvailable(false);
    unsigned before = Presentations();
    Ticks(10);
    EXPECT_EQ(Presentations(), before + 10);
    HeadlessSetTrayAvailable(true);
    EXPECT_TRUE(HeadlessTrayIcon(hwndmain, NIID_MAIN).docked);
    HeadlessSetTrayAvailable(false);
    HWND gadget = hwndmain;
    Close();
    EXPECT_FALSE(HeadlessTrayIcon(gadget, NIID_MAIN).added);
}

TEST_F(GadgetShell, AClickOnTheIconRaisesOnThePressAndOpensTheMenuOnTheRelease)
{
    for (UINT down : {(UINT)WM_LBUTTONDOWN, (UINT)WM_RBUTTONDOWN}) {
        Start();
        menusOpened = 0;
        AnswerMenus();
        const unsigned raises = HeadlessWindow(hwndmain).raises;
        HeadlessTrayMouse(hwndmain, NIID_MAIN, down);
        HeadlessPumpFor(1);
        EXPECT_GT(HeadlessWindow(hwndmain).raises, raises) << down;
        EXPECT_EQ(menusOpened, 0) << down;
        const unsigned raised = HeadlessWindow(hwndmain).raises;
        HeadlessTrayMouse(hwndmain, NIID_MAIN, down + 1);  // the release
        HeadlessPumpFor(1);
        EXPECT_EQ(menusOpened, 1) << down;
        EXPECT_EQ(HeadlessWindow(hwndmain).raises, raised) << down;
        // At the pointer on the icon in the corner, kept on the screen.
        EXPECT_EQ(opened.rect.right, 1280) << down;
        EXPECT_EQ(opened.rect.bottom, 1024) << down;
        HeadlessSetModalHandler(nullptr);
    }
}

TEST_F(GadgetShell, MovesDoubleClicksAndTheMiddleButtonOnTheIconDoNothing)
{
    Start();
    AnswerMenus();
    const unsigned raises = HeadlessWindow(hwndmain).raises;
    const RECT rect = WindowRect();
    testing::internal::CaptureStdout();
    for (UINT message : {(UINT)WM_MOUSEMOVE, (UINT)WM_MBUTTONDOWN, (UINT)WM_MBUTTONUP,
                         (UINT)WM_MBUTTONDOWN}) {
        HeadlessTrayMouse(hwndmain, NIID_MAIN, message);
        HeadlessPumpFor(1);
    }
    for (UINT message : {(UINT)WM_LBUTTONDBLCLK, (UINT)WM_RBUTTONDBLCLK, (UINT)WM_MBUTTONDBLCLK}) {
        PostMessageA(hwndmain, WM_TRAYNOTIFY, NIID_MAIN, message);
        HeadlessPumpFor(1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(menusOpened, 0);
    EXPECT_EQ(HeadlessWindow(hwndmain).raises, raises);
    const RECT after = WindowRect();
    EXPECT_TRUE(EqualRect(&rect, &after));
}

TEST_F(GadgetShell, MenusAndTheAboutBoxLeaveNoGdiObjectBehind)
{
    Start();
    Ticks(1);
    const uint32_t objects = LiveGdiObjectCount();
    AnswerMenus();
    HeadlessTrayMouse(hwndmain, NIID_MAIN, WM_LBUTTONDOWN);
    HeadlessTrayMouse(hwndmain, NIID_MAIN, WM_LBUTTONUP);
    HeadlessPumpFor(1);
    AnswerMenus([](const HeadlessMenuState &m) { HeadlessKey(m.hwnd, true, 'A', 'a'); });
    testing::internal::CaptureStdout();
    RightClick();
    HeadlessPumpFor(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(menusOpened, 2);
    Ticks(1);
    EXPECT_EQ(LiveGdiObjectCount(), objects);
}

// ---- The commands, as the menu sends them ------------------------------

TEST_F(Gadget, StayOnTopChangesOnlyTheZOrderBandAndItsCheck)
{
    Start();
    RECT before = WindowRect();
    Command(IDM_STAYONTOP);
    EXPECT_EQ(trace, "Command: 1, 0\n");
    EXPECT_TRUE(stayontop);
    EXPECT_TRUE(HeadlessWindow(hwndmain).topmost);
    EXPECT_TRUE(Checked(IDM_STAYONTOP));
    Command(IDM_STAYONTOP);
    EXPECT_FALSE(stayontop);
    EXPECT_FALSE(HeadlessWindow(hwndmain).topmost);
    EXPECT_FALSE(Checked(IDM_STAYONTOP));
    RECT after = WindowRect();
    EXPECT_TRUE(EqualRect(&before, &after)) << "neither moved nor resized";
}

TEST_F(Gadget, CentisecondsRestartTheTimerAndChangeThePacing)
{
    Start();
    Ticks(1);  // 1010: a frame
    ASSERT_EQ(lasttick, 1010u);
    HeadlessPumpFor(5);  // 1015, half a period on
    Command(IDM_MILLISECONDS);
    EXPECT_FALSE(milliseconds);
    EXPECT_FALSE(Checked(IDM_MILLISECONDS));
    unsigned before = Presentations();
    HeadlessPumpUntil(1094);  // ticks at 1025 ... 1085: the slot of the last frame
    EXPECT_EQ(Presentations(), before) << "off: the next frame waits for a new slot";
    HeadlessPumpUntil(1105);  // the timer restarted at 1015: a tick at 1105
    EXPECT_EQ(Presentations(), before + 1);
    EXPECT_EQ(lasttick, 1105u) << "the period started anew at the command";
    Command(IDM_MILLISECONDS);
    EXPECT_TRUE(milliseconds);
    EXPECT_TRUE(Checked(IDM_MILLISECONDS));
    before = Presentations();
    HeadlessPumpFor(10);
    EXPECT_EQ(Presentations(), before + 1) << "on: the next tick renders, same slot or not";
}

TEST_F(Gadget, TheCloseCommandSavesAndEndsTheGadget)
{
    Start();
    HWND hwnd = hwndmain;
    testing::internal::CaptureStdout();
    SendMessageA(hwnd, WM_COMMAND, IDM_CLOSE, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Command: 0, 0\n");
    EXPECT_FALSE(IsWindow(hwnd)) << "closed before the command returned";
    int code = -1;
    EXPECT_TRUE(HeadlessPumpFor(10, &code));
    EXPECT_EQ(code, 0);
    EXPECT_NE(SettingsText().find("milliseconds=1"), std::string::npos);
    hwndmain = nullptr;
}

TEST_F(Gadget, ACommandFromAControlIsTracedAndLeftToTheDefault)
{
    Start();
    testing::internal::CaptureStdout();
    LRESULT result = SendMessageA(hwndmain, WM_COMMAND, MAKEWPARAM(IDM_STAYONTOP, 0), 0x1234);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Command: 1, 4660\n");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(stayontop) << "not taken as the menu's command";
    // Only the low word names the command.
    Command(MAKEWPARAM(IDM_STAYONTOP, 7));
    EXPECT_EQ(trace, "Command: 458753, 0\n");
    EXPECT_TRUE(stayontop);
}

}  // namespace
