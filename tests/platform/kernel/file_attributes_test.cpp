// A file's attributes, times and size, on every target: Windows' own call
// under Wine, our layer on Linux.
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

namespace {

uint64_t Ticks(const FILETIME &t)
{
    return (uint64_t)t.dwHighDateTime << 32 | t.dwLowDateTime;
}

WIN32_FILE_ATTRIBUTE_DATA Attributes(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
    return data;
}

TEST(FileAttributes, SizeAndWriteTimeOfAFile)
{
    SettingsFile file("[Daywane]\r\ndaystart=09:00\r\n");
    // The system's clock, not the layer's (which tests may set).
    const int64_t now = ((int64_t)time(nullptr) + 11644473600LL) * 10000000LL;
    WIN32_FILE_ATTRIBUTE_DATA data = Attributes(file.path);
    EXPECT_EQ(data.nFileSizeLow, 27u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    // Just written: within a minute of the clock, on its scale (1601, 100 ns).
    const int64_t age = now - (int64_t)Ticks(data.ftLastWriteTime);
    EXPECT_LT(age < 0 ? -age : age, 60 * 10000000LL);

    // Write times set apart by 90 seconds read 90 seconds apart (whole
    // seconds: the C++ library of the Windows builds sets no finer).
    const auto base = std::filesystem::last_write_time(file.path);
    std::filesystem::last_write_time(file.path, base - std::chrono::seconds(3600));
    const uint64_t earlier = Ticks(Attributes(file.path).ftLastWriteTime);
    std::filesystem::last_write_time(file.path, base - std::chrono::seconds(3600) +
                                                    std::chrono::seconds(90));
    const uint64_t later = Ticks(Attributes(file.path).ftLastWriteTime);
    EXPECT_EQ(later - earlier, 900000000u);
}

TEST(FileAttributes, FoldersReadOnlyFilesAndMissingOnes)
{
    SettingsFile file("x");
    EXPECT_TRUE(Attributes(file.folder.string()).dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    std::filesystem::permissions(file.path, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
    EXPECT_TRUE(Attributes(file.path).dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    std::filesystem::permissions(file.path, std::filesystem::perms::owner_all);

    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::string missing = (file.folder / "missing.ini").string();
    EXPECT_FALSE(GetFileAttributesExA(missing.c_str(), GetFileExInfoStandard, &data));
    EXPECT_FALSE(GetFileAttributesExA("", GetFileExInfoStandard, &data));
}

}  // namespace
