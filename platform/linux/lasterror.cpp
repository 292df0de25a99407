// The layer reports failures of system calls through errno.
#include "../extras.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void DescribeLastError(char *text, size_t size)
{
    snprintf(text, size, "%s", strerror(errno));
}
