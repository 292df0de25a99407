// The process's own time zone, as the C library keeps it.
#pragma once

#include <cstdint>

// Local time minus UTC, in seconds, at a moment given in seconds since
// 1970-01-01 00:00 UTC; false where the C library cannot tell.
bool SystemZoneOffset(int64_t unixSeconds, int32_t *offsetSeconds);
