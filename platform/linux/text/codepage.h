// Character decoders behind MultiByteToWideChar: each reads one character
// from the start of a byte run.
#pragma once

#include "platform/linux/api/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct DecodedChar {
    uint32_t codePoint;  // the code page's replacement character when not valid
    size_t length;       // bytes consumed, at least 1
    bool valid;
};

// available is at least 1.
DecodedChar DecodeUtf8Char(const uint8_t *bytes, size_t available);
DecodedChar DecodeShiftJisChar(const uint8_t *bytes, size_t available);

// UTF-8 for what leaves the layer as text (the session bus takes nothing
// else): UTF-16 units, with a lone surrogate as U+FFFD, and bytes meant as
// UTF-8 with each malformed part as U+FFFD.
void AppendUtf8(std::string *out, uint32_t codePoint);
std::string Utf8FromUtf16(const WCHAR *units, size_t count);
std::string ValidUtf8(const char *bytes, size_t length);
