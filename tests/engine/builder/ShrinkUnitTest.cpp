// Shrinking an existing list: the greedy covering and the matrix reduction.

#include "engine/builder/ShrinkUnit.h"

#include <QFile>

#include "CancelAt.h"
#include "engine/builder/ChipTestFixture.h"
#include "engine/builder/MatrixTableUtil.h"
#include "engine/model/LotFunc.h"

#include <gtest/gtest.h>

using namespace chiptest;

namespace {

    // Fills the current result list in a repeatable way and can set a cancel point. The shrink
    // functions get the list's file name, and the tests read the outcome from result().
    class ShrinkTest : public ChipFixture
    {
    protected:
        // The single bets of a compound, each kept with a chance of one in `every` (a fixed draw).
        QByteArray fill(const QString& compound, int every = 1, uint32_t seed = 1)
        {
            TArrBinChipF all;
            TChipStream::ExpandToArray(masks(compound), all, 14);
            TArrBinChipF picked;
            uint32_t x = seed;
            for (const TBinChipF& line : all) {
                // The product wraps at 32 bits, which is well defined for unsigned numbers, so a
                // seed gives the same draw on each run. The choice uses the bits from 16 up,
                // because the low bits of such a generator repeat after a short cycle. With every
                // = 1 the remainder is 0 for all lines and the whole compound stays; every must
                // not be 0.
                x = x * 1664525u + 1013904223u;
                if ((x >> 16) % uint32_t(every) == 0) {
                    picked.push_back(line);
                }
            }
            // The lines are single bets, so the number of records is also the number of bets.
            result().ReplaceAll(picked, int64_t(picked.size()));
            return bytesOf(result());
        }

        void stopAt(int64_t position)
        {
            // Captures the position by value, because the context keeps the function and calls it
            // after stopAt has returned.
            t.ctx().setProgressFactory([position] {
                return std::make_unique<CancelAt>(position);
            });
        }

        QString work() const
        {
            // The file in which the matrix reduction leaves its table bets; the tests read it
            // afterwards or plant an old one there.
            return AppContext::current().workFile(QStringLiteral("~TempTZ.tmp"));
        }
    };

    // Within the radius for the greedy covering: misses counted where the kept bet has outcomes.
    bool greedyNear(const TBinChipF& kept, const TBinChipF& bet, int radius)
    {
        // The order of the arguments matters: the kept bet comes first here, while matrixNear puts
        // it second.
        return TLotFunc::Misses(kept, bet) <= radius;
    }

    // Within the kind for the matrix reduction.
    bool matrixNear(const TBinChipF& bet, const TBinChipF& kept, int kind)
    {
        return kind == 1 ? TLotFunc::AtMostOneMiss(bet, kept) : TLotFunc::MissesUpTo(bet, kept, kind) <= kind;
    }

    // Every line of b in a, in the same order.
    bool isSubsequence(const TArrBinChipF& b, const TArrBinChipF& a)
    {
        // Walks through a once and moves on in b at each match. With b = x, z and a = x, y, z the
        // index ends at 2, the size of b, so the answer is true; an empty b is true at once. The
        // size test comes first, so b is not read past its end.
        size_t i = 0;
        for (const TBinChipF& line : a) {
            if (i < b.size() && b[i] == line) {
                ++i;
            }
        }
        return i == b.size();
    }

} // namespace

TEST_F(ShrinkTest, GreedyRadius14KeepsOnlyTheStartBet)
{
    fill(QStringLiteral("(013)(013)(013)33333333333"));
    // Positions count from 0, so this is the sixth of the 27 bets. It is read before the shrink,
    // which replaces the list.
    const TBinChipF start = records()[5];
    // Two bets differ in at most 14 matches, so at radius 14 the start bet covers the whole list.
    EXPECT_EQ(MyChipShrink(CurrentResultFileName(), 14, 5), 1);
    EXPECT_EQ(records(), TArrBinChipF{start});
}

