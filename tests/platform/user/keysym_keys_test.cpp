// Keysyms (X's and xkbcommon's, numbered alike) as the virtual keys the menu
// and the About box act on, for both front ends that read keysyms.
#include "platform/linux/user/keysym_keys.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

TEST(VirtualKeyOfKeysym, KeysTheLayersWindowsUseAreTheirVirtualKeys)
{
    struct Case {
        uint32_t keysym;
        UINT vk;
    } cases[] = {
        {XKB_KEY_a, 'A'},          {XKB_KEY_z, 'Z'},          {XKB_KEY_M, 'M'},
        {XKB_KEY_0, '0'},          {XKB_KEY_9, '9'},          {XKB_KEY_KP_0, 0x60},
        {XKB_KEY_KP_9, 0x69},      {XKB_KEY_F1, 0x70},        {XKB_KEY_F10, 0x79},
        {XKB_KEY_F12, 0x7B},       {XKB_KEY_Return, VK_RETURN}, {XKB_KEY_KP_Enter, VK_RETURN},
        {XKB_KEY_Escape, VK_ESCAPE}, {XKB_KEY_space, VK_SPACE}, {XKB_KEY_Up, VK_UP},
        {XKB_KEY_Down, VK_DOWN},   {XKB_KEY_Left, VK_LEFT},   {XKB_KEY_Right, VK_RIGHT},
        {XKB_KEY_KP_Up, VK_UP},    {XKB_KEY_KP_Down, VK_DOWN}, {XKB_KEY_BackSpace, 0x08},
        {XKB_KEY_Tab, 0x09},       {XKB_KEY_ISO_Left_Tab, 0x09}, {XKB_KEY_Home, 0x24},
        {XKB_KEY_End, 0x23},       {XKB_KEY_Prior, 0x21},     {XKB_KEY_Next, 0x22},
        {XKB_KEY_Delete, 0x2E},    {XKB_KEY_Shift_L, 0x10},   {XKB_KEY_Control_R, 0x11},
        {XKB_KEY_Alt_L, 0x12},
        // Keys with no virtual key of the layer's: nothing reaches the core.
        {XKB_KEY_F13, 0},          {XKB_KEY_dead_acute, 0},   {XKB_KEY_exclam, 0},
        {XKB_KEY_NoSymbol, 0},     {XKB_KEY_Super_L, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
}

}  // namespace
