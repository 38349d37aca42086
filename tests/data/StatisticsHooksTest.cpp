/*
 * Checks that the statistics steps run from TLotIssue::UpdateStatistics and RebuildStatistics, and
 * that cancelling one step keeps the later ones from running. The fixture stores one issue with
 * two media tips, one odds row and one match, and filled() counts how many of those rows hold
 * results. The cancel travels through the shared stop flag, which the progress sink raises and
 * TearDown lowers.
 */
#include "LotteryDbFixture.h"
#include "data/LotIssue.h"
#include "engine/base/Progress.h"

#include <gtest/gtest.h>

namespace {

    // Cancels as soon as a long run shows its first step.
    class CancelAtOnce : public ProgressSink
    {
    protected:
        void doSetPosition(int64_t value, bool) override
        {
            if (value == 1) {
                StopFlag().store(true);
            }
        }
    };

    class StatisticsHooksTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
            exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES "
                                "('2024001', 'A', '33333333333330'), ('2024001', 'B', '33333333333300')"));
            exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 2, ?)"),
                 {QStringLiteral("2024001"), QStringLiteral("2#3#4#").repeated(14)});
            exec(QStringLiteral("INSERT INTO FT_MatchInfo (MatchID, Winning, Losing) VALUES (1, 2, 0)"));
        }
        void TearDown() override
        {
            // The flag outlives the test, so a cancelled run would otherwise leave it raised for
            // the next one.
            StopFlag().store(false);
        }

        int filled()
        {
            // A complete run gives 2 tips + 1 odds row + 1 match (2:0, stored as 3) = 4.
            return count(QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend WHERE MatchNum > 0")) +
                   count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio WHERE LossRatioAvg > 0")) +
                   count(QStringLiteral("SELECT COUNT(*) FROM FT_MatchInfo WHERE Result310 = 3"));
        }
    };

} // namespace

TEST_F(StatisticsHooksTest, StartUpPlugsTheStepsIn)
{
    EXPECT_TRUE(TLotIssue::UpdateStatistics());
    EXPECT_EQ(filled(), 4);
    // Tip B differs from the fourteen results in its last two places only, so it scores 14 - 2 =
    // 12.
    EXPECT_EQ(count(QStringLiteral("SELECT MatchNum FROM FL_MediaCommend WHERE MediaName = 'B'")), 12);

    exec(QStringLiteral("UPDATE FL_MediaCommend SET MatchNum = 1"));
    // Zero takes the match out of filled(), so the 4 below needs the rebuild to write it again.
    exec(QStringLiteral("UPDATE FT_MatchInfo SET Result310 = 0"));
    EXPECT_TRUE(TLotIssue::RebuildStatistics());
    EXPECT_EQ(filled(), 4);
}

TEST_F(StatisticsHooksTest, ACancelledStepStopsTheStepsAfterIt)
{
    m_test.ctx().setProgressFactory([] {
        return std::make_unique<CancelAtOnce>();
    });
    EXPECT_FALSE(TLotIssue::UpdateStatistics());
    // The media step counted its first tip only; odds and match results were not reached.
    EXPECT_EQ(filled(), 1);
}
