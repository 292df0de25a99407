// The seat: its pointer and keyboard as the compositor says they come and
// go, and the seat itself going with its global. One seat is followed, the
// first announced; a desktop gadget has no use for a second.
#include "platform/linux/wayland/input_state.h"

#include <algorithm>

WaylandSeat waylandSeat;

// Up to the pointer's frames and discrete axis steps; later versions change
// the axis events (value120), which the gadget needs nothing of.
static const uint32_t SEAT_VERSION = 7;

static void OnCapabilities(void *, wl_seat *seat, uint32_t capabilities)
{
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !waylandSeat.pointer)
        WaylandPointerAdded(wl_seat_get_pointer(seat));
    else if (!pointer && waylandSeat.pointer)
        WaylandPointerRemoved();
    if (keyboard && !waylandSeat.keyboard)
        WaylandKeyboardAdded(wl_seat_get_keyboard(seat));
    else if (!keyboard && waylandSeat.keyboard)
        WaylandKeyboardRemoved();
}

static void OnName(void *, wl_seat *, const char *) {}

static const wl_seat_listener SEAT_LISTENER = {OnCapabilities, OnName};

void WaylandSeatAnnounced(wl_registry *registry, uint32_t name, uint32_t version)
{
    if (waylandSeat.seat)
        return;
    waylandSeat.version = std::min(version, SEAT_VERSION);
    waylandSeat.seat =
        (wl_seat *)wl_registry_bind(registry, name, &wl_seat_interface, waylandSeat.version);
    waylandSeat.name = name;
    wl_seat_add_listener(waylandSeat.seat, &SEAT_LISTENER, nullptr);
}

void WaylandGlobalRemoved(uint32_t name)
{
    if (!waylandSeat.seat || name != waylandSeat.name)
        return;
    if (waylandSeat.pointer)
        WaylandPointerRemoved();
    if (waylandSeat.keyboard)
        WaylandKeyboardRemoved();
    if (waylandSeat.version >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(waylandSeat.seat);
    else
        wl_seat_destroy(waylandSeat.seat);
    waylandSeat = WaylandSeat{};
}

void WaylandForgetWindow(WaylandWindow *w)
{
    WaylandPointerForget(w);
    WaylandKeyboardForget(w);
    WaylandPopupsForget(w);
}
