// The gadget at the end of a session on Linux: a signal, or the display going
// away, keeps what the user changed as closing it does, and its loop ends.
#include "platform/linux/host.h"
#include "platform/linux/user/session_end.h"
#include "tests/app/gadget_fixture.h"

#include <csignal>
#include <filesystem>

namespace {

class Session : public Gadget {
protected:
    void TearDown() override
    {
        ReleaseSessionEndSignals();
        Gadget::TearDown();
    }
    // Moves the gadget as the window manager would, then ends the session
    // by `end` and runs the loop; the settings must hold the new place.
    void EndsAndKeepsThePlace(void (*end)(), const char *what)
    {
        settings.reset();
        Start();
        const RECT moved{100, 150, 398, 250};
        HeadlessUserPlace(hwndmain, moved);
        end();
        // The handler only noted the signal: the gadget has done nothing yet.
        EXPECT_TRUE(IsWindow(hwndmain)) << what;
        EXPECT_FALSE(std::filesystem::exists(settings->path)) << what;
        int code = -1;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(HeadlessPumpFor(100, &code)) << what << ": the loop did not end";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << what;
        EXPECT_EQ(code, 0) << what;
        EXPECT_FALSE(IsWindow(hwndmain)) << what;
        std::string text = SettingsText();
        EXPECT_NE(text.find("left=100\ntop=150\nwidth=298\nheight=100\n"),
                  std::string::npos)
            << what << ": " << text;
        hwndmain = nullptr;
        HeadlessReset();
    }
};

TEST_F(Session, ASignalEndsItAsTheEndOfAWindowsSession)
{
    ASSERT_TRUE(CatchSessionEndSignals());
    EndsAndKeepsThePlace([] { raise(SIGTERM); }, "SIGTERM");
    EndsAndKeepsThePlace([] { raise(SIGHUP); }, "SIGHUP");
    EndsAndKeepsThePlace([] { raise(SIGINT); }, "SIGINT");
}

TEST_F(Session, TheDisplayGoingAwayEndsItToo)
{
    EndsAndKeepsThePlace(HeadlessLoseDisplay, "the display going away");
}

// Another program refused to end, and the session goes on: the gadget
// saves nothing and keeps running, and closing it later saves as ever.
TEST_F(Session, ACancelledEndSavesNothingAndTheGadgetStays)
{
    settings.reset();
    Start();
    HeadlessUserPlace(hwndmain, RECT{100, 150, 398, 250});
    EXPECT_TRUE(SendMessageA(hwndmain, WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ(SendMessageA(hwndmain, WM_ENDSESSION, FALSE, 0), 0);
    EXPECT_TRUE(IsWindow(hwndmain));
    EXPECT_FALSE(std::filesystem::exists(settings->path)) << "nothing saved";
    const unsigned before = Presentations();
    Ticks(20);
    EXPECT_TRUE(IsWindow(hwndmain));
    EXPECT_GT(Presentations(), before) << "the frames go on";
    EXPECT_FALSE(std::filesystem::exists(settings->path));
    Close();
    EXPECT_NE(SettingsText().find("left=100\ntop=150\nwidth=298\nheight=100\n"),
              std::string::npos)
        << SettingsText();
}

// What the gadget writes comes from the layer's own model, the display being
// gone: a move after the loss is what is kept.
TEST_F(Session, WithoutTheDisplayTheSettingsComeFromTheLayer)
{
    Start();
    HeadlessUserPlace(hwndmain, RECT{100, 150, 398, 250});
    HeadlessLoseDisplay();
    SetWindowPos(hwndmain, nullptr, 120, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(HeadlessWindow(hwndmain).rect.left, 100) << "the display was told of the move";
    int code = -1;
    ASSERT_TRUE(HeadlessPumpFor(100, &code));
    EXPECT_EQ(code, 0);
    std::string text = SettingsText();
    EXPECT_NE(text.find("left=120\ntop=170\n"), std::string::npos) << text;
    hwndmain = nullptr;
}

}  // namespace
