// The popup menu, the message box, the notification-area icon and the stock
// icon on the headless front end: first over a small window of the test's
// own, then in the running gadget.
#include "gadget_fixture.h"
#include "platform/linux/headless.h"
#include "platform/linux/host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::basic_string<WCHAR> Wide;

Wide W(const char *ascii)
{
    Wide text;
    for (const char *c = ascii; *c; c++)
        text.push_back((WCHAR)(unsigned char)*c);
    return text;
}

// What the test window was told, in order.
struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool menuOpen;      // a popup menu was open as it arrived
    bool trackReturned;  // TrackPopupMenu had returned by then
};

const UINT WM_TESTNOTIFY = WM_USER + 7;
const UINT TRAY_ID = 7;

std::vector<Notice> notices;
bool trackreturned;
int timerticks, paints;
std::function<void(HWND)> ontimer;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
    case WM_TESTNOTIFY:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
        notices.push_back(Notice{msg, wParam, lParam, HeadlessMenu().open, trackreturned});
        return 0;
    case WM_TIMER:
        timerticks++;
        if (ontimer)
            ontimer(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        paints++;
        return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// A visible owner window and a menu of six items: one checked, one grayed,
// two that share their mnemonic.
class ShellUi : public testing::Test {
protected:
    HWND owner = nullptr;
    HMENU menu = nullptr;
    HeadlessMenuState seen;  // the menu as the first modal wait found it
    bool stillOpen = false;  // the menu outlived the input it was given

    void SetUp() override
    {
        HeadlessReset();
        notices.clear();
        trackreturned = false;
        timerticks = paints = 0;
        ontimer = nullptr;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "ShellUiOwner";
        ASSERT_TRUE(RegisterClassExA(&wc));
        owner = CreateWindowExA(WS_EX_TOOLWINDOW, "ShellUiOwner", "owner", WS_POPUP | WS_VISIBLE,
                                100, 100, 300, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
        menu = CreatePopupMenu();
        const char *texts[] = {"&Open", "&Stay on top", "&Grayed", "&Print", "&Pause", "E&xit"};
        for (UINT i = 0; i < 6; i++) {
            Wide text = W(texts[i]);
            UINT flags = MF_BYPOSITION | MF_STRING | (i == 1 ? MF_CHECKED : 0) |
                         (i == 2 ? MF_GRAYED : 0);
            ASSERT_TRUE(InsertMenuW(menu, (UINT)-1, flags, 10 + i, text.c_str()));
        }
        HeadlessPumpFor(0);  // the owner's first paint
        paints = 0;
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        ontimer = nullptr;
        HeadlessReset();
    }
    // Opens the menu; at its first wait, input brings what the case does.
    // A menu still open at the next wait is recorded and closed by Escape.
    BOOL Track(const std::function<void(const HeadlessMenuState &)> &input, int x = 200,
               int y = 200, UINT flags = 0)
    {
        int waits = 0;
        HeadlessSetModalHandler([&] {
            HeadlessMenuState now = HeadlessMenu();
            if (waits++ == 0) {
                seen = now;
                input(now);
            } else {
                stillOpen = now.open;
                HeadlessKey(now.hwnd, true, VK_ESCAPE);
            }
        });
        BOOL result = TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
        trackreturned = true;
        HeadlessSetModalHandler(nullptr);
        return result;
    }
    std::vector<Notice> Commands()
    {
        std::vector<Notice> commands;
        for (const Notice &n : notices)
            if (n.message == WM_COMMAND)
                commands.push_back(n);
        return commands;
    }
};

POINT Centre(const RECT &r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Key(const HeadlessMenuState &m, UINT vk, char character = 0)
{
    HeadlessKey(m.hwnd, true, vk, character);
    HeadlessKey(m.hwnd, false, vk, 0);
}

void ClickItem(const HeadlessMenuState &m, int index, UINT down = WM_LBUTTONDOWN,
               UINT up = WM_LBUTTONUP)
{
    POINT c = Centre(m.items[index].rect);
    HeadlessMouse(m.hwnd, WM_MOUSEMOVE, c.x, c.y);
    HeadlessMouse(m.hwnd, down, c.x, c.y);
    HeadlessMouse(m.hwnd, up, c.x, c.y);
}

TEST_F(ShellUi, TheMenuIsPlacedAtThePointAndKeptOnTheScreen)
{
    Track([](const HeadlessMenuState &) {}, 0, 0);
    ASSERT_TRUE(seen.open);
    const int w = seen.rect.right - seen.rect.left, h = seen.rect.bottom - seen.rect.top;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct Case {
        POINT asked, placed;
    } cases[] = {
        {{100, 100}, {100, 100}},
        {{1280 - w, 1024 - h}, {1280 - w, 1024 - h}},     // fits exactly
        {{1283 - w, 1025 - h}, {1280 - w, 1024 - h}},     // a few pixels over
        {{1270, 100}, {1280 - w, 100}},                   // past the right edge
        {{100, 1020}, {100, 1024 - h}},                   // past the bottom
        {{1279, 1023}, {1280 - w, 1024 - h}},             // the bottom-right corner
        {{5000, 5000}, {1280 - w, 1024 - h}},             // far off the screen
        {{-30, -40}, {0, 0}},                             // before the top-left corner
    };
    for (const Case &c : cases) {
        Track([](const HeadlessMenuState &) {}, c.asked.x, c.asked.y);
        EXPECT_EQ(seen.rect.left, c.placed.x) << c.asked.x << "," << c.asked.y;
        EXPECT_EQ(seen.rect.top, c.placed.y) << c.asked.x << "," << c.asked.y;
        EXPECT_EQ(seen.rect.right - seen.rect.left, w);
        EXPECT_EQ(seen.rect.bottom - seen.rect.top, h);
    }
}

TEST_F(ShellUi, TheMenuShowsItsItemsAndTheirChecksInAPopupThatHoldsTheInput)
{
    HWND pointerGrab = nullptr, keyboardGrab = nullptr;
    HeadlessWindowState window;
    Track([&](const HeadlessMenuState &m) {
        pointerGrab = HeadlessPointerGrab();
        keyboardGrab = HeadlessKeyboardGrab();
        window = HeadlessWindow(m.hwnd);
    });
    ASSERT_TRUE(seen.open);
    ASSERT_EQ(seen.items.size(), 6u);
    const char *texts[] = {"&Open", "&Stay on top", "&Grayed", "&Print", "&Pause", "E&xit"};
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(seen.items[i].id, 10 + i);
        EXPECT_EQ(seen.items[i].text, W(texts[i]));
        EXPECT_EQ(seen.items[i].checked, i == 1) << i;
        EXPECT_EQ(seen.items[i].grayed, i == 2) << i;
        if (i > 0) {
            EXPECT_EQ(seen.items[i].rect.top, seen.items[i - 1].rect.bottom) << "rows in order";
        }
    }
    EXPECT_EQ(seen.highlighted, -1);
    EXPECT_EQ(pointerGrab, seen.hwnd);
    EXPECT_EQ(keyboardGrab, seen.hwnd);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.topmost);
    // Closed: the window, the grabs and the capture are gone.
    EXPECT_FALSE(HeadlessWindow(seen.hwnd).exists);
    EXPECT_EQ(HeadlessPointerGrab(), nullptr);
    EXPECT_EQ(HeadlessKeyboardGrab(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(HeadlessMenu().open);
}

// Each case's input, and the item it chooses (0 for none) and whether the
// menu stays open after it.
struct ChoiceCase {
    const char *name;
    std::function<void(const HeadlessMenuState &)> input;
    UINT chosen;
    bool staysOpen;
};

TEST_F(ShellUi, ItemsAreChosenByMnemonicKeysAndLeftClicks)
{
    const ChoiceCase cases[] = {
        {"mnemonic", [](auto &m) { Key(m, 'O', 'o'); }, 10, false},
        {"mnemonic in upper case", [](auto &m) { Key(m, 'X', 'X'); }, 15, false},
        {"mnemonic of a grayed item", [](auto &m) { Key(m, 'G', 'g'); }, 0, true},
        {"a letter no item has", [](auto &m) { Key(m, 'Q', 'q'); }, 0, true},
        {"a shared mnemonic moves to the first", [](auto &m) { Key(m, 'P', 'p'); }, 0, true},
        {"a shared mnemonic twice, then Enter",
         [](auto &m) { Key(m, 'P', 'p'); Key(m, 'P', 'p'); Key(m, VK_RETURN); }, 14, false},
        {"Down, Down, Enter",
         [](auto &m) { Key(m, VK_DOWN); Key(m, VK_DOWN); Key(m, VK_RETURN); }, 11, false},
        {"Down skips the grayed item",
         [](auto &m) { for (int i = 0; i < 3; i++) Key(m, VK_DOWN); Key(m, VK_RETURN); }, 13,
         false},
        {"Down wraps to the top",
         [](auto &m) { for (int i = 0; i < 6; i++) Key(m, VK_DOWN); Key(m, VK_RETURN); }, 10,
         false},
        {"Up from nothing is the last", [](auto &m) { Key(m, VK_UP); Key(m, VK_RETURN); }, 15,
         false},
        {"Enter with nothing highlighted", [](auto &m) { Key(m, VK_RETURN); }, 0, true},
        {"Escape", [](auto &m) { Key(m, VK_ESCAPE); }, 0, false},
        {"left click", [](auto &m) { ClickItem(m, 3); }, 13, false},
        {"left click on the grayed item", [](auto &m) { ClickItem(m, 2); }, 0, true},
        {"right click", [](auto &m) { ClickItem(m, 3, WM_RBUTTONDOWN, WM_RBUTTONUP); }, 0, true},
        {"a release alone, as after a drag into the menu",
         [](auto &m) {
             POINT c = Centre(m.items[4].rect);
             HeadlessMouse(m.hwnd, WM_LBUTTONUP, c.x, c.y);
         },
         14, false},
        {"pressed on an item, released off the menu",
         [](auto &m) {
             POINT c = Centre(m.items[0].rect);
             HeadlessMouse(m.hwnd, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
             HeadlessMouse(m.hwnd, WM_LBUTTONUP, -20, c.y);
         },
         0, true},
        {"a press off the menu",
         [](auto &m) { HeadlessMouse(m.hwnd, WM_LBUTTONDOWN, -20, -20, MK_LBUTTON); }, 0, false},
        {"a right press on another window", [this](auto &) {
             HeadlessMouse(owner, WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
         }, 0, false},
    };
    for (const ChoiceCase &c : cases) {
        notices.clear();
        trackreturned = false;
        stillOpen = false;
        EXPECT_TRUE(Track(c.input)) << c.name;
        EXPECT_EQ(stillOpen, c.staysOpen) << c.name;
        EXPECT_TRUE(Commands().empty()) << c.name << ": nothing is sent before the menu returns";
        HeadlessPumpFor(10);
        std::vector<Notice> commands = Commands();
        if (!c.chosen) {
            EXPECT_TRUE(commands.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(commands.size(), 1u) << c.name;
        EXPECT_EQ(commands[0].wParam, (WPARAM)c.chosen) << c.name << ": the id, HIWORD 0";
        EXPECT_EQ(commands[0].lParam, 0) << c.name;
        EXPECT_TRUE(commands[0].trackReturned) << c.name;
        EXPECT_FALSE(commands[0].menuOpen) << c.name;
    }
    // The presses that closed menus went no further than the menu.
    for (const Notice &n : notices)
        EXPECT_NE(n.message, WM_LBUTTONDOWN);
}

TEST_F(ShellUi, TheHighlightFollowsThePointerOverEnabledItems)
{
    std::vector<int> highlights;
    int waits = 0;
    HeadlessSetModalHandler([&] {
        HeadlessMenuState m = HeadlessMenu();
        if (waits > 0)
            highlights.push_back(m.highlighted);
        POINT over[] = {Centre(m.items[1].rect), Centre(m.items[2].rect), Centre(m.items[5].rect),
                        POINT{-5, 5}};
        if (waits < 4)
            HeadlessMouse(m.hwnd, WM_MOUSEMOVE, over[waits].x, over[waits].y);
        else
            Key(m, VK_ESCAPE);
        waits++;
    });
    TrackPopupMenu(menu, 0, 300, 300, 0, owner, nullptr);
    EXPECT_EQ(highlights, (std::vector<int>{1, -1, 5, -1}))
        << "an item, the grayed one (none), the last, off the menu (none)";
}

TEST_F(ShellUi, TheMenuIsDrawnWithItsTicksAndTheHighlightedRow)
{
    HeadlessPicture before, after;
    int waits = 0;
    HeadlessSetModalHandler([&] {
        HeadlessMenuState m = HeadlessMenu();
        seen = m;
        if (waits++ == 0) {
            before = HeadlessPresented(m.hwnd);
            POINT c = Centre(m.items[3].rect);
            HeadlessMouse(m.hwnd, WM_MOUSEMOVE, c.x, c.y);
        } else {
            after = HeadlessPresented(m.hwnd);
            Key(m, VK_ESCAPE);
        }
    });
    TrackPopupMenu(menu, 0, 300, 300, 0, owner, nullptr);
    ASSERT_EQ(before.width, seen.rect.right - seen.rect.left);
    ASSERT_EQ(after.presentations, before.presentations + 1) << "the highlight is painted";
    auto dark = [](uint32_t p) { return ((p >> 16) & 0xFF) < 96 && (p & 0xFF) < 96; };
    auto blue = [](uint32_t p) { return (p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 60; };
    auto count = [](const HeadlessPicture &pic, const RECT &r, auto test) {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; y++)
            for (LONG x = r.left; x < r.right; x++)
                n += test(pic.At(x, y));
        return n;
    };
    const int checkColumn = 28;
    for (size_t i = 0; i < seen.items.size(); i++) {
        const RECT row = seen.items[i].rect;
        RECT tick{row.left, row.top, row.left + checkColumn, row.bottom};
        RECT text{row.left + checkColumn, row.top, row.right, row.bottom};
        EXPECT_EQ(count(before, tick, dark) > 0, i == 1) << "a tick on the checked row only: " << i;
        if (i != 2) {
            EXPECT_GT(count(before, text, dark), 20) << "the text of row " << i;
        }
        EXPECT_EQ(count(before, row, blue), 0) << "nothing highlighted at first: " << i;
        const int area = (row.right - row.left) * (row.bottom - row.top);
        EXPECT_EQ(count(after, row, blue) > area / 2, i == 3) << "the highlighted row: " << i;
    }
    EXPECT_EQ(before.At(0, 0) & 0xFFFFFF, 0x969696u) << "the border";
    EXPECT_EQ(before.At(2, 2) & 0xFFFFFF, 0xF2F2F2u) << "the panel";
}

TEST_F(ShellUi, ChecksChangedWhileTheMenuIsOpenAreShown)
{
    SetTimer(owner, 1, 10, nullptr);
    ontimer = [this](HWND) {
        if (timerticks == 3) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STATE;
            info.fState = MFS_CHECKED;
            SetMenuItemInfoA(menu, 13, FALSE, &info);
        }
    };
    std::vector<bool> checked;
    unsigned presentationsAtFirst = 0, presentationsAtLast = 0;
    HeadlessSetModalHandler([&] {
        HeadlessMenuState m = HeadlessMenu();
        checked.push_back(m.items[3].checked);
        if (checked.size() == 1)
            presentationsAtFirst = HeadlessPresented(m.hwnd).presentations;
        presentationsAtLast = HeadlessPresented(m.hwnd).presentations;
        if (timerticks >= 6)
            Key(m, VK_ESCAPE);
    });
    TrackPopupMenu(menu, 0, 300, 300, 0, owner, nullptr);
    ASSERT_GE(checked.size(), 5u);
    EXPECT_FALSE(checked.front());
    EXPECT_TRUE(checked.back());
    EXPECT_EQ(presentationsAtLast, presentationsAtFirst + 1) << "drawn again once, for the change";
}

TEST_F(ShellUi, TimersAndPaintsOfOtherWindowsGoOnWhileTheMenuIsOpen)
{
    SetTimer(owner, 1, 10, nullptr);
    ontimer = [](HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); };
    const uint64_t start = HeadlessNow();
    HeadlessSetModalHandler([&] {
        if (HeadlessNow() >= start + 200)
            Key(HeadlessMenu(), VK_ESCAPE);
    });
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 300, 300, 0, owner, nullptr));
    EXPECT_EQ(HeadlessNow(), start + 200);
    EXPECT_EQ(timerticks, 20);
    EXPECT_EQ(paints, 20);
}

TEST_F(ShellUi, AQuitEndsTheMenuAndIsKeptForTheLoopOutside)
{
    SetTimer(owner, 1, 10, nullptr);
    ontimer = [](HWND) { PostQuitMessage(3); };
    HeadlessSetModalHandler([] {});
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 300, 300, 0, owner, nullptr));
    EXPECT_FALSE(HeadlessMenu().open);
    int code = 0;
    EXPECT_TRUE(HeadlessPumpFor(0, &code));
    EXPECT_EQ(code, 3);
}

TEST_F(ShellUi, ADestroyedMenuOrOwnerClosesTheOpenMenu)
{
    for (bool destroyOwner : {false, true}) {
        HWND doomedOwner = CreateWindowExA(0, "ShellUiOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 10,
                                           10, nullptr, nullptr, nullptr, nullptr);
        HMENU doomedMenu = CreatePopupMenu();
        Wide text = W("&One");
        InsertMenuW(doomedMenu, 0, MF_BYPOSITION | MF_STRING, 1, text.c_str());
        SetTimer(doomedOwner, 1, 10, nullptr);
        ontimer = [&](HWND hwnd) {
            if (destroyOwner)
                DestroyWindow(hwnd);
            else
                DestroyMenu(doomedMenu);
        };
        HeadlessSetModalHandler([] {});
        EXPECT_TRUE(TrackPopupMenu(doomedMenu, 0, 300, 300, 0, doomedOwner, nullptr));
        EXPECT_FALSE(HeadlessMenu().open);
        EXPECT_EQ(HeadlessPointerGrab(), nullptr);
        EXPECT_EQ(HeadlessKeyboardGrab(), nullptr);
        EXPECT_EQ(IsWindow(doomedOwner), !destroyOwner);
        ontimer = nullptr;
        DestroyWindow(doomedOwner);
        DestroyMenu(doomedMenu);
    }
}

TEST_F(ShellUi, ReturnCmdGivesTheChoiceAndPostsNothing)
{
    EXPECT_EQ(Track([](auto &m) { Key(m, 'S', 's'); }, 200, 200, TPM_RETURNCMD), 11);
    EXPECT_EQ(Track([](auto &m) { Key(m, VK_ESCAPE); }, 200, 200, TPM_RETURNCMD), 0);
    HeadlessPumpFor(10);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ShellUi, NoMenuOpensForABadMenuOrOwnerOrWhileOneIsOpen)
{
    HMENU empty = CreatePopupMenu();
    HMENU stale = CreatePopupMenu();
    DestroyMenu(stale);
    HWND gone = CreateWindowExA(0, "ShellUiOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    DestroyWindow(gone);
    // A modal wait would mean a menu opened.
    HeadlessSetModalHandler([] { ADD_FAILURE() << "a menu opened"; Key(HeadlessMenu(), VK_ESCAPE); });
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(empty, 0, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(stale, 0, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, gone, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, nullptr, nullptr));
    DestroyMenu(empty);

    BOOL nested = TRUE;
    Track([&](auto &m) {
        nested = TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr);
        Key(m, VK_ESCAPE);
    });
    EXPECT_FALSE(nested) << "one menu at a time";
}

// ---- The message box --------------------------------------------------

class MessageBoxTest : public ShellUi {
protected:
    HeadlessMessageBoxState box;
    int Show(const std::function<void(const HeadlessMessageBoxState &)> &input,
             const char *text = "first line\nsecond line\r\nthird", const char *caption = "Title",
             HWND boxOwner = (HWND)-1, UINT type = MB_OK | MB_ICONINFORMATION)
    {
        int waits = 0;
        stillOpen = false;
        HeadlessSetModalHandler([&] {
            HeadlessMessageBoxState now = HeadlessMessageBox();
            if (waits++ == 0) {
                box = now;
                input(now);
            } else {
                stillOpen = now.open;
                HeadlessKey(now.hwnd, true, VK_RETURN);
            }
        });
        int result = MessageBoxA(boxOwner == (HWND)-1 ? owner : boxOwner, text, caption, type);
        HeadlessSetModalHandler(nullptr);
        return result;
    }
};

TEST_F(MessageBoxTest, ShowsTheCaptionTheLinesAndTheMarkCentredOnTheOwner)
{
    HeadlessWindowState window;
    EXPECT_EQ(Show([&](auto &b) { window = HeadlessWindow(b.hwnd); }), IDOK);
    ASSERT_TRUE(box.open);
    EXPECT_EQ(box.caption, "Title");
    EXPECT_EQ(box.lines, (std::vector<std::string>{"first line", "second line", "third"}));
    EXPECT_TRUE(box.informationMark);
    EXPECT_EQ(box.owner, owner);
    EXPECT_TRUE(window.visible);
    POINT centre = Centre(box.rect);
    EXPECT_LE(abs(centre.x - 250), 1) << "the owner spans 100 to 400";
    EXPECT_LE(abs(centre.y - 150), 1) << "and 100 to 200";
    EXPECT_FALSE(HeadlessWindow(box.hwnd).exists) << "gone once closed";
    EXPECT_FALSE(HeadlessMessageBox().open);
}

TEST_F(MessageBoxTest, WithoutAnOwnerOrCaptionItIsCentredOnTheScreenAndTitledError)
{
    EXPECT_EQ(Show([](auto &) {}, "alone", nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.lines, (std::vector<std::string>{"alone"}));
    EXPECT_FALSE(box.informationMark);
    POINT centre = Centre(box.rect);
    EXPECT_LE(abs(centre.x - 640), 1);
    EXPECT_LE(abs(centre.y - 512), 1);
}

TEST_F(MessageBoxTest, OkEnterEscapeSpaceAndTheCloseButtonCloseIt)
{
    struct Case {
        const char *name;
        std::function<void(const HeadlessMessageBoxState &)> input;
        bool closes;
    } cases[] = {
        {"Enter", [](auto &b) { HeadlessKey(b.hwnd, true, VK_RETURN); }, true},
        {"Escape", [](auto &b) { HeadlessKey(b.hwnd, true, VK_ESCAPE); }, true},
        {"Space", [](auto &b) { HeadlessKey(b.hwnd, true, VK_SPACE, ' '); }, true},
        {"the window manager's close", [](auto &b) { HeadlessCloseRequest(b.hwnd); }, true},
        {"a click on OK",
         [](auto &b) {
             POINT c = Centre(b.okButton);
             HeadlessMouse(b.hwnd, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
             HeadlessMouse(b.hwnd, WM_LBUTTONUP, c.x, c.y);
         },
         true},
        {"a letter", [](auto &b) { HeadlessKey(b.hwnd, true, 'A', 'a'); }, false},
        {"a click beside the button",
         [](auto &b) {
             HeadlessMouse(b.hwnd, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
             HeadlessMouse(b.hwnd, WM_LBUTTONUP, 5, 5);
         },
         false},
        {"pressed on OK, released off it",
         [](auto &b) {
             POINT c = Centre(b.okButton);
             HeadlessMouse(b.hwnd, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
             HeadlessMouse(b.hwnd, WM_LBUTTONUP, 5, 5);
         },
         false},
        {"released on OK without a press on it",
         [](auto &b) {
             POINT c = Centre(b.okButton);
             HeadlessMouse(b.hwnd, WM_LBUTTONUP, c.x, c.y);
         },
         false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Show(c.input), IDOK) << c.name;
        EXPECT_EQ(stillOpen, !c.closes) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
    }
}

TEST_F(MessageBoxTest, TheOwnerTakesNoInputAndTimersAndPaintsGoOn)
{
    SetTimer(owner, 1, 10, nullptr);
    ontimer = [](HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); };
    const uint64_t start = HeadlessNow();
    int waits = 0;
    HeadlessSetModalHandler([&] {
        HeadlessMessageBoxState b = HeadlessMessageBox();
        if (waits++ == 0) {
            HeadlessMouse(owner, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
            HeadlessMouse(owner, WM_LBUTTONUP, 10, 10);
            HeadlessKey(owner, true, VK_RETURN);
        } else if (HeadlessNow() >= start + 300) {
            HeadlessKey(b.hwnd, true, VK_RETURN);
        }
    });
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
    EXPECT_EQ(HeadlessNow(), start + 300) << "the owner's Enter did not close it";
    EXPECT_EQ(timerticks, 30);
    EXPECT_EQ(paints, 30);
    EXPECT_TRUE(notices.empty()) << "the owner is disabled while the box is open";
    // Afterwards it takes input again.
    HeadlessMouse(owner, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    HeadlessPumpFor(1);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(MessageBoxTest, TheBoxIsDrawnWithTheMarkTheTextAndTheButton)
{
    HeadlessPicture picture;
    Show([&](auto &b) { picture = HeadlessPresented(b.hwnd); });
    ASSERT_EQ(picture.width, box.rect.right - box.rect.left);
    ASSERT_EQ(picture.height, box.rect.bottom - box.rect.top);
    // The mark's disc at the top left is blue with a white stem; the text
    // beside it is dark; the button has its blue edge.
    uint32_t disc = picture.At(16 + 6, 16 + 16) & 0xFFFFFF;
    uint32_t stem = picture.At(16 + 16, 16 + 20) & 0xFFFFFF;
    EXPECT_GT(disc & 0xFF, 0xB0u);
    EXPECT_LT(disc >> 16, 0x40u);
    EXPECT_EQ(stem, 0xFFFFFFu);
    int darkRows = 0;
    for (int y = 16; y < box.okButton.top; y++) {
        bool dark = false;
        for (int x = 60; x < picture.width - 16; x++)
            dark = dark || (picture.At(x, y) & 0xFF) < 64;
        darkRows += dark;
    }
    EXPECT_GT(darkRows, 3 * 8) << "three lines of text";
    EXPECT_EQ(picture.At(box.okButton.left, Centre(box.okButton).y) & 0xFFFFFF, 0x0078D7u);
}

TEST_F(MessageBoxTest, OtherButtonsAndABadOwnerAreRefused)
{
    HWND gone = CreateWindowExA(0, "ShellUiOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    DestroyWindow(gone);
    HeadlessSetModalHandler([] { ADD_FAILURE() << "a box opened"; });
    const UINT MB_OKCANCEL = 1, MB_YESNO = 4;
    EXPECT_EQ(MessageBoxA(owner, "t", "c", MB_OKCANCEL), 0);
    EXPECT_EQ(MessageBoxA(owner, "t", "c", MB_YESNO | MB_ICONINFORMATION), 0);
    EXPECT_EQ(MessageBoxA(gone, "t", "c", MB_OK), 0);
}

// ---- The notification area --------------------------------------------

NOTIFYICONDATAA Record(HWND owner, DWORD size = NOTIFYICONDATAA_V1_SIZE)
{
    NOTIFYICONDATAA record{};
    record.cbSize = size;
    record.hWnd = owner;
    record.uID = TRAY_ID;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_TESTNOTIFY;
    record.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    snprintf(record.szTip, 64, "%s", "tip text");
    return record;
}

class Tray : public ShellUi {
protected:
    std::vector<LPARAM> Notifications()
    {
        HeadlessPumpFor(1);
        std::vector<LPARAM> got;
        for (const Notice &n : notices) {
            EXPECT_EQ(n.message, WM_TESTNOTIFY);
            EXPECT_EQ(n.wParam, TRAY_ID);
            got.push_back(n.lParam);
        }
        notices.clear();
        return got;
    }
};

TEST_F(Tray, TheRecordSizesKnownAreTheFirstFormAndTheWholeRecord)
{
    struct Case {
        DWORD size;
        BOOL accepted;
    } cases[] = {
        {NOTIFYICONDATAA_V1_SIZE, TRUE},
        {sizeof(NOTIFYICONDATAA), TRUE},
        {0, FALSE},
        {NOTIFYICONDATAA_V1_SIZE - 1, FALSE},
        {NOTIFYICONDATAA_V1_SIZE + 4, FALSE},
        {sizeof(NOTIFYICONDATAA) + 4, FALSE},
    };
    for (const Case &c : cases) {
        NOTIFYICONDATAA record = Record(owner, c.size);
        EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &record), c.accepted) << c.size;
        EXPECT_EQ(HeadlessTrayIcon(owner, TRAY_ID).docked, c.accepted != 0) << c.size;
        EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &record), c.accepted) << c.size;
        EXPECT_FALSE(HeadlessTrayIcon(owner, TRAY_ID).added) << c.size;
    }
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
}

TEST_F(Tray, AnAddedIconIsDockedWithItsTipReadNoFurtherThanTheRecord)
{
    for (DWORD size : {(DWORD)NOTIFYICONDATAA_V1_SIZE, (DWORD)sizeof(NOTIFYICONDATAA)}) {
        NOTIFYICONDATAA record = Record(owner, size);
        memset(record.szTip, 'x', sizeof record.szTip);
        record.szTip[99] = 0;
        ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
        HeadlessTrayIconState icon = HeadlessTrayIcon(owner, TRAY_ID);
        EXPECT_TRUE(icon.docked);
        EXPECT_EQ(icon.icon, LoadIconA(nullptr, IDI_WINLOGO));
        EXPECT_EQ(icon.tip, std::string(size == sizeof record ? 99 : 63, 'x')) << size;
        EXPECT_TRUE(icon.rect.right == 1280 && icon.rect.bottom == 1024);
        EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &record)) << "the same icon twice";
        ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
    }
}

TEST_F(Tray, WithoutATrayNothingIsAdded)
{
    HeadlessSetTrayAvailable(false);
    NOTIFYICONDATAA record = Record(owner);
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &record));
    EXPECT_FALSE(HeadlessTrayIcon(owner, TRAY_ID).added);
    HeadlessSetTrayAvailable(true);
    EXPECT_FALSE(HeadlessTrayIcon(owner, TRAY_ID).added) << "nothing was kept to dock later";
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &record));
}

