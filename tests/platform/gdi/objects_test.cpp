// Object bookkeeping of our GDI layer that Windows does not let a test see.
#include "tests/support/dib_fixture.h"

namespace {

TEST(GdiObjects, DeletingASelectedBrushWaitsForItsRelease)
{
    uint32_t before = LiveGdiObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(0x00FFFFFF);
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH) << "still selected, still alive";
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(brush), 0u);
    DeleteDC(dc);
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

TEST(GdiObjects, ASelectedBitmapCannotBeDeleted)
{
    Dib dib(3, 3);
    EXPECT_FALSE(DeleteObject(dib.bitmap));
    EXPECT_EQ(GetObjectType(dib.bitmap), (DWORD)OBJ_BITMAP);
}

TEST(GdiObjects, StaleAndForeignHandlesAreRefused)
{
    HBRUSH brush = CreateSolidBrush(0);
    DeleteObject(brush);
    EXPECT_FALSE(DeleteObject(brush));
    int local = 0;
    EXPECT_FALSE(DeleteObject(&local));
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(NULL_PEN)), nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(DeleteObject(screen)) << "a device context is not an object to delete";
    ReleaseDC(nullptr, screen);
}

TEST(GdiObjects, UnsupportedBitmapFormatsAreRefused)
{
    struct Case {
        LONG width, height;
        WORD bits;
        DWORD compression;
    } cases[] = {
        {4, 4, 32, BI_RGB},      // bottom-up
        {4, -4, 24, BI_RGB},     // 24 bits
        {4, -4, 32, 3},          // bit fields
        {0, -4, 32, BI_RGB},     // no width
        {4, 0, 32, BI_RGB},      // no height
        {-4, -4, 32, BI_RGB},    // negative width
        {65536, -65536, 32, BI_RGB},  // 16 GiB
    };
    uint32_t before = LiveGdiObjectCount();
    for (const Case &c : cases) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = c.width;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = c.bits;
        info.bmiHeader.biCompression = c.compression;
        void *bits = (void *)&info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

}  // namespace
