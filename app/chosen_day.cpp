// The day the user chose in the settings file (daystart, dayend), read at
// start and again whenever the file changes while the gadget runs. The
// gadget never writes these two keys.
#include "app/shell.h"
#include "base/base.h"

#include <cstdio>
#include <cstring>

DayRange dayrange = MakeDayRange(TIME_NOT_GIVEN, TIME_NOT_GIVEN);

static const char SECTION[] = "Daywane";
static const char *const KEYS[2] = {"daystart", "dayend"};
static const DWORD LOOK_EVERY_MS = 1000;

// Of the file as last read: its write time and size.
static bool stamped;
static WIN32_FILE_ATTRIBUTE_DATA stamp;
static bool looked;
static DWORD lastlook;
// The bad value each key held at the last read, said once until it changes.
static char lastbad[2][64];

static void ReportBadValue(int key, const char *value)
{
    if (!strcmp(lastbad[key], value))
        return;
    snprintf(lastbad[key], sizeof lastbad[key], "%s", value);
    // The user's bytes go to a terminal: nothing in them may steer it.
    char shown[sizeof lastbad[key]];
    size_t i = 0;
    for (; value[i] && i + 1 < sizeof shown; i++)
        shown[i] = (unsigned char)value[i] < 0x20 || value[i] == 0x7F ? '?' : value[i];
    shown[i] = 0;
    fprintf(stderr, "%s=%s in %s is no time of day (HH:MM or HH:MM:SS): taken as missing\n",
            KEYS[key], shown, inipath);
    fflush(stderr);
}

static int32_t ReadTimeOfDay(int key)
{
    char value[sizeof lastbad[key]];
    GetPrivateProfileStringA(SECTION, KEYS[key], "", value, sizeof value, inipath);
    int32_t seconds;
    if (value[0] && ParseTimeOfDay(value, key == 1, &seconds)) {
        lastbad[key][0] = 0;
        return seconds;
    }
    if (value[0])
        ReportBadValue(key, value);
    else
        lastbad[key][0] = 0;
    return TIME_NOT_GIVEN;
}

// The file the keys are read from: on Linux, the user's own copy once the
// settings have gone there.
static const size_t PATH_ROOM = 1024;  // a user's folder may pass MAX_PATH

static bool FileInUse(char (&path)[PATH_ROOM])
{
    return ProfileFileInUse(inipath, path, sizeof path);
}

static bool SameStamp(const WIN32_FILE_ATTRIBUTE_DATA &a, const WIN32_FILE_ATTRIBUTE_DATA &b)
{
    return TicksOf(a.ftLastWriteTime) == TicksOf(b.ftLastWriteTime) &&
           a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh;
}

static void ReadKeys()
{
    looked = true;
    lastlook = GetTickCount();
    char path[PATH_ROOM];
    stamped = FileInUse(path) && GetFileAttributesExA(path, GetFileExInfoStandard, &stamp) != 0;
    const int32_t start = ReadTimeOfDay(0);
    dayrange = MakeDayRange(start, ReadTimeOfDay(1));
}

void ReadChosenDay()
{
    lastbad[0][0] = lastbad[1][0] = 0;
    ReadKeys();
}

// A file that is there but cannot be read (its permissions taken away, a
// folder in its place) reads as empty to the profile calls: that is no edit.
static bool Readable(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    const bool readable = fgetc(file) != EOF || !ferror(file);
    fclose(file);
    return readable;
}

void FollowChosenDayEdits()
{
    const DWORD now = GetTickCount();
    if (looked && now - lastlook < LOOK_EVERY_MS)
        return;
    looked = true;
    lastlook = now;
    char path[PATH_ROOM];
    WIN32_FILE_ATTRIBUTE_DATA current;
    if (!FileInUse(path) || !GetFileAttributesExA(path, GetFileExInfoStandard, &current))
        return;  // gone for now: the range stays
    if (stamped && SameStamp(current, stamp))
        return;
    if (!Readable(path))
        return;
    ReadKeys();
}
