#include "input_commands.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

constexpr uint32_t kEvdevLeftShift = 42;
// xkb key codes are evdev codes plus the 8 that X has always reserved.
constexpr uint32_t kXkbEvdevOffset = 8;

struct KeyStroke {
    uint32_t evdev;
    bool shifted;
};

// The key that types SYM on the first layout: unshifted if any key does,
// else on a shifted level.
std::optional<KeyStroke> find_key(xkb_keymap *keymap, xkb_keysym_t sym)
{
    for (xkb_level_index_t level = 0; level < 2; ++level) {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
             code <= xkb_keymap_max_keycode(keymap); ++code) {
            const xkb_keysym_t *syms;
            int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
            for (int i = 0; i < count; ++i)
                if (syms[i] == sym && code >= kXkbEvdevOffset)
                    return KeyStroke{code - kXkbEvdevOffset, level == 1};
        }
    }
    return std::nullopt;
}

int button_code(int button)
{
    switch (button) {
    case 1: return 0x110;  // BTN_LEFT
    case 2: return 0x112;  // BTN_MIDDLE
    case 3: return 0x111;  // BTN_RIGHT
    }
    return -1;
}

std::string run(const InputBackend &b, xkb_keymap *keymap, const std::string &line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "sync")
        return "";
    if (verb == "move") {
        double x, y;
        if (!(in >> x >> y))
            return "usage: move X Y";
        return b.move(x, y);
    }
    if (verb == "down" || verb == "up" || verb == "click") {
        int number = 0;
        in >> number;
        int code = button_code(number);
        if (code < 0)
            return "the button is 1, 2 or 3";
        std::string error;
        if (verb != "up")
            error = b.button(uint32_t(code), true);
        if (error.empty() && verb != "down")
            error = b.button(uint32_t(code), false);
        return error;
    }
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        std::string name;
        if (!(in >> name))
            return "usage: " + verb + " KEYSYM";
        xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (sym == XKB_KEY_NoSymbol)
            return "no keysym is named " + name;
        if (!keymap)
            return "no keymap";
        std::optional<KeyStroke> stroke = find_key(keymap, sym);
        if (!stroke)
            return "no key of the keymap types " + name;
        std::string error;
        if (verb != "keyup") {
            if (stroke->shifted)
                error = b.key(kEvdevLeftShift, true);
            if (error.empty())
                error = b.key(stroke->evdev, true);
        }
        if (error.empty() && verb != "keydown") {
            error = b.key(stroke->evdev, false);
            if (error.empty() && stroke->shifted)
                error = b.key(kEvdevLeftShift, false);
        }
        return error;
    }
    return "unknown command: " + verb;
}

}  // namespace

xkb_keymap *default_keymap()
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    return keymap;
}

int run_input_commands(const InputBackend &backend, xkb_keymap *keymap)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::string error = run(backend, keymap, line);
        if (!backend.roundtrip()) {
            fprintf(stderr, "the compositor went away\n");
            return 1;
        }
        if (error.empty())
            printf("ok\n");
        else
            printf("err %s\n", error.c_str());
        fflush(stdout);
    }
    return 0;
}
