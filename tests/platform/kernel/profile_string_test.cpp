// One key's value as text, on every target: Windows' own reader under Wine,
// our layer on Linux.
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Read {
    DWORD length;
    std::string text;
};

Read ReadString(const char *section, const char *key, const char *defaultValue,
                const std::string &path, DWORD size = 64)
{
    char buffer[64];
    memset(buffer, 'X', sizeof buffer);
    const DWORD length =
        GetPrivateProfileStringA(section, key, defaultValue, buffer, size, path.c_str());
    return Read{length, std::string(buffer, strnlen(buffer, sizeof buffer))};
}

TEST(ProfileString, ValuesDefaultsAndShortBuffers)
{
    SettingsFile settings("[Daywane]\r\n"
                          "daystart =  09:00  \r\n"
                          "dayend=\"22:00 \"\r\n"
                          "empty=\r\n"
                          "DAYSTART=10:00\r\n"
                          "[other]\r\n"
                          "dayend=06:00\r\n");
    const struct {
        const char *section, *key, *defaultValue;
        DWORD size;
        DWORD length;
        const char *text;
        const char *what;
    } cases[] = {
        {"Daywane", "daystart", "", 64, 5, "09:00", "blanks around the value go"},
        {"daywane", "DayStart", "", 64, 5, "09:00", "the first key of a name, in any case"},
        {"Daywane", "dayend", "", 64, 6, "22:00 ", "quotes go, the blanks inside stay"},
        {"Daywane", "empty", "dflt", 64, 0, "", "an empty value is a value"},
        {"Daywane", "missing", "dflt  ", 64, 4, "dflt", "a default loses its trailing blanks"},
        {"missing", "dayend", "", 64, 0, "", "a missing section"},
        {"other", "dayend", "", 64, 5, "06:00", "another section"},
        {"Daywane", "daystart", "", 4, 3, "09:", "cut to the buffer, the zero counted"},
        {"Daywane", "daystart", "", 1, 0, "", "room for the zero alone"},
    };
    for (const auto &c : cases) {
        Read got = ReadString(c.section, c.key, c.defaultValue, settings.path, c.size);
        EXPECT_EQ(got.length, c.length) << c.what;
        EXPECT_EQ(got.text, c.text) << c.what;
    }
    const std::string missing = (settings.folder / "missing.ini").string();
    Read none = ReadString("Daywane", "daystart", "dflt", missing);
    EXPECT_EQ(none.text, "dflt") << "a missing file gives the default";
    EXPECT_EQ(none.length, 4u);
}

}  // namespace
