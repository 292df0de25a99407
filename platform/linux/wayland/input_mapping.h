// What Wayland's input means to the core, in arithmetic alone (no
// connection): keysyms as virtual keys, evdev buttons as mouse messages,
// the wheel's steps, surface-local positions on the screen, and where a
// popup is anchored on its parent.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <cstdint>

// The VK_* code of a keysym, 0 for one the layer's windows have no use for.
UINT VirtualKeyOfKeysym(uint32_t keysym);

// A wl_pointer button (an evdev code: BTN_LEFT, ...) as the message of its
// press or release and its MK_* bit; false for the buttons Windows' three
// do not cover.
bool MouseButtonMessage(uint32_t button, bool pressed, UINT *message, WPARAM *bit);

// The wheel's turn in one pointer frame as WM_MOUSEWHEEL's delta (120 a
// notch, positive away from the user): from its notches where the device
// has them, else from its distance (Wayland's units, 10 a notch).
int WheelDelta(bool notched, int notches, double distance);

// A surface-local position (wl_fixed_t, 24.8) on a surface whose top-left is
// at origin, in whole screen pixels. Outside the surface (a button held)
// the position may be negative: it is floored, not truncated.
POINT ScreenPointOfSurface(POINT origin, int32_t fixedX, int32_t fixedY);

// The same position in the client coordinates of a window the layer has at
// rect, which the compositor may not have moved there yet: the client point
// that rect's top-left plus it is where the pointer is.
POINT ClientPointOfSurface(POINT origin, const RECT &rect, int32_t fixedX, int32_t fixedY);

// The positioner's anchor rectangle for a popup whose top-left is to be at
// place (screen coordinates), relative to a parent whose top-left is at
// parentOrigin: one pixel, from whose top-left the popup grows down and right.
RECT PopupAnchorRect(POINT place, POINT parentOrigin);
