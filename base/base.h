// What every part of the gadget may use and none of its layers owns: a
// FILETIME's ticks, a sum that stops at the ends of a LONG, and a
// rectangle's width and height. Header only, over the one API header.
#pragma once

#include "platform/winapi.h"

#include <cstdint>

// ---- FILETIME ticks -------------------------------------------------------
// A FILETIME counts 100-nanosecond ticks since 1601-01-01 00:00 UTC in two
// halves: the count, and the count put back.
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

// ---- Saturating arithmetic ------------------------------------------------
// a + b, or the end of a LONG it would pass.
inline LONG SaturatedSum(LONG a, LONG b)
{
    const int64_t sum = (int64_t)a + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (LONG)sum;
}

// ---- Rectangles -----------------------------------------------------------
inline LONG RectWidth(const RECT &rect)
{
    return rect.right - rect.left;
}

inline LONG RectHeight(const RECT &rect)
{
    return rect.bottom - rect.top;
}
