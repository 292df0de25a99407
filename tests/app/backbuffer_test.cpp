// The window's back buffer: of its client area, or while the window is being
// made of the stored size, with the trace line.
#include "app/shell.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string BuildCapturingTrace()
{
    testing::internal::CaptureStdout();
    CreateBackBuffer();
    return testing::internal::GetCapturedStdout();
}

class BackBuffer : public testing::Test {
protected:
    void SetUp() override
    {
        hwndmain = nullptr;
        hdcback = nullptr;
    }
    void TearDown() override
    {
        if (hdcback)
            DestroyBackBuffer();
    }
};

TEST_F(BackBuffer, DefaultSizeWithoutSettings)
{
    SettingsFile settings;  // no file written: every key takes its default
    uint32_t before = LiveGdiObjectCount();
    EXPECT_EQ(BuildCapturingTrace(), "Rect: 0, 0, 298, 100\n");
    ASSERT_NE(hdcback, nullptr);
    EXPECT_NE(dibbits, nullptr);
    EXPECT_EQ(dibinfo.dsBm.bmWidth, 298);
    EXPECT_EQ(dibinfo.dsBm.bmHeight, 100);
    EXPECT_EQ(dibinfo.dsBm.bmWidthBytes, 4 * 298);
    EXPECT_EQ(dibinfo.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(dibinfo.dsBm.bmBits, dibbits);
    EXPECT_EQ(dibinfo.dsBmih.biWidth, 298);
    EXPECT_EQ(dibinfo.dsBmih.biBitCount, 32);

    LOGFONTA caption, sec;
    ASSERT_EQ(GetObjectA(hcaptionfont, sizeof caption, &caption), (int)sizeof caption);
    ASSERT_EQ(GetObjectA(hsecfont, sizeof sec, &sec), (int)sizeof sec);
    EXPECT_EQ(caption.lfHeight, 11);
    EXPECT_EQ(caption.lfWeight, FW_NORMAL);
    EXPECT_EQ(caption.lfPitchAndFamily, FF_MODERN | FIXED_PITCH);
    EXPECT_EQ(sec.lfHeight, 37);
    EXPECT_EQ(sec.lfWeight, FW_BOLD);
    EXPECT_EQ(sec.lfPitchAndFamily, FF_ROMAN | FIXED_PITCH);
    EXPECT_EQ(caption.lfFaceName[0], 0);

    // Fonts, bitmap and memory context are the new objects.
    if (GdiObjectCountAvailable()) {
        EXPECT_EQ(LiveGdiObjectCount(), before + 4);
    }
}

TEST_F(BackBuffer, NewContextHoldsTheNullPenAndItsOriginalFontAndBrush)
{
    SettingsFile settings;
    BuildCapturingTrace();
    ASSERT_NE(hdcback, nullptr);
    EXPECT_EQ(GetCurrentObject(hdcback, OBJ_PEN), GetStockObject(NULL_PEN));
    EXPECT_NE(hpenorg, (HPEN)GetStockObject(NULL_PEN));
    EXPECT_EQ(GetCurrentObject(hdcback, OBJ_FONT), (HGDIOBJ)hfontorg);
    EXPECT_EQ(GetCurrentObject(hdcback, OBJ_BRUSH), (HGDIOBJ)hbrushorg);
    EXPECT_EQ(GetBkMode(hdcback), TRANSPARENT);
    EXPECT_NE(hbmporg, nullptr);
    EXPECT_NE(GetCurrentObject(hdcback, OBJ_BITMAP), (HGDIOBJ)hbmporg);
}

TEST_F(BackBuffer, SizeComesFromTheSettingsWhileTheWindowIsUnknown)
{
    SettingsFile settings("[Daywane]\r\nwidth=600\r\nheight=202\r\n");
    EXPECT_EQ(BuildCapturingTrace(), "Rect: 0, 0, 600, 202\n");
    ASSERT_NE(hdcback, nullptr);
    EXPECT_EQ(dibinfo.dsBm.bmWidth, 600);
    EXPECT_EQ(dibinfo.dsBm.bmWidthBytes, 2400);
    LOGFONTA caption;
    GetObjectA(hcaptionfont, sizeof caption, &caption);
    EXPECT_EQ(caption.lfHeight, CaptionFontHeight(600));
}

// The stored size is read as window creation reads it, so the first buffer
// and the window agree even for a hand-edited file.
TEST_F(BackBuffer, StoredSizesOutOfRangeTakeTheDefault)
{
    for (const char *contents : {"[Daywane]\nwidth=0\nheight=0\n",
                                 "[Daywane]\nwidth=-5\nheight=16385\n",
                                 "[Daywane]\nwidth=x\nheight=\n"}) {
        SettingsFile settings(contents);
        EXPECT_EQ(BuildCapturingTrace(), "Rect: 0, 0, 298, 100\n") << contents;
        ASSERT_NE(hdcback, nullptr);
        DestroyBackBuffer();
    }
}

TEST_F(BackBuffer, RebuildingLeavesNothingBehind)
{
    SettingsFile settings;
    uint32_t before = LiveGdiObjectCount();
    for (int i = 0; i < 1000; i++) {
        int width = 1 + (i * 37) % 700;
        int height = 1 + (i * 11) % 240;
        settings.Write(("[Daywane]\nwidth=" + std::to_string(width) +
                        "\nheight=" + std::to_string(height) + "\n")
                           .c_str());
        testing::internal::CaptureStdout();
        CreateBackBuffer();
        std::string trace = testing::internal::GetCapturedStdout();
        ASSERT_NE(hdcback, nullptr) << width << "x" << height;
        ASSERT_EQ(dibinfo.dsBm.bmWidth, width);
        // A frame's worth of selections must not keep anything alive.
        SelectObject(hdcback, hcaptionfont);
        DestroyBackBuffer();
        ASSERT_EQ(hdcback, nullptr);
    }
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

}  // namespace
