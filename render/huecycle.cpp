// The bar's colours: four corners a sixth of a turn apart running round the
// colour circle once every HUE_PERIOD milliseconds.
#include "render/render.h"

static const double HUE_RAMP_RISE_END = 1.0 / 6.0;  // S: the double nearest 1/6
static const double HUE_RAMP_FALL_END = 2.0 / 3.0;  // T: the double nearest 2/3
static const double GREEN_OFFSET = 1.0 / 3.0;
static const double BLUE_OFFSET = 2.0 / 3.0;

ext HueRamp(double x)
{
    int32_t whole = (int32_t)x;
    double f = x - (double)whole;
    if (f < HUE_RAMP_RISE_END)
        return 6 * (ext)f;
    if (f < 0.5)
        return 1;
    if (f < HUE_RAMP_FALL_END)
        return ((ext)HUE_RAMP_FALL_END - (ext)f) * 6;
    return 0;
}

// The exact floor of 255 x ramp: the extended product is exact here.
static uint32_t ChannelValue(ext hue)
{
    return (uint32_t)(int64_t)(255 * HueRamp((double)hue)) & 0xFF;
}

COLORREF HueColour(ext hue)
{
    uint32_t red = ChannelValue(hue);
    uint32_t green = ChannelValue(hue + (ext)GREEN_OFFSET);
    uint32_t blue = ChannelValue(hue + (ext)BLUE_OFFSET);
    return red | (green << 8) | (blue << 16);
}

void ComputeBarColours(int32_t msLeft, COLORREF corners[4])
{
    const ext q = (ext)msLeft / (ext)HUE_PERIOD;
    const ext step = (ext)HUE_CORNER_STEP;
    corners[0] = HueColour(q);
    corners[1] = HueColour(q + step);
    corners[2] = HueColour(q + 2 * step);
    corners[3] = HueColour(q + 3 * step);
}
