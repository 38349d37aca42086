/*
 * Checks the statistics queries for odds and media, and the summaries made from their rows,
 * against a generated history of 30 issues. The setup fills the history and has the derived
 * columns computed. Most tests then build a query, look at its text and bound values, run it and
 * compare the rows with numbers that follow from the history's formulas. The summaries take a
 * loaded table rather than the database, so the same rows serve as input and as the source of the
 * expected values.
 */
#include "analysis/OddsMediaStat.h"

#include "analysis/OddsMediaHistory.h"
#include "analysis/ZcLossRatio.h"
#include "data/MediaFunc.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    class OddsMediaStatTest : public LotteryDbTest
    {
    protected:
        // The order matters: the history leaves the statistics columns empty, and the last two
        // calls work them out from the odds, tips and results that fill() has stored. Run before
        // it, they would find nothing to compute.
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            OddsMediaHistory::fill();
            TZcLossRatio::UpdateMissingStats();
            TMediaFunc::CountMissingHits();
        }

        // A failed query is reported with its SQL and the error, but the test goes on with the
        // table as it is; callers that index rows therefore assert the row count first.
        static TStatTable load(const SqlQuery& q)
        {
            TStatTable t;
            QString error;
            EXPECT_TRUE(TStatTable::Load(q, t, &error)) << q.sql.toStdString() << ": " << error.toStdString();
            return t;
        }

        // Keeps the order of the rows, so comparing the list also checks the sorting.
        static QStringList column(const TStatTable& t, const QString& name)
        {
            QStringList values;
            for (size_t r = 0; r < t.rows.size(); ++r) {
                values.append(t.value(r, name).toString());
            }
            return values;
        }
    };

    TEST_F(OddsMediaStatTest, OddsAggregateBindsTheValuesOfEveryLimitCombination)
    {
        const QString issueSql = QStringLiteral("AND FL_LossRatio.LotIssue>=? AND FL_LossRatio.LotIssue<=? ");
        const QString bonusSql = QStringLiteral("AND FL_Issue.Bonus1>=? AND FL_Issue.Bonus1<=? ");
        const QString timesSql = QStringLiteral("HAVING Count(BetName)>=? AND Count(BetName)<=? ");
        // Each bit of mask switches one limit on, so the 8 rounds cover every combination. The
        // expected values are appended in the order of the placeholders: issues, prizes, then the
        // count, whose HAVING part comes last. Binding is by position, so a value out of turn
        // would limit the wrong column.
        for (int mask = 0; mask < 8; ++mask) {
            TOddsStatQueries::Limits limits;
            QVariantList expected;
            if (mask & 1) {
                limits.issues = {QStringLiteral("2024005"), QStringLiteral("2024014")};
                expected << QStringLiteral("2024005") << QStringLiteral("2024014");
            }
            if (mask & 2) {
                // Issue i has a prize of 200000 × i, so these bounds are the prizes of issues 5
                // and 20, both included.
                limits.bonus = {1000000, 4000000};
                expected << 1000000.0 << 4000000.0;
            }
            if (mask & 4) {
                // Wide enough for every company, so this limit changes the statement and its
                // values but not the rows.
                limits.times = {1, 100};
                expected << 1.0 << 100.0;
            }
            const SqlQuery q = TOddsStatQueries::AggregateQuery(limits, 1, true);
            EXPECT_EQ(q.params, expected) << mask;
            EXPECT_EQ(q.sql.contains(issueSql), bool(mask & 1)) << mask;
            EXPECT_EQ(q.sql.contains(bonusSql), bool(mask & 2)) << mask;
            // Searched as one string across the joints, which shows that HAVING stands between
            // GROUP BY and ORDER BY and that nothing is left there when the limit is off.
            EXPECT_EQ(q.sql.contains(QStringLiteral("GROUP BY BetName ") + (mask & 4 ? timesSql : QString()) +
                                     QStringLiteral("ORDER BY Count(BetName) DESC")),
                      true)
                << q.sql.toStdString();

            const TStatTable t = load(q);
            ASSERT_EQ(t.rows.size(), 3u) << mask;
            // Issues 5..14 and prizes 1,000,000..4,000,000 (issues 5..20) each narrow the count.
            const int times = mask & 1 ? 10 : (mask & 2 ? 16 : 30);
            EXPECT_EQ(t.value(0, QStringLiteral("MtTimes")).toInt(), times) << mask;
        }
        // A count limit that no company meets leaves the aggregate empty.
        TOddsStatQueries::Limits none;
        // Each company has odds for 30 issues, one short of the lower bound.
        none.times = {31, 100};
        EXPECT_TRUE(load(TOddsStatQueries::AggregateQuery(none, 0, false)).rows.empty());
    }

    TEST_F(OddsMediaStatTest, MediaAggregateJoinsTheHavingPartsWithAnd)
    {
        // Four limits give 16 combinations. All are wide enough to keep the three media, so the
        // row count stays 3 and the test is about the statement being valid in each form.
        for (int mask = 0; mask < 16; ++mask) {
            TMediaStatQueries::Limits limits;
            QVariantList expected;
            if (mask & 1) {
                limits.issues = {QStringLiteral("2024001"), QStringLiteral("2024030")};
                expected << QStringLiteral("2024001") << QStringLiteral("2024030");
            }
            if (mask & 2) {
                // The prizes reach 6000000 at issue 30, so this drops issues 26 to 30 but still
                // leaves each medium 25 tips.
                limits.bonus = {100000, 5000000};
                expected << 100000.0 << 5000000.0;
            }
            if (mask & 4) {
                limits.times = {1, 100};
                expected << 1.0 << 100.0;
            }
            if (mask & 8) {
                limits.count = {1, 9999};
                expected << 1.0 << 9999.0;
            }
            const SqlQuery q = TMediaStatQueries::AggregateQuery(limits, 2, false);
            EXPECT_EQ(q.params, expected) << mask;
            const QString times = QStringLiteral("Count(MediaName)>=? AND Count(MediaName)<=? ");
            const QString count = QStringLiteral("CAST(Sum(FsCount) AS REAL)/Count(MediaName)>=? AND "
                                                 "CAST(Sum(FsCount) AS REAL)/Count(MediaName)<=? ");
            QString having;
            if (mask & 4) {
                having = QStringLiteral("HAVING ") + times;
            }
            if (mask & 8) {
                // The first part present must bring HAVING and a later one AND. With mask 8 the
                // average stands alone and opens the clause; with mask 12 it follows the count. A
                // fixed word would make one of the two invalid SQL.
                having += (having.isEmpty() ? QStringLiteral("HAVING ") : QStringLiteral("AND ")) + count;
            }
            EXPECT_TRUE(q.sql.contains(QStringLiteral("GROUP BY MediaName ") + having +
                                       QStringLiteral("ORDER BY CAST(Sum(FsCount) AS REAL)/Count(MediaName)")))
                << q.sql.toStdString();
            // Ascending order is written by leaving the direction out, so the missing DESC is what
            // tells it from descending.
            EXPECT_FALSE(q.sql.endsWith(QStringLiteral(" DESC")));
            EXPECT_EQ(load(q).rows.size(), 3u) << mask;
        }
    }

    TEST_F(OddsMediaStatTest, SortChoicesComeFromTheirTables)
    {
        // The place in this list is the sort index. Index 2 is 平均推荐注数, the average that the media
        // aggregate test finds after ORDER BY, so reordering the table changes what a stored or
        // passed index means.
        EXPECT_EQ(TStatAggregate::Captions(TMediaStatQueries::AggregateSorts()),
                  (QStringList{"媒体名称", "推荐次数", "平均推荐注数", "最小命中场次", "最大命中场次"}));
        EXPECT_EQ(TStatAggregate::OrderBy(TOddsStatQueries::CompanySorts(), 5, true),
                  QStringLiteral("ORDER BY FL_Issue.Bonus1 DESC"));
        // An index outside the table orders by the first choice.
        EXPECT_EQ(TStatAggregate::OrderBy(TOddsStatQueries::CompanySorts(), 99, false),
                  QStringLiteral("ORDER BY FL_Issue.LotIssue"));
        EXPECT_EQ(TStatAggregate::OrderBy(TOddsStatQueries::CompanySorts(), -1, false),
                  QStringLiteral("ORDER BY FL_Issue.LotIssue"));

        const TStatTable issue = load(TOddsStatQueries::IssueQuery(QStringLiteral("2024003"), 0, true));
        // Descending by character code, not by pronunciation: 立 is 7ACB, 澳 is 6FB3 and 威 is 5A01.
        EXPECT_EQ(column(issue, QStringLiteral("BetName")), (QStringList{"立博", "澳门", "威廉希尔"}));
        EXPECT_EQ(issue.columns.first(), QStringLiteral("BetName"));
        // Outside text is a value, never part of the statement.
        EXPECT_TRUE(load(TOddsStatQueries::IssueQuery(QStringLiteral("2024003' OR '1'='1"), 0, true)).rows.empty());
        EXPECT_TRUE(load(TMediaStatQueries::IssueQuery(QStringLiteral("x' OR 1=1 --"), 0, true)).rows.empty());
    }

    TEST_F(OddsMediaStatTest, CompanySummaryFollowsTheRowsOfTheRange)
    {
        // Sort 0 ascending is by issue, so the five rows run from 2024021 to 2024025, and row r
        // and point r of the summary belong to the same issue.
        const TStatTable rows = load(TOddsStatQueries::CompanyQuery(
            OddsMediaHistory::FirstCompanyId, QStringLiteral("2024021"), QStringLiteral("2024025"), 0, false));
        ASSERT_EQ(rows.rows.size(), 5u);
        TOddsCompanySummary s;
        ASSERT_TRUE(TOddsCompanySummary::Summarize(rows, s));
        EXPECT_EQ(s.shots[0].size(), 5u);
        EXPECT_EQ(s.shots[0].front().label, QStringLiteral("2024021"));
        // Starts at the largest value so that the first row replaces it, whatever its odds are.
        Currency low = Currency::max();
        Currency high;
        for (size_t r = 0; r < rows.rows.size(); ++r) {
            const Currency odds = Currency::fromDouble(rows.value(r, QStringLiteral("LossRatioAvg")).toDouble());
            low = std::min(low, odds);
            high = std::max(high, odds);
            const int first = rows.value(r, QStringLiteral("FirstShot")).toInt();
            EXPECT_EQ(s.shots[0][r].value, Currency::fromInt(first));
            // Each of the 14 matches falls into exactly one of the three counts, so a match left
            // out or counted twice shows up here.
            EXPECT_EQ(first + rows.value(r, QStringLiteral("SecondShot")).toInt() +
                          rows.value(r, QStringLiteral("ThirdShot")).toInt(),
                      14);
        }
        EXPECT_EQ(s.OddsRangeText(), low.toString(2) + QStringLiteral(" - ") + high.toString(2));
        EXPECT_EQ(s.ShotRangeText(0), QStringLiteral("%1 - %2").arg(s.shotMin[0]).arg(s.shotMax[0]));

        // An empty range fails and leaves the summary as it was.
        const TStatTable none =
            load(TOddsStatQueries::CompanyQuery(-1, QStringLiteral("2024001"), QStringLiteral("2024030"), 0, false));
        EXPECT_FALSE(TOddsCompanySummary::Summarize(none, s));
        // Five points still, those of the earlier call: a caller can keep showing the old summary
        // after a failure.
        EXPECT_EQ(s.shots[0].size(), 5u);
    }

    TEST_F(OddsMediaStatTest, MediumSummaryRangesStartFromTheFirstRow)
    {
        // Prizes all above five million: the smallest is still found.
        exec(QStringLiteral("UPDATE FL_Issue SET Bonus1 = 5000000 + Bonus1"));
        const TStatTable rows = load(TMediaStatQueries::MediumQuery(
            QStringLiteral("足球报"), QStringLiteral("2024002"), QStringLiteral("2024005"), 3, true));
        ASSERT_EQ(rows.rows.size(), 4u);
        EXPECT_EQ(column(rows, QStringLiteral("LotIssue")), (QStringList{"2024005", "2024004", "2024003", "2024002"}));
        TMediaMediumSummary s;
        ASSERT_TRUE(TMediaMediumSummary::Summarize(rows, s));
        // Issue 2 gives 5000000 + 400000 and issue 5 gives 5000000 + 1000000.
        EXPECT_EQ(s.BonusRangeText(), QStringLiteral("5400000 - 6000000"));
        // Medium 1 gets 1 + i % 4 matches wrong, two-outcome picks of them right half the time.
        QStringList hits;
        for (const TChartPoint& p : s.hits) {
            hits.append(p.value.toString());
        }
        // The points follow the rows, here from the latest issue back, and a whole number of hits
        // prints without decimals.
        EXPECT_EQ(hits, column(rows, QStringLiteral("MatchNum")));
        EXPECT_EQ(s.HitRangeText(), QStringLiteral("%1 - %2").arg(s.hitMin).arg(s.hitMax));
        // In 2024004 just match 14 differs and its (10) misses a 3, which leaves 13 hits. In
        // 2024003 the last four differ and one of them, the (30) at match 12, covers its 0, which
        // leaves 11.
        EXPECT_GT(s.hitMax, s.hitMin);
    }

    TEST_F(OddsMediaStatTest, AverageSingleBetsDivideAsReals)
    {
        // Removes the generated tips so that A is the sole medium. MatchNum is inserted directly,
        // as the setup has already counted the missing hits and won't run again.
        exec(QStringLiteral("DELETE FROM FL_MediaCommend"));
        exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, MatchNum, FsCount) VALUES "
                            "('2024001', 'A', '33333333333333', 5, 3), ('2024002', 'A', '33333333333333', 9, 4)"));
        TMediaStatQueries::Limits limits;
        // (3 + 4) / 2 = 3.5, and the limit admits that value alone. An integer division would give
        // 3, and the HAVING part would then drop the medium.
        limits.count = {3.5, 3.5};
        const TStatTable t = load(TMediaStatQueries::AggregateQuery(limits, 0, false));
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(t.value(0, QStringLiteral("CountAvg")).toDouble(), 3.5);
        EXPECT_EQ(t.value(0, QStringLiteral("ShotMin")).toInt(), 5);
        EXPECT_EQ(t.value(0, QStringLiteral("ShotMax")).toInt(), 9);
        EXPECT_EQ(TMediaTemplateValue::FromAggregate(t),
                  (QList<TMediaTemplateValue>{TMediaTemplateValue{QStringLiteral("A"), 5, 9, 4, 10}}));
    }

    TEST(MediaTemplateValueTest, HitRangeWidenedByOneWithinTheMatches)
    {
        const struct
        {
            int min;
            int max;
            const char* text;
        } cases[] = {{0, 14, "0-14@_@0-14"}, {5, 9, "5-9@_@4-10"}, {1, 13, "1-13@_@0-14"}, {7, 7, "7-7@_@6-8"}};
        // The text holds the range as it was, then the range one wider at each end but kept within
        // 0 to 14: 5-9 becomes 4-10, while 0-14 can't grow and 1-13 stops at the limits.
        for (const auto& t : cases) {
            EXPECT_EQ(TMediaTemplateValue::Of(QStringLiteral("m"), t.min, t.max).Text(), QLatin1StringView(t.text));
        }
        // Filled by hand, with no query behind it. The row whose name is just a space is skipped,
        // so three rows give two values, and the rest keep their order.
        TStatTable aggregate;
        aggregate.columns = {QStringLiteral("MediaName"), QStringLiteral("ShotMin"), QStringLiteral("ShotMax")};
        aggregate.rows = {{QStringLiteral("乙"), 3, 8}, {QStringLiteral(" "), 1, 2}, {QStringLiteral("甲"), 0, 14}};
        const QList<TMediaTemplateValue> values = TMediaTemplateValue::FromAggregate(aggregate);
        ASSERT_EQ(values.size(), 2);
        EXPECT_EQ(values[0].media, QStringLiteral("乙"));
        EXPECT_EQ(values[1].Text(), QStringLiteral("0-14@_@0-14"));
    }

    TEST_F(OddsMediaStatTest, FixtureLabelsAndLimitNumbers)
    {
        const QStringList labels = TStatAggregate::FixtureLabels(QStringLiteral("2024002"), 14);
        ASSERT_EQ(labels.size(), 14);
        EXPECT_EQ(labels.first(), QStringLiteral("[01] 主队1 VS 客队1"));
        // The second argument caps the number of labels, even though the issue has 14 fixtures.
        EXPECT_EQ(TStatAggregate::FixtureLabels(QStringLiteral("2024002"), 3).size(), 3);
        // Blanks around the number are accepted, but the text as a whole must be a number: one
        // that merely starts with a digit gives no value, and neither does an empty text.
        EXPECT_EQ(TStatAggregate::ParseNumber(QStringLiteral(" 100000 ")), 100000.0);
        EXPECT_EQ(TStatAggregate::ParseNumber(QStringLiteral("1.5")), 1.5);
        EXPECT_FALSE(TStatAggregate::ParseNumber(QStringLiteral("1 OR 1=1")));
        EXPECT_FALSE(TStatAggregate::ParseNumber(QString()));
    }

} // namespace
