// A point in the desktop's coordinates (the X screen's, as other clients
// give them: a notification area's click reported on the session bus, say)
// in the layer's screen coordinates, which have the primary monitor's corner
// at 0, 0. Any point, the whole range of a LONG, and any corner: the result
// is saturated at the ends of that range. Nothing here talks to X.
#pragma once

#include "platform/linux/api/win32_types.h"

#include <algorithm>
#include <cstdint>

inline LONG SaturatedDifference(LONG a, LONG b)
{
    return (LONG)std::clamp<int64_t>((int64_t)a - b, INT32_MIN, INT32_MAX);
}

inline POINT ScreenFromDesktop(POINT desktop, POINT primaryCorner)
{
    return POINT{SaturatedDifference(desktop.x, primaryCorner.x),
                 SaturatedDifference(desktop.y, primaryCorner.y)};
}
