// Settings that survive a restart: read when the window is created, written
// when it closes, on the headless front end.
#include "tests/app/gadget_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

class Settings : public Gadget {};

const char ALL_DEFAULTS[] =
    "[Daywane]\nleft=491\ntop=462\nwidth=298\nheight=100\n"
    "stayontop=0\ntransparent=0\nmilliseconds=1\n";

TEST_F(Settings, MissingFileGivesEveryDefaultAndTheFirstCloseCreatesIt)
{
    Start();
    EXPECT_FALSE(stayontop);
    EXPECT_FALSE(transparent);
    EXPECT_TRUE(milliseconds);
    EXPECT_EQ(alphanow, 255);
    RECT r = WindowRect();
    EXPECT_TRUE(r.left == 491 && r.top == 462 && r.right - r.left == 298 && r.bottom - r.top == 100);
    EXPECT_FALSE(std::filesystem::exists(settings->path));
    Close();
    EXPECT_EQ(SettingsText(), ALL_DEFAULTS);
}

TEST_F(Settings, StoredSizeWithoutPositionCentresADefaultSizedWindow)
{
    Start("[Daywane]\nwidth=600\nheight=202\n");
    RECT r = WindowRect();
    EXPECT_EQ(r.left, 491);
    EXPECT_EQ(r.top, 462);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 202);
    EXPECT_EQ(dibinfo.dsBm.bmWidth, 600) << "the first buffer takes the stored size";
}

TEST_F(Settings, DefaultPositionHalvesTowardZeroOnSmallScreens)
{
    struct Case {
        int screenWidth, screenHeight;
        LONG left, top;
    } cases[] = {{297, 99, 0, 0}, {295, 97, -1, -1}, {298, 100, 0, 0}, {200, 40, -49, -30}};
    for (const Case &c : cases) {
        Start(nullptr, 1000, c.screenWidth, c.screenHeight);
        RECT r = WindowRect();
        EXPECT_EQ(r.left, c.left) << c.screenWidth;
        EXPECT_EQ(r.top, c.top) << c.screenHeight;
        HeadlessReset();
    }
}

TEST_F(Settings, BooleansReadAsNonZeroAndAreWrittenAsOneOrZero)
{
    Start("[Daywane]\nstayontop=2\ntransparent=-1\nmilliseconds=0\n");
    EXPECT_TRUE(stayontop);
    EXPECT_TRUE(HeadlessWindow(hwndmain).topmost);
    EXPECT_TRUE(transparent);
    EXPECT_FALSE(milliseconds);
    EXPECT_EQ(alphanow, ALPHA_TRANSLUCENT) << "a translucent start has no fade";
    EXPECT_EQ(alphatarget, ALPHA_TRANSLUCENT);
    EXPECT_TRUE(GetWindowLongA(hwndmain, GWL_EXSTYLE) & WS_EX_LAYERED);
    Close();
    std::string text = SettingsText();
    EXPECT_NE(text.find("stayontop=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("transparent=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("milliseconds=0\n"), std::string::npos) << text;
}

TEST_F(Settings, NegativePositionsRoundTrip)
{
    // A monitor left of the primary one holds the window.
    const RECT primary{0, 0, 1280, 1024}, left{-1920, -200, 0, 880};
    monitors = {{primary, primary, true}, {left, left, false}};
    Start("[Daywane]\nleft=-300\ntop=-50\n");
    RECT r = WindowRect();
    EXPECT_EQ(r.left, -300);
    EXPECT_EQ(r.top, -50);
    Close();
    std::string text = SettingsText();
    EXPECT_NE(text.find("left=-300"), std::string::npos) << text;
    EXPECT_NE(text.find("top=-50"), std::string::npos) << text;
    Start();
    EXPECT_EQ(WindowRect().left, -300);
}

TEST_F(Settings, OtherSectionsCommentsAndSpacingSurviveAClose)
{
    const char before[] =
        "; written by hand\n"
        "[Other]\n"
        "key = value\n"
        "\n"
        "[daywane]\n"
        "  Left = 10  \n"
        "; my size\n"
        "WIDTH=400\n"
        "height=135\n"
        "\n"
        "[Last]\n"
        "x=1\n";
    Start(before);
    RECT r = WindowRect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, 400);
    Close();
    EXPECT_EQ(SettingsText(),
              "; written by hand\n"
              "[Other]\n"
              "key = value\n"
              "\n"
              "[daywane]\n"
              "left=10\n"
              "; my size\n"
              "width=400\n"
              "height=135\n"
              "top=462\n"
              "stayontop=0\n"
              "transparent=0\n"
              "milliseconds=1\n"
              "\n"
              "[Last]\n"
              "x=1\n");
}

