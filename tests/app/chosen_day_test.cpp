// The running gadget with a day of the user's choosing, on the headless front
// end: the count to the range's end and nothing between ranges, an edit of
// the file seen within a second, bad values said once, and the whole day
// drawn exactly as the midnight day.
#include "tests/app/gadget_fixture.h"
#include "tests/support/process_zone.h"

#include <filesystem>

namespace {

class ChosenDayGadget : public Gadget {
protected:
    FrameCallRecorder recorder{};

    // One tick's frame, recorded.
    void Frame()
    {
        recorder.count = 0;
        framecallrecorder = &recorder;
        Ticks(1);
        framecallrecorder = nullptr;
    }
    // The large digits and the centiseconds as the last frame drew them.
    int Count() const
    {
        int shown = 0;
        for (int i = 9; i >= 1; i -= 2)  // faces, ten-thousands (drawn last) first
            shown = shown * 10 + (int)recorder.calls[i].value;
        return shown;
    }
    int Centiseconds() const
    {
        return (int)recorder.calls[13].value * 10 + (int)recorder.calls[11].value;
    }
    // Frames for up to 1.5 seconds of the clock until the count is want.
    bool CountReaches(int want)
    {
        for (int tick = 0; tick < 150; tick++) {
            Frame();
            if (recorder.count >= 14 && Count() == want)
                return true;
        }
        return false;
    }
};

SYSTEMTIME Local(int hour, int minute, int second, int ms = 0)
{
    return SYSTEMTIME{2026, 12, 0, 20, (WORD)hour, (WORD)minute, (WORD)second, (WORD)ms};
}

TEST_F(ChosenDayGadget, CountsToTheRangesEndAndShowsNothingBetween)
{
    ProcessZone tokyo("Asia/Tokyo");
    Start("[Daywane]\ndaystart=09:00\ndayend=17:30\n");
    Frame();
    ASSERT_GE(recorder.count, 14);
    EXPECT_EQ(Count(), 19800) << "five and a half hours to 17:30";
    HeadlessSetLocalTime(Local(17, 29, 59, 500));
    Frame();
    EXPECT_EQ(Count(), 1);
    HeadlessSetLocalTime(Local(17, 30, 0, 10));
    Frame();
    EXPECT_EQ(Count(), 0) << "the range is over";
    EXPECT_EQ(Centiseconds(), 0);
    HeadlessAdvance(2345);
    Frame();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Centiseconds(), 0) << "the centiseconds stand still too";
    // The bar is empty: the panel's interior is its face colour.
    const HeadlessPicture picture = HeadlessPresented(hwndmain);
    for (int x = 2; x < 295; x++)
        ASSERT_EQ(picture.At(x, 96) & 0xFFFFFF, 0x101010u) << x;
}

TEST_F(ChosenDayGadget, AnEditIsSeenWithinASecondAndBadValuesAreSaidOnce)
{
    ProcessZone tokyo("Asia/Tokyo");
    Start("[Daywane]\ndaystart=09:00\ndayend=17:30\n");
    Frame();
    ASSERT_EQ(Count(), 19800);

    settings->Write("[Daywane]\ndaystart=09:00\ndayend=13:00\nwidth=600\n");
    ASSERT_TRUE(CountReaches(3599)) << "13:00 is an hour off; now " << Count();
    EXPECT_EQ(WindowRect().right - WindowRect().left, 298) << "no other key is read again";

    testing::internal::CaptureStderr();
    settings->Write("[Daywane]\ndaystart=09:00\ndayend=13:60\n");
    const bool toMidnight = CountReaches(43198);
    Ticks(300);  // three more looks at the file
    settings->Write("[Daywane]\ndaystart=09:00\ndayend=13:60\nleft=1\n");
    Ticks(150);
    settings->Write("[Daywane]\ndaystart=08:61\ndayend=13:60\nleft=1\n");
    Ticks(150);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(toMidnight) << "a bad end is a missing one: 24:00";
    EXPECT_EQ(said, "dayend=13:60 in " + settings->path +
                        " is no time of day (HH:MM or HH:MM:SS): taken as missing\n"
                        "daystart=08:61 in " + settings->path +
                        " is no time of day (HH:MM or HH:MM:SS): taken as missing\n");

    // Neither key usable: the midnight day, then a night shift.
    Frame();
    EXPECT_EQ(Count(), 43200 - 8) << "the midnight day's count, at 12:00:08";
    settings->Write("[Daywane]\ndaystart=22:00\ndayend=6:00\n");
    EXPECT_TRUE(CountReaches(0)) << "between two shifts";
    HeadlessSetLocalTime(Local(23, 0, 0));
    Frame();
    EXPECT_EQ(Count(), 25200);

    // A file that cannot be read keeps the range; one read again without the
    // keys gives the midnight day back.
    std::filesystem::remove(settings->path);
    std::filesystem::create_directory(settings->path);
    Ticks(200);
    Frame();
    EXPECT_EQ(Count(), 25200 - 2);
    std::filesystem::remove(settings->path);
    settings->Write("[Daywane]\n");
    EXPECT_TRUE(CountReaches(3600 - 3)) << "an hour to midnight, " << Count();
}

// Where the executable's folder cannot be written the settings live in the
// user's own copy, which the layer reads from then on (the Debian package's
// case): that is the file whose edits are followed.
TEST_F(ChosenDayGadget, EditsOfTheUsersOwnCopyAreFollowed)
{
    ProcessZone tokyo("Asia/Tokyo");
    SettingsFile config;
    const char *before = getenv("XDG_CONFIG_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_CONFIG_HOME", config.folder.string().c_str(), 1);
    std::filesystem::create_directories(config.folder / "daywane");
    const std::string copy = (config.folder / "daywane" / "daywane.ini").string();
    auto write = [&](const char *text) {
        FILE *file = fopen(copy.c_str(), "wb");
        fputs(text, file);
        fclose(file);
    };
    write("[Daywane]\ndaystart=09:00\ndayend=17:30\n");
    Start("[Daywane]\ndaystart=10:00\n");  // the file named, no longer read
    Frame();
    EXPECT_EQ(Count(), 19800);
    write("[Daywane]\ndaystart=09:00\ndayend=13:00\n");
    EXPECT_TRUE(CountReaches(3599)) << Count();
    settings->Write("[Daywane]\ndaystart=09:00\ndayend=12:30\nwidth=600\n");
    Ticks(150);
    Frame();
    EXPECT_EQ(Count(), 3600 - 2) << "edits of the file no longer read change nothing";
    if (before)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ChosenDayGadget, TheWholeDayIsTheMidnightDayToTheByte)
{
    ProcessZone tokyo("Asia/Tokyo");
    const char *wholeDays[] = {"[Daywane]\ndaystart=00:00\ndayend=24:00\n",
                               "[Daywane]\ndaystart=10:00\ndayend=10:00\n",
                               "[Daywane]\ndaystart=\ndayend=x\n"};
    std::vector<uint32_t> midnightDay;
    Start("[Daywane]\n");
    HeadlessSetLocalTime(Local(12, 34, 56, 789));
    Ticks(1);
    midnightDay = HeadlessPresented(hwndmain).pixels;
    for (const char *contents : wholeDays) {
        TearDown();
        testing::internal::CaptureStderr();
        Start(contents);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(dayrange.chosen) << contents;
        HeadlessSetLocalTime(Local(12, 34, 56, 789));
        Ticks(1);
        EXPECT_TRUE(HeadlessPresented(hwndmain).pixels == midnightDay) << contents;
    }
}

}  // namespace
