#include "app/shell.h"

HINSTANCE hinstance;
HWND hwndmain;
char inipath[MAX_PATH];
HMENU hpopupmenu;
UINT wmtaskbarcreated;

bool stayontop;
bool transparent;
bool milliseconds = true;

uint8_t alphatarget = 255;
uint8_t alphanow = 255;
bool frameready;
uint32_t lasttick;

HBRUSH hledbrush;
HBRUSH hbackledbrush;
