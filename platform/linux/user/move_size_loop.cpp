// The system's modal move and size loop, which a press on a caption or a
// sizing border starts on Windows. The window holds the pointer, each move of
// the pointer proposes a rectangle and the window follows it at once (the
// window itself is dragged, not an outline); every window's timers, paints
// and posted messages keep being dispatched meanwhile. The loop ends when the
// left button goes up, or on Escape, which puts the window back.
//
// Under a window manager that leaves the program's own moves undone, the
// drag is handed to the manager instead, which moves or sizes the window as
// it does its own; the window takes what the manager shows. The loop then
// only waits for the drag to end: the button going up, or any other input
// that reaches the program, since the manager holds the pointer until then.
// A manager that leaves moves undone would leave the program's answer to a
// size undone too (sway puts the window back in the middle of the screen),
// so the window takes the manager's sizes as they come.
#include "platform/linux/user/modal_loop.h"
#include "platform/linux/user/window_object.h"

#include <algorithm>

#define WM_MOVING 0x0216

enum {
    WMSZ_LEFT = 1,
    WMSZ_RIGHT,
    WMSZ_TOP,
    WMSZ_TOPLEFT,
    WMSZ_TOPRIGHT,
    WMSZ_BOTTOM,
    WMSZ_BOTTOMLEFT,
    WMSZ_BOTTOMRIGHT
};

// A WM_SIZE tells a size in 16 bits: no window grows past this by dragging
// unless its WM_GETMINMAXINFO says otherwise.
static const LONG LARGEST_TRACK_SIZE = 32767;

// A manager given a drag after the button went up would move the window
// with the pointer until the next click (sway does). So the drag goes to it
// only once the pointer has moved with the button held, or the button has
// been held this long: a click is over by then.
static const UINT HELD_BEFORE_HANDING_OVER_MS = 50;

struct Drag {
    HWND hwnd;
    int edge;         // a WMSZ_* value when sizing, 0 when moving
    POINT start;      // the pointer when the loop began, screen coordinates
    POINT last;       // the pointer at the step before
    RECT startRect;   // where the window was, for Escape
    POINT minTrack;
    POINT maxTrack;
    bool ended = false;
    bool cancelled = false;
    bool awaitingHold = false;  // for the manager, once the button is surely held
    bool held = false;          // it has been held long enough
    bool handOverTried = false;
    bool byManager = false;     // the window manager carries the drag out
    bool leftOver = false;      // input that ended a manager's drag, for the window
    MSG next{};
};

static bool running;
static Drag *current;

static MINMAXINFO AskLimits(HWND hwnd)
{
    int width = 0, height = 0;
    CurrentFrontEnd()->screenSize(&width, &height);
    MINMAXINFO info{};
    info.ptMaxSize = POINT{width, height};
    info.ptMaxPosition = POINT{0, 0};
    info.ptMinTrackSize = POINT{1, 1};
    info.ptMaxTrackSize = POINT{LARGEST_TRACK_SIZE, LARGEST_TRACK_SIZE};
    CallWindow(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    return info;
}

// A length within the limits; the minimum wins where the two disagree.
static LONG Limit(LONG length, LONG smallest, LONG largest)
{
    return std::max(std::min(length, largest), smallest);
}

// The start rectangle with the dragged edges moved by the pointer's travel,
// each one stopped where its side would leave the tracking limits; the
// opposite edges stay.
static RECT SizedRect(const Drag &drag, int dx, int dy)
{
    const int e = drag.edge;
    const bool left = e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT;
    const bool right = e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT;
    const bool top = e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT;
    const bool bottom = e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT;
    const RECT &s = drag.startRect;
    RECT r = s;
    if (left)
        r.left = s.right - Limit(s.right - (s.left + dx), drag.minTrack.x, drag.maxTrack.x);
    if (right)
        r.right = s.left + Limit(s.right + dx - s.left, drag.minTrack.x, drag.maxTrack.x);
    if (top)
        r.top = s.bottom - Limit(s.bottom - (s.top + dy), drag.minTrack.y, drag.maxTrack.y);
    if (bottom)
        r.bottom = s.top + Limit(s.bottom + dy - s.top, drag.minTrack.y, drag.maxTrack.y);
    return r;
}

static void Place(HWND hwnd, const RECT &r, UINT flags)
{
    Window *window = LookupWindow(hwnd);
    if (!window || EqualRect(&window->host.rect, &r))
        return;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One step of the drag to where the pointer is now.
static void Follow(Drag *drag, POINT pointer)
{
    if (pointer.x == drag->last.x && pointer.y == drag->last.y)
        return;
    drag->last = pointer;
    const int dx = pointer.x - drag->start.x, dy = pointer.y - drag->start.y;
    if (drag->edge) {
        RECT proposed = SizedRect(*drag, dx, dy);
        CallWindow(drag->hwnd, WM_SIZING, (WPARAM)drag->edge, (LPARAM)&proposed);
        Place(drag->hwnd, proposed, 0);
    } else {
        RECT proposed = drag->startRect;
        OffsetRect(&proposed, dx, dy);
        CallWindow(drag->hwnd, WM_MOVING, 0, (LPARAM)&proposed);
        Place(drag->hwnd, proposed, SWP_NOSIZE);
    }
}

static void CALLBACK ButtonHeld(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (current)
        current->held = true;
}

static void HandOver(Drag *drag)
{
    drag->awaitingHold = false;
    drag->handOverTried = true;
    Window *window = LookupWindow(drag->hwnd);
    drag->byManager =
        window && CurrentFrontEnd()->moveSizeByManager(&window->host, drag->edge, drag->start,
                                                   drag->minTrack, drag->maxTrack);
}

// A manager found to leave moves undone, at the start or since (the button
// is held then: the loop has seen no release).
static void HandOverWhenDue(Drag *drag)
{
    if (drag->handOverTried || !ManagerIgnoresMoves())
        return;
    if (!drag->awaitingHold || drag->held)
        HandOver(drag);
}

// While the manager drives, mouse input that reaches the program means that
// its drag is over (the manager holds the pointer until then, and its grab
// may hide the release). The release is the loop's; anything else goes to
// the window once the loop is over. Keys go nowhere, as in the loop's own
// drags: the manager's drag has no Escape of the program's.
static bool TakeInputAfterHandOver(Drag *drag, const MSG &msg)
{
    if (msg.message == WM_LBUTTONUP || IsKeyboardMessage(msg.message) ||
        (msg.message == WM_MOUSEMOVE && (msg.wParam & MK_LBUTTON))) {
        drag->ended |= msg.message == WM_LBUTTONUP;
        return true;
    }
    if (IsMouseMessage(msg.message) || msg.message == WM_MOUSEWHEEL) {
        drag->ended = true;
        drag->leftOver = true;
        drag->next = msg;
        return true;
    }
    return false;
}

// Input belongs to the loop while it runs: the pointer and Escape drive it;
// other keys, buttons and the wheel go nowhere. False for anything else.
// Until a drag is handed over the window stays where it is, since the press
// may be no more than a click (a manager asked to place the window would
// put it elsewhere).
static bool TakeInput(void *context, const MSG &msg)
{
    Drag *drag = (Drag *)context;
    HandOverWhenDue(drag);
    if (drag->byManager)
        return TakeInputAfterHandOver(drag, msg);
    if (drag->awaitingHold && msg.message == WM_MOUSEMOVE && (msg.wParam & MK_LBUTTON)) {
        HandOver(drag);
        if (drag->byManager)
            return true;
    }
    const bool stay = drag->awaitingHold;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (!stay)
            Follow(drag, msg.pt);
        return true;
    case WM_LBUTTONUP:
        if (!stay)
            Follow(drag, msg.pt);
        drag->ended = true;
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam == VK_ESCAPE)
            drag->ended = drag->cancelled = true;
        return true;
    default:
        return IsMouseMessage(msg.message) || msg.message == WM_MOUSEWHEEL ||
               IsKeyboardMessage(msg.message);
    }
}