TEST_F(ShrinkTest, GreedyStartOutsideTheListBeginsAtTheFirstBet)
{
    const QString compound = QStringLiteral("(013)(013)(013)(013)(01)3333333333");
    fill(compound);
    const int fromFirst = MyChipShrink(CurrentResultFileName(), 1, 0);
    const QByteArray expected = bytesOf(result());
    // The list has 81 * 2 = 162 bets with positions 0 to 161, so 162 is the first one past the
    // end.
    for (const int start : {162, 100000, -1}) {
        // Each run overwrites the list with its result, so it is filled again before the next.
        fill(compound);
        EXPECT_EQ(MyChipShrink(CurrentResultFileName(), 1, start), fromFirst) << start;
        EXPECT_EQ(bytesOf(result()), expected) << start;
    }
}

TEST_F(ShrinkTest, GreedyCoveringKeepsABetNearEveryBet)
{
    struct Case
    {
        QString compound;
        int every;
        int radius;
        int start;
    };
    // All 972 bets of two doubles and five triples, about a third of the same, about half of 1458
    // with one match left out, and all 2187 of seven triples. The start positions lie inside the
    // lists.
    const Case cases[] = {
        {QStringLiteral("(013)(013)(013)(013)(013)(01)(01)3333333"), 1, 1, 0},
        {QStringLiteral("(013)(013)(013)(013)(013)(01)(01)3333333"), 3, 1, 77},
        {QStringLiteral("(013)(013)(013)(013)(013)(013)(01)#333333"), 2, 2, 5},
        {QStringLiteral("(013)(013)(013)(013)(013)(013)(013)0000000"), 1, 3, 1000},
    };
    for (const Case& c : cases) {
        fill(c.compound, c.every);
        const TArrBinChipF before = records();
        const int n = MyChipShrink(CurrentResultFileName(), c.radius, c.start);
        const TArrBinChipF after = records();
        ASSERT_EQ(n, int(after.size()));
        EXPECT_EQ(result().TotalBets(), n);
        EXPECT_EQ(result().CompoundCount(), 0);
        EXPECT_LT(after.size(), before.size());
        // The greedy covering may only pick bets of the list and has to keep their order.
        EXPECT_TRUE(isSubsequence(after, before));
        // Compares each old bet with the kept ones directly, without relying on the shrink's own
        // bookkeeping.
        for (const TBinChipF& bet : before) {
            bool near = false;
            for (const TBinChipF& kept : after) {
                near = near || greedyNear(kept, bet, c.radius);
            }
            ASSERT_TRUE(near) << c.compound.toStdString() << " " << TAChipFunc::MasksToCompact(bet).toStdString();
        }
    }
}

TEST_F(ShrinkTest, GreedyCoveringWorksOnTheBetsOfCompoundRecords)
{
    // Builds the same two records for both runs, since the first run overwrites them. Each stands
    // for 3 * 3 * 2 * 2 = 36 bets.
    const auto compounds = [this] {
        result().ClearBets();
        result().AddBet(u"(013)(013)(01)3333333333(01)3");
        result().AddBet(u"(013)(013)(13)1111111111(01)3");
    };
    compounds();
    ASSERT_EQ(result().RecordCount(), 2);
    ASSERT_EQ(result().TotalBets(), 72);
    // The start counts bets, not records: with two records, 40 is position 40 - 36 = 4 within the
    // second one.
    const int n = MyChipShrink(CurrentResultFileName(), 1, 40);
    EXPECT_EQ(n, result().RecordCount());
    const QByteArray fromCompounds = bytesOf(result());

    compounds();
    ASSERT_TRUE(result().ExpandCompounds());
    MyChipShrink(CurrentResultFileName(), 1, 40);
    // Expanding first must change nothing, down to the bytes; this also fixes the order in which a
    // compound's bets are counted.
    EXPECT_EQ(bytesOf(result()), fromCompounds);
}

