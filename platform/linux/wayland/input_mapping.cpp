// Keysyms, buttons, the wheel and positions for the core, as the X11 front
// end turns X's into them: the same keys mean the same virtual keys.
#include "platform/linux/wayland/input_mapping.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cmath>

// evdev's codes of the mouse buttons (linux/input-event-codes.h).
static const uint32_t EVDEV_BTN_LEFT = 0x110;
static const uint32_t EVDEV_BTN_RIGHT = 0x111;
static const uint32_t EVDEV_BTN_MIDDLE = 0x112;

static const int WHEEL_DELTA_PER_NOTCH = 120;
static const double DISTANCE_PER_NOTCH = 10.0;

UINT VirtualKeyOfKeysym(uint32_t sym)
{
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z)
        return (UINT)('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z)
        return (UINT)('A' + (sym - XKB_KEY_A));
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9)
        return (UINT)('0' + (sym - XKB_KEY_0));
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9)
        return (UINT)(0x60 + (sym - XKB_KEY_KP_0));  // VK_NUMPAD0..9
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12)
        return (UINT)(0x70 + (sym - XKB_KEY_F1));  // VK_F1..F12
    switch (sym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return VK_RETURN;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_space: return VK_SPACE;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return VK_LEFT;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return VK_UP;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return VK_RIGHT;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return VK_DOWN;
    case XKB_KEY_BackSpace: return 0x08;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return 0x09;
    case XKB_KEY_Prior: return 0x21;
    case XKB_KEY_Next: return 0x22;
    case XKB_KEY_End: return 0x23;
    case XKB_KEY_Home: return 0x24;
    case XKB_KEY_Insert: return 0x2D;
    case XKB_KEY_Delete: return 0x2E;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return 0x10;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return 0x11;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R: return 0x12;
    default: return 0;
    }
}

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

RECT PopupAnchorRect(POINT place, POINT parentOrigin)
{
    const LONG x = place.x - parentOrigin.x, y = place.y - parentOrigin.y;
    return RECT{x, y, x + 1, y + 1};
}
