// The X11 front end as the process's entry sees it.
#pragma once

#include <string>

// Opens the display and selects the front end, or false with the reason in
// one line.
bool OpenX11FrontEnd(std::string *failure);
// Whether the connection was lost; from then on nothing is sent to X and the
// windows live on in the layer alone.
bool X11DisplayLost();
