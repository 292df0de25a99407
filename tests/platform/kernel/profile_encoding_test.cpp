// Settings files as editors save them: with a UTF-8 or UTF-16 byte-order
// mark, and with any line ends. They read as Windows reads them and are
// written back in their own encoding and line ends, untouched lines as they
// were.
#include "platform/linux/kernel/profile_encoding.h"
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char UTF8_BOM[] = "\xEF\xBB\xBF";

struct Fixture {
    const char *what;
    std::string before;
    std::string after;  // after the three writes of WriteThree
};

// A changed key, a key added to the section, a section added at the end.
void WriteThree(const std::string &path)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "left", "111", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "width", "333", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("NewSec", "key", "7", path.c_str()));
}

std::vector<Fixture> Fixtures()
{
    return {
        {"UTF-8 with its mark, CRLF",
         UTF8_BOM + std::string("[Daywane]\r\nleft=100\r\ntop=200\r\nname=caf\xC3\xA9\r\n[Other]\r\nx=1\r\n"),
         UTF8_BOM + std::string("[Daywane]\r\nleft=111\r\ntop=200\r\nname=caf\xC3\xA9\r\nwidth=333\r\n"
                                "[Other]\r\nx=1\r\n[NewSec]\r\nkey=7\r\n")},
        {"UTF-8 with its mark and blanks on the first line, LF",
         UTF8_BOM + std::string("  [ Daywane ]  \n  left = 100  \n\ttop\t=\t200\t\n[Other]\nx=1\n"),
         UTF8_BOM + std::string("  [ Daywane ]  \nleft=111\n\ttop\t=\t200\t\nwidth=333\n[Other]\nx=1\n"
                                "[NewSec]\nkey=7\n")},
        {"UTF-16 LE, CRLF, with characters beyond the BMP and a lone surrogate",
         Utf16File(u"[Daywane]\r\nleft=100\r\n; \U0001F600 \xD800 kept\r\ntop=200\r\n[Other]\r\nx=1\r\n"),
         Utf16File(u"[Daywane]\r\nleft=111\r\n; \U0001F600 \xD800 kept\r\ntop=200\r\nwidth=333\r\n"
               u"[Other]\r\nx=1\r\n[NewSec]\r\nkey=7\r\n")},
        {"UTF-16 LE, CR only",
         Utf16File(u"[Daywane]\rleft=100\rtop=200\rname=caf\u00E9\r[Other]\rx=1\r"),
         Utf16File(u"[Daywane]\rleft=111\rtop=200\rname=caf\u00E9\rwidth=333\r[Other]\rx=1\r[NewSec]\rkey=7\r")},
        {"UTF-16 BE, LF",
         Utf16File(u"[Daywane]\nleft=100\ntop=200\n[Other]\nx=1\n", true),
         Utf16File(u"[Daywane]\nleft=111\ntop=200\nwidth=333\n[Other]\nx=1\n[NewSec]\nkey=7\n", true)},
        {"ANSI, CR only",
         "[Daywane]\rleft=100\rtop=200\r[Other]\rx=1\r",
         "[Daywane]\rleft=111\rtop=200\rwidth=333\r[Other]\rx=1\r[NewSec]\rkey=7\r"},
        {"ANSI, mixed line ends: a changed line keeps its own, the first line's go on added ones",
         "[Daywane]\r\nleft=100\ntop=200\r[Other]\nx=1",
         "[Daywane]\r\nleft=111\ntop=200\rwidth=333\r\n[Other]\nx=1\r\n[NewSec]\r\nkey=7\r\n"},
    };
}

TEST(ProfileEncoding, MarkedFilesAndAnyLineEndsRead)
{
    for (const Fixture &f : Fixtures()) {
        SettingsFile settings;
        settings.WriteBytes(f.before);
        auto read = [&](const char *section, const char *key) {
            return (int)GetPrivateProfileIntA(section, key, -77, settings.path.c_str());
        };
        EXPECT_EQ(read("Daywane", "left"), 100) << f.what;
        EXPECT_EQ(read("daywane", "TOP"), 200) << f.what;
        EXPECT_EQ(read("Daywane", "width"), -77) << f.what;
        EXPECT_EQ(read("Other", "x"), 1) << f.what;
    }
}

TEST(ProfileEncoding, WritesKeepTheEncodingTheLineEndsAndEveryOtherLine)
{
    for (const Fixture &f : Fixtures()) {
        SettingsFile settings;
        settings.WriteBytes(f.before);
        WriteThree(settings.path);
        EXPECT_EQ(ReadAll(settings.path), f.after) << f.what;
        EXPECT_EQ((int)GetPrivateProfileIntA("Daywane", "width", -77, settings.path.c_str()), 333)
            << f.what;
    }
}