// Files as editors on Windows save them: the gadget starts where they say,
// and a close changes its keys in place, in the file's own encoding and line
// ends, rather than adding a second section.
TEST_F(Settings, FilesInOtherEncodingsAndLineEndsAreReadAndKeptSo)
{
    struct Case {
        const char *what;
        std::string before, after;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF[Daywane]\r\nleft=30\r\ntop=40\r\nwidth=400\r\nheight=135\r\n",
         "\xEF\xBB\xBF[Daywane]\r\nleft=100\r\ntop=150\r\nwidth=400\r\nheight=135\r\n"
         "stayontop=0\r\ntransparent=0\r\nmilliseconds=1\r\n"},
        {"UTF-16 LE with its mark", Utf16File(u"[Daywane]\r\nleft=30\r\ntop=40\r\nwidth=400\r\nheight=135\r\n"),
         Utf16File(u"[Daywane]\r\nleft=100\r\ntop=150\r\nwidth=400\r\nheight=135\r\n"
                   u"stayontop=0\r\ntransparent=0\r\nmilliseconds=1\r\n")},
        {"CR line ends", "[Daywane]\rleft=30\rtop=40\rwidth=400\rheight=135\r",
         "[Daywane]\rleft=100\rtop=150\rwidth=400\rheight=135\rstayontop=0\rtransparent=0\r"
         "milliseconds=1\r"},
    };
    for (const Case &c : cases) {
        settings.reset();  // before the next is made: it clears inipath as it goes
        settings = std::make_unique<SettingsFile>();
        settings->WriteBytes(c.before);
        Start();
        RECT r = WindowRect();
        EXPECT_EQ(r.left, 30) << c.what;
        EXPECT_EQ(r.top, 40) << c.what;
        EXPECT_EQ(r.right - r.left, 400) << c.what;
        EXPECT_EQ(r.bottom - r.top, 135) << c.what;
        HeadlessUserPlace(hwndmain, RECT{100, 150, 500, 285});
        Close();
        EXPECT_EQ(SettingsText(), c.after) << c.what;
        HeadlessReset();
    }
}

TEST_F(Settings, ClosingDuringAFadeOutRestartsTranslucentWithoutAFade)
{
    Start();
    SendMessageA(hwndmain, WM_COMMAND, IDM_TRANSPARENT, 0);
    Ticks(80);
    SendMessageA(hwndmain, WM_COMMAND, IDM_TRANSPARENT, 0);
    Ticks(10);
    ASSERT_EQ(alphanow, 188);
    Close();
    EXPECT_NE(SettingsText().find("transparent=1"), std::string::npos);
    Start();
    EXPECT_TRUE(transparent);
    EXPECT_EQ(alphanow, ALPHA_TRANSLUCENT);
    Ticks(3);
    EXPECT_EQ(alphanow, ALPHA_TRANSLUCENT);
}

TEST_F(Settings, AbsurdStoredSizesFallBackToTheDefaults)
{
    for (const char *contents : {"[Daywane]\nwidth=0\nheight=-4\n",
                                 "[Daywane]\nwidth=16385\nheight=99999999\n",
                                 "[Daywane]\nwidth=abc\nheight=\n"}) {
        Start(contents);
        RECT r = WindowRect();
        EXPECT_EQ(r.right - r.left, 298) << contents;
        EXPECT_EQ(r.bottom - r.top, 100) << contents;
        ASSERT_NE(hdcback, nullptr) << contents;
        HeadlessReset();
    }
}

TEST_F(Settings, AFailedSaveIsReportedOnce)
{
    Start();
    snprintf(inipath, sizeof inipath, "%s", "/nonexistent-daywane-folder/daywane.ini");
    testing::internal::CaptureStderr();
    Close();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "cannot save settings to /nonexistent-daywane-folder/daywane.ini: No such file or "
              "directory\n");
}

// A folder that refuses writes (here one of the kernel's, which refuses even
// root) sends the settings to the user's own copy, read from then on.
TEST_F(Settings, AnUnwritableFolderUsesThePerUserCopy)
{
    std::filesystem::path config = std::filesystem::temp_directory_path() /
                                   ("daywane-config-" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    Start();
    snprintf(inipath, sizeof inipath, "%s", "/sys/daywane-settings-test.ini");
    SetWindowPos(hwndmain, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    testing::internal::CaptureStderr();
    Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::filesystem::path copy = config / "daywane" / "daywane-settings-test.ini";
    EXPECT_TRUE(std::filesystem::exists(copy));
    HeadlessStart(1280, 1024);
    snprintf(inipath, sizeof inipath, "%s", "/sys/daywane-settings-test.ini");
    ASSERT_TRUE(CreateMainWindow());
    EXPECT_EQ(WindowRect().left, 40);
    EXPECT_EQ(WindowRect().top, 50);
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config);
}

}  // namespace
