#include "platform/linux/kernel/profile_parse.h"

#include <cstdint>

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimProfileBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

static char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

bool ProfileNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

bool NextProfileLine(std::string_view text, size_t at, ProfileLine *line)
{
    if (at >= text.size())
        return false;
    line->begin = at;
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
        line->end = text.size();
        line->next = text.size();
        return true;
    }
    line->end = end;
    line->next = end + 1;
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        line->next = end + 2;
    return true;
}

bool ProfileSectionName(std::string_view line, std::string_view *name)
{
    line = TrimProfileBlanks(line);
    if (line.empty() || line.front() != '[')
        return false;
    line.remove_prefix(1);
    size_t close = line.find(']');
    if (close != std::string_view::npos)
        line = line.substr(0, close);
    *name = TrimProfileBlanks(line);
    return true;
}

bool ProfileKeyValue(std::string_view line, std::string_view *key, std::string_view *value)
{
    line = TrimProfileBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return false;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    *key = TrimProfileBlanks(line.substr(0, equals));
    *value = TrimProfileBlanks(line.substr(equals + 1));
    return true;
}

static std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool FindProfileValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view *value)
{
    bool sectionSeen = false;
    bool inSection = false;
    ProfileLine line;
    for (size_t at = 0; NextProfileLine(text, at, &line); at = line.next) {
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        std::string_view name;
        if (ProfileSectionName(content, &name)) {
            if (inSection)
                return false;  // only the first section of that name counts
            inSection = !sectionSeen && ProfileNamesEqual(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        std::string_view foundKey, foundValue;
        if (inSection && ProfileKeyValue(content, &foundKey, &foundValue) &&
            ProfileNamesEqual(foundKey, key)) {
            *value = Unquote(foundValue);
            return true;
        }
    }
    return false;
}

int ParseProfileInt(std::string_view value)
{
    // Blanks reach here only from inside quotes, which keep them.
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\v' ||
                                value[i] == '\f'))
        i++;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        i++;
    }
    uint32_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; i++)
        result = result * 10u + (uint32_t)(value[i] - '0');
    if (negative)
        result = 0u - result;
    return (int)result;
}
