// The end of a session: WM_QUERYENDSESSION to every window, then
// WM_ENDSESSION(TRUE) to every window, then the loop ends. The signal
// handlers only set a flag and write a byte to a pipe that the front end's
// wait watches; the messages are sent from the wait, never from a handler.
#include "platform/linux/host.h"
#include "platform/linux/user/session_end.h"
#include "platform/linux/user/window_object.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

static const int SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
static const size_t SIGNAL_COUNT = sizeof SIGNALS / sizeof SIGNALS[0];

static struct sigaction previous[SIGNAL_COUNT];
static bool installed;
static volatile sig_atomic_t signalled;
static int wakeup[2] = {-1, -1};  // read end, write end; both non-blocking
static bool ending;

static void OnSignal(int)
{
    int saved = errno;
    signalled = 1;
    // A full pipe already says that a signal waits.
    char byte = 0;
    ssize_t ignored = write(wakeup[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

static void DrainWakeup()
{
    char bytes[64];
    while (wakeup[0] >= 0 && read(wakeup[0], bytes, sizeof bytes) > 0) {
    }
}

bool CatchSessionEndSignals()
{
    if (installed)
        return true;
    if (wakeup[0] < 0 && pipe2(wakeup, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // A settings write that a signal interrupts goes on rather than failing.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < SIGNAL_COUNT; i++) {
        if (sigaction(SIGNALS[i], &action, &previous[i]) != 0) {
            int saved = errno;
            while (i-- > 0)
                sigaction(SIGNALS[i], &previous[i], nullptr);
            errno = saved;
            return false;
        }
    }
    installed = true;
    return true;
}

void ReleaseSessionEndSignals()
{
    if (!installed)
        return;
    for (size_t i = 0; i < SIGNAL_COUNT; i++)
        sigaction(SIGNALS[i], &previous[i], nullptr);
    installed = false;
    signalled = 0;
    DrainWakeup();
}

int SessionEndSignalFd()
{
    return installed ? wakeup[0] : -1;
}

bool SessionEndSignalled()
{
    return signalled != 0;
}

void CoreEndSession()
{
    // A window procedure that runs a message loop while the session ends
    // must not start it again.
    if (ending)
        return;
    ending = true;
    // In this order, a signal that comes meanwhile is seen by the next wait.
    signalled = 0;
    DrainWakeup();
    std::vector<HWND> targets;
    for (size_t i = 0; HWND hwnd = WindowAt(i); i++)
        targets.push_back(hwnd);
    // Nothing here can keep the session: no answer to the query stops it.
    for (HWND hwnd : targets)
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL);
    for (HWND hwnd : targets)
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL);
    // Windows ends the process once WM_ENDSESSION returns, whatever the
    // windows did; here the loop ends.
    if (!QuitPending())
        PostQuitMessage(0);
    ending = false;
}
