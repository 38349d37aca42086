/*
 * Drives the betting assistant window through real clicks against a small match archive and checks
 * the pages, charts and hint texts it produces. The fixture fills the database and then sets the
 * current issue in the global bet entry state, which the window reads to find its matches, so both
 * must be ready before a window is constructed. A test then picks a season and a tool box group,
 * clicks an item button, and reads the result back from the page browser, the chart or the strip
 * label. Further tests cover writing the items out as web pages and opening the window by name.
 */
#include "ui/analysis/ChipAssistantForm.h"

#include <QBarSet>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QToolBox>
#include <QToolButton>

#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "support/LotteryDbFixture.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/common/StatChart.h"
#include "ui/common/WindowOpeners.h"

#include <gtest/gtest.h>

namespace {

    // Gives the tests one archive of four played league matches plus an issue of two unplayed
    // ones. The expected record counts, percentages and chart values in the tests are all worked
    // out from these rows, so a changed or added match shifts several of them at once.
    class ChipAssistantFormTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first because the inserts below already need its database.
            LotteryDbTest::SetUp();
            const char* names[] = {"阿森纳", "切尔西", "利物浦", "曼城"};
            for (int i = 0; i < 4; ++i) {
                exec(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (?, ?, ?)"),
                     {i + 1, QString::fromUtf8(names[i]), QString::fromUtf8(names[i])});
            }
            // Two seasons of 英超 (league 2); match 100 is the issue's first fixture line.
            addMatch(1, 2, 2, 0, QStringLiteral("2023-03-04 20:00:00"), 2023);
            // Season 2024 holds only this one meeting of teams 1 and 2, while the match above adds
            // a second one from season 2023. That is what lets the tests tell one season (1
            // record) from all seasons (2 records).
            addMatch(2, 1, 1, 1, QStringLiteral("2023-09-02 20:00:00"), 2024);
            addMatch(3, 2, 3, 0, QStringLiteral("2023-10-07 20:00:00"), 2024);
            addMatch(4, 2, 0, 2, QStringLiteral("2023-11-11 20:00:00"), 2024);
            // The fixture matches carry -1 for both scores and no Result310, which marks them as
            // not played. They sit in the same table as the played ones, so a statistic that
            // failed to skip them would count too many records.
            exec(QStringLiteral("INSERT INTO FT_MatchInfo (MatchID, HostTeam, VisitTeam, MatchDate, Winning, Losing, "
                                "MatchType, LeagueSeason) VALUES (100, 1, 2, '2024-02-03 20:00:00', -1, -1, 2, 2024)"));
            exec(QStringLiteral("INSERT INTO FT_MatchInfo (MatchID, HostTeam, VisitTeam, MatchDate, Winning, Losing, "
                                "MatchType, LeagueSeason) VALUES (101, 3, 4, '2024-02-03 20:00:00', -1, -1, 2, 2024)"));
            addIssue(QStringLiteral("2024020"), QString());
            // The first host name carries the prefix "[3]" here but not in FT_Teams. The tests
            // expect the prefix in the match titles and expect it gone from the title of the host
            // team's group.
            exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) VALUES "
                                "('2024020', 1, 100, '[3]阿森纳', '切尔西'), ('2024020', 2, 101, '利物浦', '曼城')"));
            BetEntry().issue = QStringLiteral("2024020");
        }

        void addMatch(int host, int visit, int w, int l, const QString& date, int season)
        {
            // The result is stored from the host's side: 2-0 gives 3, 1-1 gives 1 and 0-2 gives 0.
            // The league is fixed at 2 and the round at 5, so only teams, date, goals and season
            // vary.
            exec(QStringLiteral("INSERT INTO FT_MatchInfo (HostTeam, VisitTeam, MatchDate, Winning, Losing, "
                                "Result310, MatchType, LeagueSeason, LeagueRound) VALUES (?, ?, ?, ?, ?, ?, 2, ?, 5)"),
                 {host, visit, date, w, l, w > l ? 3 : (w == l ? 1 : 0), season});
        }

        template <typename T> static T* child(QWidget* w, const QString& name)
        {
            // Widgets are found by object name and type, so renaming one in the window breaks the
            // tests here. A failed lookup reports the name that was asked for.
            T* c = w->findChild<T*>(name);
            EXPECT_NE(c, nullptr) << name.toStdString();
            return c;
        }

        static void click(QWidget* w, const QString& name)
        {
            QTest::mouseClick(child<QWidget>(w, name), Qt::LeftButton);
        }

        static QString page(QWidget* w)
        {
            return child<QTextBrowser>(w, QStringLiteral("webStat"))->toPlainText();
        }

        // Pictures to look at, when LANTU_GRAB_DIR names a folder.
        static void grab(QWidget& form, const QString& name)
        {
            const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
            if (!dir.isEmpty()) {
                // The short wait runs the event loop, so that pending layout and paint events are
                // handled before the picture is taken.
                QTest::qWait(50);
                form.grab().save(QStringLiteral("%1/chipassistant-%2.png").arg(dir, name));
            }
        }
    };

    TEST_F(ChipAssistantFormTest, OpensOnTheIssuesFixtureAndShowsTheHeadToHeadRecord)
    {
        TfrmChipAssistant form;
        form.resize(1366, 768);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("投注助手"));
        EXPECT_FALSE(child<QWidget>(&form, QStringLiteral("pnlIssueRange"))->isVisible());
        auto* team = child<QComboBox>(&form, QStringLiteral("cbxTeam"));
        ASSERT_EQ(team->count(), 2);
        EXPECT_EQ(team->itemText(0), QStringLiteral("[1] [3]阿森纳 VS 切尔西"));
        auto* bar = child<QToolBox>(&form, QStringLiteral("gbarLeft"));
        ASSERT_EQ(bar->count(), 8);
        EXPECT_EQ(bar->itemText(0), QStringLiteral("[3]阿森纳 VS 切尔西"));
        EXPECT_EQ(bar->itemText(1), QStringLiteral("主队 - 阿森纳"));
        EXPECT_EQ(bar->itemText(2), QStringLiteral("客队 - 切尔西"));
        EXPECT_EQ(bar->itemText(7), QStringLiteral("法国甲级联赛统计"));
        EXPECT_EQ(bar->widget(4)->findChildren<QToolButton*>().size(), 8);
        // The same 27 items are later written out as web pages, so this number and the count
        // expected from CreateWebPages change together.
        EXPECT_EQ(form.HistoryActions().size(), 27);

        // It opens on its first item; the latest season is chosen at the start; all seasons count
        // both meetings.
        EXPECT_EQ(form.StatId(), 1);
        EXPECT_TRUE(child<QToolButton>(&form, QStringLiteral("btnVsHistory"))->isChecked());
        EXPECT_TRUE(page(&form).contains(QStringLiteral("主客队历史交手记录")));
        auto* season = child<QComboBox>(&form, QStringLiteral("cbxSeason"));
        EXPECT_EQ(season->currentText(), QStringLiteral("2023-2024 赛季"));
        EXPECT_TRUE(page(&form).contains(QStringLiteral("共 1 条记录")));
        // Clicking the item that is already shown runs it again, and the page must still report
        // one record: the new result replaces the old one instead of being added to it.
        click(&form, QStringLiteral("btnVsHistory"));
        EXPECT_TRUE(page(&form).contains(QStringLiteral("共 1 条记录")));
        EXPECT_EQ(child<QLabel>(&form, QStringLiteral("lblInfo"))->text(),
                  QStringLiteral("感谢您使用禾沐系列彩票软件产品！"));
        // Index 0 stands for all seasons, which brings in the 2-0 meeting of March 2023 next to
        // the 1-1 of September: 2 records instead of 1.
        season->setCurrentIndex(0);
        click(&form, QStringLiteral("btnQuery"));
        EXPECT_TRUE(page(&form).contains(QStringLiteral("共 2 条记录")));
        EXPECT_TRUE(page(&form).contains(QStringLiteral("主客队历史交手记录")));
        grab(form, QStringLiteral("1-vs"));

        // The second match never met: the page says so.
        team->setCurrentIndex(1);
        EXPECT_EQ(bar->itemText(0), QStringLiteral("利物浦 VS 曼城"));
        click(&form, QStringLiteral("btnQuery"));
        // Counting to exactly 1 is stricter than asking whether the text is there: it also fails
        // when the message or the table header is repeated. Match 101 does pair these two teams,
        // but it is unplayed and so is no record.
        EXPECT_EQ(page(&form).count(QStringLiteral("无相关记录！")), 1);
        EXPECT_EQ(page(&form).count(QStringLiteral("序号")), 1);
        EXPECT_TRUE(child<QLabel>(&form, QStringLiteral("lblInfo"))->text().contains(QStringLiteral("比赛资料库")));
        grab(form, QStringLiteral("1-vs-none"));

        // Only the matches of the fixture can be chosen.
        form.SelectMatch(2);
        // The list has only the indexes 0 and 1. The box already stood on 1 before the call with 2
        // and must still stand there, while the call with 0 moves it to the first match. Neither
        // call may change the item shown.
        EXPECT_EQ(team->currentIndex(), 1);
        form.SelectMatch(0);
        EXPECT_EQ(team->currentIndex(), 0);
        EXPECT_EQ(form.StatId(), 1);

        // "时间" swaps the season list for the two dates.
        auto* type = child<QComboBox>(&form, QStringLiteral("cbxFwType"));
        type->setCurrentIndex(1);
        EXPECT_TRUE(child<QWidget>(&form, QStringLiteral("pnlDateFW"))->isVisible());
        EXPECT_FALSE(season->isVisible());
        EXPECT_EQ(form.CurrentRange().kind, TMatchRange::Kind::Dates);
        // The range holds day numbers, so they are turned into dates before comparing. The dates
        // start out as the span from 365 days ago up to today.
        EXPECT_EQ(DayNumber::toDate(form.CurrentRange().endDay).daysTo(QDate::currentDate()), 0);
        EXPECT_EQ(DayNumber::toDate(form.CurrentRange().startDay).daysTo(QDate::currentDate()), 365);
    }

    TEST_F(ChipAssistantFormTest, TeamItemsDrawTrendHistogramAndTable)
    {
        TfrmChipAssistant form;
        form.resize(1366, 768);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        child<QComboBox>(&form, QStringLiteral("cbxSeason"))->setCurrentIndex(0);
        // Group 2 belongs to the visiting team. It is opened first so that the button clicked next
        // is on a visible page.
        child<QToolBox>(&form, QStringLiteral("gbarLeft"))->setCurrentIndex(2);
        // "客队联赛310走势": 切尔西 lost away, drew at home, lost and won away.
        click(&form, QStringLiteral("btnVisitItem5"));
        auto* chart = child<TStatChart>(&form, QStringLiteral("Chart1"));
        EXPECT_TRUE(chart->isVisible());
        QList<double> values;
        for (const QPointF& p : chart->Line(0)->points()) {
            values.append(p.y());
        }
        // The values are seen from the team's own side, not as stored. The four rows hold 3, 1, 3,
        // 0 for the host; 切尔西 was the visitor in the first, third and fourth, so those turn round
        // and the line reads 0, 1, 0, 3.
        EXPECT_EQ(values, (QList<double>{0, 1, 0, 3}));
        // Each point is labelled with month and day, oldest match first: 2023-03-04 becomes
        // "0304".
        EXPECT_EQ(chart->Categories(), (QStringList{"0304", "0902", "1007", "1111"}));
        EXPECT_TRUE(chart->Caption().startsWith(QStringLiteral("客队联赛310走势")));
        grab(form, QStringLiteral("2-trend"));
        click(&form, QStringLiteral("btnChart3D"));
        EXPECT_TRUE(chart->Is3D());
        grab(form, QStringLiteral("2-trend-3d"));
        click(&form, QStringLiteral("btnChart3D"));

        click(&form, QStringLiteral("btnChartZFT"));
        EXPECT_EQ(chart->Categories(), (QStringList{"0", "1", "3"}));
        // The histogram counts the same values 0, 1, 0, 3 by result. The first bar stands for 0
        // and has height 2, for the two defeats.
        EXPECT_EQ(chart->Bars()->at(0), 2);
        grab(form, QStringLiteral("3-histogram"));

        // The table view lists the visitor's league matches.
        click(&form, QStringLiteral("btnHtmlTable"));
        EXPECT_FALSE(chart->isVisible());
        // 切尔西 also plays in match 100 of the fixture, so a count of 4 shows that the unplayed
        // match is left out.
        EXPECT_TRUE(page(&form).contains(QStringLiteral("共 4 条记录")));
    }

    TEST_F(ChipAssistantFormTest, LeagueTablesAndPagesForEveryHistoryItem)
    {
        TfrmChipAssistant form;
        form.resize(1366, 768);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        child<QComboBox>(&form, QStringLiteral("cbxSeason"))->setCurrentIndex(0);
        child<QToolBox>(&form, QStringLiteral("gbarLeft"))->setCurrentIndex(4);
        // The number after the underscore is the id of the item, as StatId() confirms for
        // btn2_2002 at the end of this test. The digit before it is the league, here 2, the one
        // that has matches.
        click(&form, QStringLiteral("btn2_2602"));
        EXPECT_TRUE(page(&form).contains(QStringLiteral("英超联赛球队进球统计")));
        EXPECT_TRUE(page(&form).contains(QStringLiteral("利物浦")));
        grab(form, QStringLiteral("4-teamgoals"));
        click(&form, QStringLiteral("btn2_2002"));
        // Four scores, one each: 25% every one.
        EXPECT_EQ(page(&form).count(QStringLiteral("25.00")), 4);
        grab(form, QStringLiteral("5-scores"));

        QString folder;
        QString error;
        // The call fills in the folder and returns how many pages it made. The files are numbered
        // from 0, so 27 pages end with hisstat26.htm.
        EXPECT_EQ(form.CreateWebPages(folder, &error), 27) << error.toStdString();
        EXPECT_TRUE(folder.startsWith(m_test.folder()));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("hisstat0.htm")));
        EXPECT_TRUE(TShareFunc::LoadFileText(folder + QStringLiteral("hisstat26.htm"))
                        .contains(QStringLiteral("客队联赛战绩")));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("pic/DYJ5.png")));
        // The picture is linked by a path relative to the page, so page and pic folder have to
        // stay together but can be moved as one.
        EXPECT_TRUE(TShareFunc::LoadFileText(folder + QStringLiteral("match5.htm"))
                        .contains(QStringLiteral("<img src=\"pic/DYJ5.png\">")));
        // The chosen item is shown again.
        EXPECT_EQ(form.StatId(), 2002);
        EXPECT_TRUE(page(&form).contains(QStringLiteral("英超联赛比分统计")));
    }

    // A league without matches in the archive: its tables say "无相关记录！" once under one header,
    // and the strip under the page names what fills the archive.
    TEST_F(ChipAssistantFormTest, EmptyLeagueTablesSayNoRecordOnce)
    {
        TfrmChipAssistant form;
        form.resize(1366, 768);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        child<QComboBox>(&form, QStringLiteral("cbxSeason"))->setCurrentIndex(0);
        // Group 3 holds the items of league 1. The fixture stores matches for league 2 only, so
        // these tables have nothing to show.
        child<QToolBox>(&form, QStringLiteral("gbarLeft"))->setCurrentIndex(3);
        auto* info = child<QLabel>(&form, QStringLiteral("lblInfo"));
        // Pairs a button with a column heading of its table. The heading must occur once, which
        // shows that an empty table still gets its header row and gets it only once.
        const struct
        {
            const char* button;
            const char* header;
        } cases[] = {
            {"btn1_2001", "排名"},
            {"btn1_2101", "出现次数"},
            {"btn1_2601", "总进球"},
            {"btn1_2701", "总失球"},
        };
        for (const auto& c : cases) {
            click(&form, QLatin1StringView(c.button));
            EXPECT_EQ(page(&form).count(QStringLiteral("无相关记录！")), 1) << c.button;
            EXPECT_EQ(page(&form).count(QString::fromUtf8(c.header)), 1) << c.button;
            EXPECT_TRUE(info->text().contains(QStringLiteral("赔率及媒体数据更新"))) << c.button;
        }
        grab(form, QStringLiteral("6-league-none"));
        // A league with matches greets again.
        child<QToolBox>(&form, QStringLiteral("gbarLeft"))->setCurrentIndex(4);
        // The hint must not linger: once an item with data has run, the strip goes back to its
        // greeting.
        click(&form, QStringLiteral("btn2_2002"));
        EXPECT_EQ(info->text(), QStringLiteral("感谢您使用禾沐系列彩票软件产品！"));
    }

    // An issue without a fixture: the team items say where the fixture comes from, and their pages
    // say there is no record, as an empty league's do.
    TEST_F(ChipAssistantFormTest, WithoutAFixtureTheTeamItemsNameWhereItComesFrom)
    {
        // This replaces the issue set in SetUp and has to happen before the window is constructed.
        // No fixture lines are stored for 2024099, so the match list stays empty, yet the window
        // still opens on item 1.
        BetEntry().issue = QStringLiteral("2024099");
        TfrmChipAssistant form;
        form.resize(1366, 768);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(child<QComboBox>(&form, QStringLiteral("cbxTeam"))->count(), 0);
        EXPECT_EQ(form.StatId(), 1);
        auto* info = child<QLabel>(&form, QStringLiteral("lblInfo"));
        EXPECT_TRUE(info->text().contains(QStringLiteral("对阵表维护"))) << info->text().toStdString();
        EXPECT_TRUE(info->text().startsWith(QStringLiteral("没有本期对阵")));
        EXPECT_EQ(page(&form).count(QStringLiteral("无相关记录！")), 1);
        EXPECT_EQ(page(&form).count(QStringLiteral("序号")), 1);
        grab(form, QStringLiteral("7-no-fixture-vs"));
        auto* groups = child<QToolBox>(&form, QStringLiteral("gbarLeft"));
        // Each case also names the group its button lives in, because the group has to be opened
        // before the click.
        const struct
        {
            int group;
            const char* button;
            const char* header;
        } cases[] = {
            {0, "btnHostHostVsHis", "序号"},
            {0, "btnHostVisitVsHis", "序号"},
            {1, "btnHostHostHis", "序号"},
            {1, "btnHostHis", "序号"},
            {1, "btnHostItem1", "排名"},
            {2, "btnVisitVisitHis", "序号"},
            {2, "btnVisitItem1", "排名"},
        };
        for (const auto& c : cases) {
            groups->setCurrentIndex(c.group);
            click(&form, QLatin1StringView(c.button));
            EXPECT_EQ(page(&form).count(QStringLiteral("无相关记录！")), 1) << c.button;
            EXPECT_EQ(page(&form).count(QString::fromUtf8(c.header)), 1) << c.button;
            EXPECT_TRUE(info->text().startsWith(QStringLiteral("没有本期对阵"))) << c.button;
        }
        child<QToolBox>(&form, QStringLiteral("gbarLeft"))->setCurrentIndex(2);
        // This is the trend item, which is normally drawn as a chart, so only the hint is checked
        // here and no page text.
        click(&form, QStringLiteral("btnVisitItem5"));
        EXPECT_TRUE(info->text().startsWith(QStringLiteral("没有本期对阵")));
        grab(form, QStringLiteral("7-no-fixture"));
    }

    // The window whose page cannot be written for its second page item, as a full disk does it.
    class PageFailingChipAssistant : public TfrmChipAssistant
    {
    protected:
        void RunStat(int statId) override
        {
            // Only ids below 1000 are counted, because the increment is skipped when the first
            // condition is false. The counter passes 2 once, so exactly one run fails and the ones
            // after it work normally.
            const bool fail = statId < 1000 && ++m_pageRuns == 2;
            if (fail) {
                // A directory put at the path of the page file makes writing that file fail. The
                // old file has to go first, since no directory can be created where a file exists.
                QFile::remove(PageFile());
                QDir().mkpath(PageFile());
            }
            TfrmChipAssistant::RunStat(statId);
            if (fail) {
                // The directory is empty, so rmdir can take it away, and the path is free again
                // for later runs.
                QDir().rmdir(PageFile());
            }
        }

    private:
        int m_pageRuns = 0;
    };

    // An item whose page was not written is no page made: "生成网页" stops with it instead of
    // copying the page of the item shown before.
    TEST_F(ChipAssistantFormTest, AnItemWithoutItsPageStopsTheWebPages)
    {
        PageFailingChipAssistant form;
        form.show();
        QString folder;
        QString error;
        // The call reports 0 pages and explains itself through the error text. Only the fixed end
        // of that text is compared.
        EXPECT_EQ(form.CreateWebPages(folder, &error), 0);
        EXPECT_TRUE(error.endsWith(QStringLiteral("的统计页面没有生成。"))) << error.toStdString();
    }

    TEST_F(ChipAssistantFormTest, OpenedTwiceByNameItIsTheSameWindow)
    {
        RegisterAnalysisWindows(TWindowOpeners::install(m_test.ctx()));
        QPointer<QWidget> first = TWindowOpeners::Open(QStringLiteral("frmChipAssistant"));
        ASSERT_TRUE(first);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
        EXPECT_EQ(first->objectName(), QStringLiteral("frmChipAssistant"));
        EXPECT_EQ(TfrmChipAssistant::ShowNamed(), first.data());
        first->close();
        // The window is not destroyed inside close() itself, so the event loop has to run until
        // the QPointer turns null. Only then does opening by the same name have to build a new
        // window.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return first.isNull();
        }));
        QPointer<QWidget> second = TWindowOpeners::Open(QStringLiteral("frmChipAssistant"));
        EXPECT_TRUE(second);
        // Deleted directly instead of closed, so that the window is gone before the fixture is
        // torn down.
        delete second.data();
    }

} // namespace
