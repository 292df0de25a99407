// Which front end the process shows the gadget with, from its environment:
// DAYWANE_FRONT_END=wayland or x11 chooses; unset or empty, Wayland where
// WAYLAND_DISPLAY names a compositor that offers the layer shell, else X11.
// Nothing here opens a display.
#pragma once

#include "platform/linux/wayland/open.h"

enum FrontEndPlan {
    PLAN_WAYLAND_OR_X11,  // Wayland if it has the layer shell, else X11
    PLAN_WAYLAND,         // Wayland or nothing
    PLAN_X11,             // X11 or nothing
    PLAN_UNKNOWN,         // the variable names no front end
};

// forced: DAYWANE_FRONT_END's value, waylandDisplay: WAYLAND_DISPLAY's (either null).
FrontEndPlan PlanFrontEnd(const char *forced, const char *waylandDisplay);

// What comes after Wayland was tried with a plan that tries it first.
enum FrontEndStep { STEP_RUN, STEP_TRY_X11, STEP_FAIL };
FrontEndStep AfterWayland(FrontEndPlan plan, WaylandOpening opening);
