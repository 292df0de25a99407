// The module's file name, truncated as Windows truncates it, and priorities.
#include "tests/platform/user/window_fixture.h"

#include <cstring>
#include <unistd.h>

namespace {

using Module = WindowTest;

TEST_F(Module, ModuleFileNameIsTheExecutableTruncatedAsWindowsDoes)
{
    char real[4096] = {0};
    ssize_t length = readlink("/proc/self/exe", real, sizeof real - 1);
    ASSERT_GT(length, 4);
    char path[4096];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), (DWORD)length);
    EXPECT_STREQ(path, real);
    for (DWORD size : {(DWORD)1, (DWORD)5, (DWORD)length}) {
        memset(path, 'x', sizeof path);
        EXPECT_EQ(GetModuleFileNameA(nullptr, path, size), size);
        EXPECT_EQ(strlen(path), size - 1);
        EXPECT_EQ(strncmp(path, real, size - 1), 0);
    }
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, (DWORD)length + 1), (DWORD)length);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x80)) << "HIGH_PRIORITY_CLASS";
}

}  // namespace
