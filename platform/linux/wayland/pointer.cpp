// The pointer: its events as the core's mouse input, in the client
// coordinates of the window whose surface has it, and where it is on the
// screen.
//
// A surface-local position means the screen position of where the
// compositor had the surface when it sent the event: while the core drags
// the gadget (a layer surface moved by its margins), events keep coming
// that refer to the place before the last move, and a conversion from the
// place asked for would make the window shake or drift.
//
// Wayland has no grab for the asking: while a button is held the compositor
// keeps sending to the surface that had the press, beyond its edges too,
// which is all the core's drags and its right click need. A capture taken
// with no button held (a menu's) asks nothing of the compositor: the layer
// routes what comes to the capture, and a menu's popup grab sees to clicks
// elsewhere. Leaving the surfaces does not break a capture.
#include "platform/linux/wayland/input_mapping.h"
#include "platform/linux/wayland/input_state.h"

static WaylandWindow *focus;
static uint32_t enterserial;
static wl_fixed_t localx, localy;
// Where the surface was for the compositor when it sent localx, localy. A
// button or wheel event says nothing of the place: it happens where the
// last position was, even if the surface has moved since (a drag's release
// after the move it made).
static POINT localorigin;
static WPARAM buttons;  // the MK_* bits of the buttons held
static POINT lastscreen;

// The wheel's turn within one pointer frame.
static bool axispending;
static bool axisnotched;
static int axisnotches;
static double axisdistance;

WaylandWindow *WaylandPointerFocus()
{
    return focus;
}

uint32_t WaylandPointerEnterSerial()
{
    return enterserial;
}

static void Deliver(UINT message, int wheelDelta)
{
    if (!focus || !focus->window)
        return;
    const FrontEndWindow *window = focus->window;
    lastscreen = ScreenPointOfSurface(localorigin, localx, localy);
    const POINT client = ClientPointOfSurface(localorigin, window->rect, localx, localy);
    CoreMouseInput(window->hwnd, message, client.x, client.y, buttons | WaylandModifierKeys(),
                   wheelDelta);
}

static void OnEnter(void *, wl_pointer *, uint32_t serial, wl_surface *surface, wl_fixed_t x,
                    wl_fixed_t y)
{
    WaylandWindow *w = surface ? WaylandWindowOfSurface(surface) : nullptr;
    focus = w;
    enterserial = serial;
    if (!w)
        return;
    localx = x;
    localy = y;
    localorigin = WaylandAppliedOrigin(w);
    // A button held elsewhere is that surface's until it goes up.
    buttons = 0;
    WaylandShowCursorOnEnter();
    Deliver(WM_MOUSEMOVE, 0);
}

static void OnLeave(void *, wl_pointer *, uint32_t, wl_surface *surface)
{
    if (!surface || !focus || focus->surface == surface)
        focus = nullptr;
}

static void OnMotion(void *, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    localx = x;
    localy = y;
    if (focus)
        localorigin = WaylandAppliedOrigin(focus);
    Deliver(WM_MOUSEMOVE, 0);
}

static void OnButton(void *, wl_pointer *, uint32_t serial, uint32_t, uint32_t button,
                     uint32_t state)
{
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (pressed) {
        waylandSeat.pressSerial = serial;
        waylandSeat.pressSeen = true;
    }
    UINT message;
    WPARAM bit;
    if (!MouseButtonMessage(button, pressed, &message, &bit))
        return;
    // Windows reports the buttons as they are after the event.
    buttons = pressed ? buttons | bit : buttons & ~bit;
    Deliver(message, 0);
}

static void DeliverWheel()
{
    if (!axispending)
        return;
    const int delta = WheelDelta(axisnotched, axisnotches, axisdistance);
    axispending = axisnotched = false;
    axisnotches = 0;
    axisdistance = 0;
    if (delta)
        Deliver(WM_MOUSEWHEEL, delta);
}

// Before frames (version 5) each event stands alone.
static bool Framed()
{
    return waylandSeat.version >= WL_POINTER_FRAME_SINCE_VERSION;
}

static void OnAxis(void *, wl_pointer *, uint32_t, uint32_t axis, wl_fixed_t value)
{
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
        return;
    axispending = true;
    axisdistance += wl_fixed_to_double(value);
    if (!Framed())
        DeliverWheel();
}

static void OnFrame(void *, wl_pointer *)
{
    DeliverWheel();
}

static void OnAxisSource(void *, wl_pointer *, uint32_t) {}
static void OnAxisStop(void *, wl_pointer *, uint32_t, uint32_t) {}

static void OnAxisDiscrete(void *, wl_pointer *, uint32_t axis, int32_t discrete)
{
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
        return;
    axispending = axisnotched = true;
    axisnotches += discrete;
}

static const wl_pointer_listener POINTER_LISTENER = {
    .enter = OnEnter,
    .leave = OnLeave,
    .motion = OnMotion,
    .button = OnButton,
    .axis = OnAxis,
    .frame = OnFrame,
    .axis_source = OnAxisSource,
    .axis_stop = OnAxisStop,
    .axis_discrete = OnAxisDiscrete,
    .axis_value120 = nullptr,
};

void WaylandPointerAdded(wl_pointer *pointer)
{
    waylandSeat.pointer = pointer;
    wl_pointer_add_listener(pointer, &POINTER_LISTENER, nullptr);
}

void WaylandPointerRemoved()
{
    if (waylandSeat.version >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(waylandSeat.pointer);
    else
        wl_pointer_destroy(waylandSeat.pointer);
    waylandSeat.pointer = nullptr;
    focus = nullptr;
    buttons = 0;
    axispending = axisnotched = false;
    axisnotches = 0;
    axisdistance = 0;
    WaylandFreeCursors();
}

void WaylandPointerForget(WaylandWindow *w)
{
    if (focus == w)
        focus = nullptr;
}

void WaylandCapturePointer(FrontEndWindow *)
{
    // Nothing to ask: see the top of the file.
}

void WaylandCursorPos(POINT *point)
{
    // The screen position of the latest event; the pointer has not moved
    // since, whatever its surface did.
    *point = lastscreen;
}
