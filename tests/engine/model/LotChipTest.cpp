/*
 * Checks a set of whole numbers from 0 to High and the numbering that lets it hold single bets on
 * fourteen matches. A bet is read as a base-3 number with the first match as the highest digit,
 * which gives 3^14 = 4782969 indexes. IncludeBet and ContainsBet work on bets, Include and
 * Contains on plain numbers.
 */
#include "engine/model/LotChip.h"

#include <gtest/gtest.h>

TEST(LotChip, BetIndexIsBaseThreeFirstMatchFirst)
{
    struct Case
    {
        TBinChipD bet;
        int index;
    };
    // Outcomes 0, 1 and 3 count as digits 0, 1 and 2. A 1 in the first match is worth 3^13 =
    // 1594323, and an ending of 3, 1 gives 2 * 3 + 1 = 7.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 4782969 - 1},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1594323},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1}, 7},
        // A match outside the bet counts as 0.
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 3}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLotChip::BetIndex(c.bet), c.index);
    }
    EXPECT_EQ(TLotChip::DigitCode(0), 0);
    EXPECT_EQ(TLotChip::DigitCode(1), 1);
    EXPECT_EQ(TLotChip::DigitCode(3), 2);
    EXPECT_EQ(TLotChip::DigitCode(9), 0);
}

TEST(LotChip, EverySingleBetHasItsOwnIndex)
{
    TLotChip chip;
    ASSERT_EQ(chip.High(), 4782968);
    TBinChipD d{};
    // Indexed by the current outcome: 0 leads to 1, 1 to 3 and 3 back to 0. A result of 0 means a
    // carry into the match before it.
    static constexpr uint8_t Next[] = {1, 3, 0, 0};
    for (int n = 0; n < TLotChip::AllBets; ++n) {
        // Checked before adding, so two bets sharing an index would stop the test at the second
        // one.
        ASSERT_FALSE(chip.ContainsBet(d));
        chip.IncludeBet(d);
        // Next bet: count in base 3 from the last match.
        for (int k = 13; k >= 0; --k) {
            d[k] = Next[d[k]];
            if (d[k] != 0) {
                break;
            }
        }
    }
    EXPECT_EQ(chip.Count(), TLotChip::AllBets);
}

TEST(LotChip, MembersFillAndBounds)
{
    TLotChip chip(100);
    EXPECT_EQ(chip.Size(), 100);
    EXPECT_EQ(chip.High(), 99);
    EXPECT_EQ(chip.Count(), 0);
    chip.Include(0);
    chip.Include(64);
    chip.Include(99);
    EXPECT_TRUE(chip.Contains(64));
    EXPECT_FALSE(chip.Contains(63));
    chip.Exclude(64);
    EXPECT_FALSE(chip.Contains(64));
    EXPECT_EQ(chip.Count(), 2);

    // Outside 0..High: never a member, changes nothing.
    chip.Include(100);
    chip.Include(-1);
    EXPECT_FALSE(chip.Contains(100));
    EXPECT_FALSE(chip.Contains(-1));
    EXPECT_EQ(chip.Count(), 2);

    chip.Fill(true);
    EXPECT_EQ(chip.Count(), 100);
    EXPECT_FALSE(chip.Contains(100));
    chip.ClearAll();
    EXPECT_EQ(chip.Count(), 0);

    TLotChip none(0);
    EXPECT_EQ(none.High(), -1);
    // With no members possible, High is -1 and filling adds nothing.
    none.Fill(true);
    EXPECT_FALSE(none.Contains(0));
}
