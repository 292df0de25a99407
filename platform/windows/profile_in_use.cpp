#include "platform/winapi.h"

#include <cstring>

// Windows reads and writes the file named (any redirection of a program's
// writes applies to every file call alike).
bool ProfileFileInUse(const char *path, char *out, size_t size)
{
    const size_t length = path ? strlen(path) : 0;
    if (!path || !out || length >= size)
        return false;
    memcpy(out, path, length + 1);
    return true;
}
