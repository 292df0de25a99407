// UTF-8 decoding. A malformed sequence is replaced by one U+FFFD for each
// maximal subpart (the longest prefix that could have begun a well-formed
// sequence), as the Unicode standard recommends.
#include "platform/linux/text/codepage.h"

static const uint32_t REPLACEMENT = 0xFFFD;

static bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

DecodedChar DecodeUtf8Char(const uint8_t *bytes, size_t available)
{
    const uint8_t lead = bytes[0];
    if (lead < 0x80)
        return {lead, 1, true};

    size_t length;
    uint32_t codePoint;
    // The second byte's range excludes overlong forms, surrogates and values
    // beyond U+10FFFF.
    uint8_t secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return {REPLACEMENT, 1, false};
    }

    for (size_t i = 1; i < length; i++) {
        if (i >= available)
            return {REPLACEMENT, i, false};
        const uint8_t byte = bytes[i];
        const bool fits = i == 1 ? byte >= secondLow && byte <= secondHigh : IsContinuation(byte);
        if (!fits)
            return {REPLACEMENT, i, false};
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {codePoint, length, true};
}
