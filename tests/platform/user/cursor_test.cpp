// Cursors: one per id, and the shape the front end shows.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, CursorsAreSharedPerId)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorA(nullptr, IDC_SIZENS), arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(LoadCursorA(nullptr, IDC_SIZENS)), arrow);
    EXPECT_EQ(HeadlessCursorShape(), 32645);
    SetCursor(nullptr);
    EXPECT_EQ(HeadlessCursorShape(), 0) << "no cursor";
}

}  // namespace
