#include "platform/linux/kernel/profile_encoding.h"
#include "platform/linux/kernel/profile_edit.h"
#include "platform/linux/kernel/utf8_form.h"

#include <cstdint>

static const char UTF8_BOM[] = "\xEF\xBB\xBF";

static bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

static bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

static bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

static uint32_t UnitAt(std::string_view bytes, size_t at, bool bigEndian)
{
    uint32_t first = (uint8_t)bytes[at], second = (uint8_t)bytes[at + 1];
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
}

static void DecodeUtf16(std::string_view bytes, bool bigEndian, ProfileText *file)
{
    size_t units = bytes.size() / 2;
    file->text.reserve(units);
    for (size_t i = 0; i < units; i++) {
        uint32_t unit = UnitAt(bytes, 2 * i, bigEndian);
        if (IsHighSurrogate(unit) && i + 1 < units) {
            uint32_t low = UnitAt(bytes, 2 * (i + 1), bigEndian);
            if (IsLowSurrogate(low)) {
                AppendUtf8Form(&file->text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i++;
                continue;
            }
        }
        AppendUtf8Form(&file->text, unit);
    }
    file->tail = std::string(bytes.substr(2 * units));
}

ProfileText DecodeProfileFile(std::string_view bytes)
{
    ProfileText file{PROFILE_ANSI, std::string(), std::string()};
    if (StartsWith(bytes, "\xFF\xFE")) {
        file.encoding = PROFILE_UTF16LE_BOM;
        DecodeUtf16(bytes.substr(2), false, &file);
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        file.encoding = PROFILE_UTF16BE_BOM;
        DecodeUtf16(bytes.substr(2), true, &file);
    } else if (StartsWith(bytes, UTF8_BOM)) {
        file.encoding = PROFILE_UTF8_BOM;
        file.text = std::string(bytes.substr(3));
    } else {
        file.text = std::string(bytes);
    }
    return file;
}

static bool IsContinuation(std::string_view text, size_t at)
{
    return at < text.size() && ((uint8_t)text[at] & 0xC0) == 0x80;
}

// One character of the text at *at, which moves past it: the shortest forms
// of UTF-8 and the three-byte forms of surrogates that DecodeUtf16 writes.
// Anything else is one byte that reads as U+FFFD.
static uint32_t NextCodePoint(std::string_view text, size_t *at)
{
    const uint8_t lead = (uint8_t)text[*at];
    size_t length;
    uint32_t c;
    uint8_t secondMin = 0x80, secondMax = 0xBF;
    if (lead < 0x80) {
        *at += 1;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        *at += 1;
        return 0xFFFD;
    }
    const uint8_t second = *at + 1 < text.size() ? (uint8_t)text[*at + 1] : 0;
    bool valid = second >= secondMin && second <= secondMax;
    for (size_t k = 1; valid && k < length; k++)
        valid = IsContinuation(text, *at + k);
    if (!valid) {
        *at += 1;
        return 0xFFFD;
    }
    for (size_t k = 1; k < length; k++)
        c = c << 6 | ((uint8_t)text[*at + k] & 0x3F);
    *at += length;
    return c;
}

static void AppendUnit(std::string *out, uint32_t unit, bool bigEndian)
{
    char high = (char)(unit >> 8), low = (char)(unit & 0xFF);
    out->push_back(bigEndian ? high : low);
    out->push_back(bigEndian ? low : high);
}

static void EncodeUtf16(std::string_view text, bool bigEndian, std::string *out)
{
    for (size_t at = 0; at < text.size();) {
        uint32_t c = NextCodePoint(text, &at);
        if (c >= 0x10000) {
            c -= 0x10000;
            AppendUnit(out, 0xD800 + (c >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + (c & 0x3FF), bigEndian);
        } else {
            AppendUnit(out, c, bigEndian);
        }
    }
}

std::string EncodeProfileFile(const ProfileText &file)
{
    std::string out;
    switch (file.encoding) {
    case PROFILE_ANSI:
        return file.text;
    case PROFILE_UTF8_BOM:
        return UTF8_BOM + file.text;
    case PROFILE_UTF16LE_BOM:
        out = "\xFF\xFE";
        EncodeUtf16(file.text, false, &out);
        break;
    case PROFILE_UTF16BE_BOM:
        out = "\xFE\xFF";
        EncodeUtf16(file.text, true, &out);
        break;
    }
    return out + file.tail;
}

std::string EditProfileFile(std::string_view bytes, const char *section, const char *key,
                            const char *value)
{
    ProfileText file = DecodeProfileFile(bytes);
    file.text = EditProfileText(file.text, section, key, value);
    return EncodeProfileFile(file);
}
