// Arbitrary bytes as a settings file, through the reader and the writer the
// layer uses. A reference reader of a different shape (the file decoded by a
// decoder of its own, split into sections of lowercased names up front, then
// looked up) must agree with FindProfileValue and ParseProfileInt on every
// name tried; decoding and encoding again must give the bytes back; a key
// written by EditProfileFile must read back as written, every other key must
// read as it did before, and the file must keep its encoding.
#include "platform/linux/kernel/profile_encoding.h"
#include "platform/linux/kernel/profile_parse.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail(const char *what, std::string_view a, std::string_view b)
{
    fprintf(stderr, "profile_fuzz: %s\n  got:      [%.*s]\n  expected: [%.*s]\n", what,
            (int)a.size(), a.data(), (int)b.size(), b.data());
    abort();
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
    return out;
}

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 32);
    return out;
}

std::string Trim(std::string_view s)
{
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string();
    size_t last = s.find_last_not_of(" \t");
    return last == std::string_view::npos || last < first ? std::string()
                                                           : std::string(s.substr(first, last - first + 1));
}

std::string Unquote(const std::string &v)
{
    if (v.size() < 2)
        return v;
    char q = v[0];
    if ((q == '"' || q == '\'') && v[v.size() - 1] == q)
        return v.substr(1, v.size() - 2);
    return v;
}

struct Section {
    std::string name;  // as written, trimmed
    std::vector<std::pair<std::string, std::string>> keys;  // as written, trimmed
};

// The file's encoding from its first bytes, and its text as UTF-8: UTF-16
// units in pairs where they pair, each other unit (a lone surrogate too) in
// the three-byte form of its value.
enum Kind { ANSI, UTF8_MARK, UTF16_LE, UTF16_BE };

Kind KindOf(std::string_view bytes)
{
    if (bytes.size() >= 2 && (uint8_t)bytes[0] == 0xFF && (uint8_t)bytes[1] == 0xFE)
        return UTF16_LE;
    if (bytes.size() >= 2 && (uint8_t)bytes[0] == 0xFE && (uint8_t)bytes[1] == 0xFF)
        return UTF16_BE;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return UTF8_MARK;
    return ANSI;
}

std::string Utf8Of(uint32_t c)
{
    int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static const uint8_t LEAD[] = {0, 0, 0xC0, 0xE0, 0xF0};
    std::string out(length, '\0');
    for (int i = length - 1; i > 0; i--, c >>= 6)
        out[i] = (char)(0x80 | (c & 0x3F));
    out[0] = (char)(LEAD[length] | c);
    return out;
}

std::string ReferenceDecode(std::string_view bytes)
{
    Kind kind = KindOf(bytes);
    if (kind == ANSI)
        return std::string(bytes);
    if (kind == UTF8_MARK)
        return std::string(bytes.substr(3));
    std::vector<uint32_t> units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        uint32_t a = (uint8_t)bytes[i], b = (uint8_t)bytes[i + 1];
        units.push_back(kind == UTF16_LE ? (b << 8 | a) : (a << 8 | b));
    }
    std::string text;
    for (size_t i = 0; i < units.size(); i++) {
        bool pair = units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size() &&
                    units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        if (pair) {
            text += Utf8Of(0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            i++;
        } else {
            text += Utf8Of(units[i]);
        }
    }
    return text;
}

// The whole text at once: a line ends at "\r\n", "\n" or a lone "\r".
std::vector<Section> Parse(std::string_view text)
{
    std::vector<Section> sections;
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = start;
        while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r')
            stop++;
        std::string line(text.substr(start, stop - start));
        start = stop + 1;
        if (stop + 1 < text.size() && text[stop] == '\r' && text[stop + 1] == '\n')
            start++;
        std::string trimmed = Trim(line);
        if (trimmed.empty())
            continue;
        if (trimmed[0] == '[') {
            size_t close = trimmed.find(']');
            std::string name = close == std::string::npos ? trimmed.substr(1)
                                                           : trimmed.substr(1, close - 1);
            sections.push_back(Section{Trim(name), {}});
            inSection = true;
            continue;
        }
        if (trimmed[0] == ';' || !inSection)
            continue;
        size_t equals = trimmed.find('=');
        if (equals == std::string::npos)
            continue;
        sections.back().keys.emplace_back(Trim(trimmed.substr(0, equals)),
                                          Trim(trimmed.substr(equals + 1)));
    }
    return sections;
}

// What each (section, key) reads as: the first section of a name, the first
// key of a name in it; names lowercased.
using Table = std::map<std::pair<std::string, std::string>, std::string>;

Table Readings(const std::vector<Section> &sections)
{
    Table table;
    std::map<std::string, bool> seen;
    for (const Section &s : sections) {
        std::string name = Lower(s.name);
        if (seen[name])
            continue;
        seen[name] = true;
        for (const auto &kv : s.keys)
            table.emplace(std::make_pair(name, Lower(kv.first)), Unquote(kv.second));
    }
    return table;
}

// Lines of key in the first section of that name.
size_t KeyLines(const std::vector<Section> &sections, const std::string &section,
                const std::string &key)
{
    for (const Section &s : sections) {
        if (Lower(s.name) != Lower(section))
            continue;
        size_t n = 0;
        for (const auto &kv : s.keys)
            n += Lower(kv.first) == Lower(key);
        return n;
    }
    return 0;
}

