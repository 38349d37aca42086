/*
 * Drives the odds window and the media window the way a user does, then checks what their grids,
 * labels, charts, message boxes and template file hold. The fixture puts a known history into the
 * test database before a form is built, and the expected values come from the same H:: functions,
 * so rows can be checked issue by issue. Widgets are reached by object name, which makes those
 * names part of what the tests fix. A dialog's answer has to be queued on the prompter before the
 * click that opens it. The last test swaps the full history for two bare issues to see the notes
 * on empty pages.
 */
#include <QAbstractAxis>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "analysis/OddsMediaHistory.h"
#include "data/MediaFunc.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "support/LotteryDbFixture.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/analysis/MTStatForm.h"
#include "ui/analysis/PLStatForm.h"
#include "ui/common/StatChart.h"
#include "ui/common/WindowOpeners.h"

#include <gtest/gtest.h>

namespace {

    namespace H = OddsMediaHistory;

    // Fixture for both windows. Its helpers are static and take the window as an argument, so one
    // test can work with several forms side by side.
    class OddsMediaStatFormTest : public LotteryDbTest
    {
    protected:
        // The base set-up goes first, because the history is written into the database it
        // prepares. Forms are built later, in the test bodies, and so find the rows when they fill
        // their lists.
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            H::fill();
        }

        // Searches the whole tree below w, so widgets on tab pages are found from the window
        // itself. An ASSERT cannot stand in a function that returns a value, so a missing name is
        // recorded as a failure, with the name, and null is handed back.
        template <typename T> static T* child(QWidget* w, const char* name)
        {
            T* c = w->findChild<T*>(QString::fromLatin1(name));
            EXPECT_NE(c, nullptr) << name;
            return c;
        }

        // Visibility checks and mouse clicks need a window that is really on screen. The ASSERT
        // leaves this helper only; the test that called it goes on.
        static void showAndWait(QWidget& form)
        {
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        }

        // Picks an entry by its exact text, and an absent text fails with the combo's name.
        // Setting the index emits currentIndexChanged only when the index really changes, and it
        // does not emit activated, which Qt keeps for a pick by the user.
        static void choose(QWidget* w, const char* combo, const QString& text)
        {
            auto* c = child<QComboBox>(w, combo);
            const int at = c->findText(text);
            ASSERT_GE(at, 0) << combo << " " << text.toStdString();
            c->setCurrentIndex(at);
        }

        // Presses the middle of the widget, as a mouse would. That suits visible buttons; hidden
        // ones are triggered with click() and check boxes are pressed near their left edge
        // instead.
        static void click(QWidget* w, const char* name)
        {
            QTest::mouseClick(child<QWidget>(w, name), Qt::LeftButton);
        }

        // Reads a QTableWidget. A cell without an item reads as empty text, so a check for
        // non-empty text also proves that the item exists.
        static QString cell(QWidget* w, const char* grid, int row, int column)
        {
            const QTableWidgetItem* item = child<QTableWidget>(w, grid)->item(row, column);
            return item ? item->text() : QString();
        }

        // Reads the display text through the view's model, so the number format and the row order
        // are checked as the user sees them, not as the database stores them.
        static QString shown(QWidget* w, const char* grid, int row, int column)
        {
            const QAbstractItemModel* m = child<QTableView>(w, grid)->model();
            return m->data(m->index(row, column)).toString();
        }

        static int rows(QWidget* w, const char* grid)
        {
            return child<QTableView>(w, grid)->model()->rowCount();
        }

        // Moves the current index, which is what tells a window that another row was chosen.
        // Selecting the row that is already current sends no signal.
        static void selectRow(QWidget* w, const char* grid, int row)
        {
            auto* view = child<QTableView>(w, grid);
            view->setCurrentIndex(view->model()->index(row, 0));
        }

        static QString label(QWidget* w, const char* name)
        {
            return child<QLabel>(w, name)->text();
        }

        // Opens the file anew on each call, so the list shows what has reached the disk and not
        // what an earlier ini object remembers.
        static QStringList sections(const QString& file)
        {
            QStringList list;
            TExtIniFile(file).ReadSections(list);
            return list;
        }

