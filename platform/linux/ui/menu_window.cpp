// TrackPopupMenu: the menu in a window of its own above everything, run by a
// modal loop that takes all input while timers and paints of other windows
// go on. A chosen item is posted to the owner as WM_COMMAND once the menu has
// closed, so the owner handles it after TrackPopupMenu returned.
#include "platform/linux/ui/canvas.h"
#include "platform/linux/ui/menu_window.h"
#include "platform/linux/ui/popup_view.h"
#include "platform/linux/ui/ui_scale.h"
#include "platform/linux/user/modal_loop.h"
#include "platform/linux/user/window_object.h"

static const char MENU_CLASS[] = "PlatformPopupMenu";

struct MenuSession {
    HMENU handle;
    HWND owner;
    HWND window;
    POINT requested;
    double scale;  // the desktop's as the menu opened
    HFONT font;
    std::vector<MenuItem> shown;  // the items as laid out and drawn
    MenuLayout layout;
    int highlighted;
    bool open;
    bool chosen;
    UINT choice;
    HWND activeAtOpen;  // the layer's active window when the menu opened
};

// One menu at a time, as on Windows.
static MenuSession *session;

static void Invalidate(MenuSession *s)
{
    InvalidateRect(s->window, nullptr, FALSE);
}

static void Highlight(MenuSession *s, int index)
{
    if (s->highlighted == index)
        return;
    s->highlighted = index;
    Invalidate(s);
}

static void Choose(MenuSession *s, int index)
{
    if (index < 0 || index >= (int)s->shown.size() || !IsItemEnabled(s->shown[index]))
        return;
    s->chosen = true;
    s->choice = s->shown[index].id;
    s->open = false;
}

static LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuSession *s = session && session->window == hwnd ? session : nullptr;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc && s)
            PaintMenu(hdc, s->shown, s->layout, s->highlighted, s->font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_CAPTURECHANGED:
        // Another window took the mouse, or the display broke the grab: the
        // menu gives way, and its loop, which may have nothing else to wait
        // for, is woken to see it.
        if (s && (HWND)lParam != hwnd) {
            s->open = false;
            PostMessageA(hwnd, WM_NULL, 0, 0);
        }
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// The next enabled item from `from` in direction step, wrapping; -1 if none.
static int NextEnabled(const MenuSession *s, int from, int step)
{
    const int count = (int)s->shown.size();
    int index = from;
    for (int i = 0; i < count; i++) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (IsItemEnabled(s->shown[index]))
            return index;
    }
    return -1;
}

static WCHAR FoldCase(WCHAR c)
{
    return c >= 'a' && c <= 'z' ? (WCHAR)(c - 'a' + 'A') : c;
}

// A unique mnemonic chooses its item; a shared one moves the highlight to
// the next item that has it, as Windows does.
static void OnMnemonic(MenuSession *s, WCHAR typed)
{
    const int count = (int)s->shown.size();
    int first = -1, after = -1, matches = 0;
    for (int i = 0; i < count; i++) {
        const MenuItem &item = s->shown[i];
        if (!IsItemEnabled(item) || !MnemonicOf(item) || FoldCase(MnemonicOf(item)) != FoldCase(typed))
            continue;
        matches++;
        if (first < 0)
            first = i;
        if (after < 0 && i > s->highlighted)
            after = i;
    }
    if (matches == 1)
        Choose(s, first);
    else if (matches > 1)
        Highlight(s, after >= 0 ? after : first);
}

static void OnKey(MenuSession *s, const MSG &msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (msg.wParam) {
        case VK_ESCAPE: s->open = false; break;
        case VK_UP: Highlight(s, NextEnabled(s, s->highlighted, -1)); break;
        case VK_DOWN: Highlight(s, NextEnabled(s, s->highlighted, 1)); break;
        case VK_RETURN: Choose(s, s->highlighted); break;
        default:
            // Letters come back as WM_CHAR, which carries the mnemonic.
            TranslateMessage(&msg);
            break;
        }
        break;
    case WM_CHAR:
    case WM_SYSCHAR: OnMnemonic(s, (WCHAR)msg.wParam); break;
    default: break;
    }
}

static int ItemAt(const MenuSession *s, POINT screen)
{
    RECT window;
    if (!GetWindowRect(s->window, &window))
        return -1;
    POINT client{screen.x - window.left, screen.y - window.top};
    for (size_t i = 0; i < s->layout.items.size(); i++) {
        const RECT &r = s->layout.items[i];
        if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom)
            return (int)i;
    }
    return -1;
}

static bool IsOnMenu(const MenuSession *s, POINT screen)
{
    RECT window;
    return GetWindowRect(s->window, &window) && screen.x >= window.left &&
           screen.x < window.right && screen.y >= window.top && screen.y < window.bottom;
}

// Mouse input is judged by where the pointer is on the screen, whichever
// window the message was for (the menu holds the capture; should it lose it,
// it closes).
static void OnMouse(MenuSession *s, const MSG &msg)
{
    const POINT at = msg.pt;
    const bool onMenu = IsOnMenu(s, at);
    const int item = onMenu ? ItemAt(s, at) : -1;
    const bool enabled = item >= 0 && IsItemEnabled(s->shown[item]);
    switch (msg.message) {
    case WM_MOUSEMOVE: Highlight(s, enabled ? item : -1); break;
    case WM_LBUTTONUP:
        // Only the left button chooses; a release elsewhere keeps the menu.
        if (enabled)
            Choose(s, item);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // A press outside closes the menu and goes no further.
        if (!onMenu)
            s->open = false;
        else
            Highlight(s, enabled ? item : -1);
        break;
    default: break;
    }
}