TEST_F(Tray, ButtonsAndMovesComeBackAsTheCallbackMessage)
{
    NOTIFYICONDATAA record = Record(owner);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    struct Case {
        const char *name;
        std::vector<UINT> events;
        uint64_t pauseMs;  // between the events
        std::vector<LPARAM> told;
    } cases[] = {
        {"left click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, 50, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, 50, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
        {"middle click", {WM_MBUTTONDOWN, WM_MBUTTONUP}, 50, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
        {"double click",
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP},
         100,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"right double click",
         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDOWN},
         100,
         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}},
        {"two clicks too slow for a double click",
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN},
         300,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}},
        {"a left then a right press", {WM_LBUTTONDOWN, WM_RBUTTONDOWN}, 50,
         {WM_LBUTTONDOWN, WM_RBUTTONDOWN}},
        {"a move, and another to the same place", {WM_MOUSEMOVE, WM_MOUSEMOVE}, 50, {WM_MOUSEMOVE}},
    };
    for (const Case &c : cases) {
        HeadlessAdvance(1000);  // no pairing with the case before
        notices.clear();
        for (size_t i = 0; i < c.events.size(); i++) {
            if (i)
                HeadlessAdvance(c.pauseMs);
            HeadlessTrayMouse(owner, TRAY_ID, c.events[i]);
        }
        EXPECT_EQ(Notifications(), c.told) << c.name;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, Centre(HeadlessTrayIcon(owner, TRAY_ID).rect).x) << "the pointer was on it";
}

