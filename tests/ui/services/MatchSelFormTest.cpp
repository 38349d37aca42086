/*
 * Drives the match selection dialog against a fake HTTP server: the issue list fills a combo box,
 * the day's matches and their SP values fill the grid, and the checked rows become the selection
 * that the tests read back as JSON. The fixture writes the server's address to the settings and
 * publishes issue 2021001 before a test builds its form; a test that needs another reply replaces
 * the route before the step that requests it. Loading runs to its end inside the call or key press
 * that starts it, so results are checked right after. Messages are read from the prompter of the
 * test context.
 */
#include "ui/services/MatchSelForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "services/MatchService.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"
#include "support/WidgetFind.h"
#include "ui/common/ProgressForm.h"
#include "ui/services/ProgressCancel.h"

#include <gtest/gtest.h>

namespace {

    using WidgetFind::child;

    QByteArray json(const char* text)
    {
        return QByteArray(text);
    }

    // A day of `count` matches: ids 1 to count, with 1 and 7 swapped so that the first is 7.
    QByteArray dayOf(int count)
    {
        QJsonArray day;
        for (int i = 1; i <= count; ++i) {
            // Only the ids are swapped, not the names: entry 1 has id 7 but 主队1, entry 7 has id 1
            // but 主队7. A test can so tell an id taken from the reply from one worked out from the
            // row.
            day.append(QJsonObject{{"id", i == 1 ? 7 : (i == 7 ? 1 : i)},
                                   {"league", "英超"},
                                   {"time", "2021-03-05T19:30:00+08:00"},
                                   {"home", QStringLiteral("主队%1").arg(i)},
                                   {"away", QStringLiteral("客队%1").arg(i)},
                                   {"lose", "-1"}});
        }
        return QJsonDocument(day).toJson();
    }

