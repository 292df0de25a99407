#include "platform/winapi.h"

#include <cstdio>
#include <cstring>

void DescribeLastError(char *text, size_t size)
{
    DWORD code = GetLastError();
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, (DWORD)size, nullptr);
    // The system's text ends in a line break; the caller ends the line itself.
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.'))
        text[--n] = 0;
    if (n == 0)
        snprintf(text, size, "error %lu", (unsigned long)code);
}
