// The front end in use, and the one in use before any other is selected: it
// shows nothing, so windows cannot be created, and time passes on the
// system's clock until the session ends. The core can then call its front end
// without asking whether there is one.
#include "platform/linux/host.h"
#include "platform/linux/user/session_end.h"

#include <climits>
#include <poll.h>
#include <vector>

static void NoScreen(int *width, int *height)
{
    *width = *height = 0;
}

static int NoMonitors(FrontEndMonitor *, int)
{
    return 0;
}

static bool NoWindow(FrontEndWindow *)
{
    return false;
}

static void IgnoreWindow(FrontEndWindow *) {}

static bool NothingShown(FrontEndWindow *, RECT *)
{
    return false;
}

static bool NoManager(FrontEndWindow *, int, POINT, POINT, POINT)
{
    return false;
}

static void IgnorePresentation(FrontEndWindow *, const RECT *) {}

static void IgnoreCursor(int) {}

static void NoPointer(POINT *point)
{
    *point = POINT{};
}

static void WaitForSessionEnd(int64_t timeoutMs)
{
    if (!SessionEndSignalled()) {
        static std::vector<pollfd> watched;
        watched.assign({{SessionEndSignalFd(), POLLIN, 0}});
        watched.resize(1 + CoreDescriptorCount());
        watched.resize(1 + CoreDescriptors(watched.data() + 1, &timeoutMs));
        if (timeoutMs != 0 || watched.size() > 1)
            poll(watched.data(), watched.size(),
                 timeoutMs < 0 ? -1 : (timeoutMs > INT_MAX ? INT_MAX : (int)timeoutMs));
        CoreDescriptorsReady(watched.data() + 1, watched.size() - 1);
    }
    if (SessionEndSignalled())
        CoreEndSession();
}

static double UnscaledUi()
{
    return 1;
}

static bool NoTray(FrontEndTrayIcon *)
{
    return false;
}

static void IgnoreTrayIcon(FrontEndTrayIcon *) {}

static uint32_t NoWindowId(FrontEndWindow *)
{
    return 0;
}

static void SameCoordinates(POINT *) {}

static const FrontEnd NO_DISPLAY = {
    .now = SystemMonotonicMs,
    .systemTime = SystemUtcTime,
    .screenSize = NoScreen,
    .monitors = NoMonitors,
    .createWindow = NoWindow,
    .destroyWindow = IgnoreWindow,
    .placeWindow = IgnoreWindow,
    .settlePlacement = NothingShown,
    .moveSizeByManager = NoManager,
    .showWindow = IgnoreWindow,
    .setTopmost = IgnoreWindow,
    .raiseWindow = IgnoreWindow,
    .present = IgnorePresentation,
    .resizePicture = CoreResizePicture,
    .writePicture = CoreWritePicture,
    .setCursor = IgnoreCursor,
    .capturePointer = IgnoreWindow,
    .cursorPos = NoPointer,
    .wait = WaitForSessionEnd,
    .grabKeyboard = IgnoreWindow,
    .uiScale = UnscaledUi,
    .addTrayIcon = NoTray,
    .removeTrayIcon = IgnoreTrayIcon,
    .windowId = NoWindowId,
    .desktopToScreen = SameCoordinates,
};

static const FrontEnd *host = &NO_DISPLAY;

const FrontEnd *CurrentFrontEnd()
{
    return host;
}

void UseFrontEnd(const FrontEnd *selected)
{
    host = selected ? selected : &NO_DISPLAY;
}
