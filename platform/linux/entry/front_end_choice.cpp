// Which front end the process uses: pure, tested alone.
#include "platform/linux/entry/front_end_choice.h"

#include <cstring>

FrontEndPlan PlanFrontEnd(const char *forced, const char *waylandDisplay)
{
    if (forced && *forced) {
        if (strcmp(forced, "wayland") == 0)
            return PLAN_WAYLAND;
        if (strcmp(forced, "x11") == 0)
            return PLAN_X11;
        return PLAN_UNKNOWN;
    }
    // libwayland would try wayland-0 without the variable; a session that sets
    // none is an X session, as before.
    return waylandDisplay && *waylandDisplay ? PLAN_WAYLAND_OR_X11 : PLAN_X11;
}

FrontEndStep AfterWayland(FrontEndPlan plan, WaylandOpening opening)
{
    if (opening == WAYLAND_OPENED)
        return STEP_RUN;
    return plan == PLAN_WAYLAND_OR_X11 ? STEP_TRY_X11 : STEP_FAIL;
}
