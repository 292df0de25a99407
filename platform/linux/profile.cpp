// Private-profile (INI) reading from a file.
#include "win32_kernel.h"
#include "profile_parse.h"

#include <cstdio>
#include <string>

// Settings files are tiny; anything beyond this is not a settings file.
static const long MAX_PROFILE_BYTES = 1 << 20;

static bool ReadWholeFile(const char *path, std::string *out)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) {
        out->append(chunk, n);
        if ((long)out->size() > MAX_PROFILE_BYTES)
            break;
    }
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path)
{
    if (!section || !key || !path)
        return (UINT)defaultValue;
    std::string text;
    if (!ReadWholeFile(path, &text))
        return (UINT)defaultValue;
    std::string_view value;
    if (!FindProfileValue(text, section, key, &value) || value.empty())
        return (UINT)defaultValue;
    return (UINT)ParseProfileInt(value);
}
