// The shell's state that frames are made from: its window, two options, the
// fade, the LED brushes and whether the last frame is ready to show; and the
// stored size, which the first back buffer takes while the window is made.
#pragma once

#include "platform/winapi.h"

#include <cstdint>

#define DEFAULT_WIDTH 298
#define DEFAULT_HEIGHT 100

extern HWND hwndmain;
extern bool transparent;
extern bool milliseconds;
extern uint8_t alphanow;
extern bool frameready;
extern HBRUSH hledbrush;
extern HBRUSH hbackledbrush;

// The stored width or height, or the default when it is missing or outside
// 1 to 16384.
int ReadStoredSide(const char *key, int defaultValue);
