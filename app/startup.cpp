// Process start: the settings path, normal priorities, the window class and
// the main window, then the message loop until the window is gone.
#include "app/shell.h"

#include <cstdio>
#include <cstring>

static const char WINDOW_CLASS[] = "DaywaneWindow";
static const char WINDOW_TITLE[] = "Daywane";

bool SettingsPathFromModulePath(const char *modulePath, char *settingsPath, size_t size)
{
    // The extension dot of the file name is replaced. A file name without an
    // extension (the rule on Linux) gets ".ini" appended instead, so that the
    // settings still lie beside the program rather than at a folder's name.
    size_t length = strlen(modulePath);
    const char *pdot = strrchr(modulePath, '.');
    const char *slash = strrchr(modulePath, '/');
    const char *backslash = strrchr(modulePath, '\\');
    if (backslash > slash)
        slash = backslash;
    size_t stem = (pdot && pdot > slash) ? (size_t)(pdot - modulePath) : length;
    // A path that leaves no room for ".ini" is refused rather than cut.
    if (stem + sizeof ".ini" > size)
        return false;
    memmove(settingsPath, modulePath, stem);
    memcpy(settingsPath + stem, ".ini", sizeof ".ini");
    return true;
}

bool InitApplication()
{
    char modulePath[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, modulePath, MAX_PATH);
    if (length >= MAX_PATH)
        length = MAX_PATH - 1;
    modulePath[length] = 0;
    if (!SettingsPathFromModulePath(modulePath, inipath, sizeof inipath)) {
        fprintf(stderr, "daywane: the path %s is too long to name a settings file beside it\n",
                modulePath);
        return false;
    }
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    return true;
}

bool CreateMainWindow()
{
    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = hinstance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassExA(&wc))
        return false;
    wmtaskbarcreated = RegisterWindowMessageA("TaskbarCreated");
    hwndmain = CreateWindowExA(WS_EX_TOOLWINDOW, WINDOW_CLASS, WINDOW_TITLE, WS_POPUP,
                               CW_USEDEFAULT, CW_USEDEFAULT, DEFAULT_WIDTH, DEFAULT_HEIGHT,
                               nullptr, nullptr, hinstance, nullptr);
    if (!hwndmain)
        return false;
    ShowWindow(hwndmain, SW_SHOWNORMAL);
    UpdateWindow(hwndmain);
    return true;
}
