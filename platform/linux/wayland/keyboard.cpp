// The keyboard: the compositor's keymap and modifiers through xkbcommon,
// keys as the core's key input for the window that takes them: an open
// menu's while it holds the keyboard, else the surface's that has the focus.
//
// Keys do not repeat: the layer's windows take single presses (the menu's
// arrows across five items, the About box closing on the first), and a
// repeat of our own would need a timer beside the compositor's own rate.
#include "platform/linux/wayland/input_state.h"
#include "platform/linux/wayland/keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <unistd.h>

static xkb_context *context;
static xkb_keymap *keymap;
static xkb_state *state;
static WaylandWindow *focus;
static WaylandWindow *grab;

WPARAM WaylandModifierKeys()
{
    return ModifierKeys(state);
}

static void OnKeymap(void *, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        if (!context)
            context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (xkb_keymap *fresh = KeymapFromDescriptor(context, fd, size)) {
            if (xkb_state *freshState = xkb_state_new(fresh)) {
                xkb_state_unref(state);
                xkb_keymap_unref(keymap);
                keymap = fresh;
                state = freshState;
            } else {
                xkb_keymap_unref(fresh);
            }
        }
    }
    close(fd);
}

// Only a message box is the active window by the keyboard: the gadget takes
// no keys, and a menu's focus is its grab's, as on X.
static void TellFocus(WaylandWindow *w, bool focused)
{
    if (w && w->window && w->window->role == WINDOW_ROLE_DIALOG)
        CoreFocusChanged(w->window->hwnd, focused);
}

static void OnEnter(void *, wl_keyboard *, uint32_t, wl_surface *surface, wl_array *)
{
    focus = surface ? WaylandWindowOfSurface(surface) : nullptr;
    TellFocus(focus, true);
}

static void OnLeave(void *, wl_keyboard *, uint32_t, wl_surface *)
{
    WaylandWindow *was = focus;
    focus = nullptr;
    TellFocus(was, false);
}

static void OnKey(void *, wl_keyboard *, uint32_t serial, uint32_t, uint32_t key, uint32_t keyState)
{
    const bool down = keyState == WL_KEYBOARD_KEY_STATE_PRESSED;
    if (down) {
        waylandSeat.pressSerial = serial;
        waylandSeat.pressSeen = true;
    }
    WaylandWindow *target = grab ? grab : focus;
    TranslatedKey translated;
    if (!target || !target->window || !TranslateKey(state, key, &translated))
        return;
    CoreKeyInput(target->window->hwnd, down, translated.alt, translated.virtualKey,
                 translated.scanCode, translated.character);
}

static void OnModifiers(void *, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched,
                        uint32_t locked, uint32_t group)
{
    if (state)
        xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
}

static void OnRepeatInfo(void *, wl_keyboard *, int32_t, int32_t) {}

static const wl_keyboard_listener KEYBOARD_LISTENER = {
    .keymap = OnKeymap,
    .enter = OnEnter,
    .leave = OnLeave,
    .key = OnKey,
    .modifiers = OnModifiers,
    .repeat_info = OnRepeatInfo,
};

void WaylandKeyboardAdded(wl_keyboard *keyboard)
{
    waylandSeat.keyboard = keyboard;
    wl_keyboard_add_listener(keyboard, &KEYBOARD_LISTENER, nullptr);
}

void WaylandKeyboardRemoved()
{
    if (waylandSeat.version >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(waylandSeat.keyboard);
    else
        wl_keyboard_destroy(waylandSeat.keyboard);
    waylandSeat.keyboard = nullptr;
    WaylandWindow *was = focus;
    focus = nullptr;
    TellFocus(was, false);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    state = nullptr;
    keymap = nullptr;
}

void WaylandKeyboardForget(WaylandWindow *w)
{
    if (focus == w)
        focus = nullptr;
    if (grab == w)
        grab = nullptr;
}

void WaylandGrabKeyboard(FrontEndWindow *window)
{
    grab = window ? (WaylandWindow *)window->native : nullptr;
}