    class MatchSelFormTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
            // server that is not there.
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "ApiHost", server.host());
            // The first issue is the one LoadIssues opens; the second gives the tests somewhere to
            // step to. It has no day reply here, so tests that go there publish their own.
            server.route("/match/bjdc", FakeHttpServer::text(json(R"([{"issue":"2021001"},{"issue":"2021002"}])")));
            // Sixteen matches leave room to check fifteen, one more than the dialog accepts.
            server.route("/match/bjdc/day/2021001", FakeHttpServer::text(dayOf(16)));
            // Match 7 has its three values; match 2 only two.
            server.route("/match/bjdc/sp/spf/2021001",
                         FakeHttpServer::text(json(R"({"7":{"spf":[1.5,3.2,5.75]},"2":{"spf":[2.1,3.0]}})")));
        }

        QTableWidget* grid(TqmfrmmatchSel& form)
        {
            return child<QTableWidget>(&form, "sg1");
        }

        // Clicks the check box of a grid row (row 1 is the first match).
        void clickRow(TqmfrmmatchSel& form, int row)
        {
            QTableWidget* g = grid(form);
            // Column 12 holds the check box.
            QTableWidgetItem* item = g->item(row, 12);
            // visualItemRect is relative to the viewport, so a row scrolled out of view would give
            // a point outside it and the click would miss. Scrolling has to come first.
            g->scrollToItem(item);
            QStyleOptionViewItem option;
            option.initFrom(g->viewport());
            // initFrom sets rect to the whole viewport, so the cell's rectangle has to be assigned
            // after it.
            option.rect = g->visualItemRect(item);
            // The style lays out an indicator only when this feature is set; without it the
            // rectangle asked for below would be empty.
            option.features = QStyleOptionViewItem::HasCheckIndicator;
            // The box is only a part of its cell, and its place depends on the style in use, so it
            // is asked for instead of assumed.
            const QRect box = g->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, g);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, box.center());
        }

        // Members are built in this order and destroyed in reverse, so the context exists before
        // the server and outlives it.
        TestContext t;
        FakeHttpServer server;
    };

    TEST(MatchService, MatchIdsAndTimes)
    {
        // The number is padded to at least three digits, 7 becoming 007; a longer one such as 1234
        // is appended whole, not cut.
        EXPECT_EQ(TMatchService::MatchId("2021001", 7), "2021001007");
        EXPECT_EQ(TMatchService::MatchId("2021001", 1234), "20210011234");
        // The expected text is the reply's own clock time: 19:30 with the offset +08:00 stays
        // 19:30, and the seconds and the offset are dropped.
        EXPECT_EQ(TMatchService::ShowTime("2021-03-05T19:30:00+08:00"), "2021-03-05 19:30");
        EXPECT_EQ(TMatchService::DateOf("2021-03-05T19:30:00+08:00"), "2021-03-05");
        // Text that is no time comes back unchanged instead of empty.
        EXPECT_EQ(TMatchService::ShowTime("next week"), "next week");
        // The issue goes into the path percent-encoded.
        EXPECT_EQ(TMatchService::DayPath("20/1?x"), "/match/bjdc/day/20%2F1%3Fx");
    }

    TEST_F(MatchSelFormTest, LoadsTheFirstIssueWithAddedMembersAndSpValues)
    {
        TqmfrmmatchSel form;
        form.LoadIssues();
        form.show();
        EXPECT_EQ(child<QComboBox>(&form, "cbbIssue")->count(), 2);
        EXPECT_EQ(child<QComboBox>(&form, "cbbIssue")->currentText(), "2021001");
        QTableWidget* g = grid(form);
        // One heading row and 16 matches.
        ASSERT_EQ(g->rowCount(), 17);
        EXPECT_EQ(g->item(0, 6)->text(), "SP");
        // The SP heading covers columns 6 to 8, one for each of the three values below it.
        EXPECT_EQ(g->columnSpan(0, 6), 3);
        // Row 1 shows id 7 with 主队1, so the grid keeps the order of the reply and does not sort by
        // id.
        EXPECT_EQ(g->item(1, 0)->text(), "7");
        EXPECT_EQ(g->item(1, 2)->text(), "2021-03-05 19:30");
        EXPECT_EQ(g->item(1, 3)->text(), "主队1");
        // Values are shown with two decimals, 1.5 as 1.50.
        EXPECT_EQ(g->item(1, 6)->text(), "1.50");
        EXPECT_EQ(g->item(1, 8)->text(), "5.75");
        // Two values are no SP entry.
        EXPECT_EQ(g->item(2, 6)->text(), "");
        EXPECT_EQ(child<QLabel>(&form, "lblCount")->text(), "已选 0 场(最多14场)");

        clickRow(form, 1);
        clickRow(form, 2);
        const QJsonArray selection = form.GetSelection();
        ASSERT_EQ(selection.size(), 2);
        const QJsonObject first = selection[0].toObject();
        // The id is the issue followed by the match's own number, 2021001 and 007, although the
        // match stands in row 1.
        EXPECT_EQ(first["matchid"].toString(), "2021001007");
        EXPECT_EQ(first["issue"].toString(), "2021001");
        EXPECT_EQ(first["b_date"].toString(), "2021-03-05");
        EXPECT_EQ(first["hometeam"].toString(), "主队1");
        EXPECT_EQ(first["awayteam"].toString(), "客队1");
        EXPECT_EQ(first["sp"].toObject()["spf"].toArray().size(), 3);
        // Row 2 is match 2, whose SP reply has two values. The key is left out altogether rather
        // than filled with a short array.
        EXPECT_FALSE(selection[1].toObject().contains("sp"));
        EXPECT_FALSE(first.contains("odds"));
        EXPECT_EQ(child<QLabel>(&form, "lblCount")->text(), "已选 2 场(最多14场)");
    }

    TEST_F(MatchSelFormTest, FourteenAreAcceptedFifteenAreWarned)
    {
        TqmfrmmatchSel form;
        form.LoadIssues();
        form.show();
        // Fifteen is one over the limit. The boxes themselves can still be checked; the test looks
        // for the warning after OK, and the form has to stay open so that the choice can be
        // corrected.
        for (int row = 1; row <= 15; ++row) {
            clickRow(form, row);
        }
        QTest::mouseClick(child<QPushButton>(&form, "btnOK"), Qt::LeftButton);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, "软件最多支持14场比赛，请重新选择！");
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
        EXPECT_TRUE(form.isVisible());

        // "清空", then 14 rows.
        QTest::mouseClick(child<QPushButton>(&form, "btnClear"), Qt::LeftButton);
        EXPECT_EQ(form.CheckedCount(), 0);
        EXPECT_EQ(child<QLabel>(&form, "lblCount")->text(), "已选 0 场(最多14场)");
        for (int row = 1; row <= 14; ++row) {
            clickRow(form, row);
        }
        QTest::mouseClick(child<QPushButton>(&form, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The prompter was not cleared, so the one message is still the warning for fifteen:
        // accepting fourteen added none.
        EXPECT_EQ(t.prompter().messages.size(), 1);
    }

    TEST_F(MatchSelFormTest, APreselectionChecksTheMatchesStillOffered)
    {
        TqmfrmmatchSel form;
        form.LoadIssues();
        form.show();
        QJsonArray wanted;
        wanted.append(QJsonObject{{"issue", "2021001"}, {"matchid", "2021001003"}});
        // The day has ids 1 to 16 only, so 099 finds no row and is dropped without disturbing the
        // other two.
        wanted.append(QJsonObject{{"issue", "2021001"}, {"matchid", "2021001099"}});
        wanted.append(QJsonObject{{"issue", "2021001"}, {"matchid", "2021001007"}});
        form.SetSelection(wanted);
        EXPECT_EQ(form.CheckedCount(), 2);
        // Row order, not the order of the preselection.
        const QJsonArray selection = form.GetSelection();
        ASSERT_EQ(selection.size(), 2);
        // Id 7 stands in row 1 and id 3 in row 3, so 007 comes first although it was asked for
        // last.
        EXPECT_EQ(selection[0].toObject()["matchid"].toString(), "2021001007");
        EXPECT_EQ(selection[1].toObject()["matchid"].toString(), "2021001003");

        // Matches of an issue the service no longer offers: the first issue, nothing checked.
        TqmfrmmatchSel other;
        other.LoadIssues();
        other.SetSelection(QJsonArray{QJsonObject{{"issue", "2020999"}, {"matchid", "2020999001"}}});
        EXPECT_EQ(other.CheckedCount(), 0);
        EXPECT_EQ(child<QLabel>(&other, "lblCount")->text(), "已选 0 场(最多14场)");
    }

    TEST_F(MatchSelFormTest, UnusableRepliesWarnAndKeepTheGrid)
    {
        struct Case
        {
            const char* what;
            QByteArray day;
            const char* warning;
        };
        // Each reply fails at another stage: a valid but empty list has its own text, while broken
        // JSON, JSON that is no array and undecodable bytes share one. The two bytes of the last
        // case stand in an ordinary literal because a raw one would keep the backslashes as text.
        const Case cases[] = {
            {"empty day", "[]", "暂时无对阵数据，请稍后再试！"},
            {"not JSON", "<html>", "对阵数据获取失败,请选择其他日期！"},
            {"null", "null", "对阵数据获取失败,请选择其他日期！"},
            // Neither UTF-8 nor GBK: its names would show as "���" and could be saved into an issue.
            {"no text",
             R"([{"id":1,"league":"x","time":"2021-03-05T19:30:00","home":")"
             "\x81\x7F"
             R"(","away":"b","lose":"0"}])",
             "对阵数据获取失败,请选择其他日期！"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            t.prompter().clear();
            // A new form for each case starts from the first issue's 16 matches, so the 17 rows at
            // the end prove that the failed load left them alone.
            TqmfrmmatchSel form;
            form.LoadIssues();
            server.route("/match/bjdc/day/2021002", FakeHttpServer::text(c.day));
            // The user steps to the second issue.
            QTest::keyClick(child<QComboBox>(&form, "cbbIssue"), Qt::Key_Down);
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].text, c.warning);
            EXPECT_EQ(grid(form)->rowCount(), 17);
        }
    }

    TEST_F(MatchSelFormTest, RepliesInGbkAreReadAsGbk)
    {
        // dayOf returns UTF-8, so it is decoded first and then encoded again as GBK; the names
        // must come out the same as from a UTF-8 reply.
        server.route("/match/bjdc/day/2021001", FakeHttpServer::text(Gbk::encode(QString::fromUtf8(dayOf(2)))));
        TqmfrmmatchSel form;
        form.LoadIssues();
        ASSERT_TRUE(t.prompter().messages.isEmpty());
        ASSERT_EQ(grid(form)->rowCount(), 3);
        EXPECT_EQ(grid(form)->item(1, 3)->text(), "主队1");
        EXPECT_EQ(grid(form)->item(1, 1)->text(), "英超");
    }

    // A server that trickles its reply ends at the deadline, one that keeps the player waiting ends
    // with Cancel of the progress window; the grid stays as it was, and the program ran meanwhile.
    TEST_F(MatchSelFormTest, ASlowRequestEndsAtTheDeadlineOrWithCancel)
    {
        // ProgressCancel looks for a visible top-level window named frmProgress, so the progress
        // window has to be installed before the requests it watches.
        TfrmProgress::install();
        TqmfrmmatchSel form;
        form.LoadIssues();
        form.show();
        ASSERT_EQ(grid(form)->rowCount(), 17);

        // Set after the first load, so the short deadline applies only to the request below.
        MainIni().WriteString("Server", "Timeout", "1");
        FakeHttpServer::Reply drip = FakeHttpServer::text(dayOf(3));
        // Data keeps arriving, so a limit on the silence between two pieces would not end this
        // request; only a limit on the whole of it does.
        drip.trickleMs = 100;
        server.route("/match/bjdc/day/2021002", drip);
        {
            ProgressCancel watch;
            // Has to come before the key press: an armed helper would press Cancel and the
            // deadline would never be reached.
            watch.watchOnly();
            watch.shootAs(QStringLiteral("frmProgress-request"));
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(child<QComboBox>(&form, "cbbIssue"), Qt::Key_Down);
            EXPECT_LT(clock.elapsed(), 30000);
            EXPECT_TRUE(watch.seen());
            // The helper's timer fires every 20 ms, so more than 10 ticks mean that events were
            // handled for about 200 ms while the request ran.
            EXPECT_GT(watch.ticks(), 10);
        }
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, "对阵数据获取失败,请选择其他日期！");
        EXPECT_EQ(grid(form)->rowCount(), 17);

        t.prompter().clear();
        // The deadline is raised again so that Cancel, pressed after 100 ms, is what ends the next
        // request.
        MainIni().WriteString("Server", "Timeout", "30");
        FakeHttpServer::Reply slow = FakeHttpServer::text(dayOf(3));
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route("/match/bjdc/day/2021001", slow);
        {
            ProgressCancel cancel;
            QElapsedTimer clock;
            clock.start();
            // The combo box stayed on the second issue after the failure, so one step up asks for
            // the first again, now with the slow reply.
            QTest::keyClick(child<QComboBox>(&form, "cbbIssue"), Qt::Key_Up);
            EXPECT_LT(clock.elapsed(), 30000);
        }
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, "已取消获取对阵数据，列表没有改变。");
        EXPECT_EQ(grid(form)->rowCount(), 17);
        EXPECT_EQ(ProgressCancel::shownProgress(), nullptr);
        // The form has to be usable again once the request is cancelled and the progress window is
        // gone.
        EXPECT_TRUE(form.isEnabled());
    }

    TEST_F(MatchSelFormTest, WithoutTheIssueListItWarnsAndWithoutAHostItSaysSo)
    {
        server.route("/match/bjdc", FakeHttpServer::text("oops", 500));
        TqmfrmmatchSel form;
        form.LoadIssues();
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, "期号信息获取失败,请稍后再试！");
        EXPECT_EQ(child<QComboBox>(&form, "cbbIssue")->count(), 0);

        MainIni().WriteString("Server", "ApiHost", "");
        QJsonArray selection;
        // An empty address is reported before any choice can be made: the call returns false, and
        // its text arrives among the prompter's tasks, not its messages.
        EXPECT_FALSE(TqmfrmmatchSel::SelectMatches(selection));
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_TRUE(t.prompter().tasks[0].text.contains("ApiHost"));
    }

} // namespace
