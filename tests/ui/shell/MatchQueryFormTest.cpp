/*
 * Tests the match query dialog against a small database that SetUp fills with three leagues and
 * seven matches. One page of the dialog narrows the matches by league, season and round, the other
 * by calendar day and league; both fill a grid from which a match is confirmed. Some tests show
 * the form directly and read its grids as lists of match ids. The others call the static
 * SelectMatch, which blocks in a modal loop, so the user's actions are queued with a timer before
 * the call.
 */
#include "ui/common/MatchQueryForm.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "support/LotteryDbFixture.h"
#include "ui/common/MatchTableModel.h"

#include <gtest/gtest.h>

namespace {

    class MatchQueryFormTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            // Selected is 1 for two leagues and 0 for the third. The league lists offer only the
            // first two, yet a day query over all leagues still finds matches of the third.
            exec(QStringLiteral("INSERT INTO FT_MatchType (TypeID, TypeName, ShortName, Selected) VALUES "
                                "(1, '英格兰超级联赛', '英超', 1), (2, '西班牙甲级联赛', '西甲', 1), "
                                "(3, '意大利甲级联赛', '意甲', 0)"));
            exec(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamSimpName) VALUES "
                                "(1, '曼联'), (2, '利物浦'), (3, '皇马'), (4, '巴萨'), (5, '米兰'), (6, '国米')"));
            // England: two seasons; Spain: one; Italy is not offered in the league lists.
            addMatch(101, 1, 1, 2, QStringLiteral("2023-05-01 20:00:00"), 2023, 38, 2, 0);
            // A season is stored as the year it ends in, so 2024 is listed as 2023-2024. Match 201
            // is inserted before 202 but kicks off later, so a grid in insertion order would not
            // pass.
            addMatch(201, 1, 1, 2, QStringLiteral("2023-08-12 19:30:00"), 2024, 1, 1, 1);
            addMatch(202, 1, 2, 1, QStringLiteral("2023-08-12 17:00:00"), 2024, 1, 3, 0);
            // Scores of -1 stand for a match without a score; its result cell is expected to be
            // empty.
            addMatch(203, 1, 1, 2, QStringLiteral("2023-08-19 20:00:00"), 2024, 2, -1, -1);
            addMatch(301, 2, 3, 4, QStringLiteral("2023-08-12 21:00:00"), 2024, 1, 2, 2);
            addMatch(401, 3, 5, 6, QStringLiteral("2023-08-12 20:45:00"), 2024, 1, 0, 0);
            // Kicks off half an hour before midnight, so a query for August 12 that reached back
            // too far would pick it up.
            addMatch(402, 3, 6, 5, QStringLiteral("2023-08-11 23:30:00"), 2024, 1, 0, 0);
        }

        void addMatch(
            int id, int type, int host, int visit, const QString& date, int season, int round, int winning, int losing)
        {
            exec(QStringLiteral("INSERT INTO FT_MatchInfo (MatchID, HostTeam, VisitTeam, MatchDate, Winning, Losing, "
                                "MatchType, LeagueSeason, LeagueRound) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, host, visit, date, winning, losing, type, season, round});
            // The insert writes the scores but no result, so this has to run after it, when the
            // row is there.
            TMatch::CalcResult310(false);
        }

        template <typename T> static T* child(QWidget* w, const char* name)
        {
            T* c = w->findChild<T*>(QString::fromLatin1(name));
            // ASSERT cannot be used in a function that returns a value, so a wrong name is
            // recorded as a failure and the null pointer still goes back to the caller.
            EXPECT_NE(c, nullptr) << name;
            return c;
        }

        static QStringList items(QComboBox* box)
        {
            QStringList list;
            for (int i = 0; i < box->count(); ++i) {
                list.append(box->itemText(i));
            }
            return list;
        }

        // The ids of a grid's rows, as shown.
        static QList<int> ids(QTableView* grid)
        {
            QList<int> list;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                // Column 0 holds the match id. The rows are read from top to bottom, so comparing
                // the list checks the sort order as well as the content.
                list.append(grid->model()->index(r, 0).data().toInt());
            }
            return list;
        }

        static void click(QWidget* w)
        {
            QTest::mouseClick(w, Qt::LeftButton);
        }

        // Double-clicks a grid's row in its first column, as a user does: press, release, double click.
        static void doubleClickRow(QTableView* grid, int row)
        {
            // visualRect gives viewport coordinates, which is why the events below go to the
            // viewport and not to the grid itself.
            const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        }
    };

} // namespace

