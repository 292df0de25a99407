// The outputs: wl_output for the mode and the integer scale, xdg_output for
// the logical place and size that the desktop's coordinates are in. The
// layer's screen coordinates have the primary output's top-left at 0, 0.
// One change brings several events; what they say is taken together, once
// the events at hand are delivered.
#include "platform/linux/wayland/wayland.h"

#include <algorithm>

static const uint32_t OUTPUT_VERSION = 3;  // release

static std::vector<WaylandOutput *> &outputs = *new std::vector<WaylandOutput *>;
static bool changed;
// What the layer was last told (each output's place and scale), to tell a
// change from a repetition.
struct ToldOutput {
    RECT logical;
    int32_t scale;
    bool operator==(const ToldOutput &other) const
    {
        return EqualRect(&logical, &other.logical) && scale == other.scale;
    }
};
static std::vector<ToldOutput> &told = *new std::vector<ToldOutput>;

WaylandOutput *WaylandOutputOf(wl_output *output)
{
    for (WaylandOutput *o : outputs)
        if (o->output == output)
            return o;
    return nullptr;
}

static void OnGeometry(void *data, wl_output *, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                       const char *, const char *, int32_t transform)
{
    WaylandOutput *o = (WaylandOutput *)data;
    o->x = x;
    o->y = y;
    o->transform = transform;
}

static void OnMode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height,
                   int32_t refresh)
{
    WaylandOutput *o = (WaylandOutput *)data;
    if (!(flags & WL_OUTPUT_MODE_CURRENT))
        return;
    o->modeWidth = width;
    o->modeHeight = height;
    o->refreshMhz = refresh;
}

static void OnDone(void *data, wl_output *)
{
    WaylandOutput *o = (WaylandOutput *)data;
    o->done = true;
    changed = true;
}

static void OnScale(void *data, wl_output *, int32_t factor)
{
    ((WaylandOutput *)data)->scale = std::max(factor, 1);
}

static void OnOutputName(void *, wl_output *, const char *) {}
static void OnOutputDescription(void *, wl_output *, const char *) {}

static const wl_output_listener OUTPUT_LISTENER = {
    .geometry = OnGeometry,
    .mode = OnMode,
    .done = OnDone,
    .scale = OnScale,
    .name = OnOutputName,
    .description = OnOutputDescription,
};

static void OnLogicalPosition(void *data, zxdg_output_v1 *, int32_t x, int32_t y)
{
    WaylandOutput *o = (WaylandOutput *)data;
    const LONG width = o->logical.right - o->logical.left, height = o->logical.bottom - o->logical.top;
    o->logical = RECT{x, y, x + width, y + height};
    o->logicalKnown = true;
}

static void OnLogicalSize(void *data, zxdg_output_v1 *, int32_t width, int32_t height)
{
    WaylandOutput *o = (WaylandOutput *)data;
    o->logical.right = o->logical.left + width;
    o->logical.bottom = o->logical.top + height;
    o->logicalKnown = true;
}

// Before version 3 xdg_output has a done of its own; wl_output's follows.
static void OnXdgDone(void *, zxdg_output_v1 *)
{
    changed = true;
}

static void OnName(void *, zxdg_output_v1 *, const char *) {}
static void OnDescription(void *, zxdg_output_v1 *, const char *) {}

static const zxdg_output_v1_listener XDG_OUTPUT_LISTENER = {
    .logical_position = OnLogicalPosition,
    .logical_size = OnLogicalSize,
    .done = OnXdgDone,
    .name = OnName,
    .description = OnDescription,
};

static void BindXdgOutput(WaylandOutput *o)
{
    if (!wayland.outputManager || o->xdgOutput)
        return;
    o->xdgOutput = zxdg_output_manager_v1_get_xdg_output(wayland.outputManager, o->output);
    zxdg_output_v1_add_listener(o->xdgOutput, &XDG_OUTPUT_LISTENER, o);
}

void BindWaylandXdgOutputs()
{
    for (WaylandOutput *o : outputs)
        BindXdgOutput(o);
}

