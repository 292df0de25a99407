// The outputs' layout in the layer's terms, with nothing of Wayland in it:
// which output is the primary one, an output in screen coordinates (the
// primary's top-left at 0, 0), and the output and margins of a layer
// surface that shows a window at a place.
#pragma once

#include "platform/linux/api/win32_types.h"

#include <cstddef>

// An output's logical rectangle from what wl_output alone says: its mode's
// size in the transform's orientation over its integer scale, at its
// position (for a compositor without xdg_output).
RECT LogicalRectFromMode(int x, int y, int modeWidth, int modeHeight, int transform, int scale);

// The primary among count outputs (logical rectangles, in the order the
// compositor announced them): the first, as XWayland's first monitor is
// the X11 front end's primary; -1 for none.
int PrimaryOutputIndex(const RECT *outputs, size_t count);

// A rectangle of desktop logical coordinates in screen coordinates, which
// have the primary's corner at 0, 0; saturated at the ends of a LONG.
RECT ScreenFromLogical(const RECT &logical, POINT primaryCorner);

// Where a layer surface anchored top and left shows a window: the output
// holding most of it (of those it touches none: the nearest, the first of
// equals), and its margins from that output's top-left. Outputs in screen
// coordinates; output is -1 when there are none.
struct LayerPlace {
    int output;
    int marginLeft, marginTop;
};
LayerPlace PlaceOnOutputs(const RECT *outputs, size_t count, const RECT &window);

// How a surface shows width x height of the program's pixels one for one
// on an output of the given scale (fractional: 0 where not told): a buffer
// scale that divides the pixels, or a viewport to a logical size (rounded,
// at least 1) where that is wanted and offered; without one, buffer scale 1
// (the compositor enlarges it). logicalWidth x logicalHeight is the
// surface's size on the desktop.
struct SurfaceScale {
    int bufferScale;
    bool viewport;
    int logicalWidth, logicalHeight;
};
SurfaceScale ChooseSurfaceScale(int width, int height, int outputScale, double fractionalScale,
                                bool viewporter);
