// Reading private-profile (INI) text with the rules Windows applies: section
// and key names match without regard to case, blanks around names and values
// are ignored, lines starting with ';' are comments, the first section and the
// first key of a name win, and a value in matching quotes loses them.
#pragma once

#include <cstddef>
#include <string_view>

// Finds the value of key in section within text. Returns false when the
// section or the key is missing; *value then is left alone.
bool FindProfileValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view *value);

// The integer that a private-profile value reads as: after any blanks, an
// optional sign and the leading decimal digits, wrapping modulo 2^32; no
// digits read as 0.
int ParseProfileInt(std::string_view value);

// The line range [begin, end) of each line of text, its terminator excluded:
// "\r\n", "\n" or a lone "\r", mixed as they come (Windows reads files saved
// with any of them); used by both the reader and the writer.
struct ProfileLine {
    size_t begin;
    size_t end;
    size_t next;  // where the following line starts
};
bool NextProfileLine(std::string_view text, size_t at, ProfileLine *line);
std::string_view TrimProfileBlanks(std::string_view s);
bool ProfileNamesEqual(std::string_view a, std::string_view b);
// For a "[name]" line, the trimmed name; false for any other line.
bool ProfileSectionName(std::string_view line, std::string_view *name);
// For a "key=value" line, the trimmed key and value; false for any other line.
bool ProfileKeyValue(std::string_view line, std::string_view *key, std::string_view *value);
