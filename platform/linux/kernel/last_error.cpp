// The layer reports failures of system calls through errno.
#include "platform/extras.h"
#include "platform/linux/kernel/last_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void DescribeLastError(char *text, size_t size)
{
    if (errno == ERROR_NOT_REGULAR_FILE)
        snprintf(text, size, "%s", "not a regular file");
    else
        snprintf(text, size, "%s", strerror(errno));
}
