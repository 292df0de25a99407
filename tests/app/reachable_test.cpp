// The running gadget kept within reach as monitors come, go and change:
// started from a position off them, or left off them while it runs, it is
// brought onto the nearest monitor's work area; on them it is left alone.
#include "tests/app/gadget_fixture.h"

#include <sstream>
#include <string>

namespace {

const RECT PRIMARY{0, 0, 1280, 1024};
const RECT LEFT_OF_PRIMARY{-1920, -56, 0, 1024};

class Reachable : public Gadget {
protected:
    void TwoMonitors()
    {
        monitors = {{PRIMARY, PRIMARY, true}, {LEFT_OF_PRIMARY, LEFT_OF_PRIMARY, false}};
    }
    // The value of key= in the settings file, whatever its line ends.
    std::string Stored(const std::string &key)
    {
        std::istringstream lines(SettingsText());
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        }
        return "(none)";
    }
    void ExpectStoredAsShown()
    {
        const RECT shown = WindowRect();
        Close();
        EXPECT_EQ(Stored("left"), std::to_string(shown.left));
        EXPECT_EQ(Stored("top"), std::to_string(shown.top));
    }
};

struct StartCase {
    const char *stored;
    POINT shown;
};

TEST_F(Reachable, AStartOffTheMonitorsComesOntoTheNearestOne)
{
    const StartCase cases[] = {
        {"[Daywane]\nleft=-5000\ntop=100\n", {-1920, 100}},
        {"[Daywane]\nleft=4000\ntop=-300\n", {982, 0}},
        {"[Daywane]\nleft=-1000\ntop=-40\n", {-1000, -40}},  // on the left monitor: kept
        {"[Daywane]\nleft=1262\ntop=500\n", {982, 500}},     // 18 pixels showing
        {"[Daywane]\nleft=-300\ntop=1010\n", {-300, 924}},   // 14 pixels showing
    };
    for (const StartCase &c : cases) {
        TwoMonitors();
        Start(c.stored);
        const RECT r = WindowRect();
        EXPECT_EQ(r.left, c.shown.x) << c.stored;
        EXPECT_EQ(r.top, c.shown.y) << c.stored;
        EXPECT_EQ(r.right - r.left, DEFAULT_WIDTH);
        ExpectStoredAsShown();
        TearDown();
    }
}

TEST_F(Reachable, APanelsStripIsNoPlaceToStart)
{
    const RECT work{0, 0, 1280, 984};  // a 40-pixel panel along the bottom
    monitors = {{PRIMARY, work, true}};
    Start("[Daywane]\nleft=400\ntop=1000\n");
    EXPECT_EQ(WindowRect().top, 884);
    EXPECT_EQ(WindowRect().left, 400);
}

TEST_F(Reachable, AMonitorThatGoesTakesTheWindowWithItOntoTheOneLeft)
{
    TwoMonitors();
    Start("[Daywane]\nleft=-1500\ntop=300\n");
    ASSERT_EQ(WindowRect().left, -1500);
    const unsigned placed = HeadlessWindow(hwndmain).placements;
    HeadlessSetMonitors({{PRIMARY, PRIMARY, true}});
    EXPECT_EQ(WindowRect().left, 0);
    EXPECT_EQ(WindowRect().top, 300);
    EXPECT_EQ(HeadlessWindow(hwndmain).placements, placed + 1) << "placed on the display";
    ExpectStoredAsShown();
}

TEST_F(Reachable, AScreenThatShrinksBringsTheWindowBackAndOneStillOnItStays)
{
    Start("[Daywane]\nleft=1000\ntop=900\n");
    const RECT small{0, 0, 800, 600};
    HeadlessSetMonitors({{small, small, true}});
    EXPECT_EQ(WindowRect().left, 502);
    EXPECT_EQ(WindowRect().top, 500);
    const unsigned placed = HeadlessWindow(hwndmain).placements;
    const RECT before = WindowRect();
    const RECT wide{0, 0, 1920, 1080};
    HeadlessSetMonitors({{wide, wide, true}});
    const RECT after = WindowRect();
    EXPECT_TRUE(EqualRect(&before, &after)) << "on the monitor: not moved";
    EXPECT_EQ(HeadlessWindow(hwndmain).placements, placed);
    ExpectStoredAsShown();
}

}  // namespace
