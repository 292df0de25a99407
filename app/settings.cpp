// The settings file: read when the window is created, written when it closes.
#include "app/shell.h"

#include <cstdio>

static const char SECTION[] = "Daywane";

static int ReadInt(const char *key, int defaultValue)
{
    return (int)GetPrivateProfileIntA(SECTION, key, defaultValue, inipath);
}

void ReadSettings(RECT *window)
{
    stayontop = ReadInt("stayontop", 0) != 0;
    transparent = ReadInt("transparent", 0) != 0;
    milliseconds = ReadInt("milliseconds", 1) != 0;
    window->left = ReadInt("left", (GetSystemMetrics(SM_CXSCREEN) - DEFAULT_WIDTH) / 2);
    window->top = ReadInt("top", (GetSystemMetrics(SM_CYSCREEN) - DEFAULT_HEIGHT) / 2);
    window->right = window->left + ReadStoredSide("width", DEFAULT_WIDTH);
    window->bottom = window->top + ReadStoredSide("height", DEFAULT_HEIGHT);
}

// Said once: a user who closes twice does not need the same line again.
static void ReportSettingsNotSaved()
{
    static bool reported;
    if (reported)
        return;
    reported = true;
    char reason[256];
    DescribeLastError(reason, sizeof reason);
    fprintf(stderr, "cannot save settings to %s: %s\n", inipath, reason);
    fflush(stderr);
}

static bool WriteInt(const char *key, long value)
{
    char text[16];
    snprintf(text, sizeof text, "%ld", value);
    return WritePrivateProfileStringA(SECTION, key, text, inipath) != 0;
}

void WriteSettings(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    bool saved = true;
    saved &= WriteInt("left", rect.left);
    saved &= WriteInt("top", rect.top);
    saved &= WriteInt("width", rect.right - rect.left);
    saved &= WriteInt("height", rect.bottom - rect.top);
    saved &= WriteInt("stayontop", stayontop ? 1 : 0);
    saved &= WriteInt("transparent", transparent ? 1 : 0);
    saved &= WriteInt("milliseconds", milliseconds ? 1 : 0);
    if (!saved)
        ReportSettingsNotSaved();
}
