#include "platform/winapi.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    EnsureExtendedPrecision();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
