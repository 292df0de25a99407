// Windows: handles, creation and destruction, styles and rectangles, and the
// front end they live on.
#include "platform/linux/user/window_object.h"

#include <map>
#include <memory>

// Handles count up and are never reused, so a stale handle stays stale; the
// step of 4 keeps them clear of the HWND_* markers (0, 1, -1, -2).
static uintptr_t nexthandle = 0x10010;
// Never destroyed: a process that exits with windows open (the display gone,
// say) leaves them reachable rather than half torn down.
static std::map<uintptr_t, std::unique_ptr<Window>> &windows =
    *new std::map<uintptr_t, std::unique_ptr<Window>>;

uint64_t NowMs()
{
    return CurrentFrontEnd()->now();
}

Window *LookupWindow(HWND hwnd)
{
    auto found = windows.find((uintptr_t)hwnd);
    return found == windows.end() ? nullptr : found->second.get();
}

HWND WindowAt(size_t index)
{
    if (index >= windows.size())
        return nullptr;
    auto it = windows.begin();
    std::advance(it, (long)index);
    return (HWND)it->first;
}

LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return 0;
    return window->proc(hwnd, message, wParam, lParam);
}

static void ClampToTrackingSize(HWND hwnd, int *width, int *height)
{
    int screenWidth = 0, screenHeight = 0;
    CurrentFrontEnd()->screenSize(&screenWidth, &screenHeight);
    MINMAXINFO info{};
    info.ptMaxSize = {screenWidth, screenHeight};
    info.ptMaxTrackSize = {screenWidth, screenHeight};
    CallWindow(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    if (*width < info.ptMinTrackSize.x)
        *width = info.ptMinTrackSize.x;
    if (*height < info.ptMinTrackSize.y)
        *height = info.ptMinTrackSize.y;
    if (*width > info.ptMaxTrackSize.x)
        *width = info.ptMaxTrackSize.x;
    if (*height > info.ptMaxTrackSize.y)
        *height = info.ptMaxTrackSize.y;
}

// The last of a window: whatever its procedures queued or set up while it
// went away goes with it.
static void ForgetWindow(HWND hwnd, Window *window)
{
    KillWindowTimers(hwnd);
    DropQueuedMessages(hwnd);
    ReleaseWindowDcs(hwnd);
    CurrentFrontEnd()->destroyWindow(&window->host);
    FreeSurface(window);
    windows.erase((uintptr_t)hwnd);
}

// Undoes a creation that a window procedure refused.
static HWND FailCreation(HWND hwnd)
{
    CallWindow(hwnd, WM_NCDESTROY, 0, 0);
    if (Window *window = LookupWindow(hwnd))
        ForgetWindow(hwnd, window);
    return nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    const WindowClass *windowClass = FindWindowClass(className);
    if (!windowClass || (style & WS_CHILD) || (parent && !LookupWindow(parent)))
        return nullptr;
    // A pop-up given no position or size gets none, as on Windows.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;

    HWND hwnd = (HWND)nexthandle;
    nexthandle += 4;
    auto owned = std::make_unique<Window>();
    Window *window = owned.get();
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    // Top-level windows always clip their siblings; visibility comes later.
    window->style = (style & ~(DWORD)WS_VISIBLE) | WS_CLIPSIBLINGS;
    window->title = windowName ? windowName : "";
    window->host.hwnd = hwnd;
    window->host.title = window->title.c_str();
    window->host.exStyle = exStyle;
    window->host.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    window->host.rect = {x, y, SaturatedSum(x, width), SaturatedSum(y, height)};
    windows[(uintptr_t)hwnd] = std::move(owned);
    ResizeSurface(window);
    if (!CurrentFrontEnd()->createWindow(&window->host)) {
        FreeSurface(window);
        windows.erase((uintptr_t)hwnd);
        return nullptr;
    }

    // Only windows with a sizing frame or a caption ask for tracking sizes.
    if ((style & WS_THICKFRAME) || !(style & WS_POPUP)) {
        ClampToTrackingSize(hwnd, &width, &height);
        if ((window = LookupWindow(hwnd))) {
            window->host.rect = {x, y, SaturatedSum(x, width), SaturatedSum(y, height)};
            ResizeSurface(window);
            CurrentFrontEnd()->placeWindow(&window->host);
        }
    }
    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = (LONG)style;
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (!CallWindow(hwnd, WM_NCCREATE, 0, (LPARAM)&create))
        return FailCreation(hwnd);
    if (CallWindow(hwnd, WM_CREATE, 0, (LPARAM)&create) == -1)
        return FailCreation(hwnd);
    // WM_CREATE may have moved, sized or destroyed the window.
    if (!(window = LookupWindow(hwnd)))
        return nullptr;
    RECT rect = window->host.rect;
    CallWindow(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
    CallWindow(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    if ((style & WS_VISIBLE) && LookupWindow(hwnd))
        ShowWindowCommand(hwnd, true, true);
    return LookupWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    Window *window = LookupWindow(hwnd);
    if (!window || window->destroying)
        return FALSE;
    window->destroying = true;
    if (window->host.visible) {
        WINDOWPOS hide{hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE};
        ApplyWindowPos(hwnd, hide, false);
    }
    if (ActiveWindow() == hwnd)
        DeactivateWindow(hwnd);
    CallWindow(hwnd, WM_DESTROY, 0, 0);
    KillWindowTimers(hwnd);
    DropQueuedMessages(hwnd);
    ReleaseCaptureOf(hwnd);
    CallWindow(hwnd, WM_NCDESTROY, 0, 0);
    if ((window = LookupWindow(hwnd)))
        ForgetWindow(hwnd, window);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return LookupWindow(hwnd) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window *window = LookupWindow(hwnd);
    return window && window->host.visible;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return 0;
    switch (index) {
    case GWL_STYLE: return (LONG)(window->style | (window->host.visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return (LONG)window->host.exStyle;
    default: return 0;
    }
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return 0;
    LONG previous = GetWindowLongA(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Visibility changes through ShowWindow and SetWindowPos only.
        window->style = (DWORD)value & ~(DWORD)WS_VISIBLE;
        return previous;
    case GWL_EXSTYLE: {
        // The topmost bit follows the z-order; SetWindowPos changes it.
        DWORD exStyle = ((DWORD)value & ~(DWORD)WS_EX_TOPMOST) |
                        (window->host.exStyle & WS_EX_TOPMOST);
        bool wasLayered = (window->host.exStyle & WS_EX_LAYERED) != 0;
        window->host.exStyle = exStyle;
        // A window that stops being layered shows its last picture opaque
        // until it is painted again.
        if (wasLayered && !(exStyle & WS_EX_LAYERED))
            MakeSurfaceOpaque(window);
        return previous;
    }
    default: return 0;
    }
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Window *window = LookupWindow(hwnd);
    if (!window || !rect)
        return FALSE;
    *rect = window->host.rect;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window *window = LookupWindow(hwnd);
    if (!window || !rect)
        return FALSE;
    // Borderless pop-ups: the client area is the whole window.
    const RECT &r = window->host.rect;
    *rect = {0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

int GetSystemMetrics(int index)
{
    int width = 0, height = 0;
    CurrentFrontEnd()->screenSize(&width, &height);
    switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    default: return 0;
    }
}

void ResetWindowManager()
{
    while (!windows.empty()) {
        HWND hwnd = (HWND)windows.begin()->first;
        Window *window = windows.begin()->second.get();
        // Only a window caught in its own destruction can be left: drop it.
        if (window->destroying || !DestroyWindow(hwnd))
            ForgetWindow(hwnd, window);
    }
    ResetMessageQueue();
    ResetInput();
    ResetTimers();
    ResetActivation();
    ResetCursorState();
    ResetWindowClasses();
    ResetPlacementAnswers();
}
