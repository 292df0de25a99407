// The process entry on Linux: opens the display, then runs the gadget's
// WinMain as Windows would start it.
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/host.h"
#include "platform/linux/user/session_end.h"
#include "platform/linux/x11/x11.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int main()
{
    std::string failure;
    if (!OpenX11FrontEnd(&failure)) {
        fprintf(stderr, "daywane: %s\n", failure.c_str());
        return 1;
    }
    // SIGTERM, SIGHUP and SIGINT end the session as a log-off does on Windows.
    if (!CatchSessionEndSignals())
        fprintf(stderr, "daywane: a signal will end the gadget without saving: %s\n",
                strerror(errno));
    static char commandLine[] = "";
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    // The loss ended the session like a log-off: a normal end, said once.
    if (X11DisplayLost())
        fprintf(stderr, "daywane: lost the connection to the display%s\n",
                FailedProfileWrites() == 0 ? "; settings saved" : "");
    return code;
}
