// The Wayland front end: the table the core calls through, the wait that
// delivers the compositor's events beside the core's descriptors and the
// signals, and opening it.
#include "platform/linux/user/session_end.h"
#include "platform/linux/wayland/input.h"
#include "platform/linux/wayland/wayland.h"

#include <cerrno>
#include <climits>
#include <poll.h>

static uint64_t Now()
{
    return SystemMonotonicMs();
}

// Outputs that changed are taken in once the events at hand are delivered.
static void TakeOutputChanges()
{
    if (!TakeWaylandOutputChanges())
        return;
    ReplaceWaylandWindowsOnOutputs();
    CoreDisplayChanged();
}

static void NoteConnectionState()
{
    if (!wayland.lost && wl_display_get_error(wayland.display) != 0)
        NoteWaylandError();
}

// Events already read, delivered; returns how many.
static int DispatchPending()
{
    if (wayland.lost)
        return 0;
    const int delivered = wl_display_dispatch_pending(wayland.display);
    NoteConnectionState();
    if (!wayland.lost)
        TakeOutputChanges();
    return delivered > 0 ? delivered : 0;
}

static bool SessionEnds()
{
    return SessionEndSignalled() || (wayland.lost && !wayland.lossDelivered);
}

static void Wait(int64_t timeoutMs)
{
    if (!wayland.lost) {
        RecreateWaylandSurfaces();
        WaylandApplyCursor();
    }
    // Events already at hand are what this call waited for.
    if (DispatchPending() > 0)
        timeoutMs = 0;
    bool reading = false;
    if (!wayland.lost) {
        // Nothing may be queued when a read is prepared: what is, goes first.
        while (wl_display_prepare_read(wayland.display) != 0) {
            if (DispatchPending() > 0)
                timeoutMs = 0;
            if (wayland.lost)
                break;
        }
        reading = !wayland.lost;
        // A full socket is flushed as the compositor reads it (POLLOUT below).
        if (reading && wl_display_flush(wayland.display) < 0 && errno != EAGAIN)
            NoteWaylandError();
    }
    if (!SessionEnds()) {
        static std::vector<pollfd> watched;
        const int fd = reading && !wayland.lost ? wl_display_get_fd(wayland.display) : -1;
        const short events = POLLIN | (wl_display_flush(wayland.display) < 0 && errno == EAGAIN
                                           ? POLLOUT
                                           : 0);
        watched.assign({{fd, fd < 0 ? (short)0 : events, 0}, {SessionEndSignalFd(), POLLIN, 0}});
        watched.resize(2 + CoreDescriptorCount());
        watched.resize(2 + CoreDescriptors(watched.data() + 2, &timeoutMs));
        const int timeout =
            timeoutMs < 0 ? -1 : (timeoutMs > INT_MAX ? INT_MAX : (int)timeoutMs);
        const bool ready = poll(watched.data(), watched.size(), timeout) > 0;
        if (reading) {
            reading = false;
            if (ready && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                if (wl_display_read_events(wayland.display) < 0)
                    NoteWaylandError();
            } else {
                wl_display_cancel_read(wayland.display);
            }
            DispatchPending();
        }
        CoreDescriptorsReady(watched.data() + 2, watched.size() - 2);
    }
    if (reading)
        wl_display_cancel_read(wayland.display);
    if (SessionEnds()) {
        // What the compositor sent before the session ends is taken in first.
        DispatchPending();
        wayland.lossDelivered = wayland.lost;
        CoreEndSession();
    }
    if (!wayland.lost && wl_display_flush(wayland.display) < 0 && errno != EAGAIN)
        NoteWaylandError();
}

static double UiScale()
{
    const WaylandOutput *primary = WaylandPrimaryOutput();
    return primary ? primary->scale : 1;
}

// No XEmbed on Wayland: an icon is shown only by a notification area on the bus.
static bool NoTray(FrontEndTrayIcon *)
{
    return false;
}

static void IgnoreTrayIcon(FrontEndTrayIcon *) {}

static uint32_t NoWindowId(FrontEndWindow *)
{
    return 0;
}

// A notification area reports the desktop's logical coordinates; the
// layer's screen has the primary output's corner at 0, 0.
static void DesktopToScreen(POINT *point)
{
    const RECT at = ScreenFromLogical(RECT{point->x, point->y, point->x, point->y},
                                      WaylandPrimaryCorner());
    *point = POINT{at.left, at.top};
}

static bool NoManager(FrontEndWindow *, int, POINT, POINT, POINT)
{
    // A layer surface's place is the program's: the core's own loop moves it.
    return false;
}


static const FrontEnd WAYLAND_FRONT_END = {
    .now = Now,
    .systemTime = SystemUtcTime,
    .screenSize = WaylandScreenSize,
    .monitors = WaylandMonitors,
    .createWindow = CreateWaylandWindow,
    .destroyWindow = DestroyWaylandWindow,
    .placeWindow = PlaceWaylandWindow,
    .settlePlacement = SettleWaylandPlacement,
    .moveSizeByManager = NoManager,
    .showWindow = ShowWaylandWindow,
    .setTopmost = SetWaylandTopmost,
    .raiseWindow = RaiseWaylandWindow,
    .present = PresentWayland,
    .resizePicture = CoreResizePicture,
    .writePicture = CoreWritePicture,
    .setCursor = WaylandSetCursor,
    .capturePointer = WaylandCapturePointer,
    .cursorPos = WaylandCursorPos,
    .wait = Wait,
    .grabKeyboard = WaylandGrabKeyboard,
    .uiScale = UiScale,
    .addTrayIcon = NoTray,
    .removeTrayIcon = IgnoreTrayIcon,
    .windowId = NoWindowId,
    .desktopToScreen = DesktopToScreen,
};

WaylandOpening OpenWaylandFrontEnd(std::string *failure)
{
    WaylandOpening opening = WAYLAND_OPENED;
    if (!ConnectWayland(failure, &opening)) {
        ForgetWaylandOutputs();
        return opening;
    }
    // What the outputs said while connecting is the layer's starting point.
    TakeWaylandOutputChanges();
    ResetWindowManager();
    UseFrontEnd(&WAYLAND_FRONT_END);
    return WAYLAND_OPENED;
}
