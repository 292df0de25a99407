// The layer's own windows on Wayland. A popup menu is an xdg_popup of the
// window that opened it (the gadget's layer surface), placed by a
// positioner at the place the core chose, which the compositor may slide or
// flip to keep it on the output; it grabs the pointer and keys with the
// serial of the press that led to it, so that the compositor dismisses it
// on a click anywhere else, which the core hears as its capture broken
// (what the X11 front end reports for a click out of its reach). A message
// box is an xdg_toplevel of fixed size with its title, a dialog of its
// owner where the owner is a toplevel itself (a layer surface is not).
#include "platform/linux/wayland/input_mapping.h"
#include "platform/linux/wayland/input_state.h"

#include <algorithm>

struct ShellPopup {
    WaylandWindow *w;
    xdg_surface *xdgSurface;
    xdg_popup *popup;
    xdg_toplevel *toplevel;
    WaylandWindow *parent;  // a menu's
    POINT offset;           // a menu's place from its parent's, as configured
    bool placed;            // a popup configure has come
};

static std::vector<ShellPopup *> &popups = *new std::vector<ShellPopup *>;

static ShellPopup *PopupOf(const WaylandWindow *w)
{
    for (ShellPopup *p : popups)
        if (p->w == w)
            return p;
    return nullptr;
}

bool WaylandHasShellPopup(const FrontEndWindow *window)
{
    return window->native && PopupOf((const WaylandWindow *)window->native);
}

// The shown window of hwnd, if it is one of ours with a surface.
static WaylandWindow *ShownWindowOf(HWND hwnd)
{
    WaylandWindow *w = hwnd ? WaylandWindowOfHwnd(hwnd) : nullptr;
    return w && w->window && w->window->visible ? w : nullptr;
}

static SurfaceScale ScaleOf(const WaylandWindow *w)
{
    const FrontEndWindow *window = w->window;
    return ChooseSurfaceScale(window->width > 0 ? window->width : (int)RectWidth(window->rect),
                              window->height > 0 ? window->height : (int)RectHeight(window->rect),
                              w->output ? w->output->scale : 1, w->preferredScale,
                              wayland.viewporter != nullptr);
}

static xdg_positioner *PositionerFor(const ShellPopup *p)
{
    const FrontEndWindow *window = p->w->window;
    const SurfaceScale scale = ScaleOf(p->w);
    const RECT anchor = PopupAnchorRect(POINT{window->rect.left, window->rect.top},
                                        WaylandAppliedOrigin(p->parent));
    xdg_positioner *positioner = xdg_wm_base_create_positioner(wayland.wmBase);
    xdg_positioner_set_size(positioner, scale.logicalWidth, scale.logicalHeight);
    xdg_positioner_set_anchor_rect(positioner, anchor.left, anchor.top, RectWidth(anchor),
                                   RectHeight(anchor));
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X |
                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
    return positioner;
}

// Where the compositor put a menu, told to the core where it is not where
// the core asked.
static void TellMenuPlace(ShellPopup *p)
{
    FrontEndWindow *window = p->w->window;
    const POINT parent = WaylandAppliedOrigin(p->parent);
    const POINT origin{parent.x + p->offset.x, parent.y + p->offset.y};
    p->w->appliedOrigin = p->w->committedOrigin = origin;
    if (origin.x == window->rect.left && origin.y == window->rect.top)
        return;
    RECT shown = window->rect;
    OffsetRect(&shown, origin.x - shown.left, origin.y - shown.top);
    CoreMovedOrResized(window->hwnd, &shown);
}

static void OnSurfaceConfigure(void *data, xdg_surface *surface, uint32_t serial)
{
    ShellPopup *p = (ShellPopup *)data;
    xdg_surface_ack_configure(surface, serial);
    WaylandWindow *w = p->w;
    if (p->popup && p->placed && p->parent)
        TellMenuPlace(p);
    if (!w->configured) {
        w->configured = true;
        if (WaylandAttachFirstPicture(w))
            return;
    }
    CommitWaylandState(w);
}

