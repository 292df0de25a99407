// The settings file: read when the window is created, written when it closes.
#include "app/shell.h"
#include "base/base.h"

#include <cstdio>

static const char SECTION[] = "Daywane";

static int ReadInt(const char *key, int defaultValue)
{
    return (int)GetPrivateProfileIntA(SECTION, key, defaultValue, inipath);
}

// An edge whose far side (edge + side) would pass the end of a LONG forms
// no rectangle: the default stands in for it.
static LONG FormableEdge(LONG edge, int side, LONG defaultValue)
{
    return (int64_t)edge + side > INT32_MAX ? defaultValue : edge;
}

void ReadSettings(RECT *window)
{
    stayontop = ReadInt("stayontop", 0) != 0;
    transparent = ReadInt("transparent", 0) != 0;
    milliseconds = ReadInt("milliseconds", 1) != 0;
    const LONG centredLeft = (GetSystemMetrics(SM_CXSCREEN) - DEFAULT_WIDTH) / 2;
    const LONG centredTop = (GetSystemMetrics(SM_CYSCREEN) - DEFAULT_HEIGHT) / 2;
    const LONG left = ReadInt("left", centredLeft);
    const LONG top = ReadInt("top", centredTop);
    const int width = ReadStoredSide("width", DEFAULT_WIDTH);
    const int height = ReadStoredSide("height", DEFAULT_HEIGHT);
    window->left = FormableEdge(left, width, centredLeft);
    window->top = FormableEdge(top, height, centredTop);
    window->right = window->left + width;
    window->bottom = window->top + height;
    ReadChosenDay();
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
    saved &= WriteInt("width", RectWidth(rect));
    saved &= WriteInt("height", RectHeight(rect));
    saved &= WriteInt("stayontop", stayontop ? 1 : 0);
    saved &= WriteInt("transparent", transparent ? 1 : 0);
    saved &= WriteInt("milliseconds", milliseconds ? 1 : 0);
    if (!saved)
        ReportSettingsNotSaved();
}
