// MultiByteToWideChar: decodes a code page's bytes into UTF-16 without
// allocating, counting only when no buffer is given.
#include "platform/linux/api/win32_text.h"
#include "platform/linux/text/codepage.h"

#include <cstring>

// UTF-16 units go to dst while they fit; length counts them all.
struct Utf16Output {
    LPWSTR dst;
    size_t capacity;
    size_t length;
};

static void Put(Utf16Output *output, WCHAR unit)
{
    if (output->length < output->capacity)
        output->dst[output->length] = unit;
    output->length++;
}

static void PutCodePoint(Utf16Output *output, uint32_t codePoint)
{
    if (codePoint < 0x10000) {
        Put(output, (WCHAR)codePoint);
        return;
    }
    codePoint -= 0x10000;
    Put(output, (WCHAR)(0xD800 | (codePoint >> 10)));
    Put(output, (WCHAR)(0xDC00 | (codePoint & 0x3FF)));
}

typedef DecodedChar (*CharDecoder)(const uint8_t *bytes, size_t available);

static CharDecoder DecoderFor(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_UTF8: return DecodeUtf8Char;
    case 932: return DecodeShiftJisChar;
    default: return nullptr;
    }
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                        int dstLength)
{
    CharDecoder decode = DecoderFor(codePage);
    if (!decode || !src || srcLength == 0 || dstLength < 0 || (dstLength > 0 && !dst))
        return 0;
    const size_t size = srcLength < 0 ? strlen(src) + 1 : (size_t)srcLength;
    const uint8_t *bytes = (const uint8_t *)src;

    Utf16Output output = {dst, (size_t)dstLength, 0};
    const size_t limit = dstLength > 0 ? (size_t)dstLength : (size_t)INT32_MAX;
    for (size_t at = 0; at < size;) {
        const DecodedChar decoded = decode(bytes + at, size - at);
        if (!decoded.valid && (flags & MB_ERR_INVALID_CHARS))
            return 0;
        PutCodePoint(&output, decoded.codePoint);
        // Too small a buffer fails the whole call, as it does on Windows.
        if (output.length > limit)
            return 0;
        at += decoded.length;
    }
    return (int)output.length;
}
