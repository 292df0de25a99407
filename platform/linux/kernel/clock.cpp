// The clocks: GetTickCount and GetLocalTime read the front end's, which for a
// real display (or none) are the system's (below) and for tests are virtual.
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/host.h"

#include <ctime>

uint64_t SystemMonotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000 + (uint64_t)now.tv_nsec / 1000000;
}

void SystemLocalTime(SYSTEMTIME *out)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    out->wYear = (WORD)(local.tm_year + 1900);
    out->wMonth = (WORD)(local.tm_mon + 1);
    out->wDayOfWeek = (WORD)local.tm_wday;
    out->wDay = (WORD)local.tm_mday;
    out->wHour = (WORD)local.tm_hour;
    out->wMinute = (WORD)local.tm_min;
    // A leap second has no place in a SYSTEMTIME.
    out->wSecond = (WORD)(local.tm_sec > 59 ? 59 : local.tm_sec);
    out->wMilliseconds = (WORD)(now.tv_nsec / 1000000);
}

DWORD GetTickCount(void)
{
    return (DWORD)CurrentHost()->now();
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (time)
        CurrentHost()->localTime(time);
}
