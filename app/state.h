// The state the shell and the renderer share: what a frame reads of the
// shell (its window, two options, the fade, the LED brushes) and sets, and
// the stored size that a back buffer made during window creation takes.
#pragma once

#include "platform/winapi.h"

#include <cstdint>

#define DEFAULT_WIDTH 298
#define DEFAULT_HEIGHT 100
// Colours of the two LED brushes: lit segments and their shadow.
#define LED_COLOUR 0x00FFFFFF
#define LED_SHADOW_COLOUR 0x00808080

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
