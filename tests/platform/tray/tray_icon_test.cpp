// Notification-area icons: the record's sizes, docking, input as the callback
// message, deletion, and a tray that goes away and comes back.
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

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

// Trays often start after the programs that put icons in them.
TEST_F(Tray, AnIconAddedBeforeAnyTrayWaitsAndDocksWhenOneComes)
{
    HeadlessSetTrayAvailable(false);
    NOTIFYICONDATAA record = Record(owner);
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &record));
    HeadlessTrayIconState icon = HeadlessTrayIcon(owner, TRAY_ID);
    EXPECT_TRUE(icon.added);
    EXPECT_FALSE(icon.docked);
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONDOWN);
    EXPECT_TRUE(Notifications().empty()) << "an icon no tray shows gets no clicks";
    HeadlessSetTrayAvailable(true);
    icon = HeadlessTrayIcon(owner, TRAY_ID);
    EXPECT_TRUE(icon.docked);
    EXPECT_EQ(icon.tip, "tip text");
    HeadlessTrayMouse(owner, TRAY_ID, WM_LBUTTONDOWN);
    EXPECT_EQ(Notifications(), (std::vector<LPARAM>{WM_LBUTTONDOWN}));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &record)) << "added once";
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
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

}  // namespace