        // A picture of every page to look at, when LANTU_GRAB_DIR names a folder.
        static void grabPages(QWidget& form, const QString& prefix)
        {
            // An unset variable reads as empty, so an ordinary run returns here and takes no
            // pictures.
            const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
            if (dir.isEmpty()) {
                return;
            }
            auto* pages = child<QTabWidget>(&form, "pgcMain");
            const QSize size = form.size();
            // As it opens, and filling a whole 1366x768 screen.
            for (const QSize& s : {size, QSize(1366, 768)}) {
                form.resize(s);
                for (int i = 0; i < pages->count(); ++i) {
                    pages->setCurrentIndex(i);
                    // Runs the event loop briefly so that the new size and page are laid out and
                    // painted before the picture is taken.
                    QTest::qWait(50);
                    // Page numbers start at 1: the first page at full screen width, with the
                    // prefix plstat-open, becomes plstat-open-1366-1.png. The result of save is
                    // not checked, so a picture that cannot be written does not fail the test.
                    form.grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(dir, prefix).arg(s.width()).arg(i + 1));
                }
            }
            // Gives back the opening size and the first page, whichever page was shown before,
            // because some tests go on checking the form afterwards.
            form.resize(size);
            pages->setCurrentIndex(0);
        }
    };

    // Checks the state right after opening, before anything is chosen: the newest issue, the full
    // range from issue 1 to issue 30, and the first company. Then it runs the aggregate, the
    // hidden button and both ways of closing.
    TEST_F(OddsMediaStatFormTest, OddsWindowOpensFilledForTheIssueAndTheCompanyItsListsHold)
    {
        TfrmPLStat form;
        showAndWait(form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("赔率统计分析"));
        EXPECT_EQ(label(&form, "lblHeader"), QStringLiteral("赔率统计"));
        auto* pages = child<QTabWidget>(&form, "pgcMain");
        EXPECT_EQ(pages->tabText(0), QStringLiteral(" 足彩期号赔率 "));
        EXPECT_EQ(pages->tabText(2), QStringLiteral(" 高级赔率统计 "));
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(child<QComboBox>(&form, "cbxIssue")->count(), H::Issues);
        EXPECT_EQ(child<QComboBox>(&form, "cbxIssue")->currentText(), H::issue(30));
        EXPECT_EQ(child<QComboBox>(&form, "cbxIssueMin")->currentText(), H::issue(1));
        EXPECT_EQ(child<QComboBox>(&form, "cbxSupIssueMax")->currentText(), H::issue(30));
        EXPECT_EQ(child<QComboBox>(&form, "cbxBetName")->currentText(), H::Companies[0]);
        EXPECT_TRUE(child<QCheckBox>(&form, "chkDescIssue")->isChecked());
        EXPECT_FALSE(child<QWidget>(&form, "RzBitBtn3")->isVisibleTo(&form));
        // The statistics were filled in, then the issue and the company the lists hold show their
        // rows at once, under Chinese heads; the aggregate waits for its button.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FL_LossRatio WHERE LossRatioAvg IS NULL")), 0);
        ASSERT_EQ(rows(&form, "grdPL"), 3);
        EXPECT_EQ(label(&form, "lblResult"), H::result(30));
        EXPECT_EQ(cell(&form, "sgPLIssue", 0, 0), QStringLiteral("[01] 主队1 VS 客队1"));
        EXPECT_FALSE(cell(&form, "sgPLIssue", 0, 1).isEmpty());
        EXPECT_EQ(rows(&form, "grdPLCompany"), H::Issues);
        EXPECT_EQ(rows(&form, "grdSupPL"), 0);
        EXPECT_FALSE(child<QLabel>(&form, "grdPLEmpty")->isVisible());
        // Collects the column heads from left to right, so a comparison with a list checks their
        // order as well as their wording.
        const auto heads = [&](const char* grid) {
            QStringList list;
            const QAbstractItemModel* m = child<QTableView>(&form, grid)->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                list.append(m->headerData(c, Qt::Horizontal).toString());
            }
            return list;
        };
        EXPECT_EQ(heads("grdPL"),
                  (QStringList{QStringLiteral("搏彩公司"),
                               QStringLiteral("赔率"),
                               QStringLiteral("发布日期"),
                               QStringLiteral("赔率和"),
                               QStringLiteral("一赔命中"),
                               QStringLiteral("二赔命中"),
                               QStringLiteral("三赔命中")}));
        EXPECT_EQ(heads("grdPLCompany").first(), QStringLiteral("足彩期号"));
        EXPECT_EQ(heads("grdPLCompany").size(), 8);
        click(&form, "btnSupStat");
        ASSERT_EQ(rows(&form, "grdSupPL"), 3);
        EXPECT_EQ(heads("grdSupPL").size(), 10);
        EXPECT_EQ(heads("grdSupPL").last(), QStringLiteral("最大三赔命中"));
        // A column left without a Chinese head would show its field name, and the Latin letters in
        // it would fail here. The aggregate has to have run first, so that its columns are there
        // to check.
        for (const char* grid : {"grdPL", "grdPLCompany", "grdSupPL"}) {
            EXPECT_FALSE(heads(grid).join(QString()).contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << grid;
        }
        auto* grid = child<QTableWidget>(&form, "sgPLIssue");
        EXPECT_EQ(grid->rowCount(), 14);
        EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("客胜"));
        EXPECT_EQ(grid->columnWidth(0), 120);
        EXPECT_TRUE(m_test.prompter().messages.isEmpty());
        grabPages(form, QStringLiteral("plstat-open"));

        // The hidden "高级" recomputes every row.
        const QString sums = QStringLiteral("SELECT sum(FirstShot) * 10000 + sum(ThirdShot) FROM FL_LossRatio");
        const int before = count(sums);
        // Zeroing both columns makes the comparison below depend on the button: the old total can
        // come back only if the hits are worked out again from the odds.
        exec(QStringLiteral("UPDATE FL_LossRatio SET FirstShot = 0, ThirdShot = 0"));
        // Uses click() because a hidden button gets no mouse events.
        child<QPushButton>(&form, "RzBitBtn3")->click();
        EXPECT_EQ(count(sums), before);

        // "关闭" leaves the window, as Escape does.
        click(&form, "btnClose");
        EXPECT_FALSE(form.isVisible());
        // Closing only hides this form, which lives on the stack, so the same object can be shown
        // again for the second way out.
        showAndWait(form);
        // The key goes to the grid, where the focus would be in use, to show that the table lets
        // Escape through to the window.
        QTest::keyClick(child<QWidget>(&form, "grdPL"), Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }

    TEST_F(OddsMediaStatFormTest, OddsIssuePageShowsTheChosenCompanysOddsBesideTheFixture)
    {
        TfrmPLStat form;
        showAndWait(form);
        choose(&form, "cbxIssue", H::issue(10));
        EXPECT_EQ(label(&form, "lblResult"), H::result(10));
        EXPECT_EQ(label(&form, "lblBonus1"), QStringLiteral("2000000"));
        EXPECT_EQ(label(&form, "lblCount2"), QStringLiteral("510"));
        ASSERT_EQ(rows(&form, "grdPL"), 3);
        // Ordered by company name, descending.
        EXPECT_EQ(shown(&form, "grdPL", 0, 0), QStringLiteral("立博"));
        EXPECT_EQ(cell(&form, "sgPLIssue", 0, 0), QStringLiteral("[01] 主队1 VS 客队1"));
        // The odds are one string parted by #, three to a match, and column 0 of the grid holds
        // the teams. Row r and column c therefore show part r * 3 + c - 1: row 0, column 1 is part
        // 0, and row 13, column 3 is part 39 + 2 = 41.
        const QStringList odds = H::odds(10, 1).split(u'#');
        EXPECT_EQ(cell(&form, "sgPLIssue", 0, 1), odds[0]);
        EXPECT_EQ(cell(&form, "sgPLIssue", 13, 3), odds[41]);
        // Another row, another company's odds; reals show two decimals.
        selectRow(&form, "grdPL", 2);
        EXPECT_EQ(cell(&form, "sgPLIssue", 0, 1), H::odds(10, 0).section(u'#', 0, 0));
        EXPECT_TRUE(shown(&form, "grdPL", 0, 3).contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$"))));

        // A sort choice re-runs the page.
        choose(&form, "cbxSortIssue", QStringLiteral("搏彩公司"));
        // The descending box is cleared before the next choice, so that the query run by that
        // choice sorts upwards. Equal hit counts are allowed, hence the check for less or equal.
        child<QCheckBox>(&form, "chkDescIssue")->setChecked(false);
        choose(&form, "cbxSortIssue", QStringLiteral("一赔命中"));
        EXPECT_LE(shown(&form, "grdPL", 0, 4).toInt(), shown(&form, "grdPL", 2, 4).toInt());
        EXPECT_EQ(form.findChild<QStatusBar*>()->currentMessage(), QStringLiteral("共 3 条记录"));
        grabPages(form, QStringLiteral("plstat-issue"));
    }

    TEST_F(OddsMediaStatFormTest, OddsCompanyPageChartsTheShotsAndSumsThemUp)
    {
        TfrmPLStat form;
        showAndWait(form);
        child<QTabWidget>(&form, "pgcMain")->setCurrentIndex(1);
        choose(&form, "cbxBetName", H::Companies[1]);
        ASSERT_EQ(rows(&form, "grdPLCompany"), H::Issues);
        EXPECT_EQ(shown(&form, "grdPLCompany", 0, 0), H::issue(30));
        EXPECT_EQ(cell(&form, "sgPLCompany", 1, 0), QStringLiteral("[02] 主队2 VS 客队2"));
        EXPECT_EQ(cell(&form, "sgPLCompany", 0, 2), H::odds(30, 1).section(u'#', 1, 1));

        // Both ends of the range count: 21 to 25 gives five issues.
        choose(&form, "cbxIssueMin", H::issue(21));
        choose(&form, "cbxIssueMax", H::issue(25));
        click(&form, "btnStatCompany");
        ASSERT_EQ(rows(&form, "grdPLCompany"), 5);
        TStatChart* chart = child<TStatChart>(&form, "DBChart1");
        EXPECT_EQ(chart->Caption(), QStringLiteral("命中场次走势图"));
        EXPECT_EQ(chart->chart()->axes(Qt::Vertical).first()->titleText(), QStringLiteral("命中场次"));
        EXPECT_EQ(chart->Line(0)->name(), QStringLiteral("一赔"));
        EXPECT_EQ(chart->Line(2)->name(), QStringLiteral("三赔"));
        EXPECT_FALSE(chart->Line(0)->pointsVisible());
        ASSERT_EQ(chart->Line(0)->count(), 5);
        // The chart takes its points in the order of the grid, newest issue first. That is why the
        // loop below can use r both for the row and for the point.
        EXPECT_EQ(chart->Categories().first(), H::issue(25));
        // Start at the far ends of the possible range, 0 to 14 hits, so that the first row already
        // sets both.
        int low = 14;
        int high = 0;
        for (int r = 0; r < 5; ++r) {
            const int first = shown(&form, "grdPLCompany", r, 5).toInt();
            EXPECT_EQ(chart->Line(0)->at(r).y(), first);
            // Each of the 14 matches ends on exactly one of its three odds, first, second or
            // third, so the three hit counts of an issue add up to 14.
            EXPECT_EQ(first + shown(&form, "grdPLCompany", r, 6).toInt() + shown(&form, "grdPLCompany", r, 7).toInt(),
                      14);
            low = std::min(low, first);
            high = std::max(high, first);
        }
        EXPECT_EQ(label(&form, "lblShot1"), QStringLiteral("%1 - %2").arg(low).arg(high));
        EXPECT_TRUE(
            label(&form, "lblPLFW").contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d - \\d+\\.\\d\\d$"))));
        grabPages(form, QStringLiteral("plstat"));

        // An empty range: the box, and the summary keeps what it showed.
        const QString before = label(&form, "lblPLFW");
        // The upper end is still issue 25, so a lower end of 26 leaves no issue in the range.
        choose(&form, "cbxIssueMin", H::issue(26));
        click(&form, "btnStatCompany");
        EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("统计汇总是出错，可能数据为空！")});
        EXPECT_EQ(label(&form, "lblPLFW"), before);
        // The chart keeps the five points of the last range that had rows, just as the summary
        // label keeps its text.
        EXPECT_EQ(chart->Line(0)->count(), 5);
    }

    TEST_F(OddsMediaStatFormTest, OddsAggregateTakesTheTickedLimitsAsNumbers)
    {
        TfrmPLStat form;
        showAndWait(form);
        auto* bonus = child<QCheckBox>(&form, "chkBonusFlt");
        auto* bonusMin = child<QLineEdit>(&form, "edtBonusMin");
        EXPECT_EQ(bonusMin->text(), QStringLiteral("100000"));
        EXPECT_EQ(child<QLineEdit>(&form, "edtTimesMax")->text(), QStringLiteral("100"));
        EXPECT_FALSE(bonusMin->isEnabled());
        // Qt takes a click on a check box only over its mark and text. The middle of a wide box
        // can lie beyond both, so the press lands 6 pixels from the left edge.
        QTest::mouseClick(bonus, Qt::LeftButton, {}, QPoint(6, bonus->height() / 2));
        EXPECT_TRUE(bonusMin->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(&form, "edtBonusMax")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(&form, "edtTimesMin")->isEnabled());

        // Pasted into a query as text, this would read as a condition that holds for each row. The
        // message and the empty grid show that the limit is checked as a number before the query
        // runs.
        bonusMin->setText(QStringLiteral("1000000 OR 1=1"));
        click(&form, "btnSupStat");
        EXPECT_EQ(m_test.prompter().texts(),
                  QStringList{QStringLiteral("一等奖金范围的上下限必须是数字，请重新输入！")});
        EXPECT_EQ(rows(&form, "grdSupPL"), 0);

        bonusMin->setText(QStringLiteral("1000000"));
        // The first prize of issue n is 200000 * n, so the limits 1000000 and 4000000 keep issues
        // 5 to 20, both ends included. That is the 16 expected for the company below.
        child<QLineEdit>(&form, "edtBonusMax")->setText(QStringLiteral("4000000"));
        choose(&form, "cbxSortSup", QStringLiteral("搏彩公司"));
        click(&form, "btnSupStat");
        ASSERT_EQ(rows(&form, "grdSupPL"), 3);
        EXPECT_EQ(shown(&form, "grdSupPL", 0, 0), QStringLiteral("立博"));
        EXPECT_EQ(shown(&form, "grdSupPL", 0, 1), QStringLiteral("16"));
        // A row of the aggregate shows its company's odds of the issue page's issue.
        selectRow(&form, "grdSupPL", 1);
        EXPECT_EQ(cell(&form, "sgPLIssue", 0, 1), H::odds(30, 2).section(u'#', 0, 0));

        // Clearing the tick takes the limit out of the query although the two fields keep their
        // text, so the count goes back to all 30 issues.
        QTest::mouseClick(bonus, Qt::LeftButton, {}, QPoint(6, bonus->height() / 2));
        EXPECT_FALSE(bonusMin->isEnabled());
        click(&form, "btnSupStat");
        EXPECT_EQ(shown(&form, "grdSupPL", 0, 1), QStringLiteral("30"));
        grabPages(form, QStringLiteral("plstat-aggregate"));
    }

    // Walks through the three pages of the media window in turn: the tips of one issue, the
    // history of one medium with its chart, and the aggregate over the media. It ends with the
    // hidden recount.
    TEST_F(OddsMediaStatFormTest, MediaWindowPagesShowTipsHitsAndTheAggregate)
    {
        TfrmMTStat form;
        showAndWait(form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("媒体数据统计分析"));
        EXPECT_EQ(label(&form, "lblHeader"), QStringLiteral("媒体统计"));
        EXPECT_EQ(child<QTabWidget>(&form, "pgcMain")->tabText(1), QStringLiteral(" 单个媒体统计 "));
        EXPECT_EQ(child<QTableWidget>(&form, "sgPLIssue")->columnWidth(0), 145);
        EXPECT_EQ(child<QTableWidget>(&form, "sgPLIssue")->horizontalHeaderItem(1)->text(), QStringLiteral("推荐结果"));
        // Every drawn tip was counted; the issue and the medium the lists hold show their rows.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FL_MediaCommend WHERE MatchNum IS NULL")), 0);
        EXPECT_EQ(child<QComboBox>(&form, "cbxBetName")->count(), 3);
        EXPECT_EQ(child<QComboBox>(&form, "cbxIssue")->currentText(), H::issue(30));
        EXPECT_EQ(rows(&form, "grdMTIssue"), 3);
        EXPECT_FALSE(cell(&form, "sgPLIssue", 0, 1).isEmpty());
        EXPECT_GT(rows(&form, "grdMTCompany"), 0);
        EXPECT_EQ(child<QComboBox>(&form, "cbxSortCompany")->itemText(3), QStringLiteral("一等奖奖金"));

        choose(&form, "cbxIssue", H::issue(7));
        ASSERT_EQ(rows(&form, "grdMTIssue"), 3);
        auto* issueGrid = child<QTableView>(&form, "grdMTIssue");
        EXPECT_EQ(issueGrid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("命中场次数"));
        // The grid sets a space before the tip, and the first character of the tip string belongs
        // to the first match.
        EXPECT_EQ(cell(&form, "sgPLIssue", 0, 1), QStringLiteral(" ") + H::tip(7, 1).left(1));
        EXPECT_EQ(cell(&form, "sgPLIssue", 13, 0), QStringLiteral("[14] 主队14 VS 客队14"));

        child<QTabWidget>(&form, "pgcMain")->setCurrentIndex(1);
        choose(&form, "cbxBetName", H::Media[2]);
        ASSERT_EQ(rows(&form, "grdMTCompany"), H::Issues);
        click(&form, "btnStatCompany");
        TStatChart* chart = child<TStatChart>(&form, "DBChart1");
        ASSERT_EQ(chart->Line(0)->count(), H::Issues);
        // The lowest and highest first prize over the 30 issues: 200000 * 1 and 200000 * 30.
        EXPECT_EQ(label(&form, "lblBonusFW"), QStringLiteral("200000 - 6000000"));
        EXPECT_TRUE(label(&form, "lblShot1").contains(QStringLiteral(" - ")));
        // Rows run from the newest issue down, so row 3 is issue 30 - 3 = 27. The last item that
        // CommendGridItems returns goes with row 13, the fourteenth match.
        selectRow(&form, "grdMTCompany", 3);
        EXPECT_EQ(cell(&form, "sgPLCompany", 0, 0), QStringLiteral("[01] 主队1 VS 客队1"));
        EXPECT_EQ(cell(&form, "sgPLCompany", 13, 1), TMediaFunc::CommendGridItems(H::tip(27, 2)).last());

        // The aggregate: the sort choice runs it; average single bets show without decimals.
        child<QTabWidget>(&form, "pgcMain")->setCurrentIndex(2);
        auto* sort = child<QComboBox>(&form, "cbxSortSup");
        child<QCheckBox>(&form, "chkDescSup")->setChecked(false);
        sort->setCurrentIndex(1);
        // setCurrentIndex does not send activated, so the signal is emitted by hand to act as the
        // user's pick. The index is set first, so that a slot reading the combo finds the new sort
        // column.
        emit sort->activated(1);
        ASSERT_EQ(rows(&form, "grdSupMT"), 3);
        EXPECT_EQ(shown(&form, "grdSupMT", 0, 1), QString::number(H::Issues));
        EXPECT_FALSE(shown(&form, "grdSupMT", 0, 2).contains(u'.'));
        grabPages(form, QStringLiteral("mtstat"));

        // The hidden "高级" counts every tip again.
        const QString sum = QStringLiteral("SELECT sum(MatchNum) FROM FL_MediaCommend");
        const int before = count(sum);
        // Overwrites the counts so that the old sum can only return if the button counts the tips
        // again.
        exec(QStringLiteral("UPDATE FL_MediaCommend SET MatchNum = 1"));
        child<QPushButton>(&form, "btnCalcAll")->click();
        EXPECT_EQ(count(sum), before);
    }

    // Follows one template through the cases of saving: nothing to save, a new name, a name in use
    // answered with No, a name that cannot be stored, and a name in use answered with Yes. The
    // order matters, as the later cases compare with the file written by the second.
    TEST_F(OddsMediaStatFormTest, MediaAggregateIsSavedAsASuperMediaTemplate)
    {
        TfrmMTStat form;
        showAndWait(form);
        const QString file = LotteryState().WorkFiles.ZCMTSet;
        // Clears away what an earlier run may have left, so that the file's existence below
        // depends on this test alone.
        QFile::remove(file);

        // Nothing to save before the aggregate ran.
        click(&form, "btnSaveToFltMod");
        // The form gives its message without asking for a name first.
        EXPECT_EQ(m_test.prompter().inputs.size(), 0);
        EXPECT_EQ(m_test.prompter().messages.size(), 1);
        EXPECT_FALSE(QFile::exists(file));

        auto* times = child<QCheckBox>(&form, "chkTimesFlt");
        auto* counts = child<QCheckBox>(&form, "chkCountFlt");
        times->click();
        counts->click();
        EXPECT_EQ(child<QLineEdit>(&form, "edtCountMax")->text(), QStringLiteral("9999"));
        click(&form, "btnSupStat");
        ASSERT_EQ(rows(&form, "grdSupMT"), 3);

        m_test.prompter().clear();
        // Queued before the click, because the name is asked for while the click is still being
        // handled. The spaces around it must be gone from the section name, which is checked
        // below.
        m_test.prompter().answerInput(QStringLiteral("  历史  "));
        click(&form, "btnSaveToFltMod");
        ASSERT_EQ(m_test.prompter().inputs.size(), 1);
        EXPECT_EQ(m_test.prompter().inputs[0].caption, QStringLiteral("新建模板"));
        EXPECT_EQ(m_test.prompter().inputs[0].prompt, QStringLiteral("请输入新模板的名称：          "));
        const QByteArray saved = readFile(file);
        ASSERT_FALSE(saved.isEmpty());
        TExtIniFile ini(file);
        EXPECT_EQ(sections(file), QStringList{QStringLiteral("历史")});
        for (int r = 0; r < 3; ++r) {
            // The expected text is built from the form's own aggregate rows. Each medium becomes a
            // key of the section, and its value holds the lowest and highest hit counts in the
            // form that TMediaTemplateValue writes.
            const QString media = form.AggregateRows().value(size_t(r), QStringLiteral("MediaName")).toString();
            const int min = form.AggregateRows().value(size_t(r), QStringLiteral("ShotMin")).toInt();
            const int max = form.AggregateRows().value(size_t(r), QStringLiteral("ShotMax")).toInt();
            EXPECT_EQ(ini.ReadString(QStringLiteral("历史"), media, QString()),
                      TMediaTemplateValue::Of(media, min, max).Text());
        }

        // The same name again: No leaves the file as it was, to the byte.
        m_test.prompter().clear();
        m_test.prompter().answerInput(QStringLiteral("历史"));
        m_test.prompter().answer(Prompter::No);
        times->click();
        click(&form, "btnSupStat");
        click(&form, "btnSaveToFltMod");
        EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("该模板已经存在，要替换它吗？")});
        EXPECT_EQ(readFile(file), saved);

        // A name the file cannot hold is refused.
        m_test.prompter().clear();
        // A closing bracket ends a section head in an ini file, so this name could not be read
        // back whole.
        m_test.prompter().answerInput(QStringLiteral("a]b"));
        click(&form, "btnSaveToFltMod");
        EXPECT_EQ(m_test.prompter().messages.size(), 1);
        EXPECT_EQ(readFile(file), saved);

        // Yes replaces the section.
        m_test.prompter().clear();
        m_test.prompter().answerInput(QStringLiteral("历史"));
        m_test.prompter().answer(Prompter::Yes);
        click(&form, "btnSaveToFltMod");
        // Still a single section: the old one was replaced, not joined by a second of the same
        // name.
        EXPECT_EQ(sections(file), QStringList{QStringLiteral("历史")});
        EXPECT_TRUE(form.findChild<QStatusBar*>()->currentMessage().contains(QStringLiteral("历史")));
    }

    // The super media editor reaches the window by name: one window, made when missing.
    TEST_F(OddsMediaStatFormTest, TheNamedMediaWindowIsOneWindowFoundByItsName)
    {
        // Opening by name works only after the windows are registered with the openers installed
        // for this test's context.
        RegisterAnalysisWindows(TWindowOpeners::install(m_test.ctx()));
        // A QPointer turns null when its window is destroyed, which lets the test watch the window
        // delete itself after closing.
        QPointer<QWidget> first = TWindowOpeners::Open(QStringLiteral("frmMTStat"));
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
        EXPECT_FALSE(qobject_cast<QDialog*>(first)->isModal());
        EXPECT_EQ(first->objectName(), QStringLiteral("frmMTStat"));
        // While the window exists, opening the same name returns that very window and makes no
        // second one.
        EXPECT_EQ(TWindowOpeners::Open(QStringLiteral("frmMTStat")), first.data());
        click(first, "btnClose");
        // The deletion comes later, through the event loop, so the test waits for it instead of
        // checking right after the click.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return first.isNull();
        }));
        QPointer<QWidget> second = TWindowOpeners::Open(QStringLiteral("frmMTStat"));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(qobject_cast<QComboBox*>(second->findChild<QComboBox*>(QStringLiteral("cbxIssue")))->count(),
                  H::Issues);
        // This window was not closed, so nothing else deletes it before the test ends and its
        // database is taken down.
        delete second.data();
    }

    // A database with drawn issues and neither the companies' odds nor media tips.
    class OddsMediaEmptyTest : public OddsMediaStatFormTest
    {
    protected:
        // Calls the base set-up directly and passes over the parent's, which would fill in the
        // odds and tips that have to be absent here.
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            addIssue(H::issue(1), H::result(1));
            addIssue(H::issue(2), H::result(2));
        }
    };

    // An empty page says what it lacks and which window or update fills it.
    TEST_F(OddsMediaEmptyTest, EmptyPagesNameWhatFillsThem)
    {
        // Odds typed in the data window are the program's own row, which belongs to no company.
        exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, 1, ?)"),
             {H::issue(2), H::odds(2, 0)});
        TfrmPLStat odds;
        odds.resize(1366, 768);
        showAndWait(odds);
        EXPECT_EQ(rows(&odds, "grdPL"), 0);
        const QString oddsNote = child<QLabel>(&odds, "grdPLEmpty")->text();
        EXPECT_TRUE(child<QLabel>(&odds, "grdPLEmpty")->isVisible());
        EXPECT_TRUE(oddsNote.contains(QStringLiteral("赔率及媒体数据更新")));
        EXPECT_TRUE(oddsNote.contains(QStringLiteral("“赔率数据维护”中录入的赔率不在其中")));
        // The other pages' notes wait for their pages to show.
        EXPECT_FALSE(child<QLabel>(&odds, "grdPLCompanyEmpty")->isHidden());
        // The aggregate's note is itself kept hidden until the button has run and found nothing,
        // so it does not claim a lack of data before anyone has asked.
        EXPECT_TRUE(child<QLabel>(&odds, "grdSupPLEmpty")->isHidden());
        child<QTabWidget>(&odds, "pgcMain")->setCurrentIndex(2);
        click(&odds, "btnSupStat");
        EXPECT_TRUE(child<QLabel>(&odds, "grdSupPLEmpty")->isVisible());
        grabPages(odds, QStringLiteral("plstat-nodata"));

        TfrmMTStat media;
        media.resize(1366, 768);
        showAndWait(media);
        const QString mediaNote = child<QLabel>(&media, "grdMTIssueEmpty")->text();
        EXPECT_TRUE(child<QLabel>(&media, "grdMTIssueEmpty")->isVisible());
        EXPECT_TRUE(mediaNote.contains(QStringLiteral("媒体数据维护")));
        EXPECT_FALSE(child<QLabel>(&media, "grdMTCompanyEmpty")->isHidden());
        grabPages(media, QStringLiteral("mtstat-nodata"));

        // A tip of the chosen issue takes the note away.
        exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) VALUES (?, ?, ?, 1)"),
             {H::issue(2), H::Media[0], H::result(2)});
        // A new form reads the table after the insert. It opens on issue 2, the newer of the two,
        // and on the one medium there is, so both pages get exactly one row and both notes go.
        TfrmMTStat filled;
        showAndWait(filled);
        EXPECT_EQ(rows(&filled, "grdMTIssue"), 1);
        EXPECT_FALSE(child<QLabel>(&filled, "grdMTIssueEmpty")->isVisible());
        EXPECT_EQ(rows(&filled, "grdMTCompany"), 1);
        EXPECT_FALSE(child<QLabel>(&filled, "grdMTCompanyEmpty")->isVisible());
    }

} // namespace
