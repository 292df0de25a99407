// Keys as the core takes them, from xkbcommon's keymap and state.
#include "platform/linux/wayland/input_mapping.h"
#include "platform/linux/wayland/keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>

// xkbcommon numbers keys as X does: the evdev code plus 8.
static const uint32_t EVDEV_TO_XKB = 8;

xkb_keymap *KeymapFromDescriptor(xkb_context *context, int fd, uint32_t size)
{
    if (!context || fd < 0)
        return nullptr;
    // Pages past the file's end cannot be read (SIGBUS): a size larger than
    // the file is taken as far as the file goes.
    struct stat file;
    if (fstat(fd, &file) != 0)
        return nullptr;
    if (S_ISREG(file.st_mode) && (uint64_t)file.st_size < size)
        size = (uint32_t)file.st_size;
    if (size == 0)
        return nullptr;
    void *map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED)
        return nullptr;
    // The text ends at its terminator, or at the end of what was sent.
    const char *text = (const char *)map;
    const size_t length = strnlen(text, size);
    xkb_keymap *keymap = xkb_keymap_new_from_buffer(context, text, length,
                                                    XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(map, size);
    return keymap;
}

bool TranslateKey(xkb_state *state, uint32_t evdevKey, TranslatedKey *out)
{
    if (!state)
        return false;
    const xkb_keycode_t code = evdevKey + EVDEV_TO_XKB;
    xkb_keymap *keymap = xkb_state_get_keymap(state);
    // The key's first level in the layout in use stands for the key itself.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, code);
    const xkb_keysym_t *syms = nullptr;
    UINT vk = 0;
    if (layout != XKB_LAYOUT_INVALID &&
        xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms) > 0)
        vk = VirtualKeyOfKeysym(syms[0]);
    if (!vk)
        vk = VirtualKeyOfKeysym(xkb_state_key_get_one_sym(state, code));
    if (!vk)
        return false;
    char typed[8] = {0};
    const int length = xkb_state_key_get_utf8(state, code, typed, sizeof typed);
    out->virtualKey = vk;
    out->scanCode = evdevKey & 0xFF;
    out->character = length == 1 && (unsigned char)typed[0] < 0x80 ? typed[0] : 0;
    out->alt = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    return true;
}

WPARAM ModifierKeys(xkb_state *state)
{
    if (!state)
        return 0;
    WPARAM keys = 0;
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        keys |= MK_SHIFT;
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        keys |= MK_CONTROL;
    return keys;
}
