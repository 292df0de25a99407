// Layered windows: UpdateLayeredWindow's pixels, refusals, moves, and a
// window that stops being layered.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, UpdateLayeredWindowPresentsPremultipliedPixels)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 4, 3);
    Dib source(6, 4);
    source.At(2, 1) = 0x80402010;  // half-transparent, premultiplied
    source.At(5, 3) = 0xFFFFFFFF;
    source.At(3, 1) = 0x00000000;
    SIZE size{4, 3};
    POINT from{2, 1};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &from, 0, &blend,
                                    ULW_ALPHA));
    HeadlessPicture picture = HeadlessPresented(hwnd);
    ASSERT_EQ(picture.width, 4);
    EXPECT_EQ(picture.At(0, 0), 0x80402010u);
    EXPECT_EQ(picture.At(1, 0), 0x00000000u);
    EXPECT_EQ(picture.At(3, 2), 0xFFFFFFFFu);
    // A constant alpha scales every channel of every pixel.
    blend.SourceConstantAlpha = 128;
    UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &from, 0, &blend, ULW_ALPHA);
    picture = HeadlessPresented(hwnd);
    EXPECT_EQ(picture.At(0, 0), 0x40201008u);
    EXPECT_EQ(picture.At(3, 2), 0x80808080u);
}

// Pixels that carry no alpha of their own show opaque, scaled only by the
// constant alpha.
TEST_F(WindowTest, UpdateLayeredWindowWithoutSourceAlpha)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 2, 1);
    Dib source(2, 1);
    source.At(0, 0) = 0x00402010;
    source.At(1, 0) = 0x12FFFFFF;
    SIZE size{2, 1};
    POINT origin{0, 0};
    struct Case {
        DWORD flags;
        BYTE constant;
        uint32_t first, second;
    };
    const Case cases[] = {
        {ULW_OPAQUE, 255, 0xFF402010u, 0xFFFFFFFFu},
        {ULW_OPAQUE, 128, 0xFF402010u, 0xFFFFFFFFu},
        {ULW_ALPHA, 255, 0xFF402010u, 0xFFFFFFFFu},
        {ULW_ALPHA, 128, 0x80201008u, 0x80808080u},
    };
    for (const Case &c : cases) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, 0};
        ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &origin, 0,
                                        &blend, c.flags));
        HeadlessPicture picture = HeadlessPresented(hwnd);
        EXPECT_EQ(picture.At(0, 0), c.first) << c.flags << " " << (int)c.constant;
        EXPECT_EQ(picture.At(1, 0), c.second) << c.flags << " " << (int)c.constant;
    }
}

// An update with the picture the window shows shows nothing new; one that
// changes some pixels shows the area they cover.
TEST_F(WindowTest, UpdateLayeredWindowShowsOnlyWhatChanged)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 30, 8);
    Dib source(30, 8);
    source.Pattern();
    SIZE size{30, 8};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    auto update = [&] {
        ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &origin, 0,
                                        &blend, ULW_ALPHA));
    };
    update();
    const unsigned before = HeadlessPresented(hwnd).presentations;
    update();
    EXPECT_EQ(HeadlessPresented(hwnd).presentations, before);
    source.At(20, 6) = 0x40404040;
    update();
    HeadlessPicture picture = HeadlessPresented(hwnd);
    EXPECT_EQ(picture.presentations, before + 1);
    EXPECT_EQ(Text(picture.lastArea), Text(RECT{20, 6, 21, 7}));
    EXPECT_EQ(picture.At(20, 6), 0x40404040u);
    // A constant alpha below 255 scales every pixel: all of them are new.
    blend.SourceConstantAlpha = 200;
    update();
    EXPECT_EQ(Text(HeadlessPresented(hwnd).lastArea), Text(RECT{0, 0, 30, 8}));
}

TEST_F(WindowTest, UpdateLayeredWindowRefusals)
{
    HWND layered = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 4, 3);
    HWND plain = MakeSized(WS_EX_TOOLWINDOW, 4, 3);
    Dib source(4, 3);
    SIZE size{4, 3}, tooBig{5, 3};
    POINT origin{0, 0}, shifted{1, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    unsigned before = HeadlessPresented(layered).presentations;
    EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, &size, source.dc, &origin, 0, &blend,
                                     ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &tooBig, source.dc, &origin, 0,
                                     &blend, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, source.dc, &shifted, 0,
                                     &blend, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, source.dc, &origin, 0,
                                     nullptr, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, source.dc, &origin, 0,
                                     &blend, ULW_COLORKEY));
    EXPECT_EQ(HeadlessPresented(layered).presentations, before);
    RECT rect;
    GetWindowRect(layered, &rect);
    EXPECT_EQ(Text(rect), Text(RECT{0, 0, 4, 3})) << "a refused update leaves the size alone";
}

TEST_F(WindowTest, UpdateLayeredWindowMovesAndSizesTheWindow)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 4, 3);
    Dib source(10, 10);
    SIZE size{6, 5};
    POINT to{30, 40}, origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    logged.clear();
    ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &to, &size, source.dc, &origin, 0, &blend,
                                    ULW_ALPHA));
    EXPECT_EQ(logged, (Log{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE 30,40",
                           "WM_SIZE 0 6x5"}));
    EXPECT_EQ(Text(HeadlessWindow(hwnd).rect), Text(RECT{30, 40, 36, 45}));
    EXPECT_EQ(HeadlessPresented(hwnd).width, 6);
}

TEST_F(WindowTest, AWindowThatStopsBeingLayeredShowsOpaque)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 2, 1);
    Dib source(2, 1);
    source.At(0, 0) = 0x40102030;
    SIZE size{2, 1};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &origin, 0, &blend, ULW_ALPHA);
    SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(HeadlessPresented(hwnd).At(0, 0), 0xFF102030u);
}

// Sized, a window keeps what its old picture and its new share; the rest
// starts transparent black, so shows black once the window stops being layered.
TEST_F(WindowTest, SizingKeepsWhatBothSizesShare)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW | WS_EX_LAYERED, 4, 3);
    Dib source(4, 3);
    source.Pattern();
    SIZE size{4, 3};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc, &origin, 0, &blend,
                                    ULW_ALPHA));
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 6, 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    HeadlessPicture picture = HeadlessPresented(hwnd);
    ASSERT_EQ(picture.width, 6);
    ASSERT_EQ(picture.height, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 6; x++)
            EXPECT_EQ(picture.At(x, y), x < 4 ? (source.At(x, y) | 0xFF000000u) : 0xFF000000u)
                << x << "," << y;
}

}  // namespace
