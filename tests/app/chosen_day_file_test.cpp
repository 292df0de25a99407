// The two keys of the day the user chooses, on every target: read with the
// settings, read again when the file changes while the gadget runs (and only
// then), kept while the file is gone, and left as the user wrote them.
#include "app/shell.h"
#include "tests/support/settings_file.h"

#if !defined(_WIN32)
#include "platform/linux/headless/headless.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

bool Same(const DayRange &a, const DayRange &b)
{
    return a.chosen == b.chosen && a.start == b.start && a.end == b.end;
}

DayRange ReadFrom(const char *contents)
{
    SettingsFile settings(contents);
    RECT window;
    ReadSettings(&window);
    return dayrange;
}

TEST(ChosenDay, TheKeysAsTheFileHoldsThem)
{
    const struct {
        const char *contents;
        int32_t start, end;  // TIME_NOT_GIVEN both: the midnight day
    } cases[] = {
        {"[Daywane]\ndaystart=09:00\ndayend=17:30\n", 9 * 3600, 17 * 3600 + 1800},
        {"[Daywane]\r\n  DayStart = 22:00:30 \r\nDAYEND=6:00\r\n", 22 * 3600 + 30, 6 * 3600},
        {"[Daywane]\ndaystart=\"18:00\"\ndayend=24:00\n", 18 * 3600, 86400},
        {"[Daywane]\ndayend=12:00\n", 0, 12 * 3600},
        {"[Daywane]\ndaystart=25:00\ndayend=17:00\n", 0, 17 * 3600},
        {"[Daywane]\ndaystart=09:00\ndayend=9am\n", 9 * 3600, 86400},
        {"[Daywane]\ndaystart=24:00\ndayend=\n", TIME_NOT_GIVEN, TIME_NOT_GIVEN},
        {"[Daywane]\ndaystart=00:00\ndayend=24:00\n", TIME_NOT_GIVEN, TIME_NOT_GIVEN},
        {"[Daywane]\ndaystart=08:00\ndayend=08:00\n", TIME_NOT_GIVEN, TIME_NOT_GIVEN},
        {"[Other]\ndaystart=08:00\n", TIME_NOT_GIVEN, TIME_NOT_GIVEN},
        {nullptr, TIME_NOT_GIVEN, TIME_NOT_GIVEN},
    };
    for (const auto &c : cases) {
        const DayRange got = ReadFrom(c.contents);
        EXPECT_TRUE(Same(got, MakeDayRange(c.start, c.end)))
            << (c.contents ? c.contents : "no file") << ": " << got.chosen << " " << got.start
            << " " << got.end;
    }
}

// Polls as the gadget's ticks do, until the range is want, for 3 seconds at
// most (or for 1.5, more than a look at the file takes, where it must not
// change).
bool FollowUntil(const DayRange &want, int ms = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        FollowChosenDayEdits();
        if (Same(dayrange, want))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ChosenDay, AnEditIsReadWhileTheGadgetRuns)
{
#if !defined(_WIN32)
    HeadlessFollowRealTime();  // the tick count of the system, as on Windows
#endif
    SettingsFile settings("[Daywane]\ndaystart=09:00\ndayend=17:30\nwidth=298\n");
    RECT window;
    ReadSettings(&window);
    const DayRange working = MakeDayRange(9 * 3600, 17 * 3600 + 1800);
    ASSERT_TRUE(Same(dayrange, working));

    settings.Write("[Daywane]\ndaystart=22:00\ndayend=06:00\nwidth=600\nstayontop=1\n");
    const bool oldStayOnTop = stayontop;
    const DayRange night = MakeDayRange(22 * 3600, 6 * 3600);
    ASSERT_TRUE(FollowUntil(night)) << "the edit is seen";
    EXPECT_EQ(stayontop, oldStayOnTop) << "no other key is read again";

    // Gone, or a folder in its place: the range in use stays.
    std::filesystem::remove(settings.path);
    EXPECT_FALSE(FollowUntil(MakeDayRange(TIME_NOT_GIVEN, TIME_NOT_GIVEN), 1500));
    EXPECT_TRUE(Same(dayrange, night));
    std::filesystem::create_directory(settings.path);
    EXPECT_FALSE(FollowUntil(MakeDayRange(TIME_NOT_GIVEN, TIME_NOT_GIVEN), 1500));
    EXPECT_TRUE(Same(dayrange, night));
    std::filesystem::remove(settings.path);

    // Back, without the keys: the midnight day.
    settings.Write("[Daywane]\nwidth=600\n");
    EXPECT_TRUE(FollowUntil(MakeDayRange(TIME_NOT_GIVEN, TIME_NOT_GIVEN)));
#if !defined(_WIN32)
    HeadlessReset();
#endif
}

// The gadget writes its own keys at close and leaves these as they were, in
// the user's spelling, a bad value too.
TEST(ChosenDay, ASaveKeepsTheKeysAsWritten)
{
    const std::string lines[] = {"  DayStart =  7:45 \r\n", "dayend=\"16:15\"\r\n",
                                 "daystart=08:00\r\n"};
    SettingsFile settings(("; mine\r\n[Daywane]\r\n" + lines[0] + "left=5\r\n" + lines[1] +
                           lines[2] + "[Other]\r\ndayend=junk\r\n")
                              .c_str());
#if defined(_WIN32)
    UnregisterClassA("DaywaneWindow", hinstance);  // another test's gadget had it
#else
    HeadlessStart(1280, 1024);
#endif
    testing::internal::CaptureStdout();
    const bool created = CreateMainWindow();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(created);
    EXPECT_TRUE(Same(dayrange, MakeDayRange(7 * 3600 + 2700, 16 * 3600 + 900)));
    testing::internal::CaptureStdout();
    SendMessageA(hwndmain, WM_CLOSE, 0, 0);
    testing::internal::GetCapturedStdout();
    hwndmain = nullptr;
    MSG quit;  // posted by the window's end, for no loop here
    while (PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
#if defined(_WIN32)
    UnregisterClassA("DaywaneWindow", hinstance);
#else
    HeadlessReset();
#endif
    const std::string text = ReadAll(settings.path);
    // Windows' own writer puts every line back without the blanks around its
    // equals sign; ours leaves the lines it does not change as they were.
#if defined(_WIN32)
    const std::string kept[] = {"DayStart=7:45\r\n", lines[1], lines[2]};
#else
    const std::string (&kept)[3] = lines;
#endif
    for (const std::string &line : kept)
        EXPECT_NE(text.find(line), std::string::npos) << "[" << text << "]";
    EXPECT_EQ(text.rfind("[Other]\r\ndayend=junk\r\n"), text.size() - 22) << text;
    EXPECT_NE(text.find("\r\nmilliseconds=1\r\n"), std::string::npos) << "saved: " << text;
    EXPECT_EQ(text.find("; mine\r\n[Daywane]\r\n" + kept[0]), 0u) << text;
    // And they read back as they were.
    RECT window;
    ReadSettings(&window);
    EXPECT_TRUE(Same(dayrange, MakeDayRange(7 * 3600 + 2700, 16 * 3600 + 900)));
}

}  // namespace
