#include "platform/linux/kernel/profile_edit.h"
#include "platform/linux/kernel/profile_parse.h"

// A changed or added line ends as the file's first line does; a file with
// none yet gets the line end of this system.
static std::string_view LineEnding(std::string_view text)
{
    size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || text[end] == '\n')
        return "\n";
    if (end + 1 < text.size() && text[end + 1] == '\n')
        return "\r\n";
    return "\r";
}

static bool EndsWithLineEnd(const std::string &text)
{
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

std::string EditProfileText(std::string_view text, const char *section, const char *key,
                            const char *value)
{
    const std::string_view eol = LineEnding(text);
    // Find the first section of that name: where it starts, where its last
    // non-blank line ends, where it ends; and the key's line within it.
    bool inSection = false, sectionFound = false;
    size_t sectionBegin = 0, sectionEnd = 0, insertAt = 0;
    size_t keyBegin = std::string_view::npos, keyEnd = 0, keyNext = 0;
    ProfileLine line;
    for (size_t at = 0; NextProfileLine(text, at, &line); at = line.next) {
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        std::string_view name;
        if (ProfileSectionName(content, &name)) {
            if (inSection)
                break;
            if (!sectionFound && ProfileNamesEqual(name, section)) {
                inSection = sectionFound = true;
                sectionBegin = line.begin;
                insertAt = sectionEnd = line.next;
            }
            continue;
        }
        if (!inSection)
            continue;
        sectionEnd = line.next;
        if (!TrimProfileBlanks(content).empty())
            insertAt = line.next;
        std::string_view foundKey, foundValue;
        if (key && keyBegin == std::string_view::npos &&
            ProfileKeyValue(content, &foundKey, &foundValue) && ProfileNamesEqual(foundKey, key)) {
            keyBegin = line.begin;
            keyEnd = line.end;
            keyNext = line.next;
        }
    }

    std::string result;
    if (!key) {  // remove the whole section
        if (!sectionFound)
            return std::string(text);
        result.append(text.substr(0, sectionBegin));
        result.append(text.substr(sectionEnd));
        return result;
    }
    std::string entry = std::string(key) + "=" + (value ? value : "");
    if (keyBegin != std::string_view::npos) {
        result.append(text.substr(0, keyBegin));
        if (value) {
            // A changed line keeps its own line end, in a file of mixed ones too.
            result.append(entry);
            result.append(keyNext > keyEnd ? text.substr(keyEnd, keyNext - keyEnd) : eol);
        }
        result.append(text.substr(keyNext));
        return result;
    }
    if (!value)
        return std::string(text);
    if (sectionFound) {
        result.append(text.substr(0, insertAt));
        // The section's last line may lack its line ending at the end of the file.
        if (!result.empty() && !EndsWithLineEnd(result))
            result.append(eol);
        result.append(entry);
        result.append(eol);
        result.append(text.substr(insertAt));
        return result;
    }
    result.append(text);
    if (!result.empty() && !EndsWithLineEnd(result))
        result.append(eol);
    result.append("[");
    result.append(section);
    result.append("]");
    result.append(eol);
    result.append(entry);
    result.append(eol);
    return result;
}
