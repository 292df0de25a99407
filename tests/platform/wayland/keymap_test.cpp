// The compositor's keymap as it arrives (a descriptor the compositor may
// share read-only with every client) and keys under it as the core takes
// them: the key's own virtual key whatever the modifiers, the character it
// types, Alt, and the modifiers mouse input carries.
#include "platform/linux/wayland/keymap.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// evdev codes (linux/input-event-codes.h).
const uint32_t KEY_ESC = 1, KEY_1 = 2, KEY_Y = 21, KEY_M = 50, KEY_LEFTSHIFT = 42,
               KEY_LEFTCTRL = 29, KEY_LEFTALT = 56, KEY_ENTER = 28, KEY_UP = 103, KEY_KP2 = 80,
               KEY_NUMLOCK = 69, KEY_COMPOSE = 127;

struct Keymaps : testing::Test {
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    std::string folder;

    void SetUp() override
    {
        ASSERT_NE(context, nullptr);
        char name[] = "/tmp/keymap_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override
    {
        xkb_context_unref(context);
        std::string command = "rm -rf '" + folder + "'";
        (void)system(command.c_str());
    }

    // The keymap text of a layout, as a compositor sends it.
    std::string TextOf(const char *layout)
    {
        xkb_rule_names names{};
        names.layout = layout;
        xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        EXPECT_NE(keymap, nullptr) << layout;
        if (!keymap)
            return "";
        char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        std::string result = text;
        free(text);
        xkb_keymap_unref(keymap);
        return result;
    }

    // bytes in a file, opened again read-only as the compositor hands it on.
    int ReadOnlyFile(const std::string &bytes)
    {
        const std::string path = folder + "/keymap";
        FILE *file = fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (!file)
            return -1;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        return open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }

    xkb_keymap *Received(const std::string &bytes, uint32_t size)
    {
        const int fd = ReadOnlyFile(bytes);
        xkb_keymap *keymap = KeymapFromDescriptor(context, fd, size);
        close(fd);
        return keymap;
    }
};

TEST_F(Keymaps, ReadFromAReadOnlyDescriptorWithOrWithoutItsTerminator)
{
    const std::string text = TextOf("us");
    ASSERT_FALSE(text.empty());
    // As wl_keyboard sends it: the size counts the terminator.
    xkb_keymap *withTerminator = Received(text + '\0', (uint32_t)text.size() + 1);
    ASSERT_NE(withTerminator, nullptr);
    EXPECT_NE(xkb_keymap_key_by_name(withTerminator, "AB07"), XKB_KEYCODE_INVALID);  // M
    xkb_keymap_unref(withTerminator);
    // A compositor that counts none.
    xkb_keymap *without = Received(text, (uint32_t)text.size());
    EXPECT_NE(without, nullptr);
    xkb_keymap_unref(without);
}

TEST_F(Keymaps, WhatCannotBeReadIsNoKeymap)
{
    EXPECT_EQ(KeymapFromDescriptor(context, -1, 100), nullptr);
    const std::string text = TextOf("us");
    EXPECT_EQ(Received(text + '\0', 0), nullptr);
    EXPECT_EQ(Received("xkb_keymap { not a keymap", 26), nullptr);
    // A size past the file's end must not be read beyond it.
    const int fd = ReadOnlyFile("");
    EXPECT_EQ(KeymapFromDescriptor(context, fd, 4096), nullptr);
    close(fd);
}

struct KeyState : Keymaps {
    xkb_keymap *keymap = nullptr;
    xkb_state *state = nullptr;

    void Use(const char *layout)
    {
        const std::string text = TextOf(layout);
        keymap = Received(text + '\0', (uint32_t)text.size() + 1);
        ASSERT_NE(keymap, nullptr);
        state = xkb_state_new(keymap);
        ASSERT_NE(state, nullptr);
    }
    void Hold(uint32_t key)
    {
        xkb_state_update_key(state, key + 8, XKB_KEY_DOWN);
    }
    void TearDown() override
    {
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        Keymaps::TearDown();
    }
};

TEST_F(KeyState, TheKeysOwnVirtualKeyWithWhatItTypes)
{
    Use("us");
    struct Case {
        const char *what;
        std::vector<uint32_t> held;
        uint32_t key;
        UINT vk;
        char character;
        bool alt;
    } cases[] = {
        {"m", {}, KEY_M, 'M', 'm', false},
        {"Shift+m", {KEY_LEFTSHIFT}, KEY_M, 'M', 'M', false},
        {"Shift+1", {KEY_LEFTSHIFT}, KEY_1, '1', '!', false},
        {"Alt+m", {KEY_LEFTALT}, KEY_M, 'M', 'm', true},
        {"Ctrl+m", {KEY_LEFTCTRL}, KEY_M, 'M', '\r', false},
        {"Escape", {}, KEY_ESC, VK_ESCAPE, 0x1B, false},
        {"Return", {}, KEY_ENTER, VK_RETURN, '\r', false},
        {"Up", {}, KEY_UP, VK_UP, 0, false},
        {"keypad 2 without Num Lock", {}, KEY_KP2, VK_DOWN, 0, false},
    };
    for (const Case &c : cases) {
        xkb_state_unref(state);
        state = xkb_state_new(keymap);
        for (uint32_t key : c.held)
            Hold(key);
        TranslatedKey got{};
        ASSERT_TRUE(TranslateKey(state, c.key, &got)) << c.what;
        EXPECT_EQ(got.virtualKey, c.vk) << c.what;
        EXPECT_EQ(got.character, c.character) << c.what;
        EXPECT_EQ(got.alt, c.alt) << c.what;
        EXPECT_EQ(got.scanCode, c.key) << c.what;
    }
}

TEST_F(KeyState, NumLockMakesTheKeypadTypeDigits)
{
    Use("us");
    Hold(KEY_NUMLOCK);
    xkb_state_update_key(state, KEY_NUMLOCK + 8, XKB_KEY_UP);
    TranslatedKey got{};
    ASSERT_TRUE(TranslateKey(state, KEY_KP2, &got));
    // The key's first level stands for it, as X's first keysym does.
    EXPECT_EQ(got.virtualKey, (UINT)VK_DOWN);
    EXPECT_EQ(got.character, '2');
}

TEST_F(KeyState, TheLayoutsLetterNotThePositionsAndNothingForKeysWithoutOne)
{
    Use("de");
    TranslatedKey got{};
    // Where a US keyboard has Y, a German one has Z.
    ASSERT_TRUE(TranslateKey(state, KEY_Y, &got));
    EXPECT_EQ(got.virtualKey, (UINT)'Z');
    EXPECT_EQ(got.character, 'z');
    EXPECT_FALSE(TranslateKey(state, KEY_COMPOSE, &got));
    EXPECT_FALSE(TranslateKey(nullptr, KEY_M, &got));
}

TEST_F(KeyState, ModifiersForMouseInput)
{
    Use("us");
    EXPECT_EQ(ModifierKeys(state), 0u);
    Hold(KEY_LEFTSHIFT);
    EXPECT_EQ(ModifierKeys(state), (WPARAM)MK_SHIFT);
    Hold(KEY_LEFTCTRL);
    EXPECT_EQ(ModifierKeys(state), (WPARAM)(MK_SHIFT | MK_CONTROL));
    EXPECT_EQ(ModifierKeys(nullptr), 0u);
}

}  // namespace
