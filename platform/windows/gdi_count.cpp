// Windows keeps the per-process GDI object count itself.
#include "platform/winapi.h"

uint32_t LiveGdiObjectCount()
{
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

bool GdiObjectCountAvailable()
{
    // Every process holds a few stock objects, so a count of 0 means the
    // count is not kept.
    return LiveGdiObjectCount() != 0;
}
