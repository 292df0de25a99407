// With no font installed the text is left out and the user is told why,
// once. Runs in a fresh process whose fontconfig knows no font.
#include "tests/support/dib_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Draws with two fonts, as the caption has, and checks what was said.
void DrawWithoutFonts()
{
    testing::internal::CaptureStderr();
    Dib dib(40, 40);
    for (int weight : {FW_NORMAL, FW_BOLD}) {
        HFONT font = CreateFontA(20, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                                 nullptr);
        HGDIOBJ previous = SelectObject(dib.dc, font);
        RECT rect = {0, 0, 40, 40};
        DrawTextW(dib.dc, (LPCWSTR)u"秒", -1, &rect, DT_SINGLELINE);
        SelectObject(dib.dc, previous);
        DeleteObject(font);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "daywane: no font found for Japanese text (fonts-ipafont-gothic has one); "
              "it is left out\n");
}

TEST(NoFontDeathTest, SaysOnceThatTheTextIsLeftOut)
{
    const std::string path = testing::TempDir() + "no-fonts-at-all.conf";
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
    fclose(file);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", path.c_str(), 1);
            DrawWithoutFonts();
            exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    remove(path.c_str());
}

}  // namespace
