// The X11 front end: the table the core calls through, the wait that
// delivers X events, signals and the loss of the display, and opening it.
#include "platform/linux/user/session_end.h"
#include "platform/linux/x11/desktop_point.h"
#include "platform/linux/x11/x11.h"

#include <climits>
#include <poll.h>

static uint64_t Now()
{
    return SystemMonotonicMs();
}

static void ScreenSize(int *width, int *height)
{
    *width = x11.primary.right - x11.primary.left;
    *height = x11.primary.bottom - x11.primary.top;
}

// Events Xlib has already read, delivered without touching the connection;
// returns how many.
static int DeliverQueued()
{
    int delivered = 0;
    while (!x11.lost && XEventsQueued(x11.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(x11.display, &event);
        HandleX11Event(event);
        delivered++;
    }
    if (x11.monitorsStale && !x11.lost) {
        x11.monitorsStale = false;
        if (RefreshX11Monitors())
            CoreDisplayChanged();
    }
    return delivered;
}

// Requests still in Xlib's buffer go to the server before we sleep. A flush
// also reads from the connection, so it is skipped when nothing was asked
// since the last one: an idle tick then costs no X call at all.
static void FlushRequests()
{
    if (x11.lost || XNextRequest(x11.display) == x11.flushedUpTo)
        return;
    XFlush(x11.display);
    x11.flushedUpTo = XNextRequest(x11.display);
}

// A signal that ends the session, or the display gone: the end of session
// reaches the windows, once for the loss.
static bool SessionEnds()
{
    return SessionEndSignalled() || (x11.lost && !x11.lossDelivered);
}

static void Wait(int64_t timeoutMs)
{
    ApplyX11Cursor();
    const uint64_t now = SystemMonotonicMs();
    for (const int64_t followUp : {x11.lost ? -1 : FollowUpX11Maps(now), FollowUpX11Leave(now)})
        if (followUp >= 0 && (timeoutMs < 0 || followUp < timeoutMs))
            timeoutMs = followUp;
    timeoutMs = PresentDueX11(timeoutMs);
    FlushRequests();
    // Events already at hand are what this call waited for.
    if (DeliverQueued() > 0)
        timeoutMs = 0;
    if (!SessionEnds()) {
        // The display, the signals, then the core's own (its session bus).
        static std::vector<pollfd> watched;
        watched.assign({{x11.lost ? -1 : ConnectionNumber(x11.display), POLLIN, 0},
                        {SessionEndSignalFd(), POLLIN, 0}});
        watched.resize(2 + CoreDescriptorCount());
        watched.resize(2 + CoreDescriptors(watched.data() + 2, &timeoutMs));
        int timeout = timeoutMs < 0 ? -1 : (timeoutMs > INT_MAX ? INT_MAX : (int)timeoutMs);
        // The connection is read only when the server has sent something.
        if (poll(watched.data(), watched.size(), timeout) > 0 && watched[0].revents && !x11.lost) {
            XEventsQueued(x11.display, QueuedAfterReading);
            DeliverQueued();
        }
        CoreDescriptorsReady(watched.data() + 2, watched.size() - 2);
    }
    if (SessionEnds()) {
        // What the server sent before the session ends is taken in first (a
        // move the gadget was too busy to read, say): what is stored must be
        // what was shown.
        if (!x11.lost) {
            XEventsQueued(x11.display, QueuedAfterReading);
            DeliverQueued();
        }
        x11.lossDelivered = x11.lost;
        CoreEndSession();
    }
}

static uint32_t WindowId(FrontEndWindow *window)
{
    const X11Window *xw = (const X11Window *)window->native;
    return xw ? (uint32_t)xw->window : 0;
}

// The layer's screen has the primary monitor's corner at 0, 0.
static void DesktopToScreen(POINT *point)
{
    *point = ScreenFromDesktop(*point, POINT{x11.primary.left, x11.primary.top});
}

static const FrontEnd X11_FRONT_END = {
    .now = Now,
    .systemTime = SystemUtcTime,
    .screenSize = ScreenSize,
    .monitors = X11Monitors,
    .createWindow = CreateX11Window,
    .destroyWindow = DestroyX11Window,
    .placeWindow = PlaceX11Window,
    .settlePlacement = SettleX11Placement,
    .moveSizeByManager = MoveSizeX11ByManager,
    .showWindow = ShowX11Window,
    .setTopmost = SetX11Topmost,
    .raiseWindow = RaiseX11Window,
    .present = PresentX11,
    .resizePicture = ResizeX11Picture,
    .writePicture = WriteX11Picture,
    .setCursor = SetX11Cursor,
    .capturePointer = CaptureX11Pointer,
    .cursorPos = X11CursorPos,
    .wait = Wait,
    .grabKeyboard = GrabX11Keyboard,
    .uiScale = X11UiScale,
    .addTrayIcon = AddX11TrayIcon,
    .removeTrayIcon = RemoveX11TrayIcon,
    .windowId = WindowId,
    .desktopToScreen = DesktopToScreen,
};

bool OpenX11FrontEnd(std::string *failure)
{
    if (!ConnectX11(failure))
        return false;
    WatchX11DesktopScale();
    ResetWindowManager();
    UseFrontEnd(&X11_FRONT_END);
    return true;
}
