// Character decoders behind MultiByteToWideChar: each reads one character
// from the start of a byte run.
#pragma once

#include <cstddef>
#include <cstdint>

struct DecodedChar {
    uint32_t codePoint;  // the code page's replacement character when not valid
    size_t length;       // bytes consumed, at least 1
    bool valid;
};

// available is at least 1.
DecodedChar DecodeUtf8Char(const uint8_t *bytes, size_t available);
DecodedChar DecodeShiftJisChar(const uint8_t *bytes, size_t available);
