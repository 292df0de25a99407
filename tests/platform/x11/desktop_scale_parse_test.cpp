// The desktop's scale from the bytes other clients leave on the X server:
// resource databases as xrdb writes them, XSETTINGS properties in both byte
// orders, cut short or lying about their lengths, and which source wins.
#include "platform/linux/x11/desktop_scale_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

double DpiOf(const std::string &resources)
{
    return XftDpiOfResources(resources.data(), resources.size());
}

TEST(XftDpiResource, IsReadFromItsOwnLineOnly)
{
    struct Case {
        const char *resources;
        double dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi:\t120", 120},                // no newline at the end
        {"  Xft.dpi :  96 \r\n", 96},          // spaces and a CR
        {"Xft.dpi:\t120.5\n", 120.5},          // a fraction, whatever the locale
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the last one counts, as a merge leaves it
        {"", 0},
        {"Xft.antialias:\t1\n", 0},
        {"Xft.dpiScale:\t2\n", 0},             // another name that starts alike
        {"MyXft.dpi:\t192\n", 0},
        {"*dpi:\t192\n", 0},
        {"Xft.dpi\t192\n", 0},                 // no colon
        {"Xft.dpi:\t\n", 0},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t192x\n", 0},
        {"Xft.dpi:\t-96\n", 0},
        {"Xft.dpi:\t1.2.3\n", 0},
        {"Xft.dpi:", 0},                       // cut off after the name
    };
    for (const Case &c : cases)
        EXPECT_EQ(DpiOf(c.resources), c.dpi) << c.resources;
}

TEST(XftDpiResource, ReadsNoFurtherThanTheLengthGiven)
{
    const std::string whole = "Xft.dpi:\t192\n";
    // The property need not end in a terminator: a cut inside the number
    // reads the digits up to the cut.
    EXPECT_EQ(XftDpiOfResources(whole.data(), 11), 19);
    EXPECT_EQ(XftDpiOfResources(whole.data(), 8), 0);
    EXPECT_EQ(XftDpiOfResources(nullptr, 0), 0);
}