static const xdg_surface_listener SURFACE_LISTENER = {.configure = OnSurfaceConfigure};

static void OnPopupConfigure(void *data, xdg_popup *, int32_t x, int32_t y, int32_t, int32_t)
{
    ShellPopup *p = (ShellPopup *)data;
    p->offset = POINT{x, y};
    p->placed = true;
}

static void OnPopupDone(void *data, xdg_popup *)
{
    ShellPopup *p = (ShellPopup *)data;
    // Dismissed: a click elsewhere, or the compositor refused the grab. The
    // menu holds the capture; it closes when that breaks.
    if (p->w->window)
        CoreCaptureBroken();
}

static void OnPopupRepositioned(void *, xdg_popup *, uint32_t) {}

static const xdg_popup_listener POPUP_LISTENER = {
    .configure = OnPopupConfigure,
    .popup_done = OnPopupDone,
    .repositioned = OnPopupRepositioned,
};

static void OnToplevelConfigure(void *, xdg_toplevel *, int32_t, int32_t, wl_array *)
{
    // The box keeps its size: the compositor's suggestion is not taken.
}

static void OnToplevelClose(void *data, xdg_toplevel *)
{
    ShellPopup *p = (ShellPopup *)data;
    if (p->w->window)
        CoreCloseRequested(p->w->window->hwnd);
}

static void OnConfigureBounds(void *, xdg_toplevel *, int32_t, int32_t) {}
static void OnWmCapabilities(void *, xdg_toplevel *, wl_array *) {}

static const xdg_toplevel_listener TOPLEVEL_LISTENER = {
    .configure = OnToplevelConfigure,
    .close = OnToplevelClose,
    .configure_bounds = OnConfigureBounds,
    .wm_capabilities = OnWmCapabilities,
};

static bool MakeMenu(ShellPopup *p)
{
    WaylandWindow *parent = ShownWindowOf(p->w->window->owner);
    ShellPopup *parentPopup = parent ? PopupOf(parent) : nullptr;
    // A popup needs a parent with a shell role; a menu of none is not shown.
    if (!parent || (!parent->layerSurface && !(parentPopup && parentPopup->xdgSurface)))
        return false;
    p->parent = parent;
    // Its pixels are for the parent's output.
    p->w->output = parent->output;
    if (!p->w->output)
        p->w->preferredScale = parent->preferredScale;
    xdg_positioner *positioner = PositionerFor(p);
    p->popup = xdg_surface_get_popup(p->xdgSurface,
                                     parentPopup ? parentPopup->xdgSurface : nullptr, positioner);
    xdg_positioner_destroy(positioner);
    xdg_popup_add_listener(p->popup, &POPUP_LISTENER, p);
    if (!parentPopup)
        zwlr_layer_surface_v1_get_popup(parent->layerSurface, p->popup);
    // A grab names the user's latest press; with none yet (a menu opened
    // from the bus before any input of ours) the menu shows without one.
    if (waylandSeat.seat && waylandSeat.pressSeen)
        xdg_popup_grab(p->popup, waylandSeat.seat, waylandSeat.pressSerial);
    return true;
}

static void MakeDialog(ShellPopup *p)
{
    FrontEndWindow *window = p->w->window;
    p->toplevel = xdg_surface_get_toplevel(p->xdgSurface);
    xdg_toplevel_add_listener(p->toplevel, &TOPLEVEL_LISTENER, p);
    xdg_toplevel_set_title(p->toplevel, window->title ? window->title : "");
    xdg_toplevel_set_app_id(p->toplevel, "daywane");
    WaylandWindow *owner = ShownWindowOf(window->owner);
    ShellPopup *ownerPopup = owner ? PopupOf(owner) : nullptr;
    if (ownerPopup && ownerPopup->toplevel)
        xdg_toplevel_set_parent(p->toplevel, ownerPopup->toplevel);
    if (!p->w->output)
        p->w->output = owner && owner->output ? owner->output : WaylandPrimaryOutput();
    // Of a fixed size: neither sized nor maximised, and floated by tiling
    // compositors, as dialogs are.
    const SurfaceScale scale = ScaleOf(p->w);
    xdg_toplevel_set_min_size(p->toplevel, scale.logicalWidth, scale.logicalHeight);
    xdg_toplevel_set_max_size(p->toplevel, scale.logicalWidth, scale.logicalHeight);
    // The compositor places it; the layer's idea of where stands for input.
    p->w->appliedOrigin = p->w->committedOrigin = POINT{window->rect.left, window->rect.top};
}