void WaylandOutputAnnounced(uint32_t name, uint32_t version)
{
    WaylandOutput *o = new WaylandOutput{};
    o->name = name;
    o->scale = 1;
    o->output = (wl_output *)wl_registry_bind(wayland.registry, name, &wl_output_interface,
                                              std::min(version, OUTPUT_VERSION));
    wl_output_add_listener(o->output, &OUTPUT_LISTENER, o);
    outputs.push_back(o);
    BindXdgOutput(o);
}

static void Release(WaylandOutput *o)
{
    if (o->xdgOutput)
        zxdg_output_v1_destroy(o->xdgOutput);
    if (wl_output_get_version(o->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(o->output);
    else
        wl_output_destroy(o->output);
    delete o;
}

void WaylandOutputRemoved(uint32_t name)
{
    auto found = std::find_if(outputs.begin(), outputs.end(),
                              [&](const WaylandOutput *o) { return o->name == name; });
    if (found == outputs.end())
        return;
    WaylandOutput *gone = *found;
    outputs.erase(found);
    // A window on it is made again on one that is left.
    ForgetWaylandOutput(gone);
    Release(gone);
    changed = true;
}

void ReleaseWaylandOutputs()
{
    for (WaylandOutput *o : outputs)
        Release(o);
    outputs.clear();
    told.clear();
    changed = false;
}

void ForgetWaylandOutputs()
{
    for (WaylandOutput *o : outputs)
        delete o;  // the connection that had them is closed
    outputs.clear();
    told.clear();
    changed = false;
}

// Outputs described whole, in the compositor's order, with their logical
// rectangles (from the mode where xdg_output says nothing).
std::vector<WaylandOutput *> WaylandOutputs()
{
    std::vector<WaylandOutput *> described;
    for (WaylandOutput *o : outputs) {
        if (!o->done)
            continue;
        if (!o->logicalKnown)
            o->logical =
                LogicalRectFromMode(o->x, o->y, o->modeWidth, o->modeHeight, o->transform, o->scale);
        described.push_back(o);
    }
    return described;
}

static std::vector<RECT> LogicalRects()
{
    std::vector<RECT> rects;
    for (const WaylandOutput *o : WaylandOutputs())
        rects.push_back(o->logical);
    return rects;
}

WaylandOutput *WaylandPrimaryOutput()
{
    const std::vector<WaylandOutput *> described = WaylandOutputs();
    const std::vector<RECT> rects = LogicalRects();
    const int primary = PrimaryOutputIndex(rects.data(), rects.size());
    return primary < 0 ? nullptr : described[(size_t)primary];
}

POINT WaylandPrimaryCorner()
{
    const WaylandOutput *primary = WaylandPrimaryOutput();
    return primary ? POINT{primary->logical.left, primary->logical.top} : POINT{0, 0};
}

RECT WaylandOutputScreenRect(const WaylandOutput *o)
{
    return ScreenFromLogical(o->logical, WaylandPrimaryCorner());
}

bool TakeWaylandOutputChanges()
{
    if (!changed)
        return false;
    changed = false;
    std::vector<ToldOutput> now;
    for (const WaylandOutput *o : WaylandOutputs())
        now.push_back(ToldOutput{o->logical, o->scale});
    if (now == told)
        return false;
    told = now;
    return true;
}

int WaylandMonitors(FrontEndMonitor *out, int capacity)
{
    const std::vector<WaylandOutput *> described = WaylandOutputs();
    const WaylandOutput *primary = WaylandPrimaryOutput();
    // No panel tells a client what it keeps: the work area is the whole output.
    for (size_t i = 0; i < described.size() && (int)i < capacity; i++) {
        const RECT area = WaylandOutputScreenRect(described[i]);
        out[i] = FrontEndMonitor{area, area, described[i] == primary};
    }
    return (int)described.size();
}

void WaylandScreenSize(int *width, int *height)
{
    const WaylandOutput *primary = WaylandPrimaryOutput();
    *width = primary ? (int)(primary->logical.right - primary->logical.left) : 0;
    *height = primary ? (int)(primary->logical.bottom - primary->logical.top) : 0;
}
