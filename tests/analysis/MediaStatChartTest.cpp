/*
 * Checks the points and the value range of charts that compare two media issue by issue. The setup
 * stores two issues with a result and one without, together with tips whose hits can be counted by
 * eye. The tests then ask for the difference of the hits or for the matches both got right, and
 * compare the complete point list, so a surplus issue fails them too.
 */
#include "analysis/MediaStatChart.h"

#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    class MediaStatChartTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
            addIssue(QStringLiteral("2024002"), QStringLiteral("11111111111111"));
            addIssue(QStringLiteral("2024003"), QString());
            // Against fourteen 3s 甲 has 14 hits and 乙 7; against the fourteen 1s of 2024002 甲 has
            // 0 and 乙 14. The differences expected below rest on these four numbers.
            tip("2024001", "甲", "33333333333333");
            tip("2024001", "乙", "33333331111111");
            tip("2024002", "甲", "33333333333333");
            tip("2024002", "乙", "11111111111111");
            // Not drawn: no point.
            tip("2024003", "甲", "33333333333333");
            tip("2024003", "乙", "33333333333333");
            // 丙 tips just the first issue and 丁 just the second, which makes them the pair without
            // a common issue.
            tip("2024001", "丙", "11111111111111");
            tip("2024002", "丁", "11111111111111");
        }

        // The media names are not Latin-1, so they need fromUtf8; otherwise the stored name would
        // differ from the one the tests ask for. No hit count is inserted, so the expected hits
        // follow from bet and result alone.
        void tip(const char* issue, const char* media, const char* bet)
        {
            exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES (?, ?, ?)"),
                 {QString::fromLatin1(issue), QString::fromUtf8(media), QString::fromLatin1(bet)});
        }

        static TChartPoints points(std::initializer_list<std::pair<const char*, int>> list)
        {
            TChartPoints p;
            for (const auto& [label, value] : list) {
                p.push_back({QString::fromLatin1(label), Currency::fromInt(value)});
            }
            return p;
        }
    };

    TEST_F(MediaStatChartTest, StoredHitsOfTheFirstMediumMinusTheSecond)
    {
        TMediaChart chart;
        QString error;
        // The range is passed with its later end first and must still give both issues in
        // ascending order.
        ASSERT_TRUE(TMediaStatChart::HitDiff(QStringLiteral("乙"),
                                             QStringLiteral("甲"),
                                             QStringLiteral("2024009"),
                                             QStringLiteral("2024001"),
                                             chart,
                                             &error))
            << error.toStdString();
        // 乙 minus 甲 gives 7 - 14 = -7 and 14 - 0 = 14. The labels drop the first two digits of the
        // issue.
        EXPECT_EQ(chart.points, points({{"24001", -7}, {"24002", 14}}));
        EXPECT_EQ(chart.min, Currency::fromInt(-7));
        EXPECT_EQ(chart.max, Currency::fromInt(14));

        // Two media that never share an issue: nothing, and the default range.
        ASSERT_TRUE(TMediaStatChart::HitDiff(QStringLiteral("丙"),
                                             QStringLiteral("丁"),
                                             QStringLiteral("2024001"),
                                             QStringLiteral("2024009"),
                                             chart,
                                             &error));
        // The chart still held two points from the first call, so a call that finds nothing has to
        // clear them.
        EXPECT_TRUE(chart.points.empty());
        EXPECT_EQ(chart.min, Currency::fromInt(-6));
        EXPECT_EQ(chart.max, Currency::fromInt(6));
    }

    TEST_F(MediaStatChartTest, HitsRecomputedOverTheSelectedMatches)
    {
        TMatchFlags firstTen{};
        for (int k = 0; k < 10; ++k) {
            firstTen[size_t(k)] = 1;
        }
        TMediaChart chart;
        ASSERT_TRUE(TMediaStatChart::HitDiffSelected(QStringLiteral("甲"),
                                                     QStringLiteral("乙"),
                                                     firstTen,
                                                     QStringLiteral("2024001"),
                                                     QStringLiteral("2024009"),
                                                     chart,
                                                     nullptr));
        // Within the first ten matches 甲 has 10 hits and 乙 7 in 2024001, then 0 and 10 in 2024002.
        // Over all 14 matches the points would be 7 and -14.
        EXPECT_EQ(chart.points, points({{"24001", 3}, {"24002", -10}}));

        ASSERT_TRUE(TMediaStatChart::PairHits(QStringLiteral("甲"),
                                              QStringLiteral("乙"),
                                              3,
                                              QStringLiteral("YYYYYYYYYYnnnn"),
                                              QStringLiteral("2024001"),
                                              QStringLiteral("2024009"),
                                              chart,
                                              nullptr));
        // Both right: 7 of the first ten matches in 2024001, none in 2024002.
        EXPECT_EQ(chart.points, points({{"24001", 7}, {"24002", 0}}));
        // With points present the range comes from their values, here 0 and 7, not from the
        // default of -6 to 6.
        EXPECT_EQ(chart.min, Currency::fromInt(0));
        EXPECT_EQ(chart.max, Currency::fromInt(7));
    }

} // namespace