// A window destroyed, or one that took the pointer away, ends it too; but
// not the manager taking the pointer for its drag (under XWayland that
// shows as the pointer leaving every X window).
static bool StillDragging(void *context)
{
    Drag *drag = (Drag *)context;
    if (drag->ended || !LookupWindow(drag->hwnd) ||
        (!drag->byManager && GetCapture() != drag->hwnd))
        return false;
    HandOverWhenDue(drag);
    return LookupWindow(drag->hwnd) != nullptr;
}

LRESULT RunMoveSizeLoop(HWND hwnd, WPARAM command)
{
    const bool sizing = (command & 0xFFF0) == SC_SIZE;
    const int edge = sizing ? (int)(command & 0x000F) : 0;
    // Sizing by the keyboard (no edge) is not modelled; one loop at a time.
    if (!LookupWindow(hwnd) || running || (sizing && (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)))
        return 0;
    // A press that ended before this message came leaves nothing to drag.
    const RetrievedMouse mouse = RetrievedMouseState();
    if (!(mouse.buttons & MK_LBUTTON))
        return 0;

    const MINMAXINFO limits = AskLimits(hwnd);
    if (!LookupWindow(hwnd))
        return 0;
    CallWindow(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    Window *window = LookupWindow(hwnd);
    if (!window)
        return 0;
    Drag drag{hwnd, edge, mouse.screen, mouse.screen, window->host.rect,
              limits.ptMinTrackSize, limits.ptMaxTrackSize};
    if (sizing)
        SetCursor(LoadCursorA(nullptr, CursorForHit(HTLEFT + edge - 1)));
    SetCapture(hwnd);
    running = true;
    current = &drag;
    UINT_PTR holdTimer = 0;
    if (ManagerIgnoresMoves()) {
        drag.awaitingHold = true;
        holdTimer = SetTimer(nullptr, 0, HELD_BEFORE_HANDING_OVER_MS, ButtonHeld);
    }
    RunModalLoop(ModalLoop{&drag, TakeInput, StillDragging, nullptr});
    if (holdTimer)
        KillTimer(nullptr, holdTimer);
    current = nullptr;
    running = false;
    if (!LookupWindow(hwnd))
        return 0;
    // What the manager did stays: the program cannot undo it.
    if (drag.cancelled && !drag.byManager)
        Place(hwnd, drag.startRect, 0);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    CallWindow(hwnd, WM_EXITSIZEMOVE, 0, 0);
    if (drag.leftOver) {
        TranslateMessage(&drag.next);
        DispatchMessageA(&drag.next);
    }
    return 0;
}
