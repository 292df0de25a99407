// The layer's popup menu over a window of the test's own: placement, items,
// keys and clicks, highlight, drawing, and what closes it.
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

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
        // The ends of an int, as anyone on the session bus may report a click.
        {{INT_MAX, INT_MAX}, {1280 - w, 1024 - h}},
        {{INT_MIN, INT_MIN}, {0, 0}},
        {{INT_MAX, INT_MIN}, {1280 - w, 0}},
        {{INT_MIN, INT_MAX}, {0, 1024 - h}},
        {{INT_MAX - w + 1, 100}, {1280 - w, 100}},
        {{100, INT_MIN + 1}, {100, 0}},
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

// Where the display cannot show the layer a click outside the menu (under
// XWayland, on the compositor's own surfaces), what it can show ends the
// menu: the pointer gone beyond its grab, or the keyboard gone to a window
// not ours.
TEST_F(ShellUi, ABrokenGrabOrTheOwnerLosingTheKeyboardClosesTheMenu)
{
    struct Case {
        const char *what;
        std::function<void()> outside;
    } cases[] = {
        {"the grab broken", [] { HeadlessBreakCapture(); }},
        {"the owner deactivated", [this] { HeadlessFocus(owner, false); }},
    };
    for (const Case &c : cases) {
        HeadlessFocus(owner, true);
        notices.clear();
        stillOpen = false;
        EXPECT_TRUE(Track([&](const HeadlessMenuState &) { c.outside(); }));
        EXPECT_FALSE(stillOpen) << c.what << ": the menu stayed open";
        EXPECT_TRUE(Commands().empty()) << c.what << ": nothing is chosen";
        EXPECT_EQ(HeadlessPointerGrab(), nullptr) << c.what;
        EXPECT_EQ(HeadlessKeyboardGrab(), nullptr) << c.what;
    }
    // Without the layer's window active at the start, losing focus means nothing.
    HeadlessFocus(owner, false);
    EXPECT_TRUE(Track([](const HeadlessMenuState &) {}));
    EXPECT_TRUE(stillOpen) << "the menu waits for its input, closed only by the Escape after";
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

}  // namespace
