// Drives KWin's pointer and keyboard through its org_kde_kwin_fake_input
// Wayland protocol, so that input reaches X11 clients as a user's does:
// through the compositor, its focus and its grabs, then Xwayland. Commands:
// input_commands.h. Prints "ready" once bound.
//
// KWin offers the global only to a program whose desktop file names it in
// X-KDE-Wayland-Interfaces (or to all with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1),
// and drops every request of a client that has not sent "authenticate".
#include "fake-input-client-protocol.h"
#include "input_commands.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kAbsoluteSince = 3;
constexpr uint32_t kKeyboardSince = 4;

wl_display *display;
org_kde_kwin_fake_input *fake;
uint32_t fake_version;
// Where the last move put the pointer, and the buttons held: a drag moves
// by relative motion from there, as a mouse's reaches KWin (which passes it
// on to clients that follow relative motion); other moves are absolute.
double pointer_x, pointer_y;
bool placed;
int buttons_held;

void on_global(void *, wl_registry *registry, uint32_t name, const char *interface,
               uint32_t version)
{
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0)
        return;
    fake_version = version < kKeyboardSince ? version : kKeyboardSince;
    fake = static_cast<org_kde_kwin_fake_input *>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fake_version));
}

void on_global_remove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

std::string move(double x, double y)
{
    if (placed && buttons_held > 0) {
        org_kde_kwin_fake_input_pointer_motion(fake, wl_fixed_from_double(x - pointer_x),
                                               wl_fixed_from_double(y - pointer_y));
    } else {
        if (fake_version < kAbsoluteSince)
            return "the compositor has no absolute motion";
        org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
    }
    pointer_x = x, pointer_y = y, placed = true;
    return "";
}

std::string button(uint32_t code, bool pressed)
{
    org_kde_kwin_fake_input_button(fake, code, pressed ? 1 : 0);
    buttons_held += pressed ? 1 : (buttons_held > 0 ? -1 : 0);
    return "";
}

std::string key(uint32_t code, bool pressed)
{
    if (fake_version < kKeyboardSince)
        return "the compositor has no keyboard input";
    org_kde_kwin_fake_input_keyboard_key(fake, code, pressed ? 1 : 0);
    return "";
}

bool roundtrip()
{
    return wl_display_roundtrip(display) >= 0;
}

}  // namespace

int main()
{
    display = wl_display_connect(nullptr);
    if (!display) {
        fprintf(stderr, "kwin-fake-input: cannot connect to the Wayland display\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, nullptr);
    if (wl_display_roundtrip(display) < 0 || !fake) {
        fprintf(stderr, "kwin-fake-input: the compositor offers no org_kde_kwin_fake_input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "daywane-e2e", "drives an end-to-end test");
    if (wl_display_roundtrip(display) < 0)
        return 1;
    printf("ready\n");
    fflush(stdout);

    static const InputBackend backend = {move, button, key, roundtrip};
    int status = run_input_commands(backend, default_keymap());
    wl_display_disconnect(display);
    return status;
}
