// Copies of pixel rows that write only what differs: the same pixels as a
// plain copy, and the span that changed, at every offset the vector loop
// and its tail can meet.
#include "platform/linux/gdi/pixel_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelRows, ChangedCopiesTellTheSpanThatChanged)
{
    struct Case {
        size_t count;
        std::vector<size_t> changes;  // pixels of the source that differ from the row
        uint32_t alpha;
    };
    const Case cases[] = {
        {1, {}, 0},         {1, {0}, 0},          {3, {2}, 0xFF000000u},
        {4, {0, 3}, 0},     {5, {4}, 0},          {16, {7}, 0xFF000000u},
        {17, {16}, 0},      {17, {0}, 0},         {40, {3, 35}, 0xFF000000u},
        {40, {}, 0xFF000000u}, {298, {5, 6, 7, 8, 290}, 0xFF000000u}, {298, {297}, 0},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> from(c.count), row(c.count);
        for (size_t i = 0; i < c.count; i++) {
            from[i] = 0x00102030u + (uint32_t)i;
            row[i] = from[i] | c.alpha;
        }
        for (size_t i : c.changes)
            from[i] ^= 0x00010101u;
        std::vector<uint32_t> plain(c.count);
        for (size_t i = 0; i < c.count; i++)
            plain[i] = from[i] | c.alpha;
        size_t first = 99999, end = 99999;
        const bool changed = CopyPixelsChanged(row.data(), from.data(), c.count, c.alpha, &first, &end);
        EXPECT_EQ(row, plain) << c.count;
        ASSERT_EQ(changed, !c.changes.empty()) << c.count;
        if (changed) {
            EXPECT_EQ(first, c.changes.front()) << c.count;
            EXPECT_EQ(end, c.changes.back() + 1) << c.count;
        }
    }
}

TEST(PixelRows, AnOpaqueCopyChangesARowThatDiffersOnlyInAlpha)
{
    std::vector<uint32_t> from(9, 0x00445566u), row(9, 0x00445566u);
    size_t first = 0, end = 0;
    ASSERT_TRUE(CopyPixelsChanged(row.data(), from.data(), 9, 0xFF000000u, &first, &end));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(end, 9u);
    EXPECT_EQ(row[8], 0xFF445566u);
    EXPECT_FALSE(CopyPixelsChanged(row.data(), from.data(), 9, 0xFF000000u, &first, &end));
}

}  // namespace
