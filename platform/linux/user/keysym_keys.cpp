// Keysyms as virtual keys: letters and digits as themselves, the keypad's
// digits, arrows and function keys as Windows numbers them.
#include "platform/linux/user/keysym_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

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
