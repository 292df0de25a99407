// MessageBoxA: a dialog window owned by the caller's window, run by a modal
// loop. While it is open the owner takes no input, as a disabled window,
// and every window keeps its timers, paints and posted messages.
#include "platform/linux/ui/canvas.h"
#include "platform/linux/ui/message_box.h"
#include "platform/linux/ui/popup_view.h"
#include "platform/linux/ui/ui_scale.h"
#include "platform/linux/user/modal_loop.h"
#include "platform/linux/user/window_object.h"

#include <algorithm>

#define WS_CAPTION 0x00C00000L

static const char DIALOG_CLASS[] = "PlatformMessageBox";

struct MessageBoxSession {
    HWND window;
    HWND owner;
    std::string caption;
    std::vector<std::string> lines;
    std::vector<WideText> wideLines;
    bool mark;
    double scale;  // the desktop's as the box opened
    HFONT font;
    MessageBoxLayout layout;
    bool pushed;    // the button looks pressed
    bool tracking;  // a left press on the button is held
    bool open;
};

// Innermost last: a message box may open another through its owner's
// messages.
static std::vector<MessageBoxSession *> sessions;

static MessageBoxSession *SessionOf(HWND window)
{
    for (MessageBoxSession *s : sessions)
        if (s->window == window)
            return s;
    return nullptr;
}

static LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MessageBoxSession *s = SessionOf(hwnd);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc && s)
            PaintMessageBox(hdc, s->wideLines, s->layout, s->pushed, s->font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE:
        // The window manager's close button: the same as OK.
        if (s)
            s->open = false;
        return 0;
    case WM_CAPTURECHANGED:
        if (s && (s->tracking || s->pushed)) {
            s->tracking = s->pushed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

static void SetPushed(MessageBoxSession *s, bool pushed)
{
    if (s->pushed == pushed)
        return;
    s->pushed = pushed;
    InvalidateRect(s->window, nullptr, FALSE);
}

static bool OnButton(const MessageBoxSession *s, LPARAM clientPoint)
{
    POINT p{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    const RECT &b = s->layout.button;
    return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

// A button click: pressed on it and released on it.
static void OnMouse(MessageBoxSession *s, const MSG &msg)
{
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        if (OnButton(s, msg.lParam)) {
            s->tracking = true;
            SetPushed(s, true);
            SetCapture(s->window);
        }
        break;
    case WM_MOUSEMOVE:
        if (s->tracking)
            SetPushed(s, OnButton(s, msg.lParam));
        break;
    case WM_LBUTTONUP:
        if (s->tracking) {
            const bool clicked = OnButton(s, msg.lParam);
            s->tracking = false;
            SetPushed(s, false);
            ReleaseCapture();
            if (clicked)
                s->open = false;
        }
        break;
    default: break;
    }
}

static void OnKey(MessageBoxSession *s, const MSG &msg)
{
    if (msg.message != WM_KEYDOWN)
        return;
    if (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE)
        s->open = false;
}

static bool TakeInput(void *context, const MSG &msg)
{
    MessageBoxSession *s = (MessageBoxSession *)context;
    const bool keyboard = IsKeyboardMessage(msg.message);
    const bool mouse = IsMouseMessage(msg.message);
    if (!keyboard && !mouse)
        return false;
    if (msg.hwnd == s->window) {
        if (keyboard)
            OnKey(s, msg);
        else
            OnMouse(s, msg);
        return true;
    }
    // The owner is disabled meanwhile; other windows go on as they are.
    return msg.hwnd == s->owner;
}

// A command from the shell while the box is open (About again, a click on
// the icon): the box comes forward, as for a click on its disabled owner,
// and nothing opens inside it.
static void ComeForward(void *context)
{
    BringWindowToTop(((MessageBoxSession *)context)->window);
}

static bool StillOpen(void *context)
{
    MessageBoxSession *s = (MessageBoxSession *)context;
    // A box whose owner went away goes with it.
    return s->open && IsWindow(s->window) && (!s->owner || IsWindow(s->owner));
}

static std::vector<std::string> SplitLines(const char *text)
{
    std::vector<std::string> lines(1);
    for (const char *c = text ? text : ""; *c; c++) {
        if (*c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(*c);
    }
    // CR LF breaks as LF does.
    for (std::string &line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

static WideText Decode(const std::string &text)
{
    int count = MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), nullptr, 0);
    WideText wide((size_t)std::max(count, 0), 0);
    if (count > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), wide.data(), count);
    return wide;
}

// Centred on the owner where it is shown, else on the screen; kept on it.
static POINT Placement(HWND owner, int width, int height)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT around{0, 0, screenWidth, screenHeight};
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &around);
    LONG x = around.left + (around.right - around.left - width) / 2;
    LONG y = around.top + (around.bottom - around.top - height) / 2;
    x = std::max<LONG>(0, std::min<LONG>(x, screenWidth - width));
    y = std::max<LONG>(0, std::min<LONG>(y, screenHeight - height));
    return POINT{x, y};
}

static bool Open(MessageBoxSession *s)
{
    s->layout = LayOutMessageBox(s->wideLines, s->mark, Decode(s->caption), s->font, s->scale);
    POINT at = Placement(s->owner, s->layout.width, s->layout.height);
    s->window = CreateWindowExA(0, DIALOG_CLASS, s->caption.c_str(), WS_POPUP | WS_CAPTION, at.x,
                                at.y, s->layout.width, s->layout.height, s->owner, nullptr,
                                nullptr, nullptr);
    Window *window = LookupWindow(s->window);
    if (!window)
        return false;
    window->host.role = WINDOW_ROLE_DIALOG;
    window->host.owner = s->owner;
    ShowWindow(s->window, SW_SHOW);
    UpdateWindow(s->window);
    return true;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // Only the OK button is drawn; the information mark is the one icon.
    const UINT buttons = type & 0xF;
    if (buttons != MB_OK || (owner && !IsWindow(owner)) ||
        !EnsureLayerWindowClass(DIALOG_CLASS, DialogWindowProc))
        return 0;
    MessageBoxSession s{};
    s.owner = owner;
    s.caption = caption ? caption : "Error";  // Windows' title for a box given none
    s.lines = SplitLines(text);
    for (const std::string &line : s.lines)
        s.wideLines.push_back(Decode(line));
    s.mark = (type & 0xF0) == MB_ICONINFORMATION;
    s.scale = DesktopUiScale();
    s.font = CreateInterfaceFont(s.scale);
    s.open = true;
    const HWND wasActive = ActiveWindow();
    sessions.push_back(&s);
    if (Open(&s))
        RunModalLoop(ModalLoop{&s, TakeInput, StillOpen, ComeForward});
    sessions.erase(std::find(sessions.begin(), sessions.end(), &s));
    if (s.window && GetCapture() == s.window)
        ReleaseCapture();
    DestroyWindow(s.window);
    DeleteObject(s.font);
    // The window that was active gets the keyboard back.
    if (wasActive && IsWindow(wasActive))
        ActivateWindow(wasActive);
    return s.window ? IDOK : 0;
}

bool ViewOpenMessageBox(MessageBoxView *view)
{
    if (sessions.empty())
        return false;
    const MessageBoxSession *s = sessions.back();
    view->window = s->window;
    view->owner = s->owner;
    view->caption = s->caption;
    view->lines = s->lines;
    view->button = s->layout.button;
    view->mark = s->mark;
    return true;
}
