// Settings files read and written as Windows reads and writes them, on every
// target: the same files and the same expectations hold for Windows' own
// calls under Wine and for our layer on Linux. Names and values are given as
// UTF-16; the Windows programs pass them to the wide calls, ours to the ANSI
// ones as UTF-8, the layer's ANSI code page.
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

#if defined(_WIN32)
std::wstring Native(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

int ReadInt(std::u16string_view section, std::u16string_view key, const std::string &path)
{
    return (int)GetPrivateProfileIntW(Native(section).c_str(), Native(key).c_str(), -77,
                                      Native(std::u16string(path.begin(), path.end())).c_str());
}

bool WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                 const std::string &path)
{
    return WritePrivateProfileStringW(Native(section).c_str(), Native(key).c_str(),
                                      Native(value).c_str(),
                                      Native(std::u16string(path.begin(), path.end())).c_str());
}
#else
// Well-formed UTF-16 only: the tests' own names and values.
std::string Native(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | c >> 6);
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | c >> 12);
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | c >> 18);
            out += (char)(0x80 | (c >> 12 & 0x3F));
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int ReadInt(std::u16string_view section, std::u16string_view key, const std::string &path)
{
    return (int)GetPrivateProfileIntA(Native(section).c_str(), Native(key).c_str(), -77,
                                      path.c_str());
}

bool WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                 const std::string &path)
{
    return WritePrivateProfileStringA(Native(section).c_str(), Native(key).c_str(),
                                      Native(value).c_str(), path.c_str());
}
#endif

// The characters at the edges of the planes: the last of the first plane, the
// first that takes two UTF-16 units, and the last there is. In a section's
// name, in a value read back untouched, and in a value written.
TEST(ProfileRules, Utf16FilesAtThePlaneBoundaries)
{
    const struct {
        const char *what;
        std::u16string c;
    } characters[] = {
        {"U+FFFF", u"\uFFFF"},
        {"U+10000", u"\U00010000"},
        {"U+10FFFF", u"\U0010FFFF"},
    };
    for (const auto &character : characters) {
        for (bool bigEndian : {false, true}) {
            const std::u16string &c = character.c;
            const std::string what = std::string(character.what) + (bigEndian ? ", BE" : ", LE");
            SettingsFile settings;
            settings.WriteBytes(Utf16File(u"[Daywane]\r\nname=a" + c + u"b\r\nleft=100\r\n[" + c +
                                              u"]\r\nx=5\r\n" + c + u"=6\r\n",
                                          bigEndian));
            EXPECT_EQ(ReadInt(u"Daywane", u"left", settings.path), 100) << what;
            EXPECT_EQ(ReadInt(c, u"x", settings.path), 5) << what;
            EXPECT_EQ(ReadInt(c, c, settings.path), 6) << what;
            ASSERT_TRUE(WriteString(u"Daywane", u"left", u"111", settings.path)) << what;
            ASSERT_TRUE(WriteString(c, u"v", c + u"!", settings.path)) << what;
            ASSERT_TRUE(WriteString(c + c, c, u"7", settings.path)) << what;
            EXPECT_EQ(ReadAll(settings.path),
                      Utf16File(u"[Daywane]\r\nname=a" + c + u"b\r\nleft=111\r\n[" + c +
                                    u"]\r\nx=5\r\n" + c + u"=6\r\nv=" + c + u"!\r\n[" + c + c +
                                    u"]\r\n" + c + u"=7\r\n",
                                bigEndian))
                << what;
            EXPECT_EQ(ReadInt(c + c, c, settings.path), 7) << what;
        }
    }
}

// A value loses its quotes only when the same quote opens and closes it;
// any other quote is part of the value, which then reads as the number it
// starts with, if any. Blanks kept inside quotes come before the number.
TEST(ProfileRules, QuotedValuesBalancedOrNot)
{
    const struct {
        const char *line;
        int read;  // -77: the default
    } cases[] = {
        {"k=\"5\"", 5},
        {"k='5'", 5},
        {"k=\"5", 0},
        {"k='5", 0},
        {"k=\"-7", 0},
        {"k=5\"", 5},
        {"k=5'", 5},
        {"k='5\"", 0},
        {"k=\"5'", 0},
        {"k=\"", 0},
        {"k='", 0},
        {"k=\"\"", -77},
        {"k=''", -77},
        {"k=\"\"\"", 0},
        {"k=\"5\"\"", 5},
        {"k=\"\"5", 0},
        {"k=\"5\"x", 0},
        {"k=x\"5\"", 0},
        {"k=\"'5'\"", 0},
        {"k=  \"5\"  ", 5},
        {"k=\t\"9", 0},
        {"k=\" 5", 0},
        {"k=\"  5  \"", 5},
        {"k=\"\t9\"", 9},
        {"k=\" -5\"", -5},
        {"k=' +6'", 6},
        {"k=\"+ 5\"", 0},
        {"k=\" \"", 0},
    };
    for (const auto &c : cases) {
        SettingsFile settings((std::string("[s]\r\n") + c.line + "\r\n").c_str());
        EXPECT_EQ(ReadInt(u"s", u"k", settings.path), c.read) << c.line;
    }
}

}  // namespace