// A file that holds only its mark keeps the encoding it was given; with no
// line end to follow, the lines end as this system's do.
TEST(ProfileEncoding, AFileOfItsMarkAloneKeepsItsEncoding)
{
    struct Case {
        const char *what;
        std::string before, after;
    } cases[] = {
        {"UTF-8", UTF8_BOM, UTF8_BOM + std::string("[Daywane]\nleft=5\n")},
        {"UTF-16 LE", Utf16File(u""), Utf16File(u"[Daywane]\nleft=5\n")},
        {"UTF-16 BE", Utf16File(u"", true), Utf16File(u"[Daywane]\nleft=5\n", true)},
        {"nothing", "", "[Daywane]\nleft=5\n"},
    };
    for (const Case &c : cases) {
        SettingsFile settings;
        settings.WriteBytes(c.before);
        ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "left", "5", settings.path.c_str()));
        EXPECT_EQ(ReadAll(settings.path), c.after) << c.what;
    }
}

// The A calls take text in the ANSI code page, UTF-8 here: into a UTF-16 file
// it goes as UTF-16, and a byte that is no UTF-8 as U+FFFD.
TEST(ProfileEncoding, TextWrittenToAUtf16FileIsConverted)
{
    SettingsFile settings;
    settings.WriteBytes(Utf16File(u"[\u65E5\u672C]\r\n"));
    ASSERT_TRUE(WritePrivateProfileStringA("\xE6\x97\xA5\xE6\x9C\xAC", "name",
                                           "\xF0\x9F\x98\x80\xFF!", settings.path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("\xE6\x97\xA5\xE6\x9C\xAC", "n", "5",
                                           settings.path.c_str()));
    EXPECT_EQ(ReadAll(settings.path),
              Utf16File(u"[\u65E5\u672C]\r\nname=\U0001F600\uFFFD!\r\nn=5\r\n"));
    EXPECT_EQ((int)GetPrivateProfileIntA("\xE6\x97\xA5\xE6\x9C\xAC", "n", 0, settings.path.c_str()),
              5);
}

// Whatever the bytes, decoding and encoding again gives them back: a write
// changes only the lines it edits.
TEST(ProfileEncoding, DecodingAndEncodingGiveTheBytesBack)
{
    struct Case {
        const char *what;
        std::string bytes;
        ProfileEncoding encoding;
    } cases[] = {
        {"UTF-16 LE, odd length", Utf16File(u"[a]\r\n") + "\x41", PROFILE_UTF16LE_BOM},
        {"UTF-16 LE, surrogates alone, in the wrong order and at the end",
         Utf16File(u"\xDC00\xD800 \xD800\xD800 \xDBFF\xDFFF \xDFFF\xDBFF \xD800"), PROFILE_UTF16LE_BOM},
        {"UTF-16 BE, NUL and U+FFFF", Utf16File(std::u16string(u"a\0b\uFFFF", 4), true),
         PROFILE_UTF16BE_BOM},
        {"UTF-16 LE, the mark and one byte", "\xFF\xFE\x00", PROFILE_UTF16LE_BOM},
        {"UTF-8 mark, then bytes that are no UTF-8",
         UTF8_BOM + std::string("\xC0\x80\xED\xA0\x80\xFF\xFE[a]"), PROFILE_UTF8_BOM},
        {"no mark: any bytes", std::string("\xFE\x00\xFF\r\x80", 5), PROFILE_ANSI},
        {"half a UTF-8 mark", "\xEF\xBB", PROFILE_ANSI},
        {"UTF-16 LE, the planes' edges", Utf16File(u"\uFFFF\U00010000\U0010FFFF"),
         PROFILE_UTF16LE_BOM},
        {"UTF-16 BE, the planes' edges", Utf16File(u"\uFFFF\U00010000\U0010FFFF", true),
         PROFILE_UTF16BE_BOM},
    };
    for (const Case &c : cases) {
        ProfileText decoded = DecodeProfileFile(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
        EXPECT_EQ(EncodeProfileFile(decoded), c.bytes) << c.what;
    }
    EXPECT_EQ(DecodeProfileFile(Utf16File(u"\U0001F600\u00E9")).text, "\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(DecodeProfileFile(Utf16File(u"\uFFFF\U00010000\U0010FFFF", true)).text,
              "\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

}  // namespace
