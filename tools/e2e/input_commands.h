// The line protocol the compositor input drivers share, so that a test
// drives every desktop with the same words. One command a line on stdin:
//   move X Y                 pointer to X, Y in screen coordinates
//   down B / up B / click B  press, release, or both, of button B
//                            (1 left, 2 middle, 3 right)
//   keydown K / keyup K / key K
//                            a key by its X keysym name (Escape, Return,
//                            Down, m, M, F10); one the keymap holds only on
//                            its shifted level is typed with Shift
//   sync                     nothing but the round trip
// Each is answered on stdout once the compositor has handled it (a Wayland
// round trip): "ok", or "err MESSAGE".
#pragma once

#include <cstdint>
#include <string>

struct xkb_keymap;

struct InputBackend {
    // Each returns "" when sent, or why it could not be.
    std::string (*move)(double x, double y);
    std::string (*button)(uint32_t evdev_button, bool pressed);
    std::string (*key)(uint32_t evdev_key, bool pressed);
    // Waits until the compositor has handled all that was sent; false once
    // it has gone away.
    bool (*roundtrip)();
};

// The keymap the compositor was given or uses by default (XKB_DEFAULT_*, or
// us), from which key names are turned into evdev key codes; null when
// xkbcommon cannot make one.
xkb_keymap *default_keymap();

// Reads commands until the end of input; returns the exit status.
int run_input_commands(const InputBackend &backend, xkb_keymap *keymap);
