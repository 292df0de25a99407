// The settings file: read when the window is created, written when it closes.
#include "app/shell.h"

#include <cstdio>

static const char SECTION[] = "Daywane";
// Larger windows than this are not made: a stored size outside 1 to this is
// taken as missing.
static const int MAX_STORED_SIDE = 16384;

static int ReadInt(const char *key, int defaultValue)
{
    return (int)GetPrivateProfileIntA(SECTION, key, defaultValue, inipath);
}

static int ReadSide(const char *key, int defaultValue)
{
    int value = ReadInt(key, defaultValue);
    return (value < 1 || value > MAX_STORED_SIDE) ? defaultValue : value;
}

void ReadSettings(RECT *window)
{
    stayontop = ReadInt("stayontop", 0) != 0;
    transparent = ReadInt("transparent", 0) != 0;
    milliseconds = ReadInt("milliseconds", 1) != 0;
    window->left = ReadInt("left", (GetSystemMetrics(SM_CXSCREEN) - DEFAULT_WIDTH) / 2);
    window->top = ReadInt("top", (GetSystemMetrics(SM_CYSCREEN) - DEFAULT_HEIGHT) / 2);
    window->right = window->left + ReadSide("width", DEFAULT_WIDTH);
    window->bottom = window->top + ReadSide("height", DEFAULT_HEIGHT);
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
