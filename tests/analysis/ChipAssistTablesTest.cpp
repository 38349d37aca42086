/*
 * Checks the HTML tables and chart values that TChipAssistTables builds from the match archive.
 * The fixture puts five teams into a lottery test database; each test adds its own matches, then
 * asks for a table by id for one pairing, a TTeamVs, and a range of seasons or days. Expected rows
 * are composed as the page writes them, down to colours and line ends. The tests cover match
 * lists, score and goal frequencies, and the values behind the trend and histogram charts.
 */
#include "analysis/ChipAssistTables.h"

#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    // Teams 1 to 4 in league 2 (英超), team 5 in league 1 (意甲).
    class ChipAssistTablesTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            const char* names[] = {"阿森纳", "切尔西", "利物浦", "<曼城>", "尤文"};
            for (int i = 0; i < 5; ++i) {
                // Both name columns get the same text, so the expected rows hold whichever of them
                // a table prints. Ids count from 1, which makes 阿森纳 team 1 and the name with angle
                // brackets, there to check escaping, team 4.
                exec(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (?, ?, ?)"),
                     {i + 1, QString::fromUtf8(names[i]), QString::fromUtf8(names[i])});
            }
        }

        // The result is derived from the goals, 3, 1 or 0 as the home team sees it. A match not
        // played yet is entered with -1 for both goals, which also yields result 1, so the goals
        // and not the result tell it apart from a draw.
        void addMatch(int host, int visit, int w, int l, const QString& date, int season = 2024, int league = 2)
        {
            exec(QStringLiteral("INSERT INTO FT_MatchInfo (HostTeam, VisitTeam, MatchDate, Winning, Losing, "
                                "Result310, MatchType, LeagueSeason, LeagueRound) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                 {host, visit, date, w, l, w > l ? 3 : (w == l ? 1 : 0), league, season});
        }

        static TTeamVs vs(int host, int visit, int league = 2)
        {
            TTeamVs t;
            t.HostTeam = host;
            t.VisitTeam = visit;
            t.MatchType = league;
            return t;
        }

        // A failure is recorded with its error text, but the page is returned all the same and the
        // test goes on.
        static QString build(int id, const TTeamVs& match, const TMatchRange& range = TMatchRange::AllSeasons())
        {
            QString html;
            QString error;
            EXPECT_TRUE(TChipAssistTables::Build(id, &match, range, html, &error)) << error.toStdString();
            return html;
        }

        // A score row has four red cells: rank, score, count and the share in percent with two
        // decimals, so 16 of 40 reads "40.00".
        static QString scoreRow(int rank, const QString& score, int count, const QString& share)
        {
            const auto red = [](const QString& s) {
                return QStringLiteral("<td><font color=\"#FF0000\">") + s + QStringLiteral("</font></td>\r\n");
            };
            return QStringLiteral("<tr align=\"center\">") + red(QString::number(rank)) + red(score) +
                   red(QString::number(count)) + red(share) + QStringLiteral("</tr>");
        }
    };

    TEST_F(ChipAssistTablesTest, MatchListsFilterTheTeamsAndAverageTheRows)
    {
        addMatch(1, 2, 2, 0, QStringLiteral("2024-03-01 20:00:00"));
        addMatch(2, 1, 1, 1, QStringLiteral("2024-04-01 20:00:00"));
        addMatch(1, 3, 0, 3, QStringLiteral("2024-05-01 20:00:00"));
        // Not played yet: no row anywhere.
        addMatch(1, 2, -1, -1, QStringLiteral("2024-06-01 20:00:00"));

        const QString both = build(TChipAssistTables::VsBoth, vs(1, 2));
        EXPECT_TRUE(both.contains(QStringLiteral("<td colspan=\"5\">共 2 条记录</td>")));
        // Newest first: the draw at team 2's ground is row 1.
        EXPECT_TRUE(both.contains(QStringLiteral("<td nowrap height=\"20\">1</td>\r\n<td>2024</td>\r\n"
                                                 "<td>2024-04-01</td>\r\n<td>1</td>\r\n"
                                                 "<td><font color=\"#FF0000\">切尔西</font></td>")));
        // Averages of home goals 1.5, away goals 0.5, results (3 + 1) / 2.
        EXPECT_TRUE(both.contains(QStringLiteral("<td>1.5</td>\r\n<td>0.5</td>\r\n<td>2</td>\r\n</tr>")));
        // The heads stand twice on a page with records; a page without any has them once.
        EXPECT_EQ(both.count(QStringLiteral("<b>序号</b>")), 2);

        // Team 1 played twice at home, against teams 2 and 3, and once away, which makes 3 in its
        // league list. Team 2 played once away and once at home, which makes 2.
        const struct
        {
            int id;
            int rows;
        } cases[] = {{TChipAssistTables::VsHostHome, 1},
                     {TChipAssistTables::VsHostAway, 1},
                     {TChipAssistTables::HostHome, 2},
                     {TChipAssistTables::VisitAway, 1},
                     {TChipAssistTables::HostLeague, 3},
                     {TChipAssistTables::VisitLeague, 2},
                     {7, 2}};
        for (const auto& c : cases) {
            EXPECT_TRUE(build(c.id, vs(1, 2)).contains(QStringLiteral("共 %1 条记录").arg(c.rows))) << c.id;
        }
    }

    TEST_F(ChipAssistTablesTest, APairThatNeverMetShowsNoRecord)
    {
        // The database does hold a match, so it is the choice of teams that leaves the table
        // empty. The average row is then left out, as there is nothing to divide by.
        addMatch(1, 2, 2, 0, QStringLiteral("2024-03-01 20:00:00"));
        const QString html = build(TChipAssistTables::VsBoth, vs(3, 5));
        EXPECT_EQ(html.count(QStringLiteral("<b>序号</b>")), 1);
        EXPECT_TRUE(html.endsWith(
            QStringLiteral("<tr align=\"center\"><td colspan=\"9\" height=\"24\">无相关记录！</td></tr>\r\n")));
        EXPECT_FALSE(html.contains(QStringLiteral("平均值")));
    }

    // An issue without a fixture has no match to list: the team tables show their header and say
    // there is no record, as the table of a pair that never met does.
    TEST_F(ChipAssistTablesTest, WithoutAMatchTheTeamTablesSayNoRecord)
    {
        addMatch(1, 2, 2, 0, QStringLiteral("2024-03-01 20:00:00"));
        const struct
        {
            int id;
            const char* header;
        } cases[] = {
            {TChipAssistTables::VsBoth, "<b>序号</b>"},
            {TChipAssistTables::VsHostAway, "<b>序号</b>"},
            {TChipAssistTables::VisitAway, "<b>序号</b>"},
            {TChipAssistTables::HostLeague, "<b>序号</b>"},
            {TChipAssistTables::ScoreHostHome, "<b>排名</b>"},
            {TChipAssistTables::ScoreVisitAway, "<b>排名</b>"},
        };
        for (const auto& c : cases) {
            QString html;
            QString error;
            // Starts at -1, so that a 0 afterwards shows that Build has set it.
            int records = -1;
            ASSERT_TRUE(TChipAssistTables::Build(c.id, nullptr, TMatchRange::AllSeasons(), html, &error, &records));
            EXPECT_EQ(html.count(QString::fromUtf8(c.header)), 1) << c.id;
            EXPECT_EQ(html.count(QStringLiteral("无相关记录！")), 1) << c.id;
            EXPECT_EQ(records, 0) << c.id;
        }
        // An id without a table still gives no page.
        QString html;
        // Build returns true here although the page is empty, so a caller has to look at the text
        // to learn that the id has no table.
        ASSERT_TRUE(TChipAssistTables::Build(30, nullptr, TMatchRange::AllSeasons(), html, nullptr));
        EXPECT_TRUE(html.isEmpty());
    }

    TEST_F(ChipAssistTablesTest, TheRangeChoosesSeasonsOrWholeDays)
    {
        addMatch(1, 2, 1, 0, QStringLiteral("2023-03-01 20:00:00"), 2023);
        addMatch(1, 2, 2, 0, QStringLiteral("2024-03-01 20:00:00"), 2024);
        addMatch(1, 2, 3, 0, QStringLiteral("2024-03-05 21:30:00"), 2024);
        // Day numbers count in days: day - 4 is 1 March, so that range takes in the matches of 1
        // and 5 March 2024, while day to day leaves the one on 5 March at 21:30.
        const double day = DayNumber::fromDate(QDate(2024, 3, 5));
        const struct
        {
            TMatchRange range;
            int rows;
        } cases[] = {{TMatchRange::AllSeasons(), 3},
                     {TMatchRange::Season(2024), 2},
                     {TMatchRange::Season(2022), 0},
                     // The end day counts whole: the evening match of 5 March is in.
                     {TMatchRange::Dates(day - 4, day), 2},
                     {TMatchRange::Dates(day, day), 1}};
        for (const auto& c : cases) {
            const QString html = build(TChipAssistTables::HostHome, vs(1, 2), c.range);
            // For zero rows the count line has to be missing, not read "共 0 条记录"; the no-record
            // text stands in its place.
            EXPECT_EQ(html.contains(QStringLiteral("共 %1 条记录").arg(c.rows)), c.rows > 0) << c.rows;
            EXPECT_EQ(html.contains(QStringLiteral("无相关记录")), c.rows == 0);
        }
        // Every season counts in the league tables too.
        EXPECT_TRUE(build(2002, vs(1, 2)).contains(QStringLiteral("33.33")));
    }

    TEST_F(ChipAssistTablesTest, ScoreTablesShareByFrequencyAndBreakTiesByScore)
    {
        // 40 matches of league 2: 16 of 1:0, 8 of 2:1, 8 of 0:0, 6 of 1:1, 2 of 10:0; one of league 1.
        const struct
        {
            int w, l, n;
        } scores[] = {{2, 1, 8}, {1, 0, 16}, {1, 1, 6}, {0, 0, 8}, {10, 0, 2}};
        // The counter runs on across the scores and spreads the matches over hosts 1 and 2,
        // visitors 3 and 4 and five seasons, so the counts have to gather over teams and seasons.
        int day = 1;
        for (const auto& s : scores) {
            for (int i = 0; i < s.n; ++i, ++day) {
                addMatch(1 + day % 2, 3 + day % 2, s.w, s.l, QStringLiteral("2024-01-01 12:00:00"), 2020 + day % 5);
            }
        }
        // This match of league 1 has to stay out: if it were counted, the total would be 41 and 16
        // matches would no longer make 40.00 percent.
        addMatch(5, 5, 4, 4, QStringLiteral("2024-01-01 12:00:00"), 2024, 1);

        const QString html = build(2002, vs(1, 2));
        const QString expected[] = {scoreRow(1, QStringLiteral("1:0"), 16, QStringLiteral("40.00")),
                                    // 0:0 and 2:1 both 8 times: the fewer home goals first.
                                    scoreRow(2, QStringLiteral("0:0"), 8, QStringLiteral("20.00")),
                                    scoreRow(3, QStringLiteral("2:1"), 8, QStringLiteral("20.00")),
                                    scoreRow(4, QStringLiteral("1:1"), 6, QStringLiteral("15.00")),
                                    scoreRow(5, QStringLiteral("10:0"), 2, QStringLiteral("5.00"))};
        qsizetype at = 0;
        for (const QString& row : expected) {
            // Each search starts at the row found before, so the loop checks the order as well as
            // the content. A row that is missing gives -1 and fails the comparison.
            const qsizetype found = html.indexOf(row, at);
            EXPECT_GT(found, at) << row.toStdString();
            at = found;
        }
        EXPECT_FALSE(html.contains(QStringLiteral("4:4")));
        EXPECT_EQ(html.count(QStringLiteral("<b>出现次数</b>")), 2);

        // Values: goal sums 1 (16), 3 (8), 0 (8), 2 (6), 10 (2); ties by value.
        const QString sums = build(2202, vs(1, 2));
        EXPECT_TRUE(sums.contains(QStringLiteral("<b>进球和</b>")));
        EXPECT_LT(sums.indexOf(scoreRow(2, QStringLiteral("0"), 8, QStringLiteral("20.00"))),
                  sums.indexOf(scoreRow(3, QStringLiteral("3"), 8, QStringLiteral("20.00"))));
        // Result 3 gathers the home wins 2:1, 1:0 and 10:0: 8 + 16 + 2 = 26 matches of 40, or
        // 65.00 percent.
        EXPECT_TRUE(build(2102, vs(1, 2)).contains(scoreRow(1, QStringLiteral("3"), 26, QStringLiteral("65.00"))));
        // A league outside the five gives no table.
        EXPECT_TRUE(build(2005, vs(1, 2)).isEmpty());
    }

    TEST_F(ChipAssistTablesTest, TeamGoalTablesCountHomeAndAwayGoals)
    {
        addMatch(1, 4, 3, 1, QStringLiteral("2024-01-01 12:00:00"));
        addMatch(4, 1, 0, 2, QStringLiteral("2024-01-08 12:00:00"));
        const QString scored = build(2602, vs(1, 2));
        // The red cells count a team's matches by goals, with columns for 0, 1, 2 and 3; the blue
        // ones split the same counts into home and then away. 阿森纳 scored 3 at home and 2 away: red
        // 0 0 1 1, blue 0 0 0 1 and 0 0 1 0, with 5 goals in total.
        const auto row = [](const QString& name, const QStringList& red1, const QStringList& blue, int total) {
            QString r =
                QStringLiteral("<tr align=\"center\"><td nowrap height=\"20\">") + name + QStringLiteral("</td>\r\n");
            for (const QString& s : red1) {
                r += QStringLiteral("<td><font color=\"#FF0000\">") + s + QStringLiteral("</font></td>\r\n");
            }
            for (const QString& s : blue) {
                r += QStringLiteral("<td><font color=\"#0000FF\">") + s + QStringLiteral("</font></td>\r\n");
            }
            return r + QStringLiteral("<td><font color=\"#FF0000\">") + QString::number(total) +
                   QStringLiteral("</font></td>\r\n</tr>");
        };
        // 阿森纳: 3 at home, 2 away; the name from the archive is escaped.
        EXPECT_TRUE(scored.contains(
            row(QStringLiteral("阿森纳"), {"0", "0", "1", "1"}, {"0", "0", "0", "1", "0", "0", "1", "0"}, 5)));
        EXPECT_TRUE(scored.contains(
            row(QStringLiteral("&lt;曼城&gt;"), {"1", "1", "0", "0"}, {"1", "0", "0", "0", "0", "1", "0", "0"}, 1)));
        EXPECT_LT(scored.indexOf(QStringLiteral("阿森纳")), scored.indexOf(QStringLiteral("&lt;曼城&gt;")));
        // The same matches seen from the other side: 阿森纳 conceded 1 at home and 0 away, so red
        // reads 1 1 0 0 and the total is 1.
        const QString conceded = build(2702, vs(1, 2));
        EXPECT_TRUE(conceded.contains(QStringLiteral("<b>总失球</b>")));
        EXPECT_TRUE(conceded.contains(
            row(QStringLiteral("阿森纳"), {"1", "1", "0", "0"}, {"0", "1", "0", "0", "1", "0", "0", "0"}, 1)));
    }

    TEST_F(ChipAssistTablesTest, TeamValuesTakeTheTeamsSide)
    {
        // Team 2 away: a win (0:2), a loss (3:0), a draw (1:1); at home a 2:1 win.
        addMatch(1, 2, 0, 2, QStringLiteral("2024-01-06 12:00:00"));
        addMatch(3, 2, 3, 0, QStringLiteral("2024-01-13 12:00:00"));
        addMatch(4, 2, 1, 1, QStringLiteral("2024-01-20 12:00:00"));
        addMatch(2, 3, 2, 1, QStringLiteral("2024-01-27 12:00:00"));
        const auto values = [&](int id) {
            TTeamValues v;
            QString error;
            EXPECT_TRUE(TChipAssistTables::TeamValues(id, vs(1, 2), TMatchRange::AllSeasons(), v, &error));
            std::vector<int> list;
            for (const TTeamValue& x : v) {
                list.push_back(x.value);
            }
            return list;
        };
        // The visitor's league 310 trend: away win 3, away loss 0, away draw 1, home win 3.
        EXPECT_EQ(values(100014), (std::vector<int>{3, 0, 1, 3}));
        // From here four ids take the visitor's away matches, 0:2, 3:0 and 1:1, oldest first:
        // results 3 0 1, goals scored 2 0 1, goals conceded 0 3 1 and the difference 2 -3 0.
        EXPECT_EQ(values(100012), (std::vector<int>{3, 0, 1}));
        EXPECT_EQ(values(100022), (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(values(100032), (std::vector<int>{0, 3, 1}));
        EXPECT_EQ(values(100042), (std::vector<int>{2, -3, 0}));
        // Team 1 played a single match, the 0:2 loss at home, so its list holds one 0.
        EXPECT_EQ(values(100011), (std::vector<int>{0}));
        // The list can be empty while TeamValues returns true, which the helper checks on each
        // call.
        EXPECT_TRUE(values(100001).empty());
        EXPECT_FALSE(TChipAssistTables::IsTeamValueId(100023));

        TTeamValues v;
        ASSERT_TRUE(TChipAssistTables::TeamValues(100042, vs(1, 2), TMatchRange::AllSeasons(), v, nullptr));
        const TChartPoints trend = TChipAssistTables::Trend(v);
        ASSERT_EQ(trend.size(), 3u);
        // The label is month and day: 6 January gives "0106".
        EXPECT_EQ(trend[0].label, QStringLiteral("0106"));
        const TChartPoints bars = TChipAssistTables::Histogram(v);
        // One bar for each distinct value, ordered by number with -3 first, and the count of
        // matches as its height.
        EXPECT_EQ(bars,
                  (TChartPoints{{QStringLiteral("-3"), Currency::fromInt(1)},
                                {QStringLiteral("0"), Currency::fromInt(1)},
                                {QStringLiteral("2"), Currency::fromInt(1)}}));
    }

} // namespace
