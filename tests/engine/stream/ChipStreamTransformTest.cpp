/*
 * Checks the calls of TChipStream that rewrite a list: expanding compounds into single bets,
 * combining them back, sorting and shuffling. A line is 14 bytes, one per match, where the bits 1,
 * 2 and 8 stand for the outcomes 0, 1 and 3; several bits make a compound and a zero byte is
 * written "#". Expected expansions come from a plain recursion, run on fixed lines and on lines
 * from a seeded generator, so a failure repeats. Where a cancelled or refused call must leave the
 * list alone, its bytes are compared before and after.
 */
#include <QRandomGenerator>

#include <algorithm>
#include <set>

#include "CancelAt.h"
#include "TestContext.h"
#include "engine/base/Progress.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"

#include <gtest/gtest.h>

using namespace chiptest;

namespace {

    // The single bets of a line by plain recursion: the order the transforms must keep.
    void referenceExpand(TBinChipF line, int k, int limit, TArrBinChipF& out)
    {
        // limit is one past the last index to split, so a limit of 9 leaves compounds at matches
        // 10 to 14 whole in the output line.
        if (k == limit) {
            out.push_back(line);
            return;
        }
        const uint8_t mask = line[k];
        // An empty match passes through like a single outcome, so a line with "#" still gives a
        // bet instead of vanishing.
        if (mask == 0 || std::popcount(unsigned(mask)) == 1) {
            referenceExpand(line, k + 1, limit, out);
            return;
        }
        // Low bits go first, and the recursion finishes the later matches before the next bit, so
        // the first match varies slowest: (01)(13) gives 01, 03, 11, 13.
        for (int bit = 1; bit <= 8; bit <<= 1) {
            if (mask & bit) {
                line[k] = uint8_t(bit);
                referenceExpand(line, k + 1, limit, out);
            }
        }
        line[k] = mask;
    }

    TBinChipF randomLine(QRandomGenerator& rng, int maxCompound)
    {
        // The first four masks are empty or single outcomes, the last four are compounds. Once
        // maxCompound compounds are drawn, bounded(4) reaches just the first four; with a maximum
        // of 6 a line expands to at most 3^6 = 729 bets.
        static constexpr uint8_t masks[] = {0, 1, 2, 8, 3, 9, 10, 11};
        TBinChipF m;
        int compound = 0;
        for (auto& b : m) {
            b = masks[rng.bounded(compound < maxCompound ? 8 : 4)];
            compound += std::popcount(unsigned(b)) > 1;
        }
        return m;
    }

    class TransformTest : public ::testing::Test
    {
    protected:
        TransformTest()
        {
            // The member t is built before this body runs and is still alive in the destructor
            // body, so both resets fall inside the context's lifetime. They keep a stop set during
            // one test from reaching another.
            StopFlag().store(false);
        }
        ~TransformTest() override
        {
            StopFlag().store(false);
        }
        TestContext t;
    };

} // namespace

TEST_F(TransformTest, ExpandingKeepsMatchAndOutcomeOrder)
{
    TChipStream s;
    s.AddBet(u"3(01)#31111111111");
    s.AddBet(u"33333333333333");
    // The counts are bets, records and compounds: 2 bets in the first record and 1 in the second
    // make 3 bets in 2 records with 1 compound.
    ASSERT_TRUE(hasCounts(s, 3, 2, 1));
    ASSERT_TRUE(s.ExpandCompounds());
    EXPECT_TRUE(hasCounts(s, 3, 3, 0));
    EXPECT_EQ(texts(s), QStringList({"30#31111111111", "31#31111111111", "33333333333333"}));
    // "#" is a zero byte, and the expansion has to carry it over rather than treat it as a match
    // without bets.
    EXPECT_EQ(s.Record(0)[2], 0);

    QRandomGenerator rng(7);
    for (int i = 0; i < 300; ++i) {
        const TBinChipF line = randomLine(rng, 6);
        TArrBinChipF expected;
        referenceExpand(line, 0, 14, expected);

        TChipStream one;
        // The third argument is the bet total. A total above the record count is what makes
        // ExpandCompounds treat the list as holding compounds; for a line without any, the total
        // is 1 and the line itself is the expected result.
        one.ReplaceAll(&line, 1, int64_t(expected.size()));
        ASSERT_TRUE(one.ExpandCompounds());
        ASSERT_EQ(one.ReadAll(), expected) << TAChipFunc::MasksToCompact(line).toStdString();

        TArrBinChipF firstNine;
        TChipStream::ExpandToArray(line, firstNine, 9);
        TArrBinChipF expectedNine;
        referenceExpand(line, 0, 9, expectedNine);
        EXPECT_EQ(firstNine, expectedNine);

        TChipStream appended;
        // The start match is counted from 1, so 5 here corresponds to index 4 in the reference;
        // compounds in matches 1 to 4 stay whole.
        appended.ExpandRecord(line, 5);
        TArrBinChipF fromFive;
        TBinChipF copy = line;
        referenceExpand(copy, 4, 14, fromFive);
        EXPECT_EQ(appended.RecountRecords(), int(fromFive.size()));
        EXPECT_EQ(appended.ReadAll(), fromFive);
    }
}

