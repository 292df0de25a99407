// Each layer window's wl_surface, and the gadget's own as a layer surface:
// anchored top and left on the output holding its place, its margins that
// place, its layer its stacking (top while topmost, bottom under windows
// otherwise), exclusive zone -1 so that panels' zones never shift it, and
// no keyboard focus. A layer surface's place is the one asked: the
// compositor has nothing to refuse.
#include "platform/linux/wayland/input.h"
#include "platform/linux/wayland/wayland.h"

#include <algorithm>

static std::vector<WaylandWindow *> &windows = *new std::vector<WaylandWindow *>;

static const char NAMESPACE[] = "daywane";
// A compositor that closes the surface as soon as it is made again would
// have the gadget make it for ever: after this many the gadget is asked to
// close, as a user's close would.
static const int MOST_CLOSES_IN_A_ROW = 3;

WaylandWindow *WaylandWindowOfSurface(wl_surface *surface)
{
    for (WaylandWindow *w : windows)
        if (w->surface == surface && surface)
            return w;
    return nullptr;
}

WaylandWindow *WaylandWindowOfHwnd(HWND hwnd)
{
    for (WaylandWindow *w : windows)
        if (w->window && w->window->hwnd == hwnd)
            return w;
    return nullptr;
}

POINT WaylandAppliedOrigin(const WaylandWindow *w)
{
    return w->appliedOrigin;
}

double WaylandWindowScale(const WaylandWindow *w)
{
    if (w->preferredScale > 0 && wayland.viewporter)
        return w->preferredScale;
    return w->output ? w->output->scale : 1;
}

static uint32_t LayerOf(const FrontEndWindow *window)
{
    return window->topmost ? ZWLR_LAYER_SHELL_V1_LAYER_TOP : ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM;
}

// The output and margins for the window's place now.
static LayerPlace PlaceOf(const FrontEndWindow *window, WaylandOutput **output)
{
    const std::vector<WaylandOutput *> outputs = WaylandOutputs();
    std::vector<RECT> rects;
    for (const WaylandOutput *o : outputs)
        rects.push_back(WaylandOutputScreenRect(o));
    const LayerPlace place = PlaceOnOutputs(rects.data(), rects.size(), window->rect);
    *output = place.output < 0 ? nullptr : outputs[(size_t)place.output];
    return place;
}

static void OnOriginApplied(void *data, wl_callback *callback, uint32_t)
{
    WaylandWindow *w = (WaylandWindow *)data;
    auto found = std::find_if(w->originSyncs.begin(), w->originSyncs.end(),
                              [&](const auto &sync) { return sync.first == callback; });
    if (found == w->originSyncs.end())
        return;
    // The compositor processed that commit, and so every one before it.
    w->appliedOrigin = found->second;
    for (auto it = w->originSyncs.begin(); it != found + 1; ++it)
        wl_callback_destroy(it->first);
    w->originSyncs.erase(w->originSyncs.begin(), found + 1);
    CorePlacementAnswered(w->window->hwnd, w->originSyncs.empty());
}

static const wl_callback_listener ORIGIN_LISTENER = {.done = OnOriginApplied};

// After a commit that put the surface at origin: the events after the
// sync's answer refer to it there.
static void NoteOriginCommitted(WaylandWindow *w, POINT origin)
{
    w->committedOrigin = origin;
    wl_callback *sync = wl_display_sync(wayland.display);
    wl_callback_add_listener(sync, &ORIGIN_LISTENER, w);
    w->originSyncs.emplace_back(sync, origin);
}

// Margins and size for the window's place and pixels, sent with the next commit.
static void SendGeometry(WaylandWindow *w, const LayerPlace &place)
{
    const FrontEndWindow *window = w->window;
    const SurfaceScale scale = ChooseSurfaceScale(
        window->width > 0 ? window->width : (int)RectWidth(window->rect),
        window->height > 0 ? window->height : (int)RectHeight(window->rect),
        w->output ? w->output->scale : 1, w->preferredScale, wayland.viewporter != nullptr);
    zwlr_layer_surface_v1_set_margin(w->layerSurface, place.marginTop, 0, 0, place.marginLeft);
    zwlr_layer_surface_v1_set_size(w->layerSurface, (uint32_t)scale.logicalWidth,
                                   (uint32_t)scale.logicalHeight);
}

