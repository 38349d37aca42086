// The computations of the tolerance assistant.

#include "analysis/FltErrStat.h"

#include "engine/filter/PlainFilterFactory.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "filters/WinCountFilter.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    // Numbers the values as issues from 24001 on, in the order given, so the second value belongs
    // to 24002. The result text is a filler that these tests do not look at.
    TArrIssueVal valuesOf(std::initializer_list<int> list)
    {
        TArrIssueVal values;
        int n = 0;
        for (int v : list) {
            values.push_back({QStringLiteral("24%1").arg(++n, 3, 10, QLatin1Char('0')), QStringLiteral("3"), v});
        }
        return values;
    }

    // A filter that cannot judge any bet.
    class UnjudgedFilter : public TFilter
    {
    public:
        // The cap is switched off so that the marker from Test is not cut down to 1 by it. The 1
        // that this filter adds to a list total then comes from how Unjudged is treated.
        UnjudgedFilter()
        {
            CapAtOne = false;
        }
        TFilterErrors Test(const TBetView&) const override
        {
            return {TFltErrStat::Unjudged, 0};
        }
        bool IsReady() const override
        {
            return true;
        }
        bool Prepare() override
        {
            return true;
        }
    };

    TBetView viewOf(const char* bet)
    {
        TBinChipF masks{};
        TAChipFuncBase::TextToMasks(QString::fromLatin1(bet), masks);
        return TBetView::of(masks);
    }

} // namespace

TEST(FltErrStat, DistributionCountsEachValueOnce)
{
    // Five values give three points: the two zeros share one with the count 2, and 501 gets none.
    const TChartPoints points = TFltErrStat::Distribution(valuesOf({0, 0, 1, 3, 501}));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (TChartPoint{QStringLiteral("0"), Currency::fromInt(2)}));
    EXPECT_EQ(points[1], (TChartPoint{QStringLiteral("1"), Currency::fromInt(1)}));
    EXPECT_EQ(points[2], (TChartPoint{QStringLiteral("3"), Currency::fromInt(1)}));

    // Unlike the distribution, the trend keeps one point per issue in the given order, with the
    // issue as label and the value itself as height.
    const TChartPoints trend = TFltErrStat::Trend(valuesOf({4, 2}));
    ASSERT_EQ(trend.size(), 2u);
    EXPECT_EQ(trend[1], (TChartPoint{QStringLiteral("24002"), Currency::fromInt(2)}));
}

TEST(FltErrStat, TheAnswerIsTheRangeOfTheCountsOrNothing)
{
    EXPECT_EQ(TFltErrStat::Answer(valuesOf({2, 0, 5, 3})), QStringLiteral("0~5"));
    EXPECT_EQ(TFltErrStat::Answer(valuesOf({7})), QStringLiteral("7~7"));
    // No drawn issue in the range: no proposal rather than 99999~-99999.
    EXPECT_EQ(TFltErrStat::Answer({}), QString());

    const QString table = TFltErrStat::Table(QStringLiteral("测试过滤"), valuesOf({1, 3}));
    // The average is (1 + 3) / 2 = 2. For an empty list, checked last, the smallest and largest
    // value are shown as 0 instead of the starting values of the search.
    EXPECT_TRUE(table.contains(QStringLiteral("<b>测试过滤</b>")));
    EXPECT_TRUE(table.contains(QStringLiteral("最小值：1, 最大值：3, 平均值：2")));
    EXPECT_TRUE(TFltErrStat::Table(QStringLiteral("x"), {}).contains(QStringLiteral("最小值：0, 最大值：0")));
}

