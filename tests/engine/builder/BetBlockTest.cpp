#include "engine/builder/BetBlock.h"

#include <QRandomGenerator>

#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"

#include <gtest/gtest.h>

using namespace chiptest;

TEST(BetBlockTest, ExpandsLikeTheStreamAndAppendsToAList)
{
    QRandomGenerator rng(9);
    static constexpr uint8_t choices[] = {0, 1, 2, 8, 3, 9, 10, 11};
    TBetBlock block;
    TArrBinChipF expected;
    for (int i = 0; i < 200; ++i) {
        TBinChipF line;
        for (uint8_t& b : line) {
            b = choices[rng.bounded(i % 3 == 0 ? 8 : 4)];
        }
        const size_t before = expected.size();
        TChipStream::ExpandToArray(line, expected, 14);
        // No room is reserved: the block grows as it goes.
        EXPECT_EQ(block.AppendExpanded(line), int64_t(expected.size() - before));
    }
    ASSERT_EQ(block.Count(), int64_t(expected.size()));

    // Into an empty list the block goes whole.
    TChipStream s;
    ASSERT_TRUE(block.AppendTo(s, 0, block.Count()));
    EXPECT_EQ(s.ReadAll(), expected);
    EXPECT_TRUE(hasCounts(s, int32_t(expected.size()), int32_t(expected.size()), 0));
    EXPECT_EQ(block.Count(), 0);

    // Behind records already there, the counts add up.
    block.Append(masks(u"3(01)333333333333"));
    ASSERT_TRUE(block.AppendTo(s, 1, 2));
    EXPECT_TRUE(hasCounts(s, int32_t(expected.size()) + 2, int32_t(expected.size()) + 1, 1));
    EXPECT_EQ(s.Record(s.RecordCount() - 1), masks(u"3(01)333333333333"));

    // A total the header cannot hold leaves the list alone.
    const QByteArray bytes = bytesOf(s);
    block.Append(masks(u"33333333333333"));
    EXPECT_FALSE(block.AppendTo(s, 0, TChipStreamBase::MaxCount));
    EXPECT_EQ(bytesOf(s), bytes);
}
