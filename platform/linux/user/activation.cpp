// Activation and keyboard focus: the active window also has the focus, as
// for top-level windows without children.
#include "platform/linux/user/modal_loop.h"
#include "platform/linux/user/window_object.h"

static HWND active;

HWND ActiveWindow()
{
    if (active && !LookupWindow(active))
        active = nullptr;
    return active;
}

void ActivateWindow(HWND hwnd)
{
    HWND previous = ActiveWindow();
    if (previous == hwnd || !LookupWindow(hwnd))
        return;
    active = hwnd;
    if (previous)
        CallWindow(previous, WM_ACTIVATE, WA_INACTIVE, (LPARAM)hwnd);
    CallWindow(hwnd, WM_ACTIVATE, WA_ACTIVE, (LPARAM)previous);
    if (previous)
        CallWindow(previous, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    CallWindow(hwnd, WM_SETFOCUS, (WPARAM)previous, 0);
}

void DeactivateWindow(HWND hwnd)
{
    if (ActiveWindow() != hwnd || !hwnd)
        return;
    active = nullptr;
    CallWindow(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    CallWindow(hwnd, WM_KILLFOCUS, 0, 0);
    // A modal loop (a menu's) looks at once whether it stays open.
    if (ModalLoopDepth() > 0)
        PostMessageA(nullptr, WM_NULL, 0, 0);
}

void CoreFocusChanged(HWND hwnd, bool focused)
{
    if (focused)
        ActivateWindow(hwnd);
    else
        DeactivateWindow(hwnd);
}

void ResetActivation()
{
    active = nullptr;
}
