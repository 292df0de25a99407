// The Wayland front end as the process's entry sees it: opened, or why not.
#pragma once

#include <string>

enum WaylandOpening {
    WAYLAND_OPENED,
    WAYLAND_NO_CONNECTION,   // no compositor answered
    WAYLAND_NO_LAYER_SHELL,  // one did, without zwlr_layer_shell_v1
};

// Connects, binds the globals, learns the outputs and selects the front end
// when the compositor has what it needs; otherwise closes again, with the
// reason in one line in failure.
WaylandOpening OpenWaylandFrontEnd(std::string *failure);
// Whether the connection was lost; from then on nothing is sent and the
// windows live on in the layer alone.
bool WaylandDisplayLost();
