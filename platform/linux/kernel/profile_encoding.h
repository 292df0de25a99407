// The encodings a private-profile file may be in, told by its first bytes as
// Windows tells them: a UTF-16 byte-order mark, a UTF-8 one, or none (bytes
// in the ANSI code page, which is UTF-8 in this layer). The reader and the
// editor work on the text as UTF-8; a write puts it back in the file's own
// encoding, every line not edited byte for byte as it was.
#pragma once

#include <string>
#include <string_view>

enum ProfileEncoding {
    PROFILE_ANSI,
    PROFILE_UTF8_BOM,
    PROFILE_UTF16LE_BOM,
    PROFILE_UTF16BE_BOM,
};

struct ProfileText {
    ProfileEncoding encoding;
    // As UTF-8. A UTF-16 file's unpaired surrogates are kept as three-byte
    // sequences of their own, so that they go back as they came.
    std::string text;
    // A UTF-16 file's odd last byte, which is no character: kept at the end.
    std::string tail;
};

ProfileText DecodeProfileFile(std::string_view bytes);
// The inverse of DecodeProfileFile for what it made. Text added by an edit
// goes into a UTF-16 file as UTF-16, a byte that is no UTF-8 as U+FFFD.
std::string EncodeProfileFile(const ProfileText &file);

// EditProfileText on a file's bytes, in the file's encoding.
std::string EditProfileFile(std::string_view bytes, const char *section, const char *key,
                            const char *value);
