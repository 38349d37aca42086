/*
 * Stores a few issues, has an HTML history table built over a range of them and searches the page
 * text for exact fragments. Since whole cells or rows are compared, a changed colour, height or
 * line end can fail a test just as a wrong number can. Two helpers build the page and spell the
 * closing row, and the expected numbers follow by hand from the results stored at the top of each
 * test.
 */
#include "analysis/HisStatTables.h"

#include "analysis/StatItem.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    const QString AllMatches = QStringLiteral("YYYYYYYYYYYYYY");

    class HisStatTablesTest : public LotteryDbTest
    {
    protected:
        // EXPECT is used because ASSERT needs a void function. After a failed build the test goes
        // on with whatever the page holds, and the error text is in the message.
        QString table(int id, const QString& mask = AllMatches)
        {
            QString html;
            QString error;
            EXPECT_TRUE(
                THisStatTables::Build(id, QStringLiteral("2024001"), QStringLiteral("2024009"), mask, html, &error))
                << error.toStdString();
            return html;
        }

        // The row is compared as one string, so the order and the number of the values are checked
        // too: one extra or missing cell breaks the match.
        static QString closing(const QString& title, const QStringList& values)
        {
            QString row = QStringLiteral("<tr align=\"center\"><td nowrap height=\"22\" colspan=\"2\"><b>") + title +
                          QStringLiteral("</b></td>");
            for (const QString& v : values) {
                row += QStringLiteral("<td><font color=\"#000080\">") + v + QStringLiteral("</font></td>");
            }
            return row + QStringLiteral("</tr>\r\n");
        }
    };

    TEST_F(HisStatTablesTest, CountTableSumsAndAveragesEachColumn)
    {
        // Fourteen 3s, then five 3s, five 1s and four 0s: the single columns sum to 19, 5 and 4.
        // The paired columns add two of these, so 19 + 5 = 24, 19 + 4 = 23 and 5 + 4 = 9.
        addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
        addIssue(QStringLiteral("2024002"), QStringLiteral("31031031031031"));
        addIssue(QStringLiteral("2024003"), QString());
        const QString html = table(THisStatTables::Counts);
        EXPECT_EQ(html.count(QStringLiteral("<b>胜平场数</b>")), 2);
        // 胜, 平, 负, 胜平, 胜负, 平负.
        EXPECT_TRUE(html.contains(closing(QStringLiteral("合计"), {"19", "5", "4", "24", "23", "9"})));
        // The divisor is the 2 rows shown, not the 3 issues stored: 19 / 2 = 9.5. A whole average
        // prints without decimals, 4 / 2 as "2".
        EXPECT_TRUE(html.contains(closing(QStringLiteral("平均值"), {"9.5", "2.5", "2", "12", "11.5", "4.5"})));
        EXPECT_TRUE(
            html.contains(QStringLiteral("<td nowrap height=\"20\">2024002</td>\r\n<td nowrap>31031031031031</td>\r\n"
                                         "<td><font color=\"#FF0000\">5</font></td>")));
        // The issue without a result is no row.
        EXPECT_FALSE(html.contains(QStringLiteral("2024003")));
    }

    TEST_F(HisStatTablesTest, CodeMapCountsAllMatchesWhateverTheMask)
    {
        addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
        addIssue(QStringLiteral("2024002"), QStringLiteral("33333333333311"));
        const QString html = table(THisStatTables::CodeMap, QStringLiteral("YYnnnnnnnnnnnn"));
        EXPECT_TRUE(html.contains(QStringLiteral("<td nowrap>31031031031031</td>")));
        EXPECT_TRUE(html.contains(QStringLiteral("<td>&nbsp;</td>")));
        // The totals stand in the order 0, 1, 3: four 0s, 5 + 2 = 7 and 5 + 12 = 17. They add up
        // to 28, all 14 matches of both issues; cut to the two selected matches they would add up
        // to 4.
        EXPECT_TRUE(html.contains(QStringLiteral("<td>共 2 条记录</td><td><font color=\"#FF0000\">4</font></td>"
                                                 "<td><font color=\"#FF0000\">7</font></td>"
                                                 "<td><font color=\"#FF0000\">17</font></td></tr>")));
    }

    TEST_F(HisStatTablesTest, IndicatorTablesCutTheResultToTheSelectedMatches)
    {
        addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
        // Matches outside the mask turn into # but keep their place, so the text stays 14 long.
        const QString html = table(THisStatTables::Counts, QStringLiteral("YYYnnnnnnnnnnn"));
        EXPECT_TRUE(
            html.contains(QStringLiteral("<td nowrap>333###########</td>\r\n<td><font color=\"#FF0000\">3</font>")));
        const QString features = table(THisStatTables::Features, QStringLiteral("YYYnnnnnnnnnnn"));
        EXPECT_TRUE(features.contains(QStringLiteral("111###########")));
        EXPECT_FALSE(features.contains(QStringLiteral("合计")));
    }

    TEST_F(HisStatTablesTest, TextFromTheDatabaseIsEscaped)
    {
        addIssue(QStringLiteral("2024001"), QStringLiteral("<b>x</b>"));
        const QString html = table(THisStatTables::CodeMap);
        EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
        // Needed besides the check above, as a page could hold the escaped and the raw form at
        // once.
        EXPECT_FALSE(html.contains(QStringLiteral("<b>x</b>")));
    }

    TEST_F(HisStatTablesTest, OddsTablesShowTheStoredStatisticsOfTheOwnOddsRow)
    {
        addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
        addIssue(QStringLiteral("2024002"), QStringLiteral("11111111111111"));
        exec(QStringLiteral("UPDATE FL_Issue SET Bonus1 = 500000, Bonus2 = 8000"));
        // Three odds per match, for 3, 1 and 0 in turn. Fourteen 3s pick 1.50 each time, 14 × 1.50
        // = 21; fourteen 1s pick 3.20, 14 × 3.20 = 44.8.
        QString odds;
        for (int k = 0; k < 14; ++k) {
            odds += QStringLiteral("1.50#3.20#6.00#");
        }
        for (const char* issue : {"2024001", "2024002"}) {
            exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 1, ?)"),
                 {QString::fromLatin1(issue), odds});
            // Another source's row is never shown.
            exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 7, ?)"),
                 {QString::fromLatin1(issue), odds});
        }
        const QString html = table(THisStatTables::OddsShots);
        EXPECT_EQ(html.count(QStringLiteral("<td nowrap height=\"20\">")), 2);
        EXPECT_TRUE(html.contains(QStringLiteral("<td><font color=\"#FF0000\">21.0000</font></td>")));
        EXPECT_TRUE(html.contains(QStringLiteral("<td><font color=\"#FF0000\">44.8000</font></td>")));
        // (21 + 44.8) / 2 = 32.9. The first hit column holds 14 and 0, the second 0 and 14, so
        // both average 7.
        EXPECT_TRUE(html.contains(closing(QStringLiteral("平均值"), {"32.9", "7", "7", "0", "500000", "8000"})));
        EXPECT_FALSE(html.contains(QStringLiteral("合计")));

        const QString bonus = table(THisStatTables::Bonus);
        EXPECT_TRUE(bonus.contains(QStringLiteral("实际<br>奖金区间")));
        EXPECT_TRUE(bonus.contains(QStringLiteral("<td><font color=\"#EE0000\">500000</font></td>\r\n"
                                                  "<td><font color=\"#EE0000\">8000</font></td>\r\n"
                                                  "<td><font color=\"#0000EE\">5</font></td>")));
    }

    TEST_F(HisStatTablesTest, FeatureMatchTableSumsUpTheMatches)
    {
        addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
        addIssue(QStringLiteral("2024002"), QStringLiteral("31031031031031"));
        addIssue(QStringLiteral("2024003"), QStringLiteral("00000000000000"));
        TStatParam p;
        // The 1 asks for the feature that a 3 gives at the first match, and each * leaves its
        // match open. Two of the three results start with 3, hence 66.6667%.
        ASSERT_TRUE(TStatItem::ParseParam(633, QStringLiteral("数字大小特征:1*************"), p, nullptr));
        QString html;
        QString summary;
        ASSERT_TRUE(THisStatTables::FeatureMatchTable(
            QStringLiteral("2024001"), QStringLiteral("2024003"), AllMatches, p, html, summary, nullptr));
        EXPECT_EQ(summary, QStringLiteral("共计：3 个开奖结果, 其中有：2 个匹配, 匹配比率为：66.6667%"));
        // The leading > matters: 不匹配 ends in 匹配, so without it the failing row would be counted as
        // well.
        EXPECT_EQ(html.count(QStringLiteral(">匹配</font>")), 2);
        EXPECT_EQ(html.count(QStringLiteral(">不匹配</font>")), 1);
        EXPECT_TRUE(html.contains(QStringLiteral("<b>数字大小特征:1*************</b>")));

        // No issue lies in this range. The call still succeeds, reports 0% where a plain division
        // would have a zero divisor, and replaces the summary of the call before.
        ASSERT_TRUE(THisStatTables::FeatureMatchTable(
            QStringLiteral("2025001"), QStringLiteral("2025009"), AllMatches, p, html, summary, nullptr));
        EXPECT_EQ(summary, QStringLiteral("共计：0 个开奖结果, 其中有：0 个匹配, 匹配比率为：0%"));
    }

} // namespace
