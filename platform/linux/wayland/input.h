// The Wayland front end's input: the seat, the pointer with its cursors, the
// keyboard, and the layer's menus (xdg_popup) and message boxes
// (xdg_toplevel). The rest of wayland/ calls these; nothing outside it.
#pragma once

#include "platform/linux/host.h"

#include <cstdint>

struct wl_registry;
struct WaylandWindow;

// The registry's word: a seat announced, any global removed.
void WaylandSeatAnnounced(wl_registry *registry, uint32_t name, uint32_t version);
void WaylandGlobalRemoved(uint32_t name);

// The front end's slots.
void WaylandSetCursor(int shape);
void WaylandCapturePointer(FrontEndWindow *window);
void WaylandCursorPos(POINT *point);
void WaylandGrabKeyboard(FrontEndWindow *window);

// The cursor asked for goes to the compositor before each wait, so that one
// set twice while handling an event (the class's arrow, then an edge's) is
// sent once.
void WaylandApplyCursor();

// Menus and message boxes: their shell surface made once the role is known
// (false: the compositor offers none), placed again, and taken down.
bool WaylandCreateShellPopup(FrontEndWindow *window);
void WaylandDestroyShellPopup(FrontEndWindow *window);
void WaylandPlaceShellPopup(FrontEndWindow *window);
bool WaylandHasShellPopup(const FrontEndWindow *window);

// Before a window's surface is destroyed: input forgets it.
void WaylandForgetWindow(WaylandWindow *w);