TEST_F(Tray, AnIconWithoutACallbackTellsNothing)
{
    NOTIFYICONDATAA record = Record(owner);
    record.uFlags = NIF_ICON;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONDOWN);
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONUP);
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(Tray, DeletingRemovesTheIconAndItsInput)
{
    NOTIFYICONDATAA record = Record(owner);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
    EXPECT_FALSE(HeadlessTrayIcon(owner, TRAY_ID).added);
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONDOWN);
    EXPECT_TRUE(Notifications().empty());
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &record)) << "deleted already";
    // Other operations are not provided.
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &record));
    EXPECT_TRUE(HeadlessTrayIcon(owner, TRAY_ID).docked);
}

TEST_F(Tray, ATrayThatGoesAwayAndComesBackDocksTheIconAgain)
{
    NOTIFYICONDATAA record = Record(owner);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    HeadlessSetTrayAvailable(false);
    HeadlessTrayIconState icon = HeadlessTrayIcon(owner, TRAY_ID);
    EXPECT_TRUE(icon.added);
    EXPECT_FALSE(icon.docked);
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONDOWN);
    EXPECT_TRUE(Notifications().empty()) << "an icon no tray shows gets no clicks";
    HeadlessSetTrayAvailable(true);
    EXPECT_TRUE(HeadlessTrayIcon(owner, TRAY_ID).docked);
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONDOWN);
    EXPECT_EQ(Notifications(), (std::vector<LPARAM>{WM_LBUTTONDOWN}));
    // Gone again, the icon can still be deleted.
    HeadlessSetTrayAvailable(false);
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
    EXPECT_FALSE(HeadlessTrayIcon(owner, TRAY_ID).added);
}

