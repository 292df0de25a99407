// The settings path made from the executable's path.
#include "app/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SettingsPath, ReplacesEverythingFromTheLastDot)
{
    struct Case {
        const char *module, *settings;
    } cases[] = {
        {"C:\\Program Files\\v1.2\\daywane.exe", "C:\\Program Files\\v1.2\\daywane.ini"},
        {"/home/me/daywane.bin.exe", "/home/me/daywane.bin.ini"},
        // Without an extension the name is kept: a dot in a folder's name
        // would otherwise put the settings in the folder's parent.
        {"/opt/tools.d/daywane", "/opt/tools.d/daywane.ini"},
        {"/usr/bin/daywane", "/usr/bin/daywane.ini"},
        {"C:\\dir.v2\\daywane", "C:\\dir.v2\\daywane.ini"},
    };
    for (const Case &c : cases) {
        char out[MAX_PATH];
        ASSERT_TRUE(SettingsPathFromModulePath(c.module, out, sizeof out)) << c.module;
        EXPECT_STREQ(out, c.settings);
    }
}

TEST(SettingsPath, RefusesAPathWithNoRoomForTheExtension)
{
    std::string longPath(MAX_PATH - 1, 'a');  // the longest path the buffer holds
    longPath[MAX_PATH - 4] = '.';  // leaves four bytes: ".ini" but no terminator
    char out[MAX_PATH];
    EXPECT_FALSE(SettingsPathFromModulePath(longPath.c_str(), out, sizeof out));
    longPath[MAX_PATH - 4] = 'a';
    longPath[MAX_PATH - 5] = '.';  // exactly room for ".ini" and its terminator
    ASSERT_TRUE(SettingsPathFromModulePath(longPath.c_str(), out, sizeof out));
    EXPECT_EQ(strlen(out), (size_t)MAX_PATH - 1);
}

}  // namespace