// An _XSETTINGS_SETTINGS property, built as a manager writes it.
class Settings {
public:
    explicit Settings(bool msbFirst) : msb(msbFirst)
    {
        bytes.push_back(msb ? 1 : 0);
        bytes.insert(bytes.end(), 3, 0);
        Put32(7);  // serial
        Put32(0);  // count, filled in as settings come
    }
    Settings &Integer(const std::string &name, int32_t value)
    {
        Header(0, name);
        Put32((uint32_t)value);
        return Counted();
    }
    Settings &String(const std::string &name, const std::string &value)
    {
        Header(1, name);
        Put32((uint32_t)value.size());
        Padded(value);
        return Counted();
    }
    Settings &Colour(const std::string &name)
    {
        Header(2, name);
        for (int i = 0; i < 4; i++)
            Put16(0x1234);
        return Counted();
    }
    // Overwrites the 32-bit field at offset, in the property's byte order.
    Settings &Poke32(size_t offset, uint32_t value)
    {
        std::vector<unsigned char> saved(bytes.begin() + (ptrdiff_t)offset, bytes.end());
        bytes.resize(offset);
        Put32(value);
        bytes.insert(bytes.end(), saved.begin() + 4, saved.end());
        return *this;
    }
    std::vector<unsigned char> bytes;

private:
    bool msb;
    uint32_t count = 0;
    void Put16(uint32_t v)
    {
        unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
        if (msb)
            std::swap(b[0], b[1]);
        bytes.insert(bytes.end(), b, b + 2);
    }
    void Put32(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back((unsigned char)(v >> (msb ? 24 - 8 * i : 8 * i)));
    }
    void Padded(const std::string &text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    void Header(unsigned type, const std::string &name)
    {
        bytes.push_back((unsigned char)type);
        bytes.push_back(0);
        Put16((uint32_t)name.size());
        Padded(name);
        Put32(3);  // last-change serial
    }
    Settings &Counted()
    {
        return Poke32(8, ++count);
    }
};

bool DpiSetting(const std::vector<unsigned char> &bytes, int32_t *value)
{
    return XSettingsInteger(bytes.data(), bytes.size(), "Xft/DPI", value);
}

TEST(XSettingsProperty, FindsTheIntegerAfterSettingsOfEveryTypeInEitherByteOrder)
{
    for (bool msb : {false, true}) {
        Settings s(msb);
        // Names of every length modulo four, so that each padding is crossed.
        s.String("Net/ThemeName", "Adwaita").Colour("Gtk/Color").Integer("Xft/Hinting", 1);
        s.String("Gtk/FontName", "Sans 10 x").Integer("Xft/DPI", 196608).Integer("Xft/RGBA", 2);
        int32_t dpi = 0;
        ASSERT_TRUE(DpiSetting(s.bytes, &dpi)) << "msb " << msb;
        EXPECT_EQ(dpi, 196608) << "msb " << msb;
        int32_t hinting = 0;
        EXPECT_TRUE(XSettingsInteger(s.bytes.data(), s.bytes.size(), "Xft/Hinting", &hinting));
        EXPECT_EQ(hinting, 1);
        EXPECT_FALSE(XSettingsInteger(s.bytes.data(), s.bytes.size(), "Xft/DP", &hinting))
            << "a name is matched whole";
    }
    Settings unset(false);
    unset.Integer("Xft/DPI", -1);
    int32_t dpi = 0;
    ASSERT_TRUE(DpiSetting(unset.bytes, &dpi));
    EXPECT_EQ(dpi, -1) << "the manager's 'default' comes through as it is";
}

TEST(XSettingsProperty, BytesThatBreakOffOrLieGiveNothing)
{
    Settings whole(false);
    whole.String("Net/ThemeName", "Adwaita").Integer("Xft/DPI", 98304);
    int32_t dpi = 0;
    // Every cut short of the whole, at every byte.
    for (size_t length = 0; length < whole.bytes.size(); length++)
        EXPECT_FALSE(XSettingsInteger(whole.bytes.data(), length, "Xft/DPI", &dpi)) << length;
    EXPECT_TRUE(DpiSetting(whole.bytes, &dpi));

    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    {
        Settings s(false);
        s.Integer("Xft/DPI", 98304);
        s.bytes[0] = 'l';  // no byte order the protocol knows
        cases.push_back({"byte order", s.bytes});
    }
    {
        Settings s(false);
        s.String("Net/ThemeName", "Adwaita").Integer("Xft/DPI", 98304);
        s.Poke32(12 + 4 + 16 + 4, 0xFFFFFFF0u);  // the string's length, far past the end
        cases.push_back({"a string longer than the property", s.bytes});
    }
    {
        Settings s(false);
        s.Integer("Xft/DPI", 98304);
        s.bytes[12 + 2] = 0xFF;  // the name's length, past the end
        s.bytes[12 + 3] = 0xFF;
        cases.push_back({"a name longer than the property", s.bytes});
    }
    {
        Settings s(false);
        s.Colour("Gtk/Color").Integer("Xft/DPI", 98304);
        s.bytes[12] = 9;  // a type of unknown size before the one asked for
        cases.push_back({"an unknown type", s.bytes});
    }
    {
        Settings s(false);
        s.String("Xft/DPI", "192");
        cases.push_back({"the name as a string", s.bytes});
    }
    {
        Settings s(false);
        s.Integer("Xft/DPI", 98304);
        s.Poke32(8, 0);  // says it holds no setting
        cases.push_back({"a count of none", s.bytes});
    }
    for (const Case &c : cases) {
        dpi = 0;
        EXPECT_FALSE(DpiSetting(c.bytes, &dpi)) << c.name;
    }
    EXPECT_FALSE(XSettingsInteger(nullptr, 0, "Xft/DPI", &dpi));

    // A count far larger than what follows stops at the end of the bytes.
    Settings many(true);
    many.Integer("Xft/Antialias", 1);
    many.Poke32(8, 0x7FFFFFFF);
    EXPECT_FALSE(DpiSetting(many.bytes, &dpi));
}

TEST(DesktopScale, ResourcesComeFirstThenXSettingsThenGdkScale)
{
    struct Case {
        double xftDpi;
        bool haveSettings;
        int32_t settingsDpi;
        const char *gdkScale;
        double scale;
    } cases[] = {
        {0, false, 0, nullptr, 1},
        {192, false, 0, nullptr, 2},
        {144, true, 192 * 1024, "3", 1.5},   // the resource over both
        {96, true, 192 * 1024, nullptr, 1},  // even when it says 96
        {0, true, 192 * 1024, "3", 2},       // XSETTINGS over GDK_SCALE
        {0, true, 120 * 1024, nullptr, 1.25},
        {0, true, 147456 + 512, nullptr, (147456 + 512) / 1024.0 / 96},
        {0, true, -1, "2", 2},               // the manager's default: on to GDK_SCALE
        {0, true, 0, nullptr, 1},
        {0, false, 192 * 1024, "2", 2},      // a value not found is no value
        {0, false, 0, "2", 2},
        {0, false, 0, "1.5", 1.5},
        {0, false, 0, "", 1},
        {0, false, 0, "two", 1},
        {0, false, 0, "-2", 1},
        {0, false, 0, "0", 1},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ChooseDesktopScale(c.xftDpi, c.haveSettings, c.settingsDpi, c.gdkScale),
                         c.scale)
            << c.xftDpi << " " << c.haveSettings << " " << c.settingsDpi << " "
            << (c.gdkScale ? c.gdkScale : "(unset)");
}

}  // namespace
