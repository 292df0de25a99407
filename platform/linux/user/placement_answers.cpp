// Whether the display carried out the layer's placements. A window manager
// may leave a request undone and say nothing (ICCCM asks it to answer a
// refusal with the geometry it keeps; sway sends nothing at all), and the
// layer would go on believing in a place the window never had. So a request
// left unanswered for a while is checked against the display, once, and the
// layer takes what the display shows. A manager found to leave the
// program's own moves undone in that way is remembered until another takes
// over; the move and size loop then hands its drags to the manager.
#include "platform/linux/user/window_object.h"

// The managers measured answer a move within 20 ms, mutter and gnome-shell
// within 160 ms while they are starting: well past that, silence is a
// refusal. Checked once per batch of requests, not per request.
static const uint64_t UNANSWERED_MS = 250;

static bool ignoresmoves;
// The request that taught it, and its window: if the next word of the
// window is the answer to that request after all, the manager was only
// slow. (Any later word proves nothing: a manager's own drag of the window
// passes through places that the program asked for.)
static HWND refusedwindow;
static RECT refusedask;

static void NoteWordAfterRefusal(HWND hwnd, const RECT *shown)
{
    if (hwnd != refusedwindow)
        return;
    if (shown && EqualRect(shown, &refusedask))
        ignoresmoves = false;
    refusedwindow = nullptr;
}

void NotePlacementRequested(Window *window, const RECT &before)
{
    PlacementWait &wait = window->placement;
    if (!wait.pending) {
        wait.pending = true;
        wait.heard = false;
        wait.since = NowMs();
        wait.before = before;
    }
    wait.asked = window->host.rect;
}

void CorePlacementAnswered(HWND hwnd, bool settled)
{
    Window *window = LookupWindow(hwnd);
    if (!window)
        return;
    NoteWordAfterRefusal(hwnd, nullptr);
    PlacementWait &wait = window->placement;
    wait.heard = true;
    // A manager that is answering gets a while for the rest.
    wait.since = NowMs();
    if (settled)
        wait.pending = false;
}

void NotePlacementNews(Window *window, const RECT &shown)
{
    PlacementWait &wait = window->placement;
    wait.heard = true;
    wait.since = NowMs();
    NoteWordAfterRefusal(window->host.hwnd, &shown);
}

void CheckPlacements()
{
    const uint64_t now = NowMs();
    // Following the display sends messages, which may destroy windows: each
    // is looked up again, and one skipped is checked at the next call.
    for (size_t i = 0; HWND hwnd = WindowAt(i); i++) {
        Window *window = LookupWindow(hwnd);
        PlacementWait &wait = window->placement;
        if (!wait.pending || now - wait.since < UNANSWERED_MS)
            continue;
        wait.pending = false;
        RECT shown;
        if (!CurrentFrontEnd()->settlePlacement(&window->host, &shown))
            continue;
        const bool askedMove =
            wait.asked.left != wait.before.left || wait.asked.top != wait.before.top;
        const bool stayed = shown.left == wait.before.left && shown.top == wait.before.top;
        if (!wait.heard && askedMove && stayed) {
            ignoresmoves = true;
            refusedwindow = hwnd;
            refusedask = wait.asked;
        }
        if (!EqualRect(&shown, &window->host.rect))
            ApplyShownRect(hwnd, shown);
    }
}

bool NextPlacementCheck(uint64_t *due)
{
    bool any = false;
    for (size_t i = 0; HWND hwnd = WindowAt(i); i++) {
        const PlacementWait &wait = LookupWindow(hwnd)->placement;
        if (!wait.pending)
            continue;
        const uint64_t at = wait.since + UNANSWERED_MS;
        if (!any || at < *due)
            *due = at;
        any = true;
    }
    return any;
}

bool ManagerIgnoresMoves()
{
    return ignoresmoves;
}

void CoreWindowManagerChanged()
{
    ignoresmoves = false;
    refusedwindow = nullptr;
}

void ResetPlacementAnswers()
{
    ignoresmoves = false;
    refusedwindow = nullptr;
    refusedask = RECT{};
}