int ReferenceInt(std::string_view v)
{
    uint64_t n = 0;
    size_t i = 0;
    bool minus = false;
    // Windows skips these before the sign (a form feed unquoted, a space or
    // tab inside quotes).
    while (i < v.size() && std::strchr(" \t\v\f", v[i]) && v[i] != '\0')
        i++;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        minus = v[i] == '-';
        i++;
    }
    while (i < v.size() && v[i] >= '0' && v[i] <= '9')
        n = (n * 10 + (uint64_t)(v[i++] - '0')) % 4294967296u;
    uint32_t bits = minus ? (uint32_t)((4294967296u - n) % 4294967296u) : (uint32_t)n;
    int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void CheckAgreement(std::string_view text, const Table &table, const std::vector<std::string> &sections,
                    const std::vector<std::string> &keys)
{
    for (size_t i = 0; i < sections.size(); i++) {
        for (size_t j = 0; j < keys.size(); j++) {
            auto expected = table.find({Lower(sections[i]), Lower(keys[j])});
            // Names match without regard to case: some are asked in capitals.
            std::string section = (i + j) % 2 ? Upper(sections[i]) : sections[i];
            std::string key = j % 2 ? Upper(keys[j]) : keys[j];
            std::string_view value = "untouched";
            bool found = FindProfileValue(text, section, key, &value);
            if (found != (expected != table.end()))
                Fail(found ? "found a key the reference lacks" : "missed a key",
                     section + "/" + key, text);
            if (!found) {
                if (value != "untouched")
                    Fail("a missing key changed the value", value, "untouched");
                continue;
            }
            if (value != expected->second)
                Fail("value differs from the reference", value, expected->second);
            if (ParseProfileInt(value) != ReferenceInt(value))
                Fail("integer differs from the reference", std::to_string(ParseProfileInt(value)),
                     std::to_string(ReferenceInt(value)));
        }
    }
}

bool Writable(const std::string &name, const char *forbidden)
{
    return name.find('\0') == std::string::npos &&
           name.find_first_of(forbidden) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Four bytes lead: the section and key to edit, the value's length with
    // a removal bit, and one spare. Then the value, then the file.
    uint8_t choice[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < size; i++)
        choice[i] = data[i];
    size_t head = size < 4 ? size : 4;
    size_t valueLength = choice[2] & 0x1F;
    if (valueLength > size - head)
        valueLength = size - head;
    std::string value((const char *)data + head, valueLength);
    std::string_view bytes((const char *)data + head + valueLength, size - head - valueLength);
    const Kind kind = KindOf(bytes);
    // A line end would end the line; into a UTF-16 file a byte that is no
    // UTF-8 goes as U+FFFD, so that the value would not read back as written.
    for (char &c : value)
        if (c == '\n' || c == '\r' || c == '\0' ||
            ((kind == UTF16_LE || kind == UTF16_BE) && (uint8_t)c >= 0x80))
            c = '_';

    ProfileText decoded = DecodeProfileFile(bytes);
    if (EncodeProfileFile(decoded) != bytes)
        Fail("decoding and encoding changed the file", EncodeProfileFile(decoded), bytes);
    const std::string &text = decoded.text;
    std::vector<Section> parsed = Parse(ReferenceDecode(bytes));
    Table before = Readings(parsed);

    // Names to look up: a few of the file's own and a few usual ones.
    std::vector<std::string> sections = {"Daywane", "other", ""};
    std::vector<std::string> keys = {"left", "Top", "k", ""};
    for (size_t i = 0; i < parsed.size() && sections.size() < 7; i++)
        if (Writable(parsed[i].name, "]\r\n"))
            sections.push_back(parsed[i].name);
    for (size_t i = 0; i < parsed.size() && keys.size() < 8; i++)
        for (size_t j = 0; j < parsed[i].keys.size() && keys.size() < 8; j += 3)
            if (Writable(parsed[i].keys[j].first, "=\r\n"))
                keys.push_back(parsed[i].keys[j].first);
    CheckAgreement(text, before, sections, keys);

    const std::string &section = sections[choice[0] % sections.size()];
    const std::string &key = keys[choice[1] % keys.size()];
    const bool remove = (choice[2] & 0x80) != 0;
    std::string editedFile = EditProfileFile(bytes, section.c_str(), key.c_str(),
                                             remove ? nullptr : value.c_str());
    if (KindOf(editedFile) != kind)
        Fail("the edit changed the encoding", editedFile, bytes);
    std::string edited = ReferenceDecode(editedFile);
    if (DecodeProfileFile(editedFile).text != edited)
        Fail("the edited file decodes otherwise", DecodeProfileFile(editedFile).text, edited);
    Table after = Readings(Parse(edited));
    CheckAgreement(edited, after, sections, keys);

    auto written = std::make_pair(Lower(section), Lower(key));
    std::string_view readBack;
    bool found = FindProfileValue(edited, section, key, &readBack);
    if (!remove) {
        std::string expected = Unquote(Trim(value));
        if (!found)
            Fail("a written key is missing", edited, expected);
        if (readBack != expected)
            Fail("a written key reads otherwise", readBack, expected);
    } else {
        // The first line of that key goes, and only that line.
        size_t had = KeyLines(parsed, section, key);
        size_t has = KeyLines(Parse(edited), section, key);
        if (has != (had ? had - 1 : 0))
            Fail("removing a key left the wrong lines", edited, text);
        if (!had && editedFile != bytes)
            Fail("removing a missing key changed the file", editedFile, bytes);
    }
    before.erase(written);
    after.erase(written);
    if (before != after) {
        for (const auto &entry : before) {
            auto other = after.find(entry.first);
            if (other == after.end())
                Fail("another key went missing", entry.first.first + "/" + entry.first.second,
                     edited);
            if (other->second != entry.second)
                Fail("another key changed", other->second, entry.second);
        }
        Fail("a key appeared", edited, text);
    }
    return 0;
}