bool WaylandCreateShellPopup(FrontEndWindow *window)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    if (wayland.lost || !w || !wayland.wmBase)
        return false;
    if (PopupOf(w))
        return true;
    ShellPopup *p = new ShellPopup{};
    p->w = w;
    p->xdgSurface = xdg_wm_base_get_xdg_surface(wayland.wmBase, w->surface);
    xdg_surface_add_listener(p->xdgSurface, &SURFACE_LISTENER, p);
    w->configured = false;
    bool made = true;
    if (window->role == WINDOW_ROLE_MENU)
        made = MakeMenu(p);
    else
        MakeDialog(p);
    if (!made) {
        xdg_surface_destroy(p->xdgSurface);
        delete p;
        return false;
    }
    popups.push_back(p);
    // The first commit carries no buffer; the configure answers it.
    wl_surface_commit(w->surface);
    wl_display_flush(wayland.display);
    return true;
}

static void DestroyRole(ShellPopup *p)
{
    WaylandWindow *w = p->w;
    if (!wayland.lost) {
        if (p->popup)
            xdg_popup_destroy(p->popup);
        if (p->toplevel)
            xdg_toplevel_destroy(p->toplevel);
        xdg_surface_destroy(p->xdgSurface);
        // Unmapped: no buffer attached, so that nothing of it stays shown.
        wl_surface_attach(w->surface, nullptr, 0, 0);
        wl_surface_commit(w->surface);
        if (w->frame) {
            wl_callback_destroy(w->frame);
            w->frame = nullptr;
        }
        wl_display_flush(wayland.display);
    }
    w->configured = false;
    popups.erase(std::find(popups.begin(), popups.end(), p));
    delete p;
}

void WaylandDestroyShellPopup(FrontEndWindow *window)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    ShellPopup *p = w ? PopupOf(w) : nullptr;
    if (p)
        DestroyRole(p);
}

void WaylandPlaceShellPopup(FrontEndWindow *window)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    ShellPopup *p = w ? PopupOf(w) : nullptr;
    if (!p || wayland.lost)
        return;
    if (p->toplevel) {
        const SurfaceScale scale = ScaleOf(w);
        xdg_toplevel_set_min_size(p->toplevel, scale.logicalWidth, scale.logicalHeight);
        xdg_toplevel_set_max_size(p->toplevel, scale.logicalWidth, scale.logicalHeight);
        w->appliedOrigin = w->committedOrigin = POINT{window->rect.left, window->rect.top};
        return;
    }
    // A menu whose items changed while open: placed again for its new
    // size, where the compositor can move a popup.
    if (p->popup && p->parent &&
        xdg_popup_get_version(p->popup) >= XDG_POPUP_REPOSITION_SINCE_VERSION) {
        xdg_positioner *positioner = PositionerFor(p);
        static uint32_t token;
        xdg_popup_reposition(p->popup, positioner, ++token);
        xdg_positioner_destroy(positioner);
    }
}

void WaylandPopupsForget(WaylandWindow *w)
{
    // A menu outlives no parent: its popup goes first, as the protocol asks.
    for (size_t i = popups.size(); i-- > 0;)
        if (i < popups.size() && popups[i]->parent == w)
            DestroyRole(popups[i]);
    if (ShellPopup *p = PopupOf(w))
        DestroyRole(p);
}
