// The connection to the compositor: the registry's globals bound at the
// versions this front end speaks, and the loss of the connection.
#include "platform/linux/wayland/input_state.h"
#include "platform/linux/wayland/wayland.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

WaylandGlobals wayland;

// Versions spoken: the oldest that has what is used, or newer where the
// newer adds what is wanted (set_layer in the layer shell's second).
static const uint32_t COMPOSITOR_VERSION = 4;  // damage_buffer
static const uint32_t SHM_VERSION = 1;
static const uint32_t WM_BASE_VERSION = 2;
static const uint32_t LAYER_SHELL_VERSION = 4;
static const uint32_t OUTPUT_MANAGER_VERSION = 3;
static const uint32_t VIEWPORTER_VERSION = 1;
static const uint32_t FRACTIONAL_SCALE_VERSION = 1;

template <typename T>
static T *Bind(wl_registry *registry, uint32_t name, const wl_interface *interface,
               uint32_t offered, uint32_t spoken)
{
    return (T *)wl_registry_bind(registry, name, interface, std::min(offered, spoken));
}

static void OnPing(void *, xdg_wm_base *base, uint32_t serial)
{
    xdg_wm_base_pong(base, serial);
}

static const xdg_wm_base_listener WM_BASE_LISTENER = {.ping = OnPing};

static void OnGlobal(void *, wl_registry *registry, uint32_t name, const char *interface,
                     uint32_t version)
{
    const auto is = [&](const wl_interface &i) { return strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface) && !wayland.compositor && version >= COMPOSITOR_VERSION) {
        wayland.compositor =
            Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, COMPOSITOR_VERSION);
    } else if (is(wl_shm_interface) && !wayland.shm) {
        wayland.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, SHM_VERSION);
    } else if (is(xdg_wm_base_interface) && !wayland.wmBase) {
        wayland.wmBase =
            Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, WM_BASE_VERSION);
        xdg_wm_base_add_listener(wayland.wmBase, &WM_BASE_LISTENER, nullptr);
    } else if (is(zwlr_layer_shell_v1_interface) && !wayland.layerShell) {
        wayland.layerShellVersion = std::min(version, LAYER_SHELL_VERSION);
        wayland.layerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface,
                                                       version, LAYER_SHELL_VERSION);
    } else if (is(zxdg_output_manager_v1_interface) && !wayland.outputManager) {
        wayland.outputManager = Bind<zxdg_output_manager_v1>(
            registry, name, &zxdg_output_manager_v1_interface, version, OUTPUT_MANAGER_VERSION);
        BindWaylandXdgOutputs();
    } else if (is(wp_viewporter_interface) && !wayland.viewporter) {
        wayland.viewporter =
            Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, VIEWPORTER_VERSION);
    } else if (is(wp_fractional_scale_manager_v1_interface) && !wayland.fractionalScale) {
        wayland.fractionalScale = Bind<wp_fractional_scale_manager_v1>(
            registry, name, &wp_fractional_scale_manager_v1_interface, version,
            FRACTIONAL_SCALE_VERSION);
    } else if (is(wl_output_interface)) {
        WaylandOutputAnnounced(name, version);
    } else if (is(wl_seat_interface)) {
        WaylandSeatAnnounced(registry, name, version);
    } else if (strcmp(interface, "zwp_relative_pointer_manager_v1") == 0) {
        WaylandRelativePointerAnnounced(registry, name, version);
    }
}

static void OnGlobalRemoved(void *, wl_registry *, uint32_t name)
{
    WaylandOutputRemoved(name);
    WaylandGlobalRemoved(name);
}

static const wl_registry_listener REGISTRY_LISTENER = {
    .global = OnGlobal,
    .global_remove = OnGlobalRemoved,
};

void NoteWaylandError()
{
    wayland.lost = true;
}

bool WaylandDisplayLost()
{
    return wayland.lost;
}

// What was bound while looking, before the connection closes unused: the
// library frees a proxy only when it is destroyed, and a leak check at the
// exit counts what it did not free.
static void ReleaseWaylandGlobals()
{
    WaylandGlobalRemoved(waylandSeat.name);
    ReleaseWaylandOutputs();
    void *const proxies[] = {wayland.compositor,    wayland.shm,        wayland.wmBase,
                             wayland.layerShell,    wayland.outputManager, wayland.viewporter,
                             wayland.fractionalScale, wayland.registry};
    for (void *proxy : proxies)
        if (proxy)
            wl_proxy_destroy((wl_proxy *)proxy);
}

bool ConnectWayland(std::string *failure, WaylandOpening *opening)
{
    const char *name = getenv("WAYLAND_DISPLAY");
    const std::string shown = name && *name ? name : "wayland-0";
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        *failure = "cannot connect to the Wayland display " + shown;
        *opening = WAYLAND_NO_CONNECTION;
        return false;
    }
    wayland = WaylandGlobals{};
    wayland.display = display;
    wayland.registry = wl_display_get_registry(display);
    wl_registry_add_listener(wayland.registry, &REGISTRY_LISTENER, nullptr);
    // The globals, then what the outputs say of themselves.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        *failure = "the Wayland display " + shown + " closed the connection";
        *opening = WAYLAND_NO_CONNECTION;
        ReleaseWaylandGlobals();
        wl_display_disconnect(display);
        wayland = WaylandGlobals{};
        return false;
    }
    const char *missing = !wayland.layerShell   ? "a layer shell (zwlr_layer_shell_v1)"
                          : !wayland.compositor ? "wl_compositor version 4"
                          : !wayland.shm        ? "shared memory (wl_shm)"
                                                : nullptr;
    if (missing) {
        *failure = "the Wayland display " + shown + " offers no " + missing;
        *opening = WAYLAND_NO_LAYER_SHELL;
        ReleaseWaylandGlobals();
        wl_display_disconnect(display);
        wayland = WaylandGlobals{};
        return false;
    }
    return true;
}
