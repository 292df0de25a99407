// A file's attributes, times and size, from stat.
#include "base/base.h"
#include "platform/linux/api/win32_kernel.h"

#include <cerrno>
#include <sys/stat.h>

static FILETIME FileTimeOfSpec(const timespec &at)
{
    // Times before 1601 cannot be told; they read as its first instant.
    const int64_t seconds = (int64_t)at.tv_sec + (int64_t)SECONDS_1601_TO_1970;
    if (seconds < 0)
        return FileTimeOf(0);
    return FileTimeOf((uint64_t)seconds * TICKS_PER_SECOND + (uint64_t)at.tv_nsec / 100);
}

BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    if (!name || !*name || level != GetFileExInfoStandard || !information) {
        errno = name && !*name ? ENOENT : EINVAL;
        return FALSE;
    }
    struct stat info;
    if (stat(name, &info) != 0)
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA *data = (WIN32_FILE_ATTRIBUTE_DATA *)information;
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Read-only as Windows means it: no one may write it, whoever asks.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = FileTimeOfSpec(info.st_ctim);
    data->ftLastAccessTime = FileTimeOfSpec(info.st_atim);
    data->ftLastWriteTime = FileTimeOfSpec(info.st_mtim);
    // A folder has no size of its own to Windows.
    const uint64_t size = S_ISDIR(info.st_mode) ? 0 : (uint64_t)info.st_size;
    data->nFileSizeHigh = (DWORD)(size >> 32);
    data->nFileSizeLow = (DWORD)size;
    return TRUE;
}