TEST_F(ShrinkTest, MatrixReductionKeepsTableBetsNearEveryBet)
{
    struct Case
    {
        QString compound;
        int every;
        int kind;
    };
    // The full lists have 2916, 4374 and 6561 bets, and the thinned ones test that a table made
    // for the full shape still covers what is left.
    const Case cases[] = {
        {QStringLiteral("(013)(013)(013)(013)(013)(013)(01)(01)333333"), 1, 1},
        {QStringLiteral("(013)(013)(013)(013)(013)(013)(01)(01)333333"), 5, 1},
        {QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(01)333333"), 2, 2},
        {QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)#00000"), 3, 3},
    };
    for (const Case& c : cases) {
        fill(c.compound, c.every);
        const TArrBinChipF before = records();
        const int n = BitShrinkResult(CurrentResultFileName(), c.kind);
        const TArrBinChipF after = records();
        ASSERT_EQ(n, int(after.size())) << c.compound.toStdString();
        EXPECT_EQ(result().TotalBets(), n);
        EXPECT_EQ(result().CompoundCount(), 0);
        // The kept bets are table bets, in the table's order, the table being the work file's.
        TChipStream table;
        ASSERT_TRUE(table.LoadBinary(work()));
        // Checked against the table and not against the old list, because a table bet need not be
        // one of the list's own bets.
        EXPECT_TRUE(isSubsequence(after, table.ReadAll()));
        for (const TBinChipF& bet : before) {
            bool near = false;
            for (const TBinChipF& kept : after) {
                near = near || matrixNear(bet, kept, c.kind);
            }
            ASSERT_TRUE(near) << c.compound.toStdString() << " " << TAChipFunc::MasksToCompact(bet).toStdString();
        }
    }
    EXPECT_TRUE(t.prompter().messages.isEmpty());
}

TEST_F(ShrinkTest, MatrixReductionThatLeavesBetsUncoveredKeepsTheList)
{
    // A table of four triples with one row: 64 of the 81 bets stay uncovered.
    putMatrixFile(t, 1, matrixFile({{81, {matrixRow({1, 1, 1, 1})}}}));
    // Four triples have the key 3^4 = 81, the one entry of the table above, so a row is found and
    // the run fails on the bets it leaves uncovered.
    const QByteArray before = fill(QStringLiteral("(013)(013)(013)(013)3333333333"));
    EXPECT_EQ(BitShrinkResult(CurrentResultFileName(), 1), -1);
    EXPECT_EQ(bytesOf(result()), before);
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，缩水处理失败，可能缩水矩阵库错误！")});
}

TEST_F(ShrinkTest, MatrixReductionWithoutItsTableReadsNoOldWorkFile)
{
    // The work file of an earlier reduction: one bet that covers nothing of the list.
    TChipStream stale;
    // Differs from each bet of the list in at least the ten fixed matches, far beyond kind 2.
    stale.AddBet(u"11111111111111");
    ASSERT_EQ(stale.SaveBinary(work()), 1);
    QFile::remove(t.path(QStringLiteral("Matrix/dpo.dll")));
    const QByteArray before = fill(QStringLiteral("(013)(013)(013)(013)3333333333"));
    EXPECT_EQ(BitShrinkResult(CurrentResultFileName(), 2), -1);
    EXPECT_EQ(bytesOf(result()), before);
    // The text tells the two failures apart: had the old work file been used, the message would be
    // the one about uncovered bets from the test above.
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，缩水库文件丢失！")});
}

TEST_F(ShrinkTest, AnEmptyListStaysEmpty)
{
    result().ClearBets();
    // An empty list is a normal result of 0 and not the -1 of a failure, and it brings up no
    // message.
    EXPECT_EQ(BitShrinkResult(CurrentResultFileName(), 1), 0);
    EXPECT_EQ(MyChipShrink(CurrentResultFileName(), 1, 0), 0);
    EXPECT_EQ(result().RecordCount(), 0);
    EXPECT_TRUE(t.prompter().messages.isEmpty());
}

TEST_F(ShrinkTest, CancelLeavesTheListAsItWas)
{
    // 6561 bets: the greedy covering stops at its first step, the matrix reduction (486 table
    // bets) at its second progress step.
    const QString compound = QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)333333");
    stopAt(1);
    QByteArray before = fill(compound);
    EXPECT_EQ(MyChipShrink(CurrentResultFileName(), 1, 0), -1);
    EXPECT_EQ(bytesOf(result()), before);
    // Lets go of the first run's progress object, so that the second run gets a new one with the
    // position set next.
    t.ctx().releaseProgress();
    stopAt(200);
    before = fill(compound);
    EXPECT_EQ(BitShrinkResult(CurrentResultFileName(), 1), -1);
    EXPECT_EQ(bytesOf(result()), before);
    // A cancel returns -1 like a failure, but without a message to the user.
    EXPECT_TRUE(t.prompter().messages.isEmpty());
}
