// Buttons, the wheel and positions for the core.
#include "platform/linux/wayland/input_mapping.h"

#include <cmath>

// evdev's codes of the mouse buttons (linux/input-event-codes.h).
static const uint32_t EVDEV_BTN_LEFT = 0x110;
static const uint32_t EVDEV_BTN_RIGHT = 0x111;
static const uint32_t EVDEV_BTN_MIDDLE = 0x112;

static const int WHEEL_DELTA_PER_NOTCH = 120;
static const double DISTANCE_PER_NOTCH = 10.0;

bool MouseButtonMessage(uint32_t button, bool pressed, UINT *message, WPARAM *bit)
{
    switch (button) {
    case EVDEV_BTN_LEFT:
        *message = pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        *bit = MK_LBUTTON;
        return true;
    case EVDEV_BTN_RIGHT:
        *message = pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        *bit = MK_RBUTTON;
        return true;
    case EVDEV_BTN_MIDDLE:
        *message = pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        *bit = MK_MBUTTON;
        return true;
    default: return false;
    }
}

int WheelDelta(bool notched, int notches, double distance)
{
    // Wayland counts towards the user (down) as positive; Windows away.
    if (notched)
        return -notches * WHEEL_DELTA_PER_NOTCH;
    return -(int)std::lround(distance * WHEEL_DELTA_PER_NOTCH / DISTANCE_PER_NOTCH);
}

POINT ScreenPointOfSurface(POINT origin, int32_t fixedX, int32_t fixedY)
{
    // An arithmetic shift floors: -0.5 is pixel -1, left of the surface.
    return POINT{origin.x + (fixedX >> 8), origin.y + (fixedY >> 8)};
}

POINT ClientPointOfSurface(POINT origin, const RECT &rect, int32_t fixedX, int32_t fixedY)
{
    const POINT screen = ScreenPointOfSurface(origin, fixedX, fixedY);
    return POINT{screen.x - rect.left, screen.y - rect.top};
}

HeldPointer HeldPointerAt(POINT origin, int32_t fixedX, int32_t fixedY)
{
    return HeldPointer{origin.x + fixedX / 256.0, origin.y + fixedY / 256.0};
}

// The nearest point of a rectangle to a point, on its pixels (right and
// bottom exclusive).
static double Clamp(double value, LONG low, LONG high)
{
    const double top = high - 1.0 / 256;
    return value < low ? low : value > top ? top : value;
}

void MoveHeldPointer(HeldPointer *pointer, int32_t fixedDx, int32_t fixedDy, const RECT *outputs,
                     size_t count)
{
    pointer->x += fixedDx / 256.0;
    pointer->y += fixedDy / 256.0;
    double bestx = pointer->x, besty = pointer->y, best = -1;
    for (size_t i = 0; i < count; i++) {
        const RECT &o = outputs[i];
        if (o.right <= o.left || o.bottom <= o.top)
            continue;
        const double x = Clamp(pointer->x, o.left, o.right), y = Clamp(pointer->y, o.top, o.bottom);
        const double distance = (x - pointer->x) * (x - pointer->x) + (y - pointer->y) * (y - pointer->y);
        if (best < 0 || distance < best) {
            best = distance;
            bestx = x;
            besty = y;
        }
    }
    pointer->x = bestx;
    pointer->y = besty;
}

POINT HeldPointerPixel(const HeldPointer &pointer)
{
    return POINT{(LONG)std::floor(pointer.x), (LONG)std::floor(pointer.y)};
}

RECT PopupAnchorRect(POINT place, POINT parentOrigin)
{
    const LONG x = place.x - parentOrigin.x, y = place.y - parentOrigin.y;
    return RECT{x, y, x + 1, y + 1};
}