TEST_F(MatchQueryFormTest, ShowsTheLatestSeasonsFirstRoundOfTheFirstLeague)
{
    TfrmMatchQuery form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("比赛信息查询"));
    auto* pages = child<QTabWidget>(&form, "pageMatch");
    EXPECT_EQ(pages->tabText(0), QStringLiteral(" 按赛季查询 "));
    EXPECT_EQ(pages->tabText(1), QStringLiteral(" 按日期查询 "));
    EXPECT_EQ(child<QPushButton>(&form, "btnRefresh")->text(), QStringLiteral("查 询"));
    EXPECT_EQ(child<QPushButton>(&form, "btnOK1")->text(), QStringLiteral("确 定"));

    EXPECT_EQ(items(child<QComboBox>(&form, "cbxLeague")),
              (QStringList{QStringLiteral("英超"), QStringLiteral("西甲")}));
    auto* season = child<QComboBox>(&form, "cbxSeason");
    EXPECT_EQ(items(season), (QStringList{QStringLiteral("2022-2023 赛季"), QStringLiteral("2023-2024 赛季")}));
    // The seasons are listed in ascending order and the last one is preselected, while the rounds
    // start at the first.
    EXPECT_EQ(season->currentText(), QStringLiteral("2023-2024 赛季"));
    auto* round = child<QComboBox>(&form, "cbxRound");
    EXPECT_EQ(items(round), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(round->currentText(), QStringLiteral("1"));
    EXPECT_EQ(items(child<QComboBox>(&form, "cbxMatchType")),
              (QStringList{QStringLiteral("--全部--"), QStringLiteral("英超"), QStringLiteral("西甲")}));
    EXPECT_EQ(child<QDateEdit>(&form, "dtpMatchDate")->date(), QDate::currentDate());

    auto* grid = child<QTableView>(&form, "grdMatch");
    EXPECT_EQ(ids(grid), (QList<int>{202, 201})); // by kick-off
    // The tester stays attached to the model until the test ends, so the refreshes further down
    // are checked for consistent model signals too.
    QAbstractItemModelTester tester(grid->model());
    const QStringList headers = {QStringLiteral("比赛编号"),
                                 QStringLiteral("主队"),
                                 QStringLiteral("客队"),
                                 QStringLiteral("比赛时间"),
                                 QStringLiteral("主队得分"),
                                 QStringLiteral("客队得分"),
                                 QStringLiteral("胜负结果")};
    for (int c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    }
    // Match 202 ended 3:0, and a home win is shown as 3. The kick-off time appears without its
    // seconds.
    const QStringList row = {QStringLiteral("202"),
                             QStringLiteral("利物浦"),
                             QStringLiteral("曼联"),
                             QStringLiteral("2023-08-12 17:00"),
                             QStringLiteral("3"),
                             QStringLiteral("0"),
                             QStringLiteral("3")};
    for (int c = 0; c < row.size(); ++c) {
        EXPECT_EQ(grid->model()->index(0, c).data().toString(), row[c]) << c;
    }

    // Another round, then another season, then another league: the lists follow the choice.
    round->setFocus();
    QTest::keyClick(round, Qt::Key_Down);
    // The choice in the lists is applied to the grid by this button, so each change below is
    // followed by a click on it.
    click(child<QPushButton>(&form, "btnRefresh"));
    EXPECT_EQ(ids(grid), (QList<int>{203}));
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), QString()); // not played yet

    season->setFocus();
    // Moves from 2023-2024 to 2022-2023. The rounds are reloaded for that season, leaving only 38,
    // while the season list keeps both entries.
    QTest::keyClick(season, Qt::Key_Up);
    EXPECT_EQ(items(season).size(), 2);
    EXPECT_EQ(items(round), (QStringList{QStringLiteral("38")}));
    click(child<QPushButton>(&form, "btnRefresh"));
    EXPECT_EQ(ids(grid), (QList<int>{101}));

    auto* league = child<QComboBox>(&form, "cbxLeague");
    league->setFocus();
    // The second league has a single season, and its one match is in round 1, so the reloaded
    // lists already point at match 301.
    QTest::keyClick(league, Qt::Key_Down);
    EXPECT_EQ(items(season), (QStringList{QStringLiteral("2023-2024 赛季")}));
    click(child<QPushButton>(&form, "btnRefresh"));
    EXPECT_EQ(ids(grid), (QList<int>{301}));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MatchQueryFormTest, ConfirmingAnEmptyListWarnsAndStaysOpen)
{
    // Emptied before the form is built, so its lists and its grid start without any data.
    exec(QStringLiteral("DELETE FROM FT_MatchInfo"));
    TfrmMatchQuery form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(child<QComboBox>(&form, "cbxRound")->count(), 0);
    EXPECT_EQ(child<QTableView>(&form, "grdMatch")->model()->rowCount(), 0);

    click(child<QPushButton>(&form, "btnOK1"));
    // The test prompter records the message, so it can be read here without a message box to
    // close.
    ASSERT_EQ(m_test.prompter().messages.size(), 1);
    EXPECT_EQ(m_test.prompter().messages[0].text, QStringLiteral("对不起，比赛信息为空！"));
    EXPECT_EQ(m_test.prompter().messages[0].caption, QStringLiteral("系统提示"));
    EXPECT_TRUE(form.isVisible());
    // The form counts as cancelled as long as no match has been confirmed.
    EXPECT_TRUE(form.Cancelled());

    child<QTabWidget>(&form, "pageMatch")->setCurrentIndex(1);
    // The day page has its own button with the same check. The messages add up, so the second
    // warning makes the count 2.
    click(child<QPushButton>(&form, "btnOK2"));
    EXPECT_EQ(m_test.prompter().messages.size(), 2);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.SelectedMatch(), nullptr);
}

