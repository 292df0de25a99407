// A visible owner window of the test's own, which records what it is told,
// and a menu of six items; shared by the tests of the layer's menus, message
// boxes and notification-area icons.
#pragma once

#include "platform/linux/headless/headless.h"
#include "platform/winapi.h"
#include "tests/support/menu_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// What the test window was told, in order.
struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool menuOpen;      // a popup menu was open as it arrived
    bool trackReturned;  // TrackPopupMenu had returned by then
};

inline const UINT WM_TESTNOTIFY = WM_USER + 7;
inline const UINT TRAY_ID = 7;

inline std::vector<Notice> notices;
inline bool trackreturned;
inline int timerticks, paints;
inline std::function<void(HWND)> ontimer;
// Called for the icon's callback message after it is noted, as a program's
// handler would be.
inline std::function<void(HWND, WPARAM, LPARAM)> onnotify;

inline LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_TESTNOTIFY:
        notices.push_back(Notice{msg, wParam, lParam, HeadlessMenu().open, trackreturned});
        if (onnotify)
            onnotify(hwnd, wParam, lParam);
        return 0;
    case WM_COMMAND:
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
        onnotify = nullptr;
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
        onnotify = nullptr;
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
