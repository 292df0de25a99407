// The layer's message box: placement, lines and mark, the keys and clicks
// that close it, and a modal owner.
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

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

}  // namespace