TEST_F(TransformTest, ALargeListIsExpandedInOrder)
{
    // 3^12 bets, 7 MB: a block on huge pages, or a spare that an earlier list left.
    const TBinChipF line = masks(u"(013)(013)(013)(013)(013)(013)3(013)(013)(013)(013)(013)(013)1");
    TArrBinChipF expected;
    referenceExpand(line, 0, 14, expected);
    TChipStream s;
    // One record with a total of 531441 bets. With a total of 1 the expansion would leave the
    // record whole, as the next test shows.
    s.ReplaceAll(&line, 1, int64_t(expected.size()));
    ASSERT_TRUE(s.ExpandCompounds());
    EXPECT_TRUE(hasCounts(s, 531441, 531441, 0));
    EXPECT_TRUE(s.ReadAll() == expected);
}

TEST_F(TransformTest, NothingToExpandWhileNoRecordIsCounted)
{
    TChipStream s;
    const TBinChipF compound = masks(u"3(01)333333333333");
    s.ReplaceAll(&compound, 1, 1); // counted as one bet: CompoundCount 0
    const QByteArray before = bytesOf(s);
    // The call goes by the stored compound count and not by the masks: it succeeds without
    // splitting the two outcomes at match 2.
    ASSERT_TRUE(s.ExpandCompounds());
    EXPECT_EQ(bytesOf(s), before);
}

TEST_F(TransformTest, ExpandTextListSplitsTheFirstGroupFirst)
{
    QStringList dest;
    // The blank inside a group is dropped, and a group left with one outcome is written without
    // brackets, so "1( 0)" becomes "10".
    EXPECT_TRUE(TChipStream::ExpandTextList({QStringLiteral("3(01)(13)"), QStringLiteral("1( 0)")}, dest, true));
    EXPECT_EQ(dest, QStringList({"301", "303", "311", "313", "10"}));

    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(2);
    });
    // Emptied so that what the cancelled call leaves can be told from the first result. That call
    // returns false but keeps the line it had finished, "3".
    dest.clear();
    EXPECT_FALSE(
        TChipStream::ExpandTextList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("0")}, dest, true));
    EXPECT_EQ(dest, QStringList({"3"}));
}

TEST_F(TransformTest, CombiningMergesBetsThatDifferInOneMatch)
{
    TChipStream s;
    s.AddBet(u"33333333333333");
    s.AddBet(u"13333333333333");
    ASSERT_TRUE(s.CombineToCompounds());
    EXPECT_TRUE(hasCounts(s, 2, 1, 1));
    // The outcomes 3 and 1 of match 1 are joined as bits: 8 | 2 = 10.
    EXPECT_EQ(s.Record(0)[0], 10);

    // Every bet of k matches combines into the one compound that covers them.
    for (int k : {1, 4, 8}) {
        TChipStream all;
        QString text = QString(14 - k, u'3');
        for (int i = 0; i < k; ++i) {
            text += QStringLiteral("(013)");
        }
        // For k = 4 the text is ten "3" and four "(013)", which expands to 3^4 = 81 bets.
        all.AddBet(text);
        ASSERT_TRUE(all.ExpandCompounds());
        // Shuffled so that the bets that belong together are no longer neighbours; the combining
        // must not depend on the expansion's order.
        all.Shuffle(99);
        ASSERT_TRUE(all.CombineToCompounds());
        EXPECT_EQ(texts(all), QStringList({text})) << k;
        EXPECT_EQ(all.TotalBets(), int(std::pow(3, k)));
    }
}

