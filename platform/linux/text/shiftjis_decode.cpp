// Shift-JIS as Windows code page 932 defines it. The double-byte table and
// the half-width katakana come from glibc's iconv; the few single bytes that
// Windows maps and glibc rejects, and the pairing of lead and trail bytes,
// follow Windows.
#include "platform/linux/text/codepage.h"

#include <iconv.h>

#include <mutex>

// What Windows gives for a byte sequence code page 932 does not define.
static const uint32_t DEFAULT_CHAR = 0x30FB;

static const iconv_t NO_DESCRIPTOR = (iconv_t)-1;

static std::mutex descriptorlock;

// Opened once for the process and kept: opening costs far more than a
// conversion, and the gadget decodes its texts every frame.
static iconv_t Descriptor()
{
    static iconv_t descriptor = [] {
        // Microsoft's variant first: plain Shift-JIS maps 0x5C to the yen
        // sign and lacks the NEC and IBM extensions.
        for (const char *name : {"CP932", "SHIFT_JIS", "SJIS"}) {
            iconv_t opened = iconv_open("UTF-32LE", name);
            if (opened != NO_DESCRIPTOR)
                return opened;
        }
        return NO_DESCRIPTOR;
    }();
    return descriptor;
}

static bool IsLeadByte(uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Converts one complete character of one or two bytes; false when iconv
// does not map it.
static bool ConvertWithIconv(const uint8_t *bytes, size_t length, uint32_t *codePoint)
{
    std::lock_guard<std::mutex> hold(descriptorlock);
    iconv_t descriptor = Descriptor();
    if (descriptor == NO_DESCRIPTOR)
        return false;
    char input[2] = {(char)bytes[0], length > 1 ? (char)bytes[1] : (char)0};
    unsigned char output[8];
    char *in = input;
    char *out = (char *)output;
    size_t inLeft = length;
    size_t outLeft = sizeof output;
    const size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    if (result == (size_t)-1 || inLeft != 0 || sizeof output - outLeft != 4) {
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    *codePoint = (uint32_t)output[0] | (uint32_t)output[1] << 8 | (uint32_t)output[2] << 16 |
                 (uint32_t)output[3] << 24;
    return true;
}

DecodedChar DecodeShiftJisChar(const uint8_t *bytes, size_t available)
{
    const uint8_t lead = bytes[0];
    if (lead < 0x80)
        return {lead, 1, true};
    switch (lead) {
    case 0x80: return {0x0080, 1, true};
    case 0xA0: return {0xF8F0, 1, true};
    case 0xFD: return {0xF8F1, 1, true};
    case 0xFE: return {0xF8F2, 1, true};
    case 0xFF: return {0xF8F3, 1, true};
    default: break;
    }
    // A lead byte takes the next byte with it, whatever it is, except a
    // terminating zero.
    const size_t length = IsLeadByte(lead) && available > 1 && bytes[1] != 0 ? 2 : 1;
    if (IsLeadByte(lead) && length == 1)
        return {DEFAULT_CHAR, 1, false};
    uint32_t codePoint;
    if (!ConvertWithIconv(bytes, length, &codePoint))
        return {DEFAULT_CHAR, length, false};
    return {codePoint, length, true};
}
