// The process entry on Linux: chooses the front end (front_end_choice.h),
// opens its display, then runs the gadget's WinMain as Windows would start it.
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/entry/front_end_choice.h"
#include "platform/linux/host.h"
#include "platform/linux/user/session_end.h"
#include "platform/linux/wayland/open.h"
#include "platform/linux/x11/open.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Opens the front end the environment asks for; false with the one line said.
static bool OpenFrontEnd(bool *wayland)
{
    const char *forced = getenv("DAYWANE_FRONT_END");
    const FrontEndPlan plan = PlanFrontEnd(forced, getenv("WAYLAND_DISPLAY"));
    std::string failure;
    *wayland = false;
    if (plan == PLAN_UNKNOWN) {
        fprintf(stderr, "daywane: DAYWANE_FRONT_END is \"%s\": it names wayland or x11\n", forced);
        return false;
    }
    if (plan != PLAN_X11) {
        switch (AfterWayland(plan, OpenWaylandFrontEnd(&failure))) {
        case STEP_RUN:
            *wayland = true;
            return true;
        case STEP_FAIL:
            fprintf(stderr, "daywane: %s\n", failure.c_str());
            return false;
        case STEP_TRY_X11:
            failure.clear();
            break;
        }
    }
    if (!OpenX11FrontEnd(&failure)) {
        fprintf(stderr, "daywane: %s\n", failure.c_str());
        return false;
    }
    return true;
}

int main()
{
    bool wayland;
    if (!OpenFrontEnd(&wayland))
        return 1;
    // SIGTERM, SIGHUP and SIGINT end the session as a log-off does on Windows.
    if (!CatchSessionEndSignals())
        fprintf(stderr, "daywane: a signal will end the gadget without saving: %s\n",
                strerror(errno));
    static char commandLine[] = "";
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    // The loss ended the session like a log-off: a normal end, said once.
    if (wayland ? WaylandDisplayLost() : X11DisplayLost())
        fprintf(stderr, "daywane: lost the connection to the display%s\n",
                FailedProfileWrites() == 0 ? "; settings saved" : "");
    return code;
}
