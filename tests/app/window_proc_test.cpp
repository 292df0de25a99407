// The running gadget on the headless front end: real windows and messages,
// a virtual clock, and the presented picture kept for inspection.
#include "tests/app/gadget_fixture.h"

namespace {

TEST_F(Gadget, StartsCentredWithItsFirstBufferBeforeBeingShown)
{
    Start();
    EXPECT_EQ(trace, "Rect: 0, 0, 298, 100\n");
    HeadlessWindowState window = HeadlessWindow(hwndmain);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.rect.left == 491 && window.rect.top == 462 && window.rect.right == 789 &&
                window.rect.bottom == 562);
    EXPECT_FALSE(window.topmost);
    EXPECT_TRUE(window.exStyle & WS_EX_TOOLWINDOW);
    ASSERT_NE(hdcback, nullptr);
    EXPECT_EQ(lasttick, 0u);
}

TEST_F(Gadget, FirstPaintPresentsTheBufferBeforeAnyFrame)
{
    Start();
    // UpdateWindow painted at once: frameready starts true.
    EXPECT_EQ(Presentations(), 1u);
    HeadlessPicture picture = HeadlessPresented(hwndmain);
    ASSERT_EQ(picture.width, 298);
    uint32_t first = picture.At(0, 0);
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 298; x++)
            ASSERT_EQ(picture.At(x, y), first) << "a new buffer is uniform";
    Ticks(1);
    EXPECT_EQ(Presentations(), 2u);
    EXPECT_EQ(HeadlessPresented(hwndmain).At(0, 0), 0xFF808080u) << "the outer bevel";
}

TEST_F(Gadget, EveryTickRendersWithCentiseconds)
{
    Start();
    unsigned before = Presentations();
    Ticks(25);
    EXPECT_EQ(Presentations(), before + 25);
}

TEST_F(Gadget, WithoutCentisecondsOneFramePer100MsSlot)
{
    Start("[Daywane]\nmilliseconds=0\n", 1000);
    unsigned before = Presentations();
    Ticks(1);  // tick count 1010: slot 10 differs from lasttick's slot 0
    EXPECT_EQ(Presentations(), before + 1);
    EXPECT_EQ(lasttick, 1010u);
    Ticks(8);  // 1020 to 1090: the same slot
    EXPECT_EQ(Presentations(), before + 1);
    Ticks(1);  // 1100: a new slot
    EXPECT_EQ(Presentations(), before + 2);
    Ticks(100);
    EXPECT_EQ(Presentations(), before + 12);
}

TEST_F(Gadget, TheTickCountWrapRendersAFrame)
{
    Start("[Daywane]\nmilliseconds=0\n", 0xFFFFFFFFull - 24);
    Ticks(1);  // 2^32 - 15
    unsigned before = Presentations();
    Ticks(1);  // 2^32 - 5: the same slot
    EXPECT_EQ(Presentations(), before);
    Ticks(1);  // wrapped to 5: slot 0, unlike the last frame's
    EXPECT_EQ(Presentations(), before + 1);
    EXPECT_EQ(lasttick, 5u);
}

TEST_F(Gadget, TranslucencyFadesOneUnitPerTickBothWays)
{
    Start();
    Command(IDM_TRANSPARENT);
    EXPECT_EQ(trace, "Command: 2, 0\n");
    EXPECT_TRUE(transparent);
    EXPECT_FALSE(frameready);
    EXPECT_EQ(alphatarget, ALPHA_TRANSLUCENT);
    EXPECT_EQ(alphanow, 255);
    EXPECT_TRUE(Layered());
    EXPECT_TRUE(Checked(IDM_TRANSPARENT));
    for (int k = 1; k <= 77; k++) {
        Ticks(1);
        ASSERT_EQ(alphanow, 255 - k);
        ASSERT_TRUE(frameready);
    }
    Ticks(5);
    EXPECT_EQ(alphanow, 178) << "translucent: ticks change nothing";
    HeadlessPicture picture = HeadlessPresented(hwndmain);
    EXPECT_EQ(picture.At(150, 97) >> 24, 178u) << "the panel is presented at its alpha";
    EXPECT_EQ(picture.At(0, 0) >> 24, 255u);

    Command(IDM_TRANSPARENT);  // fade out
    EXPECT_EQ(alphatarget, 255);
    EXPECT_TRUE(transparent) << "on until the fade ends";
    Ticks(30);
    EXPECT_EQ(alphanow, 208);
    Command(IDM_TRANSPARENT);  // during a fade-out: restates the target only
    EXPECT_EQ(alphatarget, 255);
    Ticks(46);
    EXPECT_EQ(alphanow, 254);
    EXPECT_TRUE(transparent);
    EXPECT_TRUE(Layered());
    EXPECT_TRUE(Checked(IDM_TRANSPARENT));
    Ticks(1);
    EXPECT_EQ(alphanow, 255);
    EXPECT_FALSE(transparent);
    EXPECT_FALSE(Layered());
    EXPECT_FALSE(Checked(IDM_TRANSPARENT));
    EXPECT_EQ(HeadlessPresented(hwndmain).At(150, 97) >> 24, 255u) << "presented opaque";
}

