// The stock icon: the system's logo only, drawn at every size.
#include "platform/linux/host.h"
#include "platform/linux/ui/icon_pixels.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

TEST(StockIcon, OnlyTheSystemsLogoIsLoaded)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_WINLOGO), logo) << "one shared handle";
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)), nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), IDI_WINLOGO), nullptr);
    uint32_t pixel;
    EXPECT_FALSE(DrawIconPixels(nullptr, 1, 1, &pixel));
    EXPECT_FALSE(DrawIconPixels((HICON)&pixel, 1, 1, &pixel));
}

TEST(StockIcon, IsATileWithADigitAndABarAtEverySize)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    // 33 and 44: what the notification area is asked for at 1.5 and 2 times.
    for (int size : {16, 22, 24, 32, 33, 44, 48, 64}) {
        std::vector<uint32_t> pixels((size_t)size * size, 0xDEADBEEF);
        ASSERT_TRUE(DrawIconPixels(logo, size, size, pixels.data())) << size;
        auto at = [&](int x, int y) { return pixels[(size_t)y * size + x]; };
        EXPECT_EQ(at(0, 0), 0u) << size << ": a rounded corner";
        EXPECT_EQ(at(size - 1, size - 1), 0u) << size;
        EXPECT_EQ(at(size / 2, size / 2) >> 24, 0xFFu) << size << ": opaque within";
        int amber = 0, green = 0;
        for (uint32_t p : pixels) {
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            ASSERT_TRUE(r <= a && g <= a && b <= a) << size << ": premultiplied";
            amber += a == 0xFF && r > 0xE0 && g > 0xA0 && b < 0x80;
            green += a == 0xFF && g > 0xC0 && r < 0x80;
        }
        EXPECT_GT(amber, size * size / 64) << size << ": the lit segments";
        EXPECT_GT(green, size * size / 60) << size << ": the filled part of the bar";
    }
}

TEST(StockIcon, AnOblongAreaGetsTheSquareIconCentred)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    std::vector<uint32_t> wide(40 * 24), square(24 * 24);
    ASSERT_TRUE(DrawIconPixels(logo, 40, 24, wide.data()));
    ASSERT_TRUE(DrawIconPixels(logo, 24, 24, square.data()));
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 40; x++) {
            uint32_t expected = x >= 8 && x < 32 ? square[(size_t)y * 24 + x - 8] : 0;
            ASSERT_EQ(wide[(size_t)y * 40 + x], expected) << x << "," << y;
        }
}

}  // namespace