static bool TakeInput(void *context, const MSG &msg)
{
    MenuSession *s = (MenuSession *)context;
    if (IsKeyboardMessage(msg.message)) {
        OnKey(s, msg);
        return true;
    }
    if (IsMouseMessage(msg.message)) {
        OnMouse(s, msg);
        return true;
    }
    return false;
}

static bool SameItems(const std::vector<MenuItem> &a, const std::vector<MenuItem> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].id != b[i].id || a[i].state != b[i].state || a[i].text != b[i].text)
            return false;
    return true;
}

static SIZE ScreenSize()
{
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A timer or another handler may change the menu while it is open (a check
// mark, say): the window follows.
static bool StillOpen(void *context)
{
    MenuSession *s = (MenuSession *)context;
    if (!s->open || !IsWindow(s->window) || !IsWindow(s->owner))
        return false;
    // The keyboard went to a window not ours (a click on another program's
    // window, or the desktop's): the menu goes, as it does when its owner
    // is deactivated on Windows.
    if (s->activeAtOpen && ActiveWindow() != s->activeAtOpen)
        return false;
    const PopupMenu *menu = LookupMenu(s->handle);
    if (!menu || menu->items.empty())
        return false;
    if (SameItems(menu->items, s->shown))
        return true;
    s->shown = menu->items;
    s->layout = LayOutMenu(s->shown, s->font, s->scale);
    if (s->highlighted >= (int)s->shown.size() ||
        (s->highlighted >= 0 && !IsItemEnabled(s->shown[s->highlighted])))
        s->highlighted = -1;
    POINT at = PlaceMenu(s->requested, SIZE{s->layout.width, s->layout.height}, ScreenSize());
    SetWindowPos(s->window, nullptr, at.x, at.y, s->layout.width, s->layout.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(s);
    return true;
}

static void Show(MenuSession *s)
{
    Window *window = LookupWindow(s->window);
    window->host.role = WINDOW_ROLE_MENU;
    window->host.owner = s->owner;
    SetWindowPos(s->window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(s->window);
    // A menu shows the arrow, whatever shape the pointer had over the owner.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // The grabs come after the map: a display grants them only to a window it shows.
    SetCapture(s->window);
    if ((window = LookupWindow(s->window)))
        CurrentFrontEnd()->grabKeyboard(&window->host);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT *exclude)
{
    (void)reserved;
    (void)exclude;  // ignored by Windows too
    const PopupMenu *items = LookupMenu(menu);
    if (items && owner && !TellMenuListener(MENU_TRACKED, menu, owner))
        return FALSE;
    if (session || !items || items->items.empty() || !IsWindow(owner) ||
        !EnsureLayerWindowClass(MENU_CLASS, MenuWindowProc))
        return FALSE;
    MenuSession s{};
    s.handle = menu;
    s.owner = owner;
    s.requested = POINT{x, y};
    s.scale = DesktopUiScale();
    s.font = CreateInterfaceFont(s.scale);
    s.shown = items->items;
    s.layout = LayOutMenu(s.shown, s.font, s.scale);
    s.highlighted = -1;
    s.open = true;
    s.activeAtOpen = ActiveWindow();
    POINT at = PlaceMenu(s.requested, SIZE{s.layout.width, s.layout.height}, ScreenSize());
    s.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MENU_CLASS, "", WS_POPUP, at.x,
                               at.y, s.layout.width, s.layout.height, owner, nullptr, nullptr,
                               nullptr);
    if (!s.window) {
        DeleteObject(s.font);
        return FALSE;
    }
    session = &s;
    Show(&s);
    // A command from the shell comes from where the user cannot reach while
    // the menu holds the pointer and the keys (a flood, say): it is dropped,
    // and the menu stays as it is.
    RunModalLoop(ModalLoop{&s, TakeInput, StillOpen, nullptr});
    session = nullptr;
    CurrentFrontEnd()->grabKeyboard(nullptr);
    if (GetCapture() == s.window)
        ReleaseCapture();
    DestroyWindow(s.window);
    DeleteObject(s.font);
    if (flags & TPM_RETURNCMD)
        return s.chosen ? (BOOL)s.choice : 0;
    if (s.chosen)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(s.choice, 0), 0);
    return TRUE;
}

bool ViewOpenMenu(MenuView *view)
{
    if (!session)
        return false;
    view->window = session->window;
    view->items.clear();
    for (size_t i = 0; i < session->shown.size(); i++) {
        const MenuItem &item = session->shown[i];
        const RECT row = i < session->layout.items.size() ? session->layout.items[i] : RECT{};
        view->items.push_back(MenuItemView{item.id, item.text, (item.state & MF_CHECKED) != 0,
                                               !IsItemEnabled(item), row});
    }
    view->highlighted = session->highlighted;
    return true;
}