// ---- The stock icon ---------------------------------------------------

TEST(StockIcon, OnlyTheSystemsLogoIsLoaded)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_WINLOGO), logo) << "one shared handle";
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)), nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), IDI_WINLOGO), nullptr);
    uint32_t pixel;
    EXPECT_FALSE(DrawIconPixels(nullptr, 1, 1, &pixel));
    EXPECT_FALSE(DrawIconPixels((HICON)&pixel, 1, 1, &pixel));
}

TEST(StockIcon, IsATileWithADigitAndABarAtEverySize)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    for (int size : {16, 22, 24, 32, 48, 64}) {
        std::vector<uint32_t> pixels((size_t)size * size, 0xDEADBEEF);
        ASSERT_TRUE(DrawIconPixels(logo, size, size, pixels.data())) << size;
        auto at = [&](int x, int y) { return pixels[(size_t)y * size + x]; };
        EXPECT_EQ(at(0, 0), 0u) << size << ": a rounded corner";
        EXPECT_EQ(at(size - 1, size - 1), 0u) << size;
        EXPECT_EQ(at(size / 2, size / 2) >> 24, 0xFFu) << size << ": opaque within";
        int amber = 0, green = 0;
        for (uint32_t p : pixels) {
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            ASSERT_TRUE(r <= a && g <= a && b <= a) << size << ": premultiplied";
            amber += a == 0xFF && r > 0xE0 && g > 0xA0 && b < 0x80;
            green += a == 0xFF && g > 0xC0 && r < 0x80;
        }
        EXPECT_GT(amber, size * size / 64) << size << ": the lit segments";
        EXPECT_GT(green, size * size / 60) << size << ": the filled part of the bar";
    }
}

TEST(StockIcon, AnOblongAreaGetsTheSquareIconCentred)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    std::vector<uint32_t> wide(40 * 24), square(24 * 24);
    ASSERT_TRUE(DrawIconPixels(logo, 40, 24, wide.data()));
    ASSERT_TRUE(DrawIconPixels(logo, 24, 24, square.data()));
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 40; x++) {
            uint32_t expected = x >= 8 && x < 32 ? square[(size_t)y * 24 + x - 8] : 0;
            ASSERT_EQ(wide[(size_t)y * 40 + x], expected) << x << "," << y;
        }
}

// ---- In the gadget ----------------------------------------------------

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

}  // namespace
