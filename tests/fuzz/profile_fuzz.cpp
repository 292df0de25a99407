// Arbitrary bytes as a settings file, through the reader and the writer the
// layer uses. A reference reader of a different shape (the whole file split
// into sections of lowercased names up front, then looked up) must agree with
// FindProfileValue and ParseProfileInt on every name tried; a key written by
// EditProfileText must read back as written, and every other key must read
// as it did before.
#include "platform/linux/kernel/profile_edit.h"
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
    size_t last = s.find_last_not_of(" \t\r");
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

// The whole text at once: a line is what lies between '\n's, less one '\r'.
std::vector<Section> Parse(std::string_view text)
{
    std::vector<Section> sections;
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        size_t stop = newline == std::string_view::npos ? text.size() : newline;
        std::string line(text.substr(start, stop - start));
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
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
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        minus = v[0] == '-';
        i = 1;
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
    for (char &c : value)
        if (c == '\n' || c == '\0')
            c = '_';
    std::string_view text((const char *)data + head + valueLength, size - head - valueLength);

    std::vector<Section> parsed = Parse(text);
    Table before = Readings(parsed);

    // Names to look up: a few of the file's own and a few usual ones.
    std::vector<std::string> sections = {"Daywane", "other", ""};
    std::vector<std::string> keys = {"left", "Top", "k", ""};
    for (size_t i = 0; i < parsed.size() && sections.size() < 7; i++)
        if (Writable(parsed[i].name, "]\n"))
            sections.push_back(parsed[i].name);
    for (size_t i = 0; i < parsed.size() && keys.size() < 8; i++)
        for (size_t j = 0; j < parsed[i].keys.size() && keys.size() < 8; j += 3)
            if (Writable(parsed[i].keys[j].first, "=\n"))
                keys.push_back(parsed[i].keys[j].first);
    CheckAgreement(text, before, sections, keys);

    const std::string &section = sections[choice[0] % sections.size()];
    const std::string &key = keys[choice[1] % keys.size()];
    const bool remove = (choice[2] & 0x80) != 0;
    std::string edited = EditProfileText(text, section.c_str(), key.c_str(),
                                         remove ? nullptr : value.c_str());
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
        if (!had && edited != text)
            Fail("removing a missing key changed the file", edited, text);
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
