// The virtual keys of keysyms, which X and xkbcommon number alike: what a
// key means to the layer's windows (the menu's arrows, Return and
// mnemonics, the message box's keys), the same on every front end that
// reads keysyms.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <cstdint>

// The VK_* code of a keysym, 0 for one the layer's windows have no use for.
UINT VirtualKeyOfKeysym(uint32_t keysym);
