// The desktop's scale as the layer's own windows use it: what the front end
// reports, held to sizes a menu can be drawn at, and lengths rounded to whole
// pixels at it.
#include "platform/linux/host.h"
#include "platform/linux/ui/ui_scale.h"

#include <cmath>

// Below half size the interface font is too small to read; past eight times
// a menu no longer fits a screen. A desktop that reports nonsense gets 1.
static const double SMALLEST_SCALE = 0.5;
static const double LARGEST_SCALE = 8;

double DesktopUiScale()
{
    const double scale = CurrentFrontEnd()->uiScale();
    if (!std::isfinite(scale) || scale <= 0)
        return 1;
    return std::fmin(std::fmax(scale, SMALLEST_SCALE), LARGEST_SCALE);
}

int ScaleUiLength(int pixels, double scale)
{
    const long scaled = std::lround(pixels * scale);
    // A one-pixel line stays a line at every scale.
    return pixels > 0 && scaled < 1 ? 1 : (int)scaled;
}
