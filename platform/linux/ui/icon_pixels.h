// Icons' pixels as the layer's own drawing and the front ends' trays and
// notification areas take them: premultiplied 0xAARRGGBB, top row first.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <cstdint>

// False for a handle that is no icon.
bool DrawIconPixels(HICON icon, int width, int height, uint32_t *pixels);
uint32_t CompositeOver(uint32_t opaqueBelow, uint32_t premultiplied);
// The same pixel with straight alpha, as icon properties take it.
uint32_t StraightAlpha(uint32_t premultiplied);
