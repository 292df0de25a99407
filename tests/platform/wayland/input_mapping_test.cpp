// Wayland's input in the core's terms: evdev buttons as mouse messages, the wheel, and
// positions: surface-local ones on the screen and in the client area of a
// window the compositor has not moved yet, and a popup's anchor.
#include "platform/linux/wayland/input_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

int32_t Fixed(double value)
{
    return (int32_t)(value * 256.0);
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

namespace {

// A drag followed by the pointer's own travel from the press: the same
// screen point whatever the surface did meanwhile, kept on the outputs as
// the compositor keeps its pointer.
TEST(HeldPointer, FollowsTheTravelFromThePressAndStaysOnTheOutputs)
{
    const RECT outputs[] = {{0, 0, 1280, 800}, {1280, 200, 2560, 1000}};
    HeldPointer held = HeldPointerAt(POINT{200, 300}, Fixed(149.5), Fixed(50.5));
    EXPECT_EQ(HeldPointerPixel(held).x, 349);
    EXPECT_EQ(HeldPointerPixel(held).y, 350);
    // Twenty steps of a slow drag, in halves of a pixel: no step is lost.
    for (int i = 0; i < 20; i++)
        MoveHeldPointer(&held, Fixed(10.5), Fixed(-6.25), outputs, 2);
    EXPECT_EQ(HeldPointerPixel(held).x, 349 + 210);
    EXPECT_EQ(HeldPointerPixel(held).y, 350 - 125);
    struct Case {
        const char *what;
        double dx, dy;
        POINT at;
    } cases[] = {
        {"past the top", 0, -1000, {559, 0}},
        {"past the left", -5000, 0, {0, 0}},
        {"onto the second output", 1500, 300, {1500, 300}},
        {"past its bottom right", 5000, 5000, {2559, 999}},
        {"back onto the first", -1500, -900, {1059, 99}},
        // Right of the first and above the second: the second is nearer.
        {"into the gap between them", 500, -50, {1559, 200}},
    };
    for (const Case &c : cases) {
        MoveHeldPointer(&held, Fixed(c.dx), Fixed(c.dy), outputs, 2);
        EXPECT_EQ(HeldPointerPixel(held).x, c.at.x) << c.what;
        EXPECT_EQ(HeldPointerPixel(held).y, c.at.y) << c.what;
    }
    // With no outputs known it is not held back.
    MoveHeldPointer(&held, Fixed(-2000), Fixed(0), nullptr, 0);
    EXPECT_EQ(HeldPointerPixel(held).x, -441);  // from 1559 and a fraction
}

}  // namespace
