// What the input files share: the seat and its devices, the serials the
// protocol asks for, and where the pointer and the keyboard are.
#pragma once

#include "platform/linux/wayland/input.h"
#include "platform/linux/wayland/wayland.h"

struct WaylandSeat {
    wl_seat *seat;
    uint32_t name;     // the registry's; 0 while none is bound
    uint32_t version;  // as bound
    wl_pointer *pointer;
    wl_keyboard *keyboard;
    // The latest press of a button or a key, which a popup's grab names.
    uint32_t pressSerial;
    bool pressSeen;
};

extern WaylandSeat waylandSeat;

// The pointer (pointer.cpp).
void WaylandPointerAdded(wl_pointer *pointer);
void WaylandPointerRemoved();
WaylandWindow *WaylandPointerFocus();  // the surface under the pointer, or null
uint32_t WaylandPointerEnterSerial();
void WaylandPointerForget(WaylandWindow *w);

// The keyboard (keyboard.cpp).
void WaylandKeyboardAdded(wl_keyboard *keyboard);
void WaylandKeyboardRemoved();
WPARAM WaylandModifierKeys();  // MK_SHIFT, MK_CONTROL
void WaylandKeyboardForget(WaylandWindow *w);

// Cursors (cursor.cpp): the one shown again on the surface the pointer
// entered (the enter's serial names it), and the theme let go.
void WaylandShowCursorOnEnter();
void WaylandFreeCursors();

// Popups (popups.cpp): input forgets a window.
void WaylandPopupsForget(WaylandWindow *w);