TEST_F(TransformTest, CombinedListStandsForTheSameBets)
{
    QRandomGenerator rng(11);
    std::set<TBinChipF> bets;
    // Only the first 8 matches vary, which gives 3^8 = 6561 possible bets. Drawing 3000 of them
    // makes many pairs that differ in one match, so there is something to combine.
    while (bets.size() < 3000) {
        TBinChipF m;
        for (int k = 0; k < 14; ++k) {
            static constexpr uint8_t outcome[] = {1, 2, 8};
            m[k] = k < 8 ? outcome[rng.bounded(3)] : 8;
        }
        bets.insert(m);
    }
    // The set iterates in ascending order, so this list is already sorted and can be compared with
    // the sorted expansion at the end.
    TArrBinChipF list(bets.begin(), bets.end());
    TChipStream s;
    s.ReplaceAll(list, int64_t(list.size()));
    ASSERT_TRUE(s.CombineToCompounds());
    EXPECT_LT(s.RecordCount(), 3000);
    EXPECT_EQ(s.TotalBets(), 3000);
    // After combining, the compound count is the surplus of bets over records, not the number of
    // compound lines.
    EXPECT_EQ(s.CompoundCount(), 3000 - s.RecordCount());
    ASSERT_TRUE(s.ExpandCompounds());
    TArrBinChipF back = s.ReadAll();
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, list);
}

TEST_F(TransformTest, CancelledCombineLeavesTheList)
{
    // The factory also serves ExpandCompounds below. The limit of 3000 must be high enough for
    // that call to finish and low enough to cancel the combining of its 3^7 = 2187 bets.
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(3000);
    });
    TChipStream s;
    s.AddBet(u"3333333(013)(013)(013)(013)(013)(013)(013)");
    ASSERT_TRUE(s.ExpandCompounds());
    const QByteArray before = bytesOf(s);
    EXPECT_FALSE(s.CombineToCompounds());
    EXPECT_EQ(bytesOf(s), before);
}

TEST_F(TransformTest, SortByRecordOrderAndBetCount)
{
    TChipStream s;
    for (const char16_t* text :
         {u"3(01)333333333333", u"11111111111111", u"(013)(013)333333333331", u"0(01)333333333333"}) {
        s.AddBet(text);
    }
    // 2 + 1 + 9 + 2 = 14 bets in 4 records.
    const int total = s.TotalBets();

    // Mode 1 compares the record bytes. The first bytes here are 1, 2, 8 and 11, the last being
    // the mask of (013).
    ASSERT_TRUE(s.Sort(1));
    EXPECT_EQ(texts(s),
              QStringList({"0(01)333333333333", "11111111111111", "3(01)333333333333", "(013)(013)333333333331"}));
    // The tens digit does not count, so 12 sorts like 2.
    for (int mode : {2, 12}) {
        ASSERT_TRUE(s.Sort(mode));
        // Descending by bet count; equal counts keep their order.
        EXPECT_EQ(texts(s),
                  QStringList({"(013)(013)333333333331", "0(01)333333333333", "3(01)333333333333", "11111111111111"}))
            << mode;
    }
    // Only the even keys 2, 4, 6 and 8 sort descending: a mode ending in 0 is ascending.
    for (int mode : {7, 10, 20}) {
        // Puts the record of 9 bets first, so that the ascending sort has an order to turn round.
        ASSERT_TRUE(s.Sort(2));
        ASSERT_TRUE(s.Sort(mode));
        EXPECT_EQ(texts(s).constFirst(), QStringLiteral("11111111111111")) << mode;
        EXPECT_EQ(texts(s).constLast(), QStringLiteral("(013)(013)333333333331")) << mode;
    }
    // Sorting keeps bets and records, and the compound count is again the surplus: 14 - 4 = 10.
    EXPECT_TRUE(hasCounts(s, total, 4, total - 4));
}