TEST_F(Gadget, SwitchingOffHalfwayRisesFromTheValueReached)
{
    Start();
    Command(IDM_TRANSPARENT);
    Ticks(20);
    EXPECT_EQ(alphanow, 235);
    Command(IDM_TRANSPARENT);
    Ticks(1);
    EXPECT_EQ(alphanow, 236);
}

TEST_F(Gadget, ATickWithoutABackBufferChangesNothing)
{
    Start();
    Command(IDM_TRANSPARENT);
    Ticks(3);
    ASSERT_EQ(alphanow, 252);
    DestroyBackBuffer();
    unsigned before = Presentations();
    Ticks(10);
    EXPECT_EQ(alphanow, 252);
    EXPECT_EQ(Presentations(), before);
    testing::internal::CaptureStdout();
    SendMessageA(hwndmain, WM_SIZE, SIZE_RESTORED, MAKELPARAM(298, 100));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rect: 0, 0, 298, 100\n");
    Ticks(1);
    EXPECT_EQ(alphanow, 251);
}

TEST_F(Gadget, MinimisingKeepsTheBufferAndAnyOtherSizeReplacesIt)
{
    Start();
    void *bits = dibbits;
    HDC dc = hdcback;
    testing::internal::CaptureStdout();
    SendMessageA(hwndmain, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(hdcback, dc);
    EXPECT_EQ(dibbits, bits);
    testing::internal::CaptureStdout();
    SendMessageA(hwndmain, WM_SIZE, SIZE_RESTORED, MAKELPARAM(298, 100));
    SendMessageA(hwndmain, WM_SIZE, SIZE_RESTORED, MAKELPARAM(298, 100));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Rect: 0, 0, 298, 100\nRect: 0, 0, 298, 100\n")
        << "the same size still rebuilds";
    SetWindowPos(hwndmain, nullptr, 0, 0, 600, 202, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(dibinfo.dsBm.bmWidth, 600);
}

TEST_F(Gadget, KeyPressesChangeNothing)
{
    Start();
    Ticks(1);
    RECT before = HeadlessWindow(hwndmain).rect;
    unsigned presented = Presentations();
    HeadlessKey(hwndmain, true, VK_ESCAPE);
    HeadlessKey(hwndmain, false, VK_ESCAPE);
    HeadlessKey(hwndmain, true, 'Q', 'q');
    HeadlessPumpFor(0);
    EXPECT_TRUE(IsWindow(hwndmain));
    RECT after = HeadlessWindow(hwndmain).rect;
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(Presentations(), presented);
    EXPECT_TRUE(milliseconds);
    EXPECT_FALSE(transparent);
}

TEST_F(Gadget, ClosingWritesSettingsThenTearsDownAndQuits)
{
    Start();
    Ticks(3);
    HWND hwnd = hwndmain;
    HBRUSH led = hledbrush, backled = hbackledbrush;
    HMENU menu = hpopupmenu;
    HeadlessCloseRequest(hwnd);
    int code = -1;
    EXPECT_TRUE(HeadlessPumpFor(100, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(hdcback, nullptr);
    EXPECT_EQ(GetObjectType(led), 0u);
    EXPECT_EQ(GetObjectType(backled), 0u);
    EXPECT_EQ(GetMenuItemCount(menu), -1) << "the menu is destroyed";
    EXPECT_EQ(LiveGdiObjectCount(), objectsBefore);
    EXPECT_EQ(SettingsText(),
              "[Daywane]\nleft=491\ntop=462\nwidth=298\nheight=100\n"
              "stayontop=0\ntransparent=0\nmilliseconds=1\n");
}

}  // namespace

namespace {

#if GTEST_HAS_DEATH_TEST
TEST_F(Gadget, ImpossibleMessagesFailTheirAssertions)
{
    Start();
    EXPECT_DEATH(SendMessageA(hwndmain, WM_TRAYNOTIFY, 5, WM_LBUTTONUP),
                 "Assertion failed: wparam == NIID_MAIN, file daywane, line ");
    EXPECT_DEATH(SendMessageA(hwndmain, WM_TIMER, 2, 0),
                 "Assertion failed: wparam == TID_MAIN, file daywane, line ");
    EXPECT_DEATH(SendMessageA(hwndmain, WM_COMMAND, 5, 0),
                 "Assertion failed: 0, file daywane, line ");
}
#endif

}  // namespace
