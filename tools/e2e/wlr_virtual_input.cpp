// Drives a wlroots compositor (sway) through a virtual pointer and a virtual
// keyboard that stay plugged in while this runs. A headless wlroots backend
// has no input devices at all, so its seat offers Xwayland neither pointer
// nor keyboard, and "swaymsg seat - cursor ..." moves a cursor no client
// hears of; these two devices give the seat both. Commands:
// input_commands.h. Prints "ready" once both devices exist.
#include "input_commands.h"
#include "virtual-keyboard-client-protocol.h"
#include "wlr-virtual-pointer-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr uint32_t kKeymapFormatXkbV1 = 1;

wl_display *display;
wl_seat *seat;
zwlr_virtual_pointer_manager_v1 *pointer_manager;
zwp_virtual_keyboard_manager_v1 *keyboard_manager;
zwlr_virtual_pointer_v1 *pointer;
zwp_virtual_keyboard_v1 *keyboard;
xkb_keymap *keymap;
xkb_state *xkb;
uint32_t sent_mods[4];

// Absolute motion is a fraction of the box that holds every output, so the
// outputs' places are kept to turn pixels into that fraction.
struct Output {
    wl_output *proxy = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
};
std::vector<Output *> outputs;

void on_geometry(void *data, wl_output *, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                 const char *, const char *, int32_t)
{
    auto *out = static_cast<Output *>(data);
    out->x = x;
    out->y = y;
}

void on_mode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    auto *out = static_cast<Output *>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        out->width = width;
        out->height = height;
    }
}

void on_done(void *, wl_output *) {}
void on_scale(void *, wl_output *, int32_t) {}
void on_text(void *, wl_output *, const char *) {}

// The last two: the output's name and description.
const wl_output_listener output_listener = {on_geometry, on_mode, on_done, on_scale, on_text, on_text};

template <typename T>
T *bind(wl_registry *registry, uint32_t name, const wl_interface *interface, uint32_t version)
{
    return static_cast<T *>(wl_registry_bind(registry, name, interface, version));
}

void on_global(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = bind<wl_seat>(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        pointer_manager = bind<zwlr_virtual_pointer_manager_v1>(
            registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        keyboard_manager = bind<zwp_virtual_keyboard_manager_v1>(
            registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_output_interface.name) == 0) {
        auto *out = new Output;
        out->proxy = bind<wl_output>(registry, name, &wl_output_interface, 2);
        wl_output_add_listener(out->proxy, &output_listener, out);
        outputs.push_back(out);
    }
}

void on_global_remove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

uint32_t now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

std::string move(double x, double y)
{
    int32_t x0 = outputs[0]->x, y0 = outputs[0]->y;
    int32_t x1 = x0 + outputs[0]->width, y1 = y0 + outputs[0]->height;
    for (const Output *o : outputs) {
        x0 = std::min(x0, o->x);
        y0 = std::min(y0, o->y);
        x1 = std::max(x1, o->x + o->width);
        y1 = std::max(y1, o->y + o->height);
    }
    if (x < x0 || y < y0 || x >= x1 || y >= y1)
        return "outside the outputs";
    // wlroots maps 0..extent onto the box: a pixel's own coordinate would
    // round to its left neighbour, so aim at the pixel's centre.
    constexpr uint32_t scale = 16;
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer, now_ms(), uint32_t((x - x0) * scale + scale / 2),
        uint32_t((y - y0) * scale + scale / 2), uint32_t(x1 - x0) * scale,
        uint32_t(y1 - y0) * scale);
    zwlr_virtual_pointer_v1_frame(pointer);
    return "";
}

std::string button(uint32_t code, bool pressed)
{
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), code, pressed ? 1 : 0);
    zwlr_virtual_pointer_v1_frame(pointer);
    return "";
}

// A virtual keyboard reports its own modifier state: it follows the keys
// through xkbcommon, so that a Shift held by "keydown" counts.
std::string key(uint32_t code, bool pressed)
{
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), code, pressed ? 1 : 0);
    xkb_state_update_key(xkb, code + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    uint32_t mods[4] = {
        xkb_state_serialize_mods(xkb, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(xkb, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(xkb, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(xkb, XKB_STATE_LAYOUT_EFFECTIVE),
    };
    if (memcmp(mods, sent_mods, sizeof mods) != 0) {
        zwp_virtual_keyboard_v1_modifiers(keyboard, mods[0], mods[1], mods[2], mods[3]);
        memcpy(sent_mods, mods, sizeof mods);
    }
    return "";
}

bool roundtrip()
{
    return wl_display_roundtrip(display) >= 0;
}

// The keyboard needs a keymap before its first key; the compositor takes
// the one names are looked up in.
bool send_keymap()
{
    keymap = default_keymap();
    char *text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (!text)
        return false;
    size_t size = strlen(text) + 1;
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
    free(text);
    if (!written) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    zwp_virtual_keyboard_v1_keymap(keyboard, kKeymapFormatXkbV1, fd, uint32_t(size));
    close(fd);
    xkb = xkb_state_new(keymap);
    return xkb != nullptr;
}

}  // namespace

int main()
{
    display = wl_display_connect(nullptr);
    if (!display) {
        fprintf(stderr, "wlr-virtual-input: cannot connect to the Wayland display\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, nullptr);
    // The second round trip brings the outputs' geometry and modes.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
        return 1;
    if (!seat || !pointer_manager || !keyboard_manager || outputs.empty()) {
        fprintf(stderr, "wlr-virtual-input: the compositor lacks a seat, an output, or the "
                        "virtual pointer or keyboard protocol\n");
        return 1;
    }
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager, seat);
    keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager, seat);
    if (!send_keymap()) {
        fprintf(stderr, "wlr-virtual-input: cannot make a keymap\n");
        return 1;
    }
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "wlr-virtual-input: the compositor refused the virtual devices\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    static const InputBackend backend = {move, button, key, roundtrip};
    int status = run_input_commands(backend, keymap);
    wl_display_disconnect(display);
    return status;
}