TEST_F(MatchQueryFormTest, TheDayPageListsEveryLeagueOnThatCalendarDay)
{
    TfrmMatchQuery form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    child<QTabWidget>(&form, "pageMatch")->setCurrentIndex(1);
    auto* date = child<QDateEdit>(&form, "dtpMatchDate");
    date->setFocus();
    // Typing starts in the year section and moves on by itself as each section fills up: 2023,
    // then 08, then 12.
    date->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(date, QStringLiteral("20230812"));
    // An ASSERT, since the grid checks below mean nothing if the typed date did not arrive.
    ASSERT_EQ(date->date(), QDate(2023, 8, 12));
    auto* grid = child<QTableView>(&form, "DBGridEh1");

    // Every league, Italy's too; not the match late on the evening before.
    click(child<QPushButton>(&form, "btnRefreshResult"));
    // Sorted by kick-off across the leagues: 17:00, 19:30, 20:45 and 21:00.
    EXPECT_EQ(ids(grid), (QList<int>{202, 201, 401, 301}));

    auto* type = child<QComboBox>(&form, "cbxMatchType");
    type->setFocus();
    // The last entry is the second offered league, which leaves only match 301 of the four.
    QTest::keyClick(type, Qt::Key_End);
    EXPECT_EQ(type->currentText(), QStringLiteral("西甲"));
    click(child<QPushButton>(&form, "btnRefreshResult"));
    EXPECT_EQ(ids(grid), (QList<int>{301}));
}

TEST_F(MatchQueryFormTest, SelectMatchCopiesTheChosenRowIntoTheFixtureLine)
{
    TTeamVs line;
    // Starts with values that no row in the database has, so the checks after the call show that
    // they were replaced.
    line.MatchID = 77;
    line.sHostTeam = QStringLiteral("主");
    bool checked = false;
    // Queued before SelectMatch is called, because that call does not return until the dialog
    // closes. The timer fires inside the dialog's own event loop, where the form is the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmMatchQuery*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        auto* grid = child<QTableView>(form, "grdMatch");
        ASSERT_EQ(ids(grid), (QList<int>{202, 201}));
        // Row 1 is match 201, the later kick-off. The double click both chooses the row and closes
        // the dialog.
        doubleClickRow(grid, 1);
        checked = true;
    });
    EXPECT_TRUE(TfrmMatchQuery::SelectMatch(line));
    // A failed ASSERT in the lambda leaves only the lambda, so this flag shows that it ran to its
    // end.
    EXPECT_TRUE(checked);
    EXPECT_EQ(line.MatchID, 201);
    EXPECT_EQ(line.sHostTeam, QStringLiteral("曼联"));
    EXPECT_EQ(line.sVisitTeam, QStringLiteral("利物浦"));

    // The day page's current row, confirmed with its button.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmMatchQuery*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        child<QTabWidget>(form, "pageMatch")->setCurrentIndex(1);
        child<QDateEdit>(form, "dtpMatchDate")->setDate(QDate(2023, 8, 11));
        click(child<QPushButton>(form, "btnRefreshResult"));
        // No row is clicked first: after the refresh the only match of August 11 is already the
        // current row, and the button takes it.
        click(child<QPushButton>(form, "btnOK2"));
    });
    EXPECT_TRUE(TfrmMatchQuery::SelectMatch(line));
    EXPECT_EQ(line.MatchID, 402);
    EXPECT_EQ(line.sHostTeam, QStringLiteral("国米"));
}

TEST_F(MatchQueryFormTest, ClosingTheWindowLeavesTheLineWithoutAMatch)
{
    TTeamVs line;
    // Not zero at the start, so the reset to 0 on closing can be seen.
    line.MatchID = 55;
    line.sHostTeam = QStringLiteral("主");
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        form->close();
    });
    EXPECT_FALSE(TfrmMatchQuery::SelectMatch(line));
    // Only the id is cleared; the team name that was in the line stays.
    EXPECT_EQ(line.MatchID, 0);
    EXPECT_EQ(line.sHostTeam, QStringLiteral("主"));

    // Escape has to end the same way as closing the window: false is returned and the id remains
    // 0.
    QTimer::singleShot(0, [] {
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(TfrmMatchQuery::SelectMatch(line));
    EXPECT_EQ(line.MatchID, 0);
}
