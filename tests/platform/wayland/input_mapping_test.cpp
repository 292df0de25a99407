// Wayland's input in the core's terms: keysyms as the virtual keys the menu
// and the About box act on, evdev buttons as mouse messages, the wheel, and
// positions: surface-local ones on the screen and in the client area of a
// window the compositor has not moved yet, and a popup's anchor.
#include "platform/linux/wayland/input_mapping.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

int32_t Fixed(double value)
{
    return (int32_t)(value * 256.0);
}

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

TEST(MouseButtonMessage, WindowsThreeButtonsFromEvdevCodes)
{
    struct Case {
        uint32_t button;
        bool pressed;
        UINT message;
        WPARAM bit;
    } cases[] = {
        {0x110, true, WM_LBUTTONDOWN, MK_LBUTTON},  {0x110, false, WM_LBUTTONUP, MK_LBUTTON},
        {0x111, true, WM_RBUTTONDOWN, MK_RBUTTON},  {0x111, false, WM_RBUTTONUP, MK_RBUTTON},
        {0x112, true, WM_MBUTTONDOWN, MK_MBUTTON},  {0x112, false, WM_MBUTTONUP, MK_MBUTTON},
    };
    for (const Case &c : cases) {
        UINT message = 0;
        WPARAM bit = 0;
        ASSERT_TRUE(MouseButtonMessage(c.button, c.pressed, &message, &bit)) << c.button;
        EXPECT_EQ(message, c.message) << c.button << (c.pressed ? " down" : " up");
        EXPECT_EQ(bit, c.bit) << c.button;
    }
    // The side buttons and X's numbers are no buttons of Windows' three.
    for (uint32_t other : {0x113u, 0x114u, 1u, 3u}) {
        UINT message = 0;
        WPARAM bit = 0;
        EXPECT_FALSE(MouseButtonMessage(other, true, &message, &bit)) << other;
    }
}

TEST(WheelDelta, NotchesWhereTheDeviceHasThemElseDistanceAwayFromTheUserPositive)
{
    EXPECT_EQ(WheelDelta(true, -1, -15.0), 120);   // one notch up: the distance is not counted
    EXPECT_EQ(WheelDelta(true, 2, 30.0), -240);    // two down in one frame
    EXPECT_EQ(WheelDelta(false, 0, -10.0), 120);   // a touchpad's distance of a notch up
    EXPECT_EQ(WheelDelta(false, 0, 5.0), -60);     // half a notch down
    EXPECT_EQ(WheelDelta(false, 0, 0.0), 0);
}

TEST(ScreenPointOfSurface, WholePixelsFlooredOutsideTheSurfaceToo)
{
    struct Case {
        POINT origin;
        double x, y;
        POINT screen;
    } cases[] = {
        {{100, 50}, 0.0, 0.0, {100, 50}},
        {{100, 50}, 0.5, 0.75, {100, 50}},
        {{100, 50}, 297.99, 99.5, {397, 149}},
        // Left of and above the surface, a button held: still the pixel under it.
        {{100, 50}, -0.5, -0.25, {99, 49}},
        {{100, 50}, -12.0, -3.5, {88, 46}},
        {{-1280, 0}, 10.25, 5.0, {-1270, 5}},  // a surface on an output left of the primary
    };
    for (const Case &c : cases) {
        const POINT got = ScreenPointOfSurface(c.origin, Fixed(c.x), Fixed(c.y));
        EXPECT_EQ(got.x, c.screen.x) << c.x;
        EXPECT_EQ(got.y, c.screen.y) << c.y;
    }
}

// The core drags the gadget: each step asks for a new place at once, while
// the compositor's events still refer to the place before, until it has
// applied the margins. The pointer's screen position must come out the same
// whichever place the event referred to: the core adds the client point to
// the place it asked for.
TEST(ClientPointOfSurface, ThePointerStaysWhereItIsAcrossAMarginChange)
{
    const RECT before{100, 100, 398, 200};
    RECT asked = before;
    OffsetRect(&asked, 40, -10);  // the core moved it; the compositor has not yet
    const POINT pointer{170, 130};
    struct Case {
        const char *what;
        POINT applied;  // where the event's compositor had the surface
        RECT rect;      // where the layer has the window
    } cases[] = {
        {"settled before", {100, 100}, before},
        {"asked, not yet applied", {100, 100}, asked},
        {"applied", {140, 90}, asked},
    };
    for (const Case &c : cases) {
        const POINT local{pointer.x - c.applied.x, pointer.y - c.applied.y};
        const POINT client =
            ClientPointOfSurface(c.applied, c.rect, Fixed(local.x), Fixed(local.y));
        EXPECT_EQ(c.rect.left + client.x, pointer.x) << c.what;
        EXPECT_EQ(c.rect.top + client.y, pointer.y) << c.what;
    }
}

TEST(PopupAnchorRect, OnePixelAtThePlaceFromTheParentsOrigin)
{
    struct Case {
        POINT place, parent;
        RECT anchor;
    } cases[] = {
        {{300, 200}, {100, 150}, {200, 50, 201, 51}},
        // The core flipped it above and left of the gadget: outside the parent.
        {{50, 20}, {100, 150}, {-50, -130, -49, -129}},
        {{-1000, 10}, {-1280, 0}, {280, 10, 281, 11}},
    };
    for (const Case &c : cases) {
        const RECT got = PopupAnchorRect(c.place, c.parent);
        EXPECT_TRUE(EqualRect(&got, &c.anchor))
            << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

}  // namespace