static void OnConfigure(void *data, zwlr_layer_surface_v1 *, uint32_t serial, uint32_t, uint32_t)
{
    WaylandWindow *w = (WaylandWindow *)data;
    // The size is ours: a top-left anchor leaves it to the client.
    w->configureSerial = serial;
    w->configurePending = true;
    w->closedInARow = 0;
    if (!w->configured) {
        w->configured = true;
        if (WaylandAttachFirstPicture(w))
            return;
    }
    CommitWaylandState(w);
}

static void DestroyLayerSurface(WaylandWindow *w);

static void OnClosed(void *data, zwlr_layer_surface_v1 *)
{
    WaylandWindow *w = (WaylandWindow *)data;
    DestroyLayerSurface(w);
    if (++w->closedInARow > MOST_CLOSES_IN_A_ROW) {
        CoreCloseRequested(w->window->hwnd);
        return;
    }
    // Its output went, or the compositor let it go: made again where it belongs.
    w->recreate = true;
}

static const zwlr_layer_surface_v1_listener LAYER_LISTENER = {
    .configure = OnConfigure,
    .closed = OnClosed,
};

static void CreateLayerSurface(WaylandWindow *w)
{
    FrontEndWindow *window = w->window;
    WaylandOutput *output;
    const LayerPlace place = PlaceOf(window, &output);
    if (!output) {
        // No output to show it on yet: made when one comes.
        w->recreate = true;
        return;
    }
    w->output = output;
    w->layer = LayerOf(window);
    w->layerSurface = zwlr_layer_shell_v1_get_layer_surface(wayland.layerShell, w->surface,
                                                            output->output, w->layer, NAMESPACE);
    zwlr_layer_surface_v1_add_listener(w->layerSurface, &LAYER_LISTENER, w);
    zwlr_layer_surface_v1_set_anchor(w->layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_exclusive_zone(w->layerSurface, -1);
    // The gadget takes no keys: a click on it leaves the keyboard where it
    // was. Its menu asks for them while it is open (popups.cpp).
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        w->layerSurface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    SendGeometry(w, place);
    w->configured = false;
    w->configurePending = false;
    // The first commit carries no buffer; the configure answers it.
    wl_surface_commit(w->surface);
    NoteOriginCommitted(w, POINT{window->rect.left, window->rect.top});
}

static void DestroyLayerSurface(WaylandWindow *w)
{
    if (!w->layerSurface)
        return;
    // Unmapped with no buffer, so that the surface may take the role again.
    wl_surface_attach(w->surface, nullptr, 0, 0);
    wl_surface_commit(w->surface);
    zwlr_layer_surface_v1_destroy(w->layerSurface);
    w->layerSurface = nullptr;
    w->configured = false;
    w->configurePending = false;
    w->output = nullptr;
    // An unmapped surface's frame may never be done: the next picture goes
    // once the new surface is configured.
    if (w->frame) {
        wl_callback_destroy(w->frame);
        w->frame = nullptr;
    }
}

static void OnEnter(void *, wl_surface *, wl_output *) {}
static void OnLeave(void *, wl_surface *, wl_output *) {}

static const wl_surface_listener SURFACE_LISTENER = {.enter = OnEnter, .leave = OnLeave};

static void OnPreferredScale(void *data, wp_fractional_scale_v1 *, uint32_t scale)
{
    WaylandWindow *w = (WaylandWindow *)data;
    const double preferred = scale / 120.0;
    if (preferred == w->preferredScale)
        return;
    w->preferredScale = preferred;
    if (w->layerSurface) {
        WaylandOutput *output;
        SendGeometry(w, PlaceOf(w->window, &output));
    }
    // The whole picture goes again at the new scale.
    const RECT all{0, 0, w->window->width, w->window->height};
    WaylandPresent(w, &all);
}

static const wp_fractional_scale_v1_listener FRACTIONAL_LISTENER = {
    .preferred_scale = OnPreferredScale,
};

bool CreateWaylandWindow(FrontEndWindow *window)
{
    // Without a compositor a window lives in the layer alone.
    if (wayland.lost)
        return true;
    WaylandWindow *w = new WaylandWindow{};
    w->window = window;
    w->surface = wl_compositor_create_surface(wayland.compositor);
    if (!w->surface) {
        delete w;
        return false;
    }
    wl_surface_add_listener(w->surface, &SURFACE_LISTENER, w);
    if (wayland.fractionalScale && wayland.viewporter) {
        w->fractional =
            wp_fractional_scale_manager_v1_get_fractional_scale(wayland.fractionalScale, w->surface);
        wp_fractional_scale_v1_add_listener(w->fractional, &FRACTIONAL_LISTENER, w);
    }
    w->bufferScale = 1;
    window->native = w;
    windows.push_back(w);
    return true;
}

void DestroyWaylandWindow(FrontEndWindow *window)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    if (!w)
        return;
    // Input lets go of it, and a menu or box its shell surface, first.
    WaylandForgetWindow(w);
    WaylandDestroyShellPopup(window);
    if (!wayland.lost) {
        DestroyLayerSurface(w);
        if (w->frame)
            wl_callback_destroy(w->frame);
        for (auto &sync : w->originSyncs)
            wl_callback_destroy(sync.first);
        if (w->viewport)
            wp_viewport_destroy(w->viewport);
        if (w->fractional)
            wp_fractional_scale_v1_destroy(w->fractional);
        FreeWaylandBuffers(w);
        wl_surface_destroy(w->surface);
        wl_display_flush(wayland.display);
    }
    windows.erase(std::find(windows.begin(), windows.end(), w));
    delete w;
    window->native = nullptr;
}

