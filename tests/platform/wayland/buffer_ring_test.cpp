// A window's buffers: whatever order the compositor releases them in and
// however the picture changes or is resized, the buffer committed holds the
// whole newest picture, having been sent only what it lacked, and no buffer
// the compositor holds is chosen to be written.
#include "platform/linux/wayland/buffer_ring.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const size_t SLOTS = 3;

TEST(ChooseBuffer, AFreeBufferOfTheSizeElseAnEmptySlotNeverAHeldOne)
{
    const BufferSlot none{}, free{true, false, 4, 2, {}}, held{true, true, 4, 2, {}},
        freeOther{true, false, 5, 2, {}}, heldOther{true, true, 5, 2, {}};
    struct Case {
        BufferSlot slots[SLOTS];
        int slot;
        bool make;
        bool drop[SLOTS];
    } cases[] = {
        {{none, none, none}, 0, true, {}},
        {{held, none, none}, 1, true, {}},
        {{held, free, none}, 1, false, {}},
        {{held, held, free}, 2, false, {}},
        {{held, held, held}, -1, false, {}},                        // wait for a release
        {{freeOther, held, held}, 0, true, {true, false, false}},   // resized: made anew
        {{heldOther, held, none}, 2, true, {}},                     // a held one is kept
        {{heldOther, heldOther, heldOther}, -1, false, {}},
        {{freeOther, free, none}, 1, false, {true, false, false}},
    };
    for (const Case &c : cases) {
        bool drop[SLOTS];
        const BufferChoice got = ChooseBuffer(c.slots, SLOTS, 4, 2, drop);
        const size_t at = &c - cases;
        EXPECT_EQ(got.slot, c.slot) << "case " << at;
        EXPECT_EQ(got.make, c.make) << "case " << at;
        for (size_t i = 0; i < SLOTS; i++)
            EXPECT_EQ(drop[i], c.drop[i]) << "case " << at << " slot " << i;
    }
}

// The picture and each buffer's pixels, as the front end and the compositor have them.
struct Model {
    int width = 6, height = 4;
    std::vector<int> picture = std::vector<int>(24, 0);
    BufferSlot slots[SLOTS]{};
    std::vector<int> pixels[SLOTS];
    RECT changed{};
    int next = 1;
};

void Change(Model &m, const RECT &area)
{
    for (LONG y = area.top; y < area.bottom; y++)
        for (LONG x = area.left; x < area.right; x++)
            m.picture[(size_t)(y * m.width + x)] = m.next++;
    RECT &c = m.changed;
    c = c.right <= c.left ? area
                          : RECT{std::min(c.left, area.left), std::min(c.top, area.top),
                                 std::max(c.right, area.right), std::max(c.bottom, area.bottom)};
}

// Commits if a buffer is free; true when it did.
bool Commit(Model &m)
{
    bool drop[SLOTS];
    const BufferChoice choice = ChooseBuffer(m.slots, SLOTS, m.width, m.height, drop);
    for (size_t i = 0; i < SLOTS; i++)
        if (drop[i]) {
            EXPECT_FALSE(m.slots[i].busy) << "a held buffer let go";
            m.slots[i] = BufferSlot{};
        }
    if (choice.slot < 0) {
        for (const BufferSlot &s : m.slots)
            EXPECT_TRUE(s.made && s.busy) << "no buffer chosen while one is free";
        return false;
    }
    const size_t at = (size_t)choice.slot;
    EXPECT_FALSE(m.slots[at].made && m.slots[at].busy) << "a held buffer chosen";
    if (choice.make) {
        m.slots[at] = BufferSlot{true, false, m.width, m.height, RECT{0, 0, m.width, m.height}};
        m.pixels[at].assign((size_t)(m.width * m.height), -1);  // what it held is nothing
    }
    const RECT copy = TakeBufferForCommit(m.slots, SLOTS, choice.slot, m.changed);
    for (LONG y = copy.top; y < copy.bottom; y++)
        for (LONG x = copy.left; x < copy.right; x++)
            m.pixels[at][(size_t)(y * m.width + x)] = m.picture[(size_t)(y * m.width + x)];
    EXPECT_EQ(m.pixels[at], m.picture) << "the committed buffer is not the picture";
    EXPECT_TRUE(m.slots[at].busy);
    m.changed = RECT{};
    return true;
}

TEST(TakeBufferForCommit, TheCommittedBufferIsTheWholeNewestPictureInAnyOrderOfReleases)
{
    std::mt19937 random(24);
    Model m;
    Change(m, RECT{0, 0, m.width, m.height});
    int commits = 0, held = 0;
    for (int step = 0; step < 20000; step++) {
        switch (random() % 6) {
        case 0:
        case 1: {
            const int x = (int)(random() % m.width), y = (int)(random() % m.height);
            const int w = 1 + (int)(random() % (m.width - x)), h = 1 + (int)(random() % (m.height - y));
            Change(m, RECT{x, y, x + w, y + h});
            break;
        }
        case 2:
        case 3:
            if (Commit(m))
                commits++;
            else
                held++;
            break;
        case 4: {
            BufferSlot &s = m.slots[random() % SLOTS];
            s.busy = false;  // released, in no particular order
            break;
        }
        case 5:
            if (random() % 50 == 0) {
                // Resized: what both sizes share is kept by the core, the rest is new.
                m.width = 2 + (int)(random() % 6);
                m.height = 2 + (int)(random() % 4);
                m.picture.assign((size_t)(m.width * m.height), 0);
                Change(m, RECT{0, 0, m.width, m.height});
            }
            break;
        }
    }
    // Both ways were taken many times: the check above ran on each.
    EXPECT_GT(commits, 1000);
    EXPECT_GT(held, 100);
}

TEST(TakeBufferForCommit, OnlyWhatABufferLacksIsCopied)
{
    BufferSlot slots[SLOTS] = {{true, false, 100, 50, {}}, {true, true, 100, 50, {}}, {}};
    // The first is the picture but for one changed corner.
    EXPECT_EQ(TakeBufferForCommit(slots, SLOTS, 0, RECT{0, 0, 10, 10}).right, 10);
    // The other lags by that corner, and gets it with its own change.
    slots[1].busy = false;
    const RECT copy = TakeBufferForCommit(slots, SLOTS, 1, RECT{90, 40, 100, 50});
    EXPECT_EQ(copy.left, 0);
    EXPECT_EQ(copy.top, 0);
    EXPECT_EQ(copy.right, 100);
    EXPECT_EQ(copy.bottom, 50);
    // Nothing changed: nothing copied; a change past the picture is cut to it.
    slots[0].busy = false;
    slots[0].stale = RECT{};
    const RECT none = TakeBufferForCommit(slots, SLOTS, 0, RECT{});
    EXPECT_TRUE(none.right <= none.left || none.bottom <= none.top);
    slots[1].busy = false;
    slots[1].stale = RECT{};
    const RECT cut = TakeBufferForCommit(slots, SLOTS, 1, RECT{-5, 45, 120, 70});
    EXPECT_EQ(cut.left, 0);
    EXPECT_EQ(cut.top, 45);
    EXPECT_EQ(cut.right, 100);
    EXPECT_EQ(cut.bottom, 50);
}

}  // namespace