TEST(FltErrStat, IssueValueOfOneFilterAndOfTheList)
{
    TestContext t;
    TPlainFilterFactory list;
    auto* wins = static_cast<TWinCountFilter*>(list.Add(std::make_unique<TWinCountFilter>()));
    // Both lines allow no win, one among the first three matches and one among the last three. The
    // bet 33300000000333 has three wins in each group and so breaks both, which makes the raw
    // count 2.
    wins->Settings = QStringLiteral("E|1-1\r\nYYYnnnnnnnnnnn:0~0\r\nnnnnnnnnnnnYYY:0~0\r\n");
    ASSERT_TRUE(wins->ParseAndPrepare());
    const TBetView bet = viewOf("33300000000333");

    // One filter: the raw count, no tolerance and no early stop; its ranges stay as they were.
    EXPECT_EQ(TFltErrStat::IssueValue(TFltErrStat::ModeFilter, wins, list, bet), 2);
    // The count above ignores the tolerance that E|1-1 switched on. These two checks make sure
    // that the filter has its tolerance back afterwards, as the list total below uses the same
    // object.
    EXPECT_TRUE(wins->TolEnabled);
    EXPECT_EQ(wins->TolMax, 1);

    // The list: each filter's adjusted count (capped at 1); a filter that cannot judge counts 1; a
    // filter whose preparation failed takes no part.
    EXPECT_EQ(TFltErrStat::IssueValue(TFltErrStat::ModeTotal, nullptr, list, bet), 1);
    list.Add(std::make_unique<UnjudgedFilter>());
    // 1 from the win filter plus 1 for the filter that cannot judge. The marker value itself must
    // not enter the sum.
    EXPECT_EQ(TFltErrStat::IssueValue(TFltErrStat::ModeTotal, nullptr, list, bet), 2);
    auto* broken = static_cast<TWinCountFilter*>(list.Add(std::make_unique<TWinCountFilter>()));
    broken->Settings = QStringLiteral("no line");
    EXPECT_FALSE(broken->ParseAndPrepare());
    // Still 2: the filter with the unreadable settings stays in the list but adds nothing, not
    // even the 1 of an unjudged bet.
    EXPECT_EQ(TFltErrStat::IssueValue(TFltErrStat::ModeTotal, nullptr, list, bet), 2);
}

class FltErrStatDbTest : public LotteryDbTest
{
};

TEST_F(FltErrStatDbTest, CountIssueErrorsOverTheDrawnRange)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("33310000000000"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("10000000000000"));
    addIssue(QStringLiteral("2024003"), QString());
    addIssue(QStringLiteral("2024004"), QStringLiteral("31000000000000"));
    // Left empty on purpose of the mode: ModeFilter judges with the filter passed by pointer,
    // which need not belong to the list.
    TPlainFilterFactory list;
    TWinCountFilter f;
    f.Settings = QStringLiteral("YYYnnnnnnnnnnn:1~1\r\n");
    ASSERT_TRUE(f.ParseAndPrepare());

    TArrIssueVal values;
    QString error;
    ASSERT_TRUE(TFltErrStat::CountIssueErrors(TFltErrStat::ModeFilter,
                                              &f,
                                              list,
                                              QStringLiteral("2024001"),
                                              QStringLiteral("2024004"),
                                              QStringLiteral("YYYYYYYYYYYYYY"),
                                              values,
                                              &error));
    // Four issues lie in the range, but 2024003 has no result and gives no value. The filter wants
    // exactly one win in the first three matches; the others have 3, 0 and 1, so their errors are
    // 1, 1 and 0. The issues come back without the leading 20.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].Issue, QStringLiteral("24001"));
    EXPECT_EQ(values[0].Value, 1);
    EXPECT_EQ(values[1].Value, 1);
    EXPECT_EQ(values[2].Issue, QStringLiteral("24004"));
    EXPECT_EQ(values[2].Value, 0);
    EXPECT_EQ(TFltErrStat::Answer(values), QStringLiteral("0~1"));

    // Reversed, newest first; the results cut to the selected matches.
    ASSERT_TRUE(TFltErrStat::CountIssueErrors(TFltErrStat::ModeFilter,
                                              &f,
                                              list,
                                              QStringLiteral("2024004"),
                                              QStringLiteral("2024001"),
                                              QStringLiteral("nYYYYYYYYYYYYY"),
                                              values,
                                              &error));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].Issue, QStringLiteral("24004"));
    EXPECT_EQ(values[2].Result, QStringLiteral("#3310000000000"));
    // 31000000000000 had no error before. With its first match cut to # its only win is gone, so
    // it now misses the range 1~1. The cut therefore comes before the counting. In 2024001 two of
    // three wins remain, which is still one error.
    EXPECT_EQ(values[0].Value, 1);
    EXPECT_EQ(values[2].Value, 1);
}
