// Writing private-profile files: one key changes, everything else stays.
#include "platform/linux/kernel/profile_edit.h"
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

TEST(ProfileEdit, ChangesOnlyTheOneKey)
{
    struct Case {
        const char *before, *section, *key, *value, *after;
    } cases[] = {
        {"", "Daywane", "left", "10", "[Daywane]\r\nleft=10\r\n"},
        {"[Daywane]\nleft=1\ntop=2\n", "daywane", "LEFT", "-5", "[Daywane]\nLEFT=-5\ntop=2\n"},
        {"; c\r\n[a]\r\nx=1\r\n\r\n[Daywane]\r\n  top = 7 \r\n; keep\r\n\r\n[b]\r\ny=2",
         "Daywane", "width", "298",
         "; c\r\n[a]\r\nx=1\r\n\r\n[Daywane]\r\n  top = 7 \r\n; keep\r\nwidth=298\r\n\r\n[b]\r\ny=2"},
        {"[other]\ny=2", "Daywane", "top", "3", "[other]\ny=2\n[Daywane]\ntop=3\n"},
        {"[Daywane]\nleft=1", "Daywane", "top", "3", "[Daywane]\nleft=1\ntop=3\n"},
        {"[Daywane]\nleft=1\nleft=2\n", "Daywane", "left", "9", "[Daywane]\nleft=9\nleft=2\n"},
        {"[Daywane]\nleft=1\ntop=2\n", "Daywane", "left", nullptr, "[Daywane]\ntop=2\n"},
        {"[a]\nx=1\n[Daywane]\nleft=1\n[b]\n", "Daywane", nullptr, nullptr, "[a]\nx=1\n[b]\n"},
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
    EXPECT_EQ(ReadAll(fresh.path), "[Daywane]\r\nwidth=298\r\n");
}

TEST(ProfileWrite, AWriteCutShortLeavesTheOldFileWhole)
{
    SettingsFile settings("[Daywane]\nleft=5\n");
    // A file-size limit makes the write fail part way, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = {12, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tight);
    std::string longValue(200, '7');
    BOOL written = WritePrivateProfileStringA("Daywane", "left", longValue.c_str(),
                                              settings.path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(settings.path), "[Daywane]\nleft=5\n");
    int entries = 0;
    for (auto &entry : std::filesystem::directory_iterator(settings.folder)) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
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
