// The back buffer of a given size, as the frames draw into it.
#include "render/render.h"

#include <gtest/gtest.h>

namespace {

class BackBuffer : public testing::Test {
protected:
    void SetUp() override { hdcback = nullptr; }
    void TearDown() override
    {
        if (hdcback)
            DestroyBackBuffer();
    }
};

TEST_F(BackBuffer, EmptyClientAreaBuildsNoBuffer)
{
    struct Size {
        int width, height;
    } sizes[] = {{0, 40}, {40, 0}, {0, 0}, {-5, 40}};
    for (const Size &size : sizes) {
        uint32_t before = LiveGdiObjectCount();
        BuildBackBuffer(size.width, size.height);
        EXPECT_EQ(hdcback, nullptr) << size.width << "x" << size.height;
        EXPECT_EQ(LiveGdiObjectCount(), before);
    }
}

#if GTEST_HAS_DEATH_TEST
TEST_F(BackBuffer, AnImpossibleBitmapFailsItsAssertion)
{
    EXPECT_DEATH(BuildBackBuffer(1 << 17, 1 << 17), "Assertion failed: hbmp, file daywane, line ");
}
#endif

}  // namespace
