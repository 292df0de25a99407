// UTF-8 encoding of UTF-16 and the repair of bytes that should be UTF-8.
#include "platform/linux/text/codepage.h"

#include "platform/linux/kernel/utf8_form.h"

static const uint32_t REPLACEMENT = 0xFFFD;

void AppendUtf8(std::string *out, uint32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = REPLACEMENT;
    AppendUtf8Form(out, c);
}

static bool IsHigh(WCHAR unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

static bool IsLow(WCHAR unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string Utf8FromUtf16(const WCHAR *units, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; i++) {
        uint32_t c = units[i];
        if (IsHigh(units[i]) && i + 1 < count && IsLow(units[i + 1])) {
            c = 0x10000 + (((c - 0xD800) << 10) | (uint32_t)(units[i + 1] - 0xDC00));
            i++;
        }
        AppendUtf8(&out, c);  // a lone surrogate becomes U+FFFD there
    }
    return out;
}

std::string ValidUtf8(const char *bytes, size_t length)
{
    std::string out;
    out.reserve(length);
    const uint8_t *b = (const uint8_t *)bytes;
    for (size_t at = 0; at < length;) {
        const DecodedChar decoded = DecodeUtf8Char(b + at, length - at);
        AppendUtf8(&out, decoded.codePoint);
        at += decoded.length;
    }
    return out;
}
