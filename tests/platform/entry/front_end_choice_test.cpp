// Which front end the process shows the gadget with: an explicit choice
// wins; without one, Wayland is tried only where WAYLAND_DISPLAY names a
// compositor, and X11 follows a compositor that cannot show a layer surface
// unless Wayland was asked for by name.
#include "platform/linux/entry/front_end_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(PlanFrontEnd, TheVariableWinsAndWaylandIsTriedOnlyWhereNamed)
{
    struct Case {
        const char *forced, *waylandDisplay;
        FrontEndPlan plan;
    } cases[] = {
        {nullptr, nullptr, PLAN_X11},                 // an X session, as before
        {nullptr, "", PLAN_X11},                      // set but empty names nothing
        {"", "wayland-1", PLAN_WAYLAND_OR_X11},       // empty is no choice
        {nullptr, "wayland-1", PLAN_WAYLAND_OR_X11},
        {nullptr, "/run/user/1000/wayland-0", PLAN_WAYLAND_OR_X11},
        {"wayland", nullptr, PLAN_WAYLAND},           // libwayland's default socket then
        {"wayland", "wayland-1", PLAN_WAYLAND},
        {"x11", "wayland-1", PLAN_X11},               // XWayland though a compositor offers more
        {"x11", nullptr, PLAN_X11},
        {"X11", "wayland-1", PLAN_UNKNOWN},           // names are exact
        {"Wayland", nullptr, PLAN_UNKNOWN},
        {"wayland ", nullptr, PLAN_UNKNOWN},
        {"xwayland", "wayland-1", PLAN_UNKNOWN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanFrontEnd(c.forced, c.waylandDisplay), c.plan)
            << (c.forced ? c.forced : "(unset)") << " with WAYLAND_DISPLAY "
            << (c.waylandDisplay ? c.waylandDisplay : "(unset)");
}

TEST(AfterWayland, OnlyAnAutomaticChoiceFallsBackToX11)
{
    struct Case {
        FrontEndPlan plan;
        WaylandOpening opening;
        FrontEndStep step;
    } cases[] = {
        {PLAN_WAYLAND_OR_X11, WAYLAND_OPENED, STEP_RUN},
        {PLAN_WAYLAND_OR_X11, WAYLAND_NO_LAYER_SHELL, STEP_TRY_X11},  // mutter, weston
        {PLAN_WAYLAND_OR_X11, WAYLAND_NO_CONNECTION, STEP_TRY_X11},   // a stale variable
        {PLAN_WAYLAND, WAYLAND_OPENED, STEP_RUN},
        {PLAN_WAYLAND, WAYLAND_NO_LAYER_SHELL, STEP_FAIL},
        {PLAN_WAYLAND, WAYLAND_NO_CONNECTION, STEP_FAIL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AfterWayland(c.plan, c.opening), c.step) << c.plan << " " << c.opening;
}

}  // namespace
