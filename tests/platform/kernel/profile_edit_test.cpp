// Writing private-profile files: one key changes, everything else stays.
#include "platform/linux/kernel/profile_edit.h"
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ProfileEdit, ChangesOnlyTheOneKey)
{
    struct Case {
        const char *before, *section, *key, *value, *after;
    } cases[] = {
        {"", "Daywane", "left", "10", "[Daywane]\nleft=10\n"},
        {"[Daywane]\nleft=1\ntop=2\n", "daywane", "LEFT", "-5", "[Daywane]\nLEFT=-5\ntop=2\n"},
        {"; c\r\n[a]\r\nx=1\r\n\r\n[Daywane]\r\n  top = 7 \r\n; keep\r\n\r\n[b]\r\ny=2",
         "Daywane", "width", "298",
         "; c\r\n[a]\r\nx=1\r\n\r\n[Daywane]\r\n  top = 7 \r\n; keep\r\nwidth=298\r\n\r\n[b]\r\ny=2"},
        {"[other]\ny=2", "Daywane", "top", "3", "[other]\ny=2\n[Daywane]\ntop=3\n"},
        {"[Daywane]\nleft=1", "Daywane", "top", "3", "[Daywane]\nleft=1\ntop=3\n"},
        {"[Daywane]\nleft=1\nleft=2\n", "Daywane", "left", "9", "[Daywane]\nleft=9\nleft=2\n"},
        {"[Daywane]\nleft=1\ntop=2\n", "Daywane", "left", nullptr, "[Daywane]\ntop=2\n"},
        {"[a]\nx=1\n[Daywane]\nleft=1\n[b]\n", "Daywane", nullptr, nullptr, "[a]\nx=1\n[b]\n"},
        {"[Daywane]\rleft=1\rtop=2\r", "Daywane", "left", "9", "[Daywane]\rleft=9\rtop=2\r"},
        {"[a]\rx=1", "Daywane", "top", "3", "[a]\rx=1\r[Daywane]\rtop=3\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditProfileText(c.before, c.section, c.key, c.value), c.after) << c.before;
}

TEST(ProfileWrite, CreatesTheFileAndKeepsOtherLinesAndPermissions)
{
    SettingsFile settings("; mine\n[Other]\nkeep=1\n[Daywane]\nleft=5\n");
    chmod(settings.path.c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "left", "-20", settings.path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "top", "7", settings.path.c_str()));
    EXPECT_EQ(ReadAll(settings.path), "; mine\n[Other]\nkeep=1\n[Daywane]\nleft=-20\ntop=7\n");
    struct stat info;
    ASSERT_EQ(stat(settings.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ((int)GetPrivateProfileIntA("Daywane", "left", 0, settings.path.c_str()), -20);

    SettingsFile fresh;
    ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "width", "298", fresh.path.c_str()));
    EXPECT_EQ(ReadAll(fresh.path), "[Daywane]\nwidth=298\n");
}

TEST(ProfileWrite, ASettingsPathThatIsAFolderIsRefused)
{
    SettingsFile settings;
    std::filesystem::create_directory(settings.path);
    EXPECT_FALSE(WritePrivateProfileStringA("Daywane", "left", "1", settings.path.c_str()));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ((int)GetPrivateProfileIntA("Daywane", "left", 42, settings.path.c_str()), 42);
}

}  // namespace
