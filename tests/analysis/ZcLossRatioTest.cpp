/*
 * Checks how TZcLossRatio reads odds texts, ranks and sums them, and stores the resulting
 * statistics. An odds text holds home, draw and away odds match by match, each item closed by a
 * hash, and a result text holds one character per match: 3, 1 or 0. The first tests work on texts
 * alone. The later ones use a database fixture filled with odds history, where a recompute must
 * store the same figures that the text routines give.
 */
#include "analysis/ZcLossRatio.h"

#include "analysis/OddsMediaHistory.h"
#include "support/CurrencyText.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    namespace H = OddsMediaHistory;

    using TestCurrency::c;

    QString repeat(const QString& s, int n)
    {
        QString r;
        for (int i = 0; i < n; ++i) {
            r += s;
        }
        return r;
    }

    TEST(ZcLossRatioTest, ParseOddsReadsEveryItemOnItsOwn)
    {
        TParsedOdds odds{};
        // A leftover in a slot whose item is a dash: the loop below finds zero there only if
        // parsing overwrites old contents.
        odds[2][5] = c("9");
        // The first subscript is the outcome, the second the match. Three items plus 13 times
        // three dashes make the 42 items of 14 matches, and a dash reads as zero without failing
        // the text.
        ASSERT_TRUE(
            TZcLossRatio::ParseOdds(QStringLiteral("1.50#3.20#5.00#") + repeat(QStringLiteral("-#-#-#"), 13), odds));
        EXPECT_EQ(odds[0][0], c("1.5"));
        EXPECT_EQ(odds[1][0], c("3.2"));
        EXPECT_EQ(odds[2][0], c("5"));
        for (int k = 1; k < 14; ++k) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_TRUE(odds[j][k].isZero()) << j << "," << k;
            }
        }

        // A bad item fails the text but not its neighbours; values keep four decimals.
        ASSERT_FALSE(TZcLossRatio::ParseOdds(QStringLiteral("2.123456#x#3.5#"), odds));
        EXPECT_EQ(odds[0][0], c("2.1235"));
        // This slot held 3.2 from the first parse, so a bad item is reset to zero rather than left
        // alone.
        EXPECT_TRUE(odds[1][0].isZero());
        EXPECT_EQ(odds[2][0], c("3.5"));
    }

    TEST(ZcLossRatioTest, OrdersKeepHomeBeforeDrawBeforeAwayOnEqualOdds)
    {
        // Equal odds do not rank the same way everywhere. In the first row home is lowest and draw
        // middle, but in the third, with away lowest at 1.00, draw is middle and home highest. A
        // stable ascending sort would give 0, 3, 1 there and fail.
        const struct
        {
            const char* text;
            const char* lowest;
            const char* middle;
            const char* highest;
        } cases[] = {
            {"2.10#2.10#3.50#", "3", "1", "0"},
            {"4.00#3.00#1.50#", "0", "1", "3"},
            {"1.50#1.50#1.00#", "0", "1", "3"},
            // A match without odds.
            {"-#-#-#", "3", "1", "0"},
        };
        for (const auto& t : cases) {
            QString highest;
            QString middle;
            QString lowest;
            ASSERT_TRUE(TZcLossRatio::OddsTextOrders(QString::fromLatin1(t.text), highest, middle, lowest));
            // The text covers one match only, yet the order still has a character for each of the
            // 14.
            ASSERT_EQ(lowest.size(), 14);
            EXPECT_EQ(lowest.left(1), QLatin1StringView(t.lowest)) << t.text;
            EXPECT_EQ(middle.left(1), QLatin1StringView(t.middle)) << t.text;
            EXPECT_EQ(highest.left(1), QLatin1StringView(t.highest)) << t.text;
        }
        QString h;
        QString m;
        QString l;
        EXPECT_FALSE(TZcLossRatio::OddsTextOrders(QStringLiteral("a#b#c#"), h, m, l));
    }

    TEST(ZcLossRatioTest, OddsSumTakesTheDrawnOutcomesOfThirteenOrFourteenMatches)
    {
        const QString text = repeat(QStringLiteral("1.50#3.00#5.00#"), 14);
        // Five home wins, five draws and four away wins: 5 * 1.5 + 5 * 3 + 4 * 5 = 42.5.
        EXPECT_EQ(TZcLossRatio::OddsTextSum(text, QStringLiteral("31031031031031")), c("42.5"));
        EXPECT_EQ(TZcLossRatio::OddsTextSum(text, QStringLiteral("3333333333333")), c("19.5"));
        // Twelve results are too few, so the sum is zero, not a partial 18.
        EXPECT_TRUE(TZcLossRatio::OddsTextSum(text, QStringLiteral("333333333333")).isZero());
        EXPECT_TRUE(TZcLossRatio::OddsTextSum(QStringLiteral("x#"), QStringLiteral("33333333333333")).isZero());
        // "#" or "*" as a result character counts as a draw.
        EXPECT_EQ(TZcLossRatio::OutcomeIndex(u'#'), 2);
        // This index is one above the first subscript of TParsedOdds: away is 3 here, 2 there.
        EXPECT_EQ(TZcLossRatio::OutcomeIndex(u'0'), 3);
    }

    TEST(ZcLossRatioTest, GridCellsFollowTheHashesRowByRow)
    {
        // The closing x has no hash after it, so it is dropped and its cell stays empty like the
        // unfilled third row.
        const QList<QStringList> cells = TZcLossRatio::OddsToGrid(QStringLiteral("1.50#3.20#5.00#2.00#-#x"), 3, 3);
        ASSERT_EQ(cells.size(), 3);
        EXPECT_EQ(cells[0], (QStringList{"1.50", "3.20", "5.00"}));
        EXPECT_EQ(cells[1], (QStringList{"2.00", "-", ""}));
        EXPECT_EQ(cells[2], (QStringList{"", "", ""}));
    }

    class ZcLossRatioDbTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            OddsMediaHistory::fill();
        }
    };

    TEST_F(ZcLossRatioDbTest, CompanyLookUpsBindTheirValues)
    {
        EXPECT_EQ(TZcLossRatio::GetCompanyNames(), OddsMediaHistory::Companies.join(QStringLiteral("\r\n")));
        EXPECT_EQ(TZcLossRatio::GetCompanyId(QStringLiteral("立博")), H::FirstCompanyId + 1);
        EXPECT_EQ(TZcLossRatio::GetCompanyId(QStringLiteral("无此公司")), -1);
        // Spliced into the SQL, this text would make the condition true for any row and return
        // some id; bound, it is just an unknown name.
        EXPECT_EQ(TZcLossRatio::GetCompanyId(QStringLiteral("x' OR '1'='1")), -1);
        EXPECT_EQ(TZcLossRatio::GetOddsText(QStringLiteral("2024003"), QStringLiteral("澳门")),
                  OddsMediaHistory::odds(3, 2));
        EXPECT_TRUE(TZcLossRatio::GetOddsText(QStringLiteral("2024003' OR '1'='1"), QStringLiteral("澳门")).isEmpty());
    }

    // The statistics are those of the odds routines: favourites' hits and the odds sum of the result.
    TEST_F(ZcLossRatioDbTest, RecomputeFillsTheShotsOfTheFavourites)
    {
        addIssue(QStringLiteral("2025001"), QStringLiteral("31031031031031"));
        exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 12, ?)"),
             {QStringLiteral("2025001"), repeat(QStringLiteral("1.50#3.00#5.00#"), 14)});
        ASSERT_TRUE(TZcLossRatio::UpdateMissingStats());
        const QString row = QStringLiteral("SELECT %1 FROM FL_LossRatio WHERE LotIssue = '2025001'");
        // Home has the lowest odds in every match, draw the middle and away the highest, so the
        // three shots count the 3s, 1s and 0s of the result: 5, 5 and 4.
        EXPECT_EQ(count(row.arg(QStringLiteral("FirstShot"))), 5);
        EXPECT_EQ(count(row.arg(QStringLiteral("SecondShot"))), 5);
        EXPECT_EQ(count(row.arg(QStringLiteral("ThirdShot"))), 4);
        EXPECT_DOUBLE_EQ(dmLottery().QueryFloat(row.arg(QStringLiteral("LossRatioAvg")), 0), 42.5);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FL_LossRatio WHERE LossRatioAvg IS NULL")), 0);
        // Nothing is left to fill, and the return value says so.
        EXPECT_FALSE(TZcLossRatio::UpdateMissingStats());

        // A full recompute clears and refills every row in one go.
        const QString sums = QStringLiteral("SELECT sum(FirstShot) * 10000 + sum(SecondShot) FROM FL_LossRatio");
        // Both sums are packed into one number, and taken before the update below wipes them.
        const int before = count(sums);
        exec(QStringLiteral("UPDATE FL_LossRatio SET FirstShot = 0, SecondShot = 0"));
        ASSERT_TRUE(TZcLossRatio::UpdateAllStats());
        EXPECT_EQ(count(row.arg(QStringLiteral("FirstShot"))), 5);
        EXPECT_EQ(count(sums), before);
        EXPECT_FALSE(dmLottery().conShare().inTransaction());
    }

} // namespace
