// The compositor's keymap and what a key means under it, with xkbcommon and
// no connection: the keymap read from the descriptor the compositor sends,
// and a key turned into the virtual key and character the core takes.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <cstdint>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The keymap in the size bytes of fd (text, as wl_keyboard's xkb_v1 format
// sends it), mapped read-only and privately: the compositor may share one
// file with every client. Null when it cannot be read or compiled; the
// descriptor stays the caller's.
xkb_keymap *KeymapFromDescriptor(xkb_context *context, int fd, uint32_t size);

struct TranslatedKey {
    UINT virtualKey;
    UINT scanCode;
    char character;  // the ASCII character it types, else 0
    bool alt;
};

// A key (its evdev code) in the state's modifiers. The virtual key is the
// key's own, whatever the modifiers make it type (Shift+M is 'M' as m is);
// false for a key the layer has no virtual key for.
bool TranslateKey(xkb_state *state, uint32_t evdevKey, TranslatedKey *out);

// MK_SHIFT and MK_CONTROL as the state has them, for mouse input.
WPARAM ModifierKeys(xkb_state *state);
