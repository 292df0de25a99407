// Input from the front end: mouse and key events waiting in the queue. When a
// mouse message is taken, the window is asked where the pointer is
// (WM_NCHITTEST) and to set the cursor (WM_SETCURSOR), as Windows does; a
// press on anything but the client area becomes its non-client message.
#include "platform/linux/user/window_object.h"

#include <cstdlib>
#include <deque>

static const size_t MAX_INPUT = 10000;
// Windows' defaults for what makes two presses a double click.
static const uint64_t DOUBLE_CLICK_MS = 500;
static const int DOUBLE_CLICK_SLOP = 2;

struct InputEvent {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT screen;
    char character;
};

struct LastPress {
    HWND hwnd;
    UINT message;
    uint64_t time;
    POINT screen;
};

struct LastKey {
    MSG msg;
    char character;
};

static std::deque<InputEvent> input;
static POINT pointer;
static LastPress lastpress;
static LastKey lastkey;
static RetrievedMouse retrieved;

POINT LastPointerPosition()
{
    return pointer;
}

RetrievedMouse RetrievedMouseState()
{
    return retrieved;
}

static bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

static bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

UINT GetDoubleClickTime()
{
    return DOUBLE_CLICK_MS;
}

// A second press close enough in time and place to the first becomes a
// double click, for classes that ask for them: one the double-click time
// after the first is too late, as on Windows.
static UINT DoubleClickOf(const Window *window, UINT message, uint64_t now, POINT screen)
{
    if (!IsButtonDown(message) || !(window->windowClass->style & CS_DBLCLKS))
        return message;
    const LastPress &p = lastpress;
    bool isDouble = p.hwnd == window->host.hwnd && p.message == message &&
                    now - p.time < DOUBLE_CLICK_MS && abs(screen.x - p.screen.x) <= DOUBLE_CLICK_SLOP &&
                    abs(screen.y - p.screen.y) <= DOUBLE_CLICK_SLOP;
    if (isDouble) {
        lastpress = LastPress{};
        return message + 2;  // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
    }
    lastpress = LastPress{window->host.hwnd, message, now, screen};
    return message;
}

static void Enqueue(const InputEvent &event)
{
    // Consecutive moves with the same buttons are one move to where the
    // pointer ended up, as on Windows.
    if (event.message == WM_MOUSEMOVE && !input.empty()) {
        InputEvent &newest = input.back();
        if (newest.message == WM_MOUSEMOVE && newest.hwnd == event.hwnd &&
            newest.wParam == event.wParam) {
            newest = event;
            return;
        }
    }
    if (input.size() < MAX_INPUT)
        input.push_back(event);
}

void CoreMouseInput(HWND hwnd, UINT message, int x, int y, WPARAM keys, int wheelDelta)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return;
    uint64_t now = NowMs();
    POINT screen{window->host.rect.left + x, window->host.rect.top + y};
    pointer = screen;
    ForgetReportedCursorPos();
    InputEvent event{hwnd, message, keys, MAKELPARAM(x, y), (DWORD)now, screen, 0};
    if (message == WM_MOUSEWHEEL) {
        event.wParam = MAKEWPARAM(keys, wheelDelta);
        event.lParam = MAKELPARAM(screen.x, screen.y);
    } else {
        event.message = DoubleClickOf(window, message, now, screen);
    }
    Enqueue(event);
}

void CoreKeyInput(HWND hwnd, bool down, bool alt, UINT virtualKey, UINT scanCode, char character)
{
    if (!LookupWindow(hwnd))
        return;
    UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Repeat count 1, the scan code, the context bit for Alt, and for a
    // release the previous-state and transition bits.
    DWORD bits = 1 | ((scanCode & 0xFF) << 16) | (alt ? 1u << 29 : 0);
    if (!down)
        bits |= (1u << 30) | (1u << 31);
    Enqueue(InputEvent{hwnd, message, virtualKey, (LPARAM)bits, (DWORD)NowMs(), pointer,
                       character});
}

// Turns a taken mouse event into the message the window gets, or returns
// false when the event goes nowhere.
static bool RouteMouse(const InputEvent &event, MSG *out)
{
    HWND capture = GetCapture();
    if (capture) {
        Window *target = LookupWindow(capture);
        if (!target)
            return false;
        int x = event.screen.x - target->host.rect.left;
        int y = event.screen.y - target->host.rect.top;
        *out = MSG{capture, event.message, event.wParam, MAKELPARAM(x, y), event.time, event.screen};
        return true;
    }
    HWND hwnd = event.hwnd;
    LPARAM screen = MAKELPARAM(event.screen.x, event.screen.y);
    LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, screen);
    if (!LookupWindow(hwnd))
        return false;
    SendMessageA(hwnd, WM_SETCURSOR, (WPARAM)hwnd, MAKELPARAM(hit, event.message));
    if (!LookupWindow(hwnd) || hit <= HTNOWHERE)
        return false;
    if (hit == HTCLIENT)
        *out = MSG{hwnd, event.message, event.wParam, event.lParam, event.time, event.screen};
    else
        *out = MSG{hwnd, event.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, (WPARAM)hit, screen,
                   event.time, event.screen};
    return true;
}

bool TakeInput(HWND filter, UINT first, UINT last, bool remove, MSG *out)
{
    for (;;) {
        auto it = input.begin();
        while (it != input.end() &&
               !(WindowMatchesFilter(it->hwnd, filter) && MessageInRange(it->message, first, last)))
            ++it;
        if (it == input.end())
            return false;
        InputEvent event = *it;
        if (!remove) {
            *out = MSG{event.hwnd, event.message, event.wParam, event.lParam, event.time,
                       event.screen};
            return true;
        }
        input.erase(it);
        // What the handler of this message sees as the pointer and buttons.
        if (IsMouseMessage(event.message) || event.message == WM_MOUSEWHEEL)
            retrieved = RetrievedMouse{event.screen, LOWORD(event.wParam)};
        if (IsMouseMessage(event.message)) {
            if (RouteMouse(event, out))
                return true;
            continue;
        }
        *out = MSG{event.hwnd, event.message, event.wParam, event.lParam, event.time,
                   event.screen};
        lastkey = LastKey{*out, event.character};
        return true;
    }
}

char TranslatedCharacter(const MSG *msg)
{
    const MSG &k = lastkey.msg;
    bool same = k.hwnd == msg->hwnd && k.message == msg->message && k.wParam == msg->wParam &&
                k.lParam == msg->lParam && k.time == msg->time;
    return same ? lastkey.character : 0;
}

void DropInput(HWND hwnd)
{
    for (auto it = input.begin(); it != input.end();) {
        if (it->hwnd == hwnd)
            it = input.erase(it);
        else
            ++it;
    }
    if (lastpress.hwnd == hwnd)
        lastpress = LastPress{};
    if (lastkey.msg.hwnd == hwnd)
        lastkey = LastKey{};
}

void ResetInput()
{
    input.clear();
    pointer = POINT{};
    lastpress = LastPress{};
    lastkey = LastKey{};
    retrieved = RetrievedMouse{};
}