TEST_F(TransformTest, SortByOddsNeedsTheOdds)
{
    // Match 1 decides: 3 pays 1.5, 1 pays 3.25, 0 pays 3.2505 (the fraction must count); the other
    // matches pay 1 whatever the outcome.
    TOddsTable odds{};
    // Raw values count ten-thousandths, so 10000 is odds of 1. The three entries belong to the
    // outcomes 3, 1 and 0, in that order.
    for (auto& entry : odds) {
        entry.Odds = {Currency::fromRaw(10000), Currency::fromRaw(10000), Currency::fromRaw(10000)};
    }
    odds[0].Odds = {Currency::fromRaw(15000), Currency::fromRaw(32500), Currency::fromRaw(32505)};
    TChipStream s;
    s.AddBet(u"(03)3333333333333");
    s.AddBet(u"13333333333333");
    const QByteArray before = bytesOf(s);
    // Without a table the sort refuses before it expands: the compound record is still whole in
    // the byte comparison.
    EXPECT_FALSE(s.Sort(3, nullptr));
    EXPECT_EQ(bytesOf(s), before);

    // The other 13 matches add 13, so the sums are 16.2505 for "0", 16.25 for "1" and 14.5 for
    // "3".
    ASSERT_TRUE(s.Sort(4, &odds)); // expanded first, then by the odds sum, descending
    EXPECT_EQ(texts(s), QStringList({"03333333333333", "13333333333333", "33333333333333"}));
    ASSERT_TRUE(s.Sort(5, &odds)); // by the odds product, ascending
    EXPECT_EQ(texts(s), QStringList({"33333333333333", "13333333333333", "03333333333333"}));
    ASSERT_TRUE(s.Sort(16, &odds)); // mode 16 is 6: product, descending
    EXPECT_EQ(texts(s).constFirst(), QStringLiteral("03333333333333"));
    EXPECT_TRUE(hasCounts(s, 3, 3, 0));
}

TEST_F(TransformTest, ShuffleKeepsTheBets)
{
    TChipStream s;
    s.ReplaceAll(singles(500), 500);
    TArrBinChipF before = s.ReadAll();
    ASSERT_TRUE(s.Shuffle(5));
    TArrBinChipF after = s.ReadAll();
    // Holds because the seed is fixed and 500 different bets leave room to move; the sorted
    // comparison then proves that none was lost or doubled.
    EXPECT_NE(after, before);
    std::sort(after.begin(), after.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(hasCounts(s, 500, 500, 0));
}

TEST_F(TransformTest, ExpansionWritesNothingForALineWithoutBets)
{
    // A line holding a byte with no outcome bit stands for no bet: the expansion counts it as 0 and
    // writes nothing for it, even when the list was built without the loader's check.
    const TBinChipF good = masks(u"3(01)333333333333");
    TBinChipF noBet = good;
    // Outcomes use the low four bits, so 0x10 and 0x20 are nonzero bytes without an outcome. They
    // differ from "#", whose zero byte still stands for one bet.
    noBet[0] = 0x10;
    TBinChipF lastNoBet = good;
    lastNoBet[13] = 0x20;
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        TChipStream s;
        s.AppendRecord(noBet);
        s.AppendRecord(good);
        s.AppendRecord(lastNoBet);
        // The counts are set by hand after the raw appends: 3 records, 1 compound, 2 bets. The
        // compound count must be above 0, or ExpandCompounds would leave the list as it is.
        s.RecountRecords();
        s.SetCompoundCount(1);
        s.SetTotalBets(2);
        if (mode == 0) {
            ASSERT_TRUE(s.ExpandCompounds());
        } else {
            // With all odds zero the keys tie, so the two bets are expected in expansion order.
            TOddsTable odds{};
            ASSERT_TRUE(s.Sort(mode, &odds)); // the odds sorts expand first
        }
        EXPECT_EQ(texts(s), QStringList({"30333333333333", "31333333333333"}));
        EXPECT_TRUE(hasCounts(s, 2, 2, 0));
    }

    TArrBinChipF lines;
    TChipStream::ExpandToArray(noBet, lines, 0);
    EXPECT_TRUE(lines.empty());
    uint8_t out[14] = {};
    // The return value is the number of lines written. The buffer has room for one line, and its
    // first byte would change if one were written.
    EXPECT_EQ(TChipStream::ExpandLineInto(noBet.data(), out, 0, 14), 0);
    EXPECT_EQ(out[0], 0);
}
