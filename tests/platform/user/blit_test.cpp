// BitBlt into a window: the exact pixels, opaque, within the painted area.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, BitBltPresentsTheExactPixelsOpaque)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW, 8, 6);
    Dib source(8, 6);
    source.Pattern();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    unsigned before = HeadlessPresented(hwnd).presentations;
    // From (1, 2) of the source to (3, 1) of the window, 10 x 10: clipped to
    // both the window and the source.
    EXPECT_TRUE(BitBlt(hdc, 3, 1, 10, 10, source.dc, 1, 2, SRCCOPY));
    EndPaint(hwnd, &ps);
    HeadlessPicture picture = HeadlessPresented(hwnd);
    EXPECT_EQ(picture.presentations, before + 1);
    EXPECT_EQ(Text(picture.lastArea), Text(RECT{3, 1, 8, 5}));
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            bool copied = x >= 3 && y >= 1 && y < 5;
            uint32_t expected = copied ? source.At(x - 2, y + 1) | 0xFF000000 : 0;
            ASSERT_EQ(picture.At(x, y), expected) << x << "," << y;
        }
}

// A window painted with what it shows already shows nothing new; a change
// shows the area it covers.
TEST_F(WindowTest, BitBltShowsOnlyWhatChanged)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW, 40, 10);
    Dib source(40, 10);
    source.Pattern();
    auto paint = [&] {
        HDC hdc = GetDC(hwnd);
        EXPECT_TRUE(BitBlt(hdc, 0, 0, 40, 10, source.dc, 0, 0, SRCCOPY));
        ReleaseDC(hwnd, hdc);
    };
    paint();
    const unsigned before = HeadlessPresented(hwnd).presentations;
    paint();
    EXPECT_EQ(HeadlessPresented(hwnd).presentations, before) << "the same picture again";
    source.At(33, 2) ^= 0x00FF0000u;
    source.At(5, 7) ^= 0x000000FFu;
    paint();
    HeadlessPicture picture = HeadlessPresented(hwnd);
    EXPECT_EQ(picture.presentations, before + 1);
    EXPECT_EQ(Text(picture.lastArea), Text(RECT{5, 2, 34, 8}));
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 40; x++)
            ASSERT_EQ(picture.At(x, y), source.At(x, y) | 0xFF000000u) << x << "," << y;
}

TEST_F(WindowTest, BitBltThroughAPaintContextReachesOnlyThePaintedArea)
{
    HWND hwnd = MakeSized(WS_EX_TOOLWINDOW, 8, 6);
    UpdateWindow(hwnd);
    Dib source(8, 6);
    source.Pattern();
    RECT area{2, 2, 4, 3};
    InvalidateRect(hwnd, &area, FALSE);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    BitBlt(hdc, 0, 0, 8, 6, source.dc, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
    HeadlessPicture picture = HeadlessPresented(hwnd);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            bool inside = x >= 2 && x < 4 && y == 2;
            ASSERT_EQ(picture.At(x, y), inside ? source.At(x, y) | 0xFF000000 : 0) << x << "," << y;
        }
    HDC whole = GetDC(hwnd);
    BitBlt(whole, 0, 0, 8, 6, source.dc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, whole);
    EXPECT_EQ(HeadlessPresented(hwnd).At(7, 5), source.At(7, 5) | 0xFF000000)
        << "GetDC's context reaches the whole client area";
}

TEST_F(WindowTest, BitBltBetweenBitmapsCopiesAllFourBytes)
{
    Dib source(6, 5), dest(6, 5);
    source.Pattern();
    EXPECT_TRUE(BitBlt(dest.dc, 1, 1, 4, 3, source.dc, 2, 2, SRCCOPY));
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) {
            bool copied = x >= 1 && x < 5 && y >= 1 && y < 4 && x + 1 < 6 && y + 1 < 5;
            ASSERT_EQ(dest.At(x, y), copied ? source.At(x + 1, y + 1) : 0u) << x << "," << y;
        }
    // Within one bitmap, a copy downwards reads rows before overwriting them.
    Dib scroll(3, 4);
    scroll.Pattern();
    std::vector<uint32_t> original(scroll.bits, scroll.bits + 12);
    BitBlt(scroll.dc, 0, 1, 3, 3, scroll.dc, 0, 0, SRCCOPY);
    for (int y = 1; y < 4; y++)
        for (int x = 0; x < 3; x++)
            ASSERT_EQ(scroll.At(x, y), original[(size_t)(y - 1) * 3 + x]) << x << "," << y;
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, 0x00EE0086)) << "SRCPAINT";
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, screen, 0, 0, SRCCOPY)) << "no bitmap to read";
    ReleaseDC(nullptr, screen);
}

}  // namespace
