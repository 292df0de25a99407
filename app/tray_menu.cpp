// The notification-area icon, the popup menu with its check marks, and the
// five commands.
#include "app/shell.h"
#include "render/assertion.h"

#include <cstdio>
#include <cstring>

// Shift-JIS texts of the menu; each 0x5C below is the second byte of a
// double-byte character, not a backslash.
static const char *const MENU_TEXTS[5] = {
    "\x95\xC2\x82\xB6\x82\xE9" "(&C)",                                  // close
    "\x8D\xC5\x91\x4F\x96\xCA\x82\xC9\x95\x5C\x8E\xA6" "(&S)",          // stay on top
    "\x94\xBC\x93\xA7\x96\xBE\x95\x5C\x8E\xA6" "(&T)",                  // translucent
    "\x83\x5A\x83\x93\x83\x60\x95\x62\x82\xF0\x95\x5C\x8E\xA6" "(&M)",  // centiseconds
    "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x8F\xEE\x95\xF1" "(&A)...",  // about
};

static const char ABOUT_TEXT[] =
    "Daywane; tells you how much of the day is left\n"
    "Version 1.0.0\n"
    "Settings are kept in the .ini file beside the program";

const char *MenuItemText(UINT id)
{
    return id < 5 ? MENU_TEXTS[id] : nullptr;
}

BOOL SetMenuCheck(HMENU menu, UINT id, BYTE checked)
{
    MENUITEMINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = checked ? MFS_CHECKED : 0;
    return SetMenuItemInfoA(menu, id, FALSE, &info);
}

static void FillIconRecord(NOTIFYICONDATAA *record, HWND hwnd)
{
    memset(record, 0, sizeof *record);
    record->cbSize = NOTIFYICONDATAA_V1_SIZE;
    record->hWnd = hwnd;
    record->uID = NIID_MAIN;
}

void AddTrayIcon(HWND hwnd)
{
    NOTIFYICONDATAA record;
    FillIconRecord(&record, hwnd);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_TRAYNOTIFY;
    record.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    // The first form of the record holds a 64-byte tip.
    snprintf(record.szTip, 64, "%s", "Daywane");
    Shell_NotifyIconA(NIM_ADD, &record);
}

void CreateTrayIconAndMenu(HWND hwnd)
{
    AddTrayIcon(hwnd);

    hpopupmenu = CreatePopupMenu();
    for (UINT id = IDM_CLOSE; id <= IDM_ABOUT; id++) {
        // Decoded here so that the menu reads the same on every code page.
        WCHAR text[64];
        if (MultiByteToWideChar(932, 0, MENU_TEXTS[id], -1, text, 64) <= 0)
            text[0] = 0;
        InsertMenuW(hpopupmenu, (UINT)-1, MF_BYPOSITION | MF_STRING, id, text);
    }
    SetMenuCheck(hpopupmenu, IDM_STAYONTOP, stayontop);
    SetMenuCheck(hpopupmenu, IDM_TRANSPARENT, transparent);
    SetMenuCheck(hpopupmenu, IDM_MILLISECONDS, milliseconds);
}

void RemoveTrayIcon(HWND hwnd)
{
    NOTIFYICONDATAA record;
    FillIconRecord(&record, hwnd);
    Shell_NotifyIconA(NIM_DELETE, &record);
}

void OpenPopupMenu(HWND hwnd)
{
    POINT cursor;
    GetCursorPos(&cursor);
    TrackPopupMenu(hpopupmenu, 0, cursor.x, cursor.y, 0, hwnd, nullptr);
}

LRESULT OnTrayNotify(HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    DAYWANE_ASSERT(wparam == NIID_MAIN);
    switch ((UINT)lparam) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        BringWindowToTop(hwnd);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OpenPopupMenu(hwnd);
        break;
    default:
        break;
    }
    return 0;
}

static void ToggleTranslucency(HWND hwnd)
{
    frameready = false;
    if (!transparent) {
        transparent = true;
        alphatarget = ALPHA_TRANSLUCENT;
        SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetMenuCheck(hpopupmenu, IDM_TRANSPARENT, 1);
    } else {
        // The flag, the style and the check mark stay until the fade ends.
        alphatarget = 255;
    }
}

LRESULT OnCommand(HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    printf("Command: %u, %u\n", (unsigned)wparam, (unsigned)lparam);
    fflush(stdout);
    if (lparam != 0)
        return DefWindowProcA(hwnd, WM_COMMAND, wparam, lparam);
    switch ((UINT)LOWORD(wparam)) {
    case IDM_CLOSE:
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        break;
    case IDM_STAYONTOP:
        stayontop = !stayontop;
        SetWindowPos(hwnd, stayontop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE);
        SetMenuCheck(hpopupmenu, IDM_STAYONTOP, stayontop);
        break;
    case IDM_TRANSPARENT:
        ToggleTranslucency(hwnd);
        break;
    case IDM_MILLISECONDS:
        milliseconds = !milliseconds;
        SetTimer(hwnd, TID_MAIN, 10, nullptr);
        SetMenuCheck(hpopupmenu, IDM_MILLISECONDS, milliseconds);
        break;
    case IDM_ABOUT:
        MessageBoxA(hwnd, ABOUT_TEXT, "Daywane", MB_OK | MB_ICONINFORMATION);
        break;
    default:
        DAYWANE_ASSERT(0);
    }
    return 0;
}
