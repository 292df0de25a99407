// The desktop's scale from its settings' bytes. Both properties are written
// by other clients, so every length is checked against what is there.
#include "platform/linux/x11/desktop_scale_parse.h"

#include <cstring>

static const double BASE_DPI = 96;
static const double XSETTINGS_DPI_UNIT = 1024;

// A decimal number with an optional fraction, read without the locale's help
// (a comma-decimal locale would stop at the point); 0 when there is no digit.
static double ReadDecimal(const char *at, const char *end)
{
    double value = 0, unit = 1;
    bool digits = false, fraction = false;
    for (; at < end; at++) {
        if (*at >= '0' && *at <= '9') {
            digits = true;
            if (fraction)
                value += (*at - '0') * (unit /= 10);
            else
                value = value * 10 + (*at - '0');
        } else if (*at == '.' && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    // Trailing text after the number ("192x") makes it no number.
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r'))
        at++;
    return digits && at == end ? value : 0;
}

double XftDpiOfResources(const char *text, size_t length)
{
    static const char NAME[] = "Xft.dpi";
    const size_t nameLength = sizeof NAME - 1;
    double dpi = 0;
    const char *end = text + length;
    for (const char *line = text; line < end;) {
        const char *lineEnd = (const char *)memchr(line, '\n', (size_t)(end - line));
        if (!lineEnd)
            lineEnd = end;
        const char *at = line;
        while (at < lineEnd && (*at == ' ' || *at == '\t'))
            at++;
        if ((size_t)(lineEnd - at) > nameLength && memcmp(at, NAME, nameLength) == 0) {
            at += nameLength;
            while (at < lineEnd && (*at == ' ' || *at == '\t'))
                at++;
            if (at < lineEnd && *at == ':') {
                at++;
                while (at < lineEnd && (*at == ' ' || *at == '\t'))
                    at++;
                dpi = ReadDecimal(at, lineEnd);
            }
        }
        line = lineEnd + 1;
    }
    return dpi;
}

namespace {

// The property's bytes, read in its byte order, never past their end.
struct Reader {
    const unsigned char *at;
    const unsigned char *end;
    bool bigEndian;

    bool Skip(size_t count)
    {
        if ((size_t)(end - at) < count)
            return false;
        at += count;
        return true;
    }
    bool Card16(uint32_t *value)
    {
        if (end - at < 2)
            return false;
        *value = bigEndian ? (uint32_t)at[0] << 8 | at[1] : (uint32_t)at[1] << 8 | at[0];
        at += 2;
        return true;
    }
    bool Card32(uint32_t *value)
    {
        if (end - at < 4)
            return false;
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v = v << 8 | at[bigEndian ? i : 3 - i];
        *value = v;
        at += 4;
        return true;
    }
};

size_t Padded(size_t length)
{
    return (length + 3) & ~(size_t)3;
}

}  // namespace

bool XSettingsInteger(const unsigned char *data, size_t length, const char *name, int32_t *value)
{
    enum { TYPE_INTEGER = 0, TYPE_STRING = 1, TYPE_COLOR = 2 };
    // The byte order (LSBFirst 0, MSBFirst 1), three unused bytes, the
    // serial, then the count of settings.
    if (!data || length < 12 || (data[0] != 0 && data[0] != 1))
        return false;
    Reader r{data, data + length, data[0] == 1};
    uint32_t count;
    if (!r.Skip(8) || !r.Card32(&count))
        return false;
    const size_t wanted = strlen(name);
    for (uint32_t i = 0; i < count; i++) {
        if (r.end - r.at < 4)
            return false;
        const unsigned type = r.at[0];
        uint32_t nameLength, serial;
        r.Skip(2);
        if (!r.Card16(&nameLength))
            return false;
        const unsigned char *settingName = r.at;
        if (!r.Skip(Padded(nameLength)) || !r.Card32(&serial))
            return false;
        switch (type) {
        case TYPE_INTEGER: {
            uint32_t raw;
            if (!r.Card32(&raw))
                return false;
            if (nameLength == wanted && memcmp(settingName, name, wanted) == 0) {
                *value = (int32_t)raw;
                return true;
            }
            break;
        }
        case TYPE_STRING: {
            uint32_t stringLength;
            if (!r.Card32(&stringLength) || !r.Skip(Padded(stringLength)))
                return false;
            break;
        }
        case TYPE_COLOR:
            if (!r.Skip(8))
                return false;
            break;
        default: return false;  // a type of unknown length: nothing after it can be read
        }
    }
    return false;
}

double ChooseDesktopScale(double xftDpi, bool haveXSettingsDpi, int32_t xsettingsDpi,
                          const char *gdkScale)
{
    if (xftDpi > 0)
        return xftDpi / BASE_DPI;
    if (haveXSettingsDpi && xsettingsDpi > 0)
        return xsettingsDpi / XSETTINGS_DPI_UNIT / BASE_DPI;
    if (gdkScale) {
        const double scale = ReadDecimal(gdkScale, gdkScale + strlen(gdkScale));
        if (scale > 0)
            return scale;
    }
    return 1;
}
