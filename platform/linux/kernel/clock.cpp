// The clocks: GetTickCount and the UTC clock read the front end's, which for
// a real display (or none) are the system's (below) and for tests are
// virtual; local time is UTC through the process's zone.
#include "base/base.h"
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/host.h"

#include <ctime>

uint64_t SystemMonotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000 + (uint64_t)now.tv_nsec / 1000000;
}

void SystemUtcTime(FILETIME *out)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    *out = FileTimeOf(((uint64_t)now.tv_sec + SECONDS_1601_TO_1970) * TICKS_PER_SECOND +
                      (uint64_t)now.tv_nsec / 100);
}

DWORD GetTickCount(void)
{
    return (DWORD)CurrentFrontEnd()->now();
}

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    if (time)
        CurrentFrontEnd()->systemTime(time);
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME utc;
    if (!FileTimeToSystemTime(&now, &utc))
        return;
    // Without a zone the C library can read, its own answer: UTC.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, time))
        *time = utc;
}
