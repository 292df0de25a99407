// The shell's process-wide state: the window, the option flags, the fade and
// the LED brushes. Rendering reads it; the window procedure owns it.
#pragma once

#include "platform/winapi.h"

#include <cstdint>

#define TID_MAIN 1
#define NIID_MAIN 0
#define WM_TRAYNOTIFY (WM_USER + 1)
#define IDM_CLOSE 0
#define IDM_STAYONTOP 1
#define IDM_TRANSPARENT 2
#define IDM_MILLISECONDS 3
#define IDM_ABOUT 4
#define ALPHA_TRANSLUCENT 178
#define DEFAULT_WIDTH 298
#define DEFAULT_HEIGHT 100

extern HINSTANCE hinstance;
extern HWND hwndmain;
extern char inipath[MAX_PATH];
extern HMENU hpopupmenu;

extern bool stayontop;
extern bool transparent;
extern bool milliseconds;

extern uint8_t alphatarget;
extern uint8_t alphanow;
extern bool frameready;
extern uint32_t lasttick;

extern HBRUSH hledbrush;
extern HBRUSH hbackledbrush;
