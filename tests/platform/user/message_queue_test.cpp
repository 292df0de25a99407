// The queue: the order in which messages are retrieved, peeking, quitting and
// sending.
#include "tests/platform/user/window_fixture.h"

namespace {

TEST_F(WindowTest, QuitComesOnceThePostedMessagesBeforeItAreDrained)
{
    HWND hwnd = Make();
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 2);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
}

TEST_F(WindowTest, RetrievalOrderIsPostedQuitInputPaintTimer)
{
    HWND hwnd = MakeShown();
    SetTimer(hwnd, 7, 10, nullptr);
    HeadlessAdvance(20);
    InvalidateRect(hwnd, nullptr, FALSE);
    HeadlessMouse(hwnd, WM_LBUTTONDOWN, 5, 6, 0x0001);
    PostQuitMessage(0);
    PostMessageA(hwnd, WM_USER, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT, WM_LBUTTONDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowTest, PeekWithoutRemovingLeavesTheMessage)
{
    HWND hwnd = MakeShown();
    PostMessageA(hwnd, WM_USER, 1, 2);
    MSG first, second;
    ASSERT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&second, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(first.message, second.message);
    EXPECT_EQ(first.lParam, 2);
    PostQuitMessage(1);
    EXPECT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE)) << "WM_QUIT stays until removed";
    EXPECT_EQ(first.message, (UINT)WM_QUIT);
}

TEST_F(WindowTest, SendMessageCallsTheProcedureAtOnce)
{
    HWND hwnd = Make();
    logged.clear();
    handler = [](HWND, UINT m, WPARAM w, LPARAM l, LRESULT *result) {
        if (m != WM_USER)
            return false;
        *result = (LRESULT)(w + l);
        return true;
    };
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 40, 2), 42);
    EXPECT_EQ(logged, (Log{"message 1024"}));
    EXPECT_TRUE(PostMessageA(hwnd, WM_USER, 1, 1));
    EXPECT_EQ(logged.size(), 1u) << "a posted message waits for its dispatch";
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&msg), 2);
    EXPECT_EQ(logged.size(), 2u);
}

}  // namespace