void PlaceWaylandWindow(FrontEndWindow *window)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    if (window->role != WINDOW_ROLE_PLAIN) {
        WaylandPlaceShellPopup(window);
        return;
    }
    if (wayland.lost || !w || !w->layerSurface)
        return;
    WaylandOutput *output;
    const LayerPlace place = PlaceOf(window, &output);
    if (output != w->output) {
        // A layer surface stays on its output: another is made on the new one.
        DestroyLayerSurface(w);
        CreateLayerSurface(w);
        return;
    }
    SendGeometry(w, place);
    CommitWaylandState(w);
    NoteOriginCommitted(w, POINT{window->rect.left, window->rect.top});
}

bool SettleWaylandPlacement(FrontEndWindow *window, RECT *shown)
{
    if (wayland.lost || !window->native)
        return false;
    *shown = window->rect;
    return true;
}

void ShowWaylandWindow(FrontEndWindow *window)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    if (wayland.lost || !w)
        return;
    if (window->role != WINDOW_ROLE_PLAIN) {
        // A menu or a message box: its shell surface while it is shown.
        if (window->visible)
            WaylandCreateShellPopup(window);
        else
            WaylandDestroyShellPopup(window);
        wl_display_flush(wayland.display);
        return;
    }
    w->recreate = false;
    if (window->visible && !w->layerSurface)
        CreateLayerSurface(w);
    else if (!window->visible)
        DestroyLayerSurface(w);
    wl_display_flush(wayland.display);
}

void SetWaylandTopmost(FrontEndWindow *window)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    if (wayland.lost || !w || !w->layerSurface || w->layer == LayerOf(window))
        return;
    // The first version's layer is fixed when the surface is made, and KWin
    // 5.27 takes a later set_layer without restacking the surface: a new
    // surface on the new layer is stacked right everywhere.
    DestroyLayerSurface(w);
    CreateLayerSurface(w);
}

// Surfaces within a layer have no order a client may change.
void RaiseWaylandWindow(FrontEndWindow *) {}

void RecreateWaylandSurfaces()
{
    for (WaylandWindow *w : windows)
        if (w->recreate && !w->layerSurface && w->window->visible &&
            w->window->role == WINDOW_ROLE_PLAIN) {
            w->recreate = false;
            CreateLayerSurface(w);
        }
}

void ReplaceWaylandWindowsOnOutputs()
{
    // The primary, and so the screen's coordinates, may have moved as well,
    // and a scale changed: the whole picture goes again.
    for (WaylandWindow *w : windows)
        if (w->layerSurface) {
            PlaceWaylandWindow(w->window);
            const RECT all{0, 0, w->window->width, w->window->height};
            WaylandPresent(w, &all);
        }
}

void ForgetWaylandOutput(const WaylandOutput *output)
{
    for (WaylandWindow *w : windows)
        if (w->output == output) {
            DestroyLayerSurface(w);
            w->recreate = true;
            // A menu's or a message box's output, which has no layer surface
            // to let go of it.
            w->output = nullptr;
        }
}
