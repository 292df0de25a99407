// The window-manager subset.
#pragma once

#include "win32_types.h"

BOOL GetClientRect(HWND hwnd, LPRECT rect);

#define WM_USER 0x0400
