// What tests see and do of the popup menu, the message box and the
// notification area when there is no display: the layer's own logic runs
// unchanged, with the windows kept in memory and a tray that docks icons in
// a row along the bottom right of the virtual screen.
#include "platform/linux/headless/headless.h"
#include "platform/linux/headless/shell_ui.h"
#include "platform/linux/host.h"
#include "platform/linux/ui/popup_view.h"
#include "platform/linux/user/modal_loop.h"

#include <cstdio>
#include <cstdlib>
#include <map>

static const int TRAY_ICON_SIZE = 24;
// A test whose menu or message box never closes stops here instead of hanging.
static const unsigned MAX_MODAL_WAITS = 10000000;
// With no timer to wait for, a handler that brought nothing is asked again,
// so many times before the wait is called endless.
static const unsigned MAX_IDLE_WAITS = 100;

struct TrayRecord {
    bool docked;
    int slot;
};

static std::function<void()> modalhandler;
static bool inhandler;
static unsigned modalwaits, idlewaits;
static HWND keyboardgrab;
static bool trayavailable = true;
static std::map<FrontEndTrayIcon *, TrayRecord> trayicons;

void HeadlessSetModalHandler(std::function<void()> handler)
{
    modalhandler = std::move(handler);
    modalwaits = idlewaits = 0;
}

bool HeadlessModalWait(int64_t timeoutMs)
{
    if (timeoutMs == 0 || ModalLoopDepth() == 0 || !modalhandler || inhandler)
        return false;
    if (++modalwaits > MAX_MODAL_WAITS) {
        fprintf(stderr, "headless: a popup menu or message box never closes\n");
        abort();
    }
    inhandler = true;
    modalhandler();
    inhandler = false;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        idlewaits = 0;
        return true;
    }
    return timeoutMs < 0 && ++idlewaits <= MAX_IDLE_WAITS;
}

void HeadlessGrabKeyboard(FrontEndWindow *window)
{
    keyboardgrab = window ? window->hwnd : nullptr;
}

HWND HeadlessKeyboardGrab()
{
    return keyboardgrab;
}

HeadlessMenuState HeadlessMenu()
{
    HeadlessMenuState state;
    MenuView view;
    if (!ViewOpenMenu(&view))
        return state;
    state.open = true;
    state.hwnd = view.window;
    GetWindowRect(view.window, &state.rect);
    state.highlighted = view.highlighted;
    for (const MenuItemView &item : view.items)
        state.items.push_back(HeadlessMenuItem{item.id, item.text, item.checked, item.grayed,
                                               item.rect});
    return state;
}

HeadlessMessageBoxState HeadlessMessageBox()
{
    HeadlessMessageBoxState state;
    MessageBoxView view;
    if (!ViewOpenMessageBox(&view) || !IsWindow(view.window))
        return state;
    state.open = true;
    state.hwnd = view.window;
    state.owner = view.owner;
    state.caption = view.caption;
    state.lines = view.lines;
    GetWindowRect(view.window, &state.rect);
    state.okButton = view.button;
    state.informationMark = view.mark;
    return state;
}

static RECT SlotRect(int slot)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const int right = width - slot * TRAY_ICON_SIZE;
    return RECT{right - TRAY_ICON_SIZE, height - TRAY_ICON_SIZE, right, height};
}

static int FreeSlot()
{
    for (int slot = 0;; slot++) {
        bool taken = false;
        for (const auto &entry : trayicons)
            taken = taken || (entry.second.docked && entry.second.slot == slot);
        if (!taken)
            return slot;
    }
}

// As on a display: with no tray, the icon waits for one.
bool HeadlessAddTrayIcon(FrontEndTrayIcon *icon)
{
    trayicons[icon] = trayavailable ? TrayRecord{true, FreeSlot()} : TrayRecord{false, 0};
    return true;
}

void HeadlessRemoveTrayIcon(FrontEndTrayIcon *icon)
{
    trayicons.erase(icon);
}

// As a tray that goes away and comes back: its icons leave it, then dock
// again by themselves.
void HeadlessSetTrayAvailable(bool available)
{
    trayavailable = available;
    for (auto &entry : trayicons)
        entry.second.docked = false;
    if (!available)
        return;
    for (auto &entry : trayicons)
        entry.second = TrayRecord{true, FreeSlot()};
}

static std::map<FrontEndTrayIcon *, TrayRecord>::iterator FindTrayIcon(HWND owner, UINT id)
{
    auto it = trayicons.begin();
    while (it != trayicons.end() && !(it->first->owner == owner && it->first->id == id))
        ++it;
    return it;
}

HeadlessTrayIconState HeadlessTrayIcon(HWND owner, UINT id)
{
    HeadlessTrayIconState state;
    auto it = FindTrayIcon(owner, id);
    if (it == trayicons.end())
        return state;
    state.added = true;
    state.docked = it->second.docked;
    state.rect = it->second.docked ? SlotRect(it->second.slot) : RECT{};
    state.tip = it->first->tip ? it->first->tip : "";
    state.icon = it->first->icon;
    return state;
}

void HeadlessTrayMouse(HWND owner, UINT id, UINT message)
{
    auto it = FindTrayIcon(owner, id);
    if (it == trayicons.end() || !it->second.docked)
        return;
    const RECT r = SlotRect(it->second.slot);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetHeadlessPointer(centre);
    CoreTrayMouse(owner, id, message, centre);
}

void ResetHeadlessShell()
{
    ResetTrayIcons();
    trayicons.clear();
    trayavailable = true;
    keyboardgrab = nullptr;
    HeadlessSetModalHandler(nullptr);
}
