#include "platform/winapi.h"

#if !defined(_WIN32)
#include "platform/linux/headless/headless.h"
#endif

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    EnsureExtendedPrecision();
#if !defined(_WIN32)
    // Windows made by tests live on a virtual screen, not on a display.
    HeadlessStart(1280, 1024);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
