/*
 * Checks the figures that statistic items give for past draws, and the tables and chart points
 * made from them. The fixture stores three drawn issues and an undrawn one; rows() parses an
 * item's parameter, then CollectRows calls the item's value function over the range and gathers
 * rows with minimum and maximum. Odds and media tips have to be inserted before rows() is called,
 * as the values come from the database. The histogram and trend tests work on rows built by hand
 * and need no database.
 */
#include "analysis/StatItem.h"

#include "analysis/StatDisplay.h"
#include "support/CurrencyText.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    // One letter per match: Y takes the match in, n leaves it out.
    const QString AllMatchesMask = QStringLiteral("YYYYYYYYYYYYYY");
    const QString FirstSeven = QStringLiteral("YYYYYYYnnnnnnn");

    using TestCurrency::c;

    class StatItemTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            // gtest runs only this override, so without the explicit call the base class's set-up
            // would be skipped.
            LotteryDbTest::SetUp();
            // The first result holds five 3s, five 1s and four 0s, the second fourteen 3s, the
            // third fourteen 0s; the expected values below are counted from them.
            addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
            addIssue(QStringLiteral("2024002"), QStringLiteral("33333333333333"));
            addIssue(QStringLiteral("2024003"), QStringLiteral("00000000000000"));
            // Not drawn yet: never part of a display.
            addIssue(QStringLiteral("2024004"), QString());
        }

        // The rows of an item over the whole range, starting from the windows' starting values.
        TStatRows rows(int id, const QString& param, const QString& mask = AllMatchesMask)
        {
            TStatParam p;
            QString error;
            // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and do not
            // compile in a function that returns rows.
            EXPECT_TRUE(TStatItem::ParseParam(id, param, p, &error)) << error.toStdString();
            TStatRows r;
            // The minimum starts high and the maximum low so that an ordinary value replaces both;
            // when no issue has a value, these two numbers remain.
            r.min = Currency::fromInt(99999);
            r.max = Currency::fromInt(-99999);
            EXPECT_TRUE(TStatDisplay::CollectRows(
                QStringLiteral("2024001"),
                QStringLiteral("2024004"),
                mask,
                [&](const TStatDraw& d) {
                    return TStatItem::Value(id, p, d);
                },
                r,
                &error))
                << error.toStdString();
            return r;
        }

        static QStringList results(const TStatRows& r)
        {
            QStringList list;
            for (const TStatRow& row : r.rows) {
                list.append(row.result);
            }
            return list;
        }

        static std::vector<Currency> values(const TStatRows& r)
        {
            std::vector<Currency> list;
            for (const TStatRow& row : r.rows) {
                list.push_back(row.value);
            }
            return list;
        }
    };

    TEST_F(StatItemTest, WinCountOverAllMatchesAndOverTheSelectedOnes)
    {
        const TStatRows all = rows(501, QStringLiteral("胜场数"));
        // The undrawn 2024004 lies within the range yet adds no fourth value. The average below is
        // 19 / 3, kept to four decimals.
        EXPECT_EQ(values(all), (std::vector<Currency>{c("5"), c("14"), c("0")}));
        EXPECT_EQ(all.min, c("0"));
        EXPECT_EQ(all.max, c("14"));
        EXPECT_EQ(all.Average(), c("6.3333"));
        const QString table = TStatDisplay::ItemTable(QStringLiteral("胜场数"), all);
        EXPECT_TRUE(table.contains(QStringLiteral("最小值：0, 最大值：14, 平均值：6.3333")));
        EXPECT_EQ(table.count(QStringLiteral("<b>胜场数</b>")), 2);

        const TStatRows seven = rows(501, QStringLiteral("胜场数"), FirstSeven);
        // Matches outside the mask are written as # and not counted: 3103103 holds three 3s, and
        // (3 + 7 + 0) / 3 gives 3.3333.
        EXPECT_EQ(results(seven),
                  (QStringList{QStringLiteral("3103103#######"),
                               QStringLiteral("3333333#######"),
                               QStringLiteral("0000000#######")}));
        EXPECT_EQ(values(seven), (std::vector<Currency>{c("3"), c("7"), c("0")}));
        EXPECT_EQ(seven.Average(), c("3.3333"));
    }

    TEST_F(StatItemTest, ItemsReadTheirParameters)
    {
        struct Case
        {
            int id;
            const char* param;
            std::vector<Currency> expected;
        };
        // For 510 with YYYY the first issue has two 3s in 3103 minus one in 31, giving 1, and the
        // second 4 - 2 = 2. For 634 the sequence 310 occurs four times in the first result. For
        // 622, YC compares the outcomes themselves, so five 3s match, while JO compares odd with
        // even, so the 1s count too and make 10.
        const Case cases[] = {
            // An unknown indicator is 0 for every issue.
            {501, "无此指标", {c("0"), c("0"), c("0")}},
            // Wins over the first three matches only.
            {505, "胜场数:YYYnnnnnnnnnnn", {c("1"), c("3"), c("0")}},
            // Wins of the first two minus wins of the last two.
            {510, "胜场数:YYnnnnnnnnnnnn-nnnnnnnnnnnnYY", {c("0"), c("0"), c("0")}},
            {510, "胜场数:YYYYnnnnnnnnnn-nnnnnnnnnnnnYY", {c("1"), c("2"), c("0")}},
            // Matches drawn 1 or 3.
            {601, "13", {c("10"), c("14"), c("0")}},
            {634, "310", {c("4"), c("0"), c("0")}},
            // Hits against the result one issue before (the first has none).
            {622, "YC0", {c("0"), c("5"), c("0")}},
            {622, "JO0", {c("0"), c("10"), c("0")}},
            // An id without a rule.
            {640, "赔率和:YYYYYYYYYYYYYY", {c("0"), c("0"), c("0")}},
        };
        for (const Case& cs : cases) {
            EXPECT_EQ(values(rows(cs.id, QString::fromUtf8(cs.param))), cs.expected) << cs.id << " " << cs.param;
        }
    }

    TEST_F(StatItemTest, AParameterThatIsNotANumberIsRefused)
    {
        TStatParam p;
        QString error;
        EXPECT_FALSE(TStatItem::ParseParam(622, QStringLiteral("YCx"), p, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("YCx")));
        ASSERT_TRUE(TStatItem::ParseParam(622, QStringLiteral("JO 2"), p, &error));
        // JO gives mode 1, the space before the number is accepted, and the stored offset is the
        // number plus one: 2 becomes 3, just as YC0 above looks one issue back.
        EXPECT_EQ(p.featureMode, 1);
        EXPECT_EQ(p.issueOffset, 3);
    }

    TEST_F(StatItemTest, IssuesWithoutAValueAreLeftOut)
    {
        // No bet hits any match of the third issue: the average is no value there.
        const TStatRows hits = rows(632, QStringLiteral("33333333333333\r\n11111111111111\r\n"));
        EXPECT_EQ(hits.rows.size(), 2u);
        // Both bets have 5 hits in the first issue. In the second they have 14 and 0, and the bet
        // without a hit still counts in the average: 14 / 2 = 7.
        EXPECT_EQ(values(hits), (std::vector<Currency>{c("5"), c("7")}));

        // Without odds, tips or stored statistics no issue has a value; the caller's starting
        // values stay and the average is 0.
        for (const auto& [id, param] :
             std::vector<std::pair<int, QString>>{{638, QStringLiteral("赔率和:YYYYYYYYYYYYYY")},
                                                  {801, QStringLiteral("YYY")},
                                                  {855, QString()},
                                                  {901, QStringLiteral("排名")},
                                                  {902, QString()}}) {
            const TStatRows none = rows(id, param);
            EXPECT_TRUE(none.rows.empty()) << id;
            EXPECT_EQ(none.min, c("99999"));
            EXPECT_EQ(none.max, c("-99999"));
            EXPECT_TRUE(TStatDisplay::ItemTable(QStringLiteral("x"), none)
                            .contains(QStringLiteral("最小值：99999, 最大值：-99999, 平均值：0")));
        }
    }

    TEST_F(StatItemTest, AValueEqualToTheOldMarkIsStillAValue)
    {
        TStatRows r;
        r.min = Currency::fromInt(99999);
        r.max = Currency::fromInt(-99999);
        QString error;
        // A missing value is told by an empty optional and not by a special number, so 999999
        // gives a row per issue and becomes the maximum.
        ASSERT_TRUE(TStatDisplay::CollectRows(
            QStringLiteral("2024003"),
            QStringLiteral("2024001"),
            AllMatchesMask,
            [](const TStatDraw&) {
                return std::optional<Currency>(Currency::fromInt(999999));
            },
            r,
            &error));
        EXPECT_EQ(r.rows.size(), 3u);
        // The start above the end: newest first.
        EXPECT_EQ(r.rows.front().issue, QStringLiteral("2024003"));
        EXPECT_EQ(r.max, Currency::fromInt(999999));
    }

    TEST_F(StatItemTest, OddsItemsValueTheDrawnOutcomes)
    {
        QString odds;
        // Three odds per match, each closed by #, for the outcomes 3, 1 and 0. The lowest, 1.50,
        // makes 3 the first choice.
        for (int k = 0; k < 14; ++k) {
            odds += QStringLiteral("1.50#3.20#6.00#");
        }
        exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 1, ?)"),
             {QStringLiteral("2024002"), odds});
        // The first choices of the odds, all outcome 3, over the first five matches.
        EXPECT_EQ(values(rows(637, QStringLiteral("赔率|YYYYYnnnnnnnnn,nnnnnnnnnnnnnn,nnnnnnnnnnnnnn"))),
                  (std::vector<Currency>{c("5")}));
        // This row exists but its cells are empty, so 2024003 still yields no value; the sum is
        // 1.50 + 1.50 for the two matches of 2024002.
        exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 1, ?)"),
             {QStringLiteral("2024003"), QStringLiteral("##")});
        EXPECT_EQ(values(rows(638, QStringLiteral("赔率和:YYnnnnnnnnnnnn"))), (std::vector<Currency>{c("3")}));
        // No match of 2024002 was drawn 0, so the average of away odds has nothing to divide by
        // and the issue is left out, while the home odds average 1.5.
        EXPECT_EQ(values(rows(638, QStringLiteral("客赔均值:YYYYYYYYYYYYYY"))), std::vector<Currency>{});
        EXPECT_EQ(values(rows(638, QStringLiteral("主赔均值:YYYYYYYYYYYYYY"))), (std::vector<Currency>{c("1.5")}));
    }

    TEST_F(StatItemTest, MediaRatesArePercentages)
    {
        // Against the result of 2024002 (all 3) the tips hit 14, 0 and 7 matches.
        const char* tips[][2] = {{"甲", "33333333333333"}, {"乙", "11111111111111"}, {"丙", "33333331111111"}};
        // In the masks below, the position of Y counted from 0 is the number of matches. The third
        // tip differs from each of the others in 7 matches and those two differ in 14, hence 2 / 3
        // = 66.67.
        for (const auto& tip : tips) {
            exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES (?, ?, ?)"),
                 {QStringLiteral("2024002"), QString::fromUtf8(tip[0]), QString::fromLatin1(tip[1])});
        }
        // 14 right (flag 14): one tip of three.
        EXPECT_EQ(values(rows(802, QStringLiteral("nnnnnnnnnnnnnnY"))), (std::vector<Currency>{c("33.33")}));
        // Pairs differing by 7: two of three.
        EXPECT_EQ(values(rows(801, QStringLiteral("nnnnnnnY"))), (std::vector<Currency>{c("66.67")}));
        EXPECT_EQ(values(rows(855, QString())), (std::vector<Currency>{c("7")}));
    }

    TEST(StatDisplayTest, HistogramBinsRoundHalvesToEven)
    {
        TStatRows r;
        for (const char* v : {"10.25", "10.3", "10.35", "400"}) {
            r.rows.push_back({QStringLiteral("2024001"), QString(), c(v)});
        }
        // Item 855 has bins of one decimal: 10.25 falls to 10.2 and 10.35 rises to 10.4, both to
        // the even digit. 400 gets no bin.
        EXPECT_EQ(TStatDisplay::Histogram(855, r),
                  (TChartPoints{{QStringLiteral("10.2"), c("1")},
                                {QStringLiteral("10.3"), c("1")},
                                {QStringLiteral("10.4"), c("1")}}));
        r.rows = {{QString(), QString(), c("2.5")},
                  {QString(), QString(), c("3.5")},
                  {QString(), QString(), c("-41")},
                  {QString(), QString(), c("4")}};
        // Item 501 has whole-number bins: 2.5 goes to 2, and 3.5 goes to 4, where it joins the 4;
        // -41 is left out.
        EXPECT_EQ(TStatDisplay::Histogram(501, r),
                  (TChartPoints{{QStringLiteral("2"), c("1")}, {QStringLiteral("4"), c("2")}}));
    }

    TEST(StatDisplayTest, TrendLabelsDropTheCentury)
    {
        TStatRows r;
        r.rows = {{QStringLiteral("2003001"), QString(), c("5")}, {QStringLiteral("2003002"), QString(), c("7.5")}};
        // The first two characters of the issue number are cut; the value is passed on unrounded.
        EXPECT_EQ(TStatDisplay::Trend(r),
                  (TChartPoints{{QStringLiteral("03001"), c("5")}, {QStringLiteral("03002"), c("7.5")}}));
    }

} // namespace
