// A FILETIME is a count of 100-nanosecond ticks since 1601-01-01 00:00 UTC,
// kept in two halves: the count, and the count put back.
#pragma once

#include "platform/linux/api/win32_kernel.h"

#include <cstdint>

constexpr int64_t TICKS_PER_MS = 10000;
constexpr int64_t TICKS_PER_SECOND = 1000 * TICKS_PER_MS;
constexpr int64_t SECONDS_1601_TO_1970 = 11644473600;

inline uint64_t TicksOf(const FILETIME &time)
{
    return (uint64_t)time.dwHighDateTime << 32 | time.dwLowDateTime;
}

inline FILETIME FileTimeOf(uint64_t ticks)
{
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}
