// Pacing pictures to a display's refresh, as a front end's wait loop uses
// it: pictures come at given times, the loop shows one when it is due and
// otherwise sleeps as long as the pacing lets it (in whole milliseconds, as
// poll does), waking early only for the next picture.
#include "platform/linux/user/presentation.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct PacedRun {
    std::vector<uint64_t> shown;   // when pictures were shown
    std::vector<uint64_t> wakes;   // wake-ups that no picture brought
};

// Pictures arriving at the given times (microseconds, increasing), against
// a display refreshing every period microseconds.
PacedRun Pace(const std::vector<uint64_t> &arrivals, uint64_t period)
{
    PicturePacing pacing{};
    PacedRun run;
    size_t next = 0;
    uint64_t now = arrivals.front();
    while (next < arrivals.size() || pacing.pending) {
        bool arrived = false;
        if (next < arrivals.size() && arrivals[next] <= now) {
            PacePicture(&pacing, now);
            next++;
            arrived = true;
        }
        if (PictureDue(&pacing, now, period)) {
            PictureShown(&pacing, now);
            run.shown.push_back(now);
        }
        // The wait before the next picture, as long as the pacing allows.
        (void)arrived;
        const int64_t untilNext =
            next < arrivals.size() ? (int64_t)((arrivals[next] - now + 999) / 1000) : -1;
        const int64_t waitMs = PacedWaitMs(&pacing, now, period, untilNext);
        const uint64_t wake = waitMs < 0 ? UINT64_MAX : now + (uint64_t)waitMs * 1000;
        if (next < arrivals.size() && arrivals[next] <= wake) {
            now = arrivals[next];
        } else {
            if (waitMs < 0)
                break;
            run.wakes.push_back(wake);
            now = wake;
        }
    }
    return run;
}

std::vector<uint64_t> Every(uint64_t from, uint64_t step, int count)
{
    std::vector<uint64_t> times;
    for (int i = 0; i < count; i++)
        times.push_back(from + step * (uint64_t)i);
    return times;
}

// Never two within a refresh; each picture shown, or a newer one, within a
// refresh of its coming (and the wait's millisecond); the first at once.
void ExpectPaced(const std::vector<uint64_t> &arrivals, const PacedRun &run, uint64_t period,
                 const char *what)
{
    ASSERT_FALSE(run.shown.empty()) << what;
    EXPECT_EQ(run.shown.front(), arrivals.front()) << what << ": the first picture waits";
    for (size_t i = 1; i < run.shown.size(); i++)
        EXPECT_GE(run.shown[i] - run.shown[i - 1], period) << what << ": shown " << i;
    for (uint64_t arrival : arrivals) {
        size_t s = 0;
        while (s < run.shown.size() && run.shown[s] < arrival)
            s++;
        ASSERT_LT(s, run.shown.size()) << what << ": the picture of " << arrival << " never shows";
        EXPECT_LE(run.shown[s] - arrival, period + 1000) << what << ": picture of " << arrival;
    }
}

TEST(Presentation, PicturesArePacedToTheRefresh)
{
    struct Case {
        const char *what;
        uint64_t period;  // microseconds
        std::vector<uint64_t> arrivals;
        size_t shown;     // how many are shown, the last picture's among them
    };
    const Case cases[] = {
        // A 10 ms timer on a 60 Hz display: every other tick, 50 a second,
        // and the last tick's a refresh after it.
        {"100 a second at 60 Hz", 16667, Every(1000, 10000, 100), 51},
        // Ten a second: each one at once.
        {"10 a second at 60 Hz", 16667, Every(1000, 100000, 10), 10},
        // A display faster than the timer shows every tick.
        {"100 a second at 144 Hz", 6944, Every(1000, 10000, 100), 100},
        {"100 a second at 30 Hz", 33333, Every(1000, 10000, 100), 26},
    };
    for (const Case &c : cases) {
        const PacedRun run = Pace(c.arrivals, c.period);
        ExpectPaced(c.arrivals, run, c.period, c.what);
        EXPECT_EQ(run.shown.size(), c.shown) << c.what;
    }
}

// The pictures of a steady timer are shown when the timer wakes the loop
// anyway: pacing them costs no wake-up of its own.
TEST(Presentation, ASteadyTimerNeedsNoWakeUpsOfItsOwn)
{
    for (uint64_t period : {16667u, 33333u, 6944u, 11111u}) {
        const std::vector<uint64_t> ticks = Every(5000, 10000, 300);
        const PacedRun run = Pace(ticks, period);
        // Only the last picture, with no tick after it, needs a wake-up.
        EXPECT_LE(run.wakes.size(), 1u) << period;
    }
}

// After a quiet spell the next picture shows at once; a picture that comes
// soon after one shown waits for the refresh, and no longer.
TEST(Presentation, AQuietSpellEndsWithAPictureShownAtOnce)
{
    const uint64_t period = 16667;
    const std::vector<uint64_t> arrivals = {1000, 3000, 90000, 95000, 500000, 500400, 501000};
    const PacedRun run = Pace(arrivals, period);
    ExpectPaced(arrivals, run, period, "bursts");
    // Each as late as it may be, less the wait's millisecond to spare.
    const std::vector<uint64_t> expected = {1000, 19000, 90000, 111000, 500000, 517000};
    ASSERT_EQ(run.shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_NEAR((double)run.shown[i], (double)expected[i], 1000) << i;
}

TEST(Presentation, IrregularPicturesStayPaced)
{
    std::mt19937 random(17);
    for (uint64_t period : {16667u, 8333u, 33333u}) {
        std::vector<uint64_t> arrivals;
        uint64_t t = 1000;
        for (int i = 0; i < 400; i++) {
            t += 100 + random() % 40000;
            arrivals.push_back(t);
        }
        ExpectPaced(arrivals, Pace(arrivals, period), period, "irregular");
    }
}

TEST(Presentation, NothingWaitingLeavesTheWaitAlone)
{
    PicturePacing pacing{};
    EXPECT_EQ(PacedWaitMs(&pacing, 5000, 16667, -1), -1);
    EXPECT_EQ(PacedWaitMs(&pacing, 5000, 16667, 7), 7);
    PacePicture(&pacing, 5000);
    EXPECT_TRUE(PictureDue(&pacing, 5000, 16667)) << "the first picture";
    EXPECT_EQ(PacedWaitMs(&pacing, 5000, 16667, -1), 0);
    PictureShown(&pacing, 5000);
    EXPECT_EQ(PacedWaitMs(&pacing, 6000, 16667, -1), -1);
    PacePicture(&pacing, 6000);
    EXPECT_FALSE(PictureDue(&pacing, 6000, 16667));
    EXPECT_FALSE(PictureOverdue(&pacing, 20000, 16667));
    EXPECT_TRUE(PictureDue(&pacing, 21667, 16667));
    EXPECT_TRUE(PictureOverdue(&pacing, 21667, 16667));
    // No longer than the picture may wait, a millisecond to spare.
    EXPECT_EQ(PacedWaitMs(&pacing, 6000, 16667, -1), 16);
    EXPECT_EQ(PacedWaitMs(&pacing, 6000, 16667, 3), 3);
}

}  // namespace
