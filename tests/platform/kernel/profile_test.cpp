// The private-profile reader of our layer, with the rules Windows applies.
#include "platform/linux/kernel/profile_parse.h"
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileInt, ReadsSignAndLeadingDigits)
{
    struct Case {
        const char *value;
        int expected;
    } cases[] = {
        {"298", 298},   {"-5", -5},      {"+7", 7},       {"12abc", 12}, {"abc", 0},
        {"--3", 0},     {"- 3", 0},      {"0", 0},        {"007", 7},    {"-0", 0},
        {"4294967297", 1}, {"2147483648", (int)0x80000000u}, {"-2147483648", (int)0x80000000u},
        {"  5", 5},     {"\t-3", -3},   {"\v\f+4", 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseProfileInt(c.value), c.expected) << c.value;
}

TEST(ProfileInt, FileRules)
{
    SettingsFile settings(
        "; a comment\r\n"
        "[other]\r\n"
        "width=1\r\n"
        "  [ DAYWANE ]  \r\n"
        "  Width =  640  \r\n"
        "height=\t200\t\r\n"
        "empty=\r\n"
        "quoted=\"5\"\r\n"
        ";left=9\r\n"
        "noequals\r\n"
        "top=1\r\n"
        "TOP=2\r\n"
        "[Daywane]\r\n"
        "left=33\r\n"
        "[next]\n"
        "stayontop=1");
    auto read = [&](const char *section, const char *key) {
        return (int)GetPrivateProfileIntA(section, key, -77, settings.path.c_str());
    };
    EXPECT_EQ(read("Daywane", "width"), 640) << "names match without regard to case";
    EXPECT_EQ(read("daywane", "HEIGHT"), 200) << "blanks around values are ignored";
    EXPECT_EQ(read("Daywane", "empty"), -77) << "an empty value gives the default";
    EXPECT_EQ(read("Daywane", "quoted"), 5);
    EXPECT_EQ(read("Daywane", "left"), -77) << "comments and later sections do not count";
    EXPECT_EQ(read("Daywane", "noequals"), -77);
    EXPECT_EQ(read("Daywane", "top"), 1) << "the first key of a name wins";
    EXPECT_EQ(read("other", "width"), 1);
    EXPECT_EQ(read("next", "stayontop"), 1) << "a last line without newline";
    EXPECT_EQ(read("missing", "width"), -77);
    EXPECT_EQ((int)GetPrivateProfileIntA("Daywane", "width", -77, "/nonexistent/x.ini"), -77);
}

}  // namespace
