// Any size: the renderer never writes outside its buffer (AddressSanitizer
// watches the pixel memory), whatever the width and height.
#include "tests/support/frame_fixture.h"

#include <random>

namespace {

class AnySize : public FrameTest {
protected:
    void RenderAt(int width, int height, bool centiseconds, bool translucent)
    {
        BuildBackBuffer(width, height);
        if (!hdcback) {
            EXPECT_TRUE(width <= 0 || height <= 0) << width << "x" << height;
            return;
        }
        frame.width = width;
        frame.height = height;
        frame.centiseconds = centiseconds;
        frame.translucent = translucent;
        frame.alpha = translucent ? 200 : 255;
        Render(At(12, 34, 56, 789));
        ASSERT_TRUE(ready);
        DestroyBackBuffer();
    }
    void SetUp() override
    {
        frame.ledBrush = CreateSolidBrush(LED_COLOUR);
        frame.ledShadowBrush = CreateSolidBrush(LED_SHADOW_COLOUR);
    }
};

TEST_F(AnySize, EveryWidthWithTheLockedHeight)
{
    const long double ratio = ComputeAspectRatio();
    for (int width = 0; width <= 600; width++)
        for (int mode = 0; mode < 4; mode++)
            RenderAt(width, (int)(width * ratio), mode & 1, mode & 2);
}

TEST_F(AnySize, EveryHeightAtWidthThree)
{
    for (int height = 0; height <= 300; height++)
        for (int mode = 0; mode < 4; mode++)
            RenderAt(3, height, mode & 1, mode & 2);
}

TEST_F(AnySize, SeededRandomSizesUpTo16384)
{
    std::mt19937 random(20261220);
    for (int i = 0; i < 300; i++) {
        int width = (int)(random() % 16385);
        // Keep each buffer to a few million pixels so the sweep stays quick;
        // the extremes of each side are still reached.
        int tallest = width ? std::min(16384, (1 << 22) / width) : 16384;
        int height = (int)(random() % (tallest + 1));
        RenderAt(width, height, i & 1, i & 2);
    }
    for (auto [width, height] : {std::pair{16384, 3}, {3, 16384}, {16384, 1}, {1, 16384},
                                 {16384, 256}, {256, 16384}})
        for (int mode = 0; mode < 4; mode++)
            RenderAt(width, height, mode & 1, mode & 2);
}

}  // namespace
