/*
 * Runs the lottery data window against a test database, going through its four pages for issues
 * and results, fixtures, odds and media tips. Most tests insert rows first, then operate the real
 * widgets by object name and compare the grids, the tables and the exported files. Messages,
 * questions and file choices go to the test prompter, which must be given its answers before the
 * click that asks for them. Real modal windows are handled by a step queued just before the
 * statement that opens them. The window can also be opened to pick a result, odds or tips, and
 * those tests check the returned value and text.
 */
#include "ui/common/LotteryDataForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "support/LotteryDbFixture.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/MtChipEditForm.h"
#include "ui/shell/CodeChipClicks.h"

#include <gtest/gtest.h>

namespace {

    class LotteryDataFormTest : public LotteryDbTest
    {
    protected:
        // A missing widget is reported by name but does not stop the test: the null pointer is
        // returned, and the caller uses it as it is. The name in the output tells which lookup
        // failed.
        template <typename T> static T* child(QObject* w, const QString& name)
        {
            T* c = w->findChild<T*>(name);
            EXPECT_NE(c, nullptr) << name.toStdString();
            return c;
        }

        static void click(QWidget* w)
        {
            QTest::mouseClick(w, Qt::LeftButton);
        }

        // Key clicks only exist for ASCII; other text is pasted in as an input method would.
        static void typeInto(QLineEdit* edit, const QString& text)
        {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            bool ascii = true;
            for (QChar c : text) {
                ascii = ascii && c.unicode() < 128;
            }
            if (ascii) {
                QTest::keyClicks(edit, text);
            } else {
                // The commit string arrives as one event, so the whole text is entered in one go,
                // not key by key.
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(edit, &commit);
            }
        }

        // The texts of a grid's rows, cells joined by "|".
        static QStringList gridRows(QTableView* grid)
        {
            QStringList rows;
            const QAbstractItemModel* m = grid->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c) {
                    cells.append(m->index(r, c).data().toString());
                }
                rows.append(cells.join(u'|'));
            }
            return rows;
        }

        static QStringList comboItems(QComboBox* box)
        {
            QStringList items;
            for (int i = 0; i < box->count(); ++i) {
                items.append(box->itemText(i));
            }
            return items;
        }

        // Takes the first two columns of the top-level rows. On the media page these are the name
        // and the bet.
        static QStringList treeRows(QTreeWidget* tree)
        {
            QStringList rows;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                rows.append(tree->topLevelItem(i)->text(0) + u'|' + tree->topLevelItem(i)->text(1));
            }
            return rows;
        }

        // Runs the step on the modal dialog that the next statement opens.
        static void onModal(std::function<void(QWidget*)> step)
        {
            // The step is captured by value because the timer fires after this function has
            // returned.
            QTimer::singleShot(0, [step] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                step(modal);
            });
        }

        // Fills the media tip dialog and confirms it.
        static void answerTip(const QString& name, const QString& bet, bool autoCount)
        {
            // The arguments are copied into the step for the same reason: they are gone by the
            // time the dialog is open.
            onModal([=](QWidget* w) {
                auto* dialog = qobject_cast<TfrmMtChipEdit*>(w);
                ASSERT_NE(dialog, nullptr);
                // A null name leaves the name box untouched, while an empty but non-null one
                // clears it.
                if (!name.isNull()) {
                    typeInto(child<QComboBox>(dialog, QStringLiteral("cbxMTName"))->lineEdit(), name);
                }
                child<QCheckBox>(dialog, QStringLiteral("chkAutoCount"))->setChecked(autoCount);
                CodeChipClicks::enterBet(child<TfraLotCodeChip>(dialog, QStringLiteral("fraChip")), bet);
                click(child<QPushButton>(dialog, QStringLiteral("btnOK")));
            });
        }

        // Reading the messages also clears them, so each check covers what was shown since the
        // previous call. An expected message that is not read here turns up in the next check.
        QStringList messageTexts()
        {
            QStringList texts = m_test.prompter().texts();
            m_test.prompter().clear();
            return texts;
        }

        // The fatal assertion needs a function returning void. On failure it leaves this helper,
        // not the calling test.
        void showForm(TfrmLotteryData& form)
        {
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        }
    };

} // namespace

TEST_F(LotteryDataFormTest, ImportsADrawRecordFileThroughTheWindowAndListsTheIssuesNewestFirst)
{
    const QString file = m_test.path(QStringLiteral("澜途开奖记录.txt"));
    // The file is written in GBK. It holds one full record, one with just an issue and a date, and
    // one whose issue number is too short.
    writeFile(file,
              Gbk::encode(u"[澜途]\r\n"
                          u"2024001  2024-03-01  31031031031031  30120456  3  5123456  101  45678\r\n"
                          u"2024002  2024-03-03\r\n"
                          u"2024  2024-03-03\r\n"));
    TfrmLotteryData form;
    showForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("彩票数据维护"));
    EXPECT_EQ(child<QLabel>(&form, QStringLiteral("lblLotteryName"))->text(), QStringLiteral("澜途"));
    // The OK button belongs to the picking mode; a window opened for maintenance hides it.
    EXPECT_FALSE(child<QPushButton>(&form, QStringLiteral("btnOK"))->isVisible());
    auto* pages = child<QTabWidget>(&form, QStringLiteral("pageData"));
    EXPECT_EQ(pages->currentIndex(), 0);
    const QStringList captions = {QStringLiteral(" 彩票期号与开奖 "),
                                  QStringLiteral(" 对阵表编辑 "),
                                  QStringLiteral(" 胜负赔率数据 "),
                                  QStringLiteral(" 媒体推荐投注 ")};
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(pages->tabText(i), captions[i]);
    }
    auto* grid = child<QTableView>(&form, QStringLiteral("dbgrdKjResult"));
    EXPECT_EQ(grid->model()->rowCount(), 0);

    // The file answer is queued first, because the click asks for the file and imports it before
    // it returns.
    m_test.prompter().answerFiles({file});
    click(child<QPushButton>(&form, QStringLiteral("btnInputRec")));
    // A fatal check, since the next line reads the first request.
    ASSERT_EQ(m_test.prompter().fileRequests.size(), 1);
    EXPECT_EQ(m_test.prompter().fileRequests[0].filter, QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"));
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(
        texts[0].startsWith(QStringLiteral("开奖记录导入完毕，本次共成功导入 2 条记录！\r\n\r\n另有 1 行没有导入："
                                           "期号不是7位数字 1 行。\r\n第 4 行：期号不是7位数字")))
        << texts[0].toStdString();

    // The fields missing from the short record become an empty result and zeros. The newer issue
    // comes first although it is second in the file.
    EXPECT_EQ(gridRows(grid),
              (QStringList{QStringLiteral("2024002|2024-03-03||0|0|0|0|0"),
                           QStringLiteral("2024001|2024-03-01|31031031031031|30120456|3|5123456|101|45678")}));
    // The current row fills the edits.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(child<QComboBox>(&form, QStringLiteral("cbxIssueYear"))->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(child<QComboBox>(&form, QStringLiteral("cbxIssueID"))->currentText(), QStringLiteral("001"));
    EXPECT_EQ(child<QDateEdit>(&form, QStringLiteral("dtpEnd"))->date(), QDate(2024, 3, 1));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtResult"))->text(), QStringLiteral("31031031031031"));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtSale"))->text(), QStringLiteral("30120456"));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtBonus2"))->text(), QStringLiteral("45678"));
    EXPECT_EQ(form.GetResultText(), QStringLiteral("31031031031031"));

    // The pages of an issue list the imported issues at once.
    EXPECT_EQ(comboItems(child<QComboBox>(&form, QStringLiteral("cbxIssue"))),
              (QStringList{QStringLiteral("2024002"), QStringLiteral("2024001")}));
    EXPECT_EQ(child<QListWidget>(&form, QStringLiteral("lstIssueMT"))->count(), 2);
}

TEST_F(LotteryDataFormTest, AddsSavesAndDeletesIssues)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
    // These rows hang on the issue in two other tables, so the deletion further down can show that
    // they go with it.
    exec(QStringLiteral(
        "INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam) VALUES ('2024001', 1, 'A', 'B')"));
    exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES ('2024001', 'M', 'x')"));
    TfrmLotteryData form;
    showForm(form);
    auto* grid = child<QTableView>(&form, QStringLiteral("dbgrdKjResult"));
    auto* result = child<QLineEdit>(&form, QStringLiteral("edtResult"));
    auto* sale = child<QLineEdit>(&form, QStringLiteral("edtSale"));

    // Just the last three digits are set here. The year box must already read 2024 for the new
    // issue to become 2024002.
    child<QComboBox>(&form, QStringLiteral("cbxIssueID"))->setCurrentText(QStringLiteral("002"));
    child<QDateEdit>(&form, QStringLiteral("dtpEnd"))->setDate(QDate(2024, 3, 5));
    // Only outcomes, "*" and "#" are kept, at most 14.
    typeInto(result, QStringLiteral("3 1a0 2*#3333333333333"));
    EXPECT_EQ(result->text(), QStringLiteral("310*#333333333"));
    // The result is cleared again so that the issue is added as one not drawn yet.
    typeInto(result, QString());
    typeInto(sale, QStringLiteral("12a"));
    click(child<QPushButton>(&form, QStringLiteral("btnAdd")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，销售金额必须为一整数！")});
    // The amount is checked before anything is written, so the table still has just the issue from
    // the set-up.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue")), 1);

    typeInto(sale, QStringLiteral("1000"));
    click(child<QPushButton>(&form, QStringLiteral("btnAdd")));
    // Adding without an error shows no message; the new row, made current in the grid, is the
    // feedback.
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(gridRows(grid).value(0), QStringLiteral("2024002|2024-03-05||1000|0|0|0|0"));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(comboItems(child<QComboBox>(&form, QStringLiteral("cbxIssueBet"))).value(0), QStringLiteral("2024002"));

    // Adding it again fails with the window's message.
    click(child<QPushButton>(&form, QStringLiteral("btnAdd")));
    EXPECT_EQ(messageTexts(),
              QStringList{
                  QStringLiteral("对不起，彩票期号信息添加失败！\r\n请检查是否该期数据已经存在，或者数据输入错误。")});

    // The draw comes in: saved over the same issue.
    typeInto(result, QStringLiteral("31031031031031"));
    typeInto(child<QLineEdit>(&form, QStringLiteral("edtCount1")), QStringLiteral("7"));
    // Saving writes all edits over the issue named by the two boxes. The sales amount is still in
    // its edit and therefore stays 1000.
    click(child<QPushButton>(&form, QStringLiteral("btnReplace")));
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(gridRows(grid).value(0), QStringLiteral("2024002|2024-03-05|31031031031031|1000|7|0|0|0"));

    // Saving an issue that is not there warns.
    child<QComboBox>(&form, QStringLiteral("cbxIssueID"))->setCurrentText(QStringLiteral("009"));
    click(child<QPushButton>(&form, QStringLiteral("btnReplace")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，该期数据不存在！")});

    // Deleting asks first and takes the issue's other rows along.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Answered with No first: the question is asked, but both rows must remain.
    m_test.prompter().answer(Prompter::No);
    click(child<QPushButton>(&form, QStringLiteral("btnDelete")));
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("确实要删除 [2024001] 期彩票记录吗？\r\n"
                                         "注意：删除彩票期号时，其相关对阵、赔率及媒体数据将被一并删除！")});
    EXPECT_EQ(grid->model()->rowCount(), 2);
    m_test.prompter().answer(Prompter::Yes);
    click(child<QPushButton>(&form, QStringLiteral("btnDelete")));
    EXPECT_EQ(gridRows(grid).size(), 1);
    // The counts cannot be negative, so a sum of 0 proves both tables empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Player")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend")),
              0);
    EXPECT_EQ(comboItems(child<QComboBox>(&form, QStringLiteral("cbxIssue"))), QStringList{QStringLiteral("2024002")});

    // Clearing everything asks too.
    messageTexts();
    m_test.prompter().answer(Prompter::Yes);
    click(child<QPushButton>(&form, QStringLiteral("btnClear")));
    EXPECT_TRUE(messageTexts().value(0).startsWith(QStringLiteral("确实要删除 [澜途] 全部彩票期号和开奖数据吗？")));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue")), 0);
}

TEST_F(LotteryDataFormTest, ExportsRecordsAndNumbersFromTheMenu)
{
    // The second issue has no result. It belongs in the export of records but not in that of
    // numbers.
    addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"), DayNumber::fromDate(QDate(2024, 3, 1)));
    addIssue(QStringLiteral("2024002"), QString(), DayNumber::fromDate(QDate(2024, 3, 3)));
    TfrmLotteryData form;
    showForm(form);
    const QString records = m_test.path(QStringLiteral("records.txt"));
    m_test.prompter().answerFiles({records});
    child<QAction>(&form, QStringLiteral("mnuOutputKjRec"))->trigger();
    EXPECT_EQ(m_test.prompter().fileRequests.last().fileName, QStringLiteral("澜途开奖记录.txt"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("开奖记录导出完毕，本次共成功保存 2 条记录！")});
    // The export runs from the oldest issue to the newest, unlike the grid. An empty result still
    // keeps its separators, which is why four blanks follow the second date.
    EXPECT_EQ(readFile(records),
              Gbk::encode(u"[澜途]\r\n2024001  2024-03-01  33333333333333  0  0  0  0  0\r\n"
                          u"2024002  2024-03-03    0  0  0  0  0\r\n"));

    const QString numbers = m_test.path(QStringLiteral("numbers.txt"));
    m_test.prompter().answerFiles({numbers});
    child<QAction>(&form, QStringLiteral("mnuOutputKjCode"))->trigger();
    EXPECT_EQ(m_test.prompter().fileRequests.last().fileName, QStringLiteral("澜途开奖号码.txt"));
    // One record, because the issue without a result is skipped instead of giving an empty line.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("开奖号码导出完毕，本次共成功保存 1 条记录！")});
    EXPECT_EQ(readFile(numbers), QByteArray("33333333333333\r\n"));

    // Without results in any issue there is nothing to export, and the window says so instead of
    // reporting 0 records.
    exec(QStringLiteral("UPDATE FL_Issue SET Result = NULL"));
    m_test.prompter().answerFiles({m_test.path(QStringLiteral("none.txt"))});
    child<QAction>(&form, QStringLiteral("mnuOutputKjCode"))->trigger();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，本次没有导出任何开奖号码！")});
}

TEST_F(LotteryDataFormTest, FixturesAreTypedOrPickedAndSaved)
{
    addIssue(QStringLiteral("2024001"), QString(), DayNumber::fromDate(QDate(2024, 3, 1)));
    addIssue(QStringLiteral("2024002"), QString(), DayNumber::fromDate(QDate(2024, 3, 3)));
    // Position 15 lies outside the 14 rows of the page, so its teams must not show up in any edit.
    exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) VALUES "
                        "('2024001', 1, 0, '甲', '乙'), ('2024001', 15, 0, '丙', '丁')"));
    exec(QStringLiteral(
        "INSERT INTO FT_MatchType (TypeID, TypeName, ShortName, Selected) VALUES (1, '英超', '英超', 1)"));
    exec(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamSimpName) VALUES (1, '曼联'), (2, '利物浦')"));
    // The match refers to its teams by number; the picker has to turn 1 and 2 into the names
    // inserted above.
    exec(
        QStringLiteral("INSERT INTO FT_MatchInfo (MatchID, HostTeam, VisitTeam, MatchDate, Winning, Losing, MatchType, "
                       "LeagueSeason, LeagueRound) VALUES (201, 1, 2, '2024-03-02 20:00:00', -1, -1, 1, 2024, 1)"));
    // Set before the window is created, so that the page opens on this issue and not on the newest
    // one.
    AppContext::current().betEntry().issue = QStringLiteral("2024001");

    TfrmLotteryData form;
    form.SetActivePage(TfrmLotteryData::PageFixtures);
    showForm(form);
    auto* issue = child<QComboBox>(&form, QStringLiteral("cbxIssue"));
    // The main window's issue is chosen; position 15 has no row.
    EXPECT_EQ(issue->currentText(), QStringLiteral("2024001"));
    EXPECT_EQ(child<QLabel>(&form, QStringLiteral("lblIssueTime"))->text(), QStringLiteral("2024-03-01 截止"));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtHost1"))->text(), QStringLiteral("甲"));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtVisit14"))->text(), QString());

    // Changing the issue reloads the page. The second issue has no fixtures, so the teams of the
    // first must disappear.
    issue->setCurrentIndex(issue->findText(QStringLiteral("2024002")));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtHost1"))->text(), QString());
    EXPECT_EQ(child<QLabel>(&form, QStringLiteral("lblIssueTime"))->text(), QStringLiteral("2024-03-03 截止"));
    // The blanks around the name are there to show that saving trims them.
    typeInto(child<QLineEdit>(&form, QStringLiteral("edtHost2")), QStringLiteral("  阿森纳 "));
    // The database holds a single match, so confirming the query window without choosing a row
    // still gives a definite result.
    onModal([](QWidget* query) {
        click(child<QPushButton>(query, QStringLiteral("btnOK1")));
    });
    click(child<QPushButton>(&form, QStringLiteral("btnSelectMatch3")));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtMatch3"))->text(), QStringLiteral("201"));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtHost3"))->text(), QStringLiteral("曼联"));

    click(child<QPushButton>(&form, QStringLiteral("btnSaveIssue")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("2024002 期足彩对阵表更新成功！")});
    // Each entry joins position, match number and both teams. "10主队客队" is position 1 with match 0
    // and placeholder teams, and "3201曼联利物浦" is position 3 with match 201. Typed teams keep match
    // 0, and a missing side gets its placeholder.
    EXPECT_EQ(
        dmLottery().QueryColumnText(QStringLiteral("SELECT ItemID || MatchID || HostTeam || VisitTeam FROM FL_Player "
                                                   "WHERE LotIssue = '2024002' AND ItemID <= 3 ORDER BY ItemID"),
                                    QStringLiteral(",")),
        QStringLiteral("10主队客队,20阿森纳客队,3201曼联利物浦"));
    // Saving writes a row for each of the 14 positions, even for those left blank.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Player WHERE LotIssue = '2024002'")), 14);

    m_test.prompter().answer(Prompter::Yes);
    click(child<QPushButton>(&form, QStringLiteral("btnDeleteIssue")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("确认要删除本期对阵吗？")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Player WHERE LotIssue = '2024002'")), 0);
    // The edits are emptied together with the rows, so a deleted fixture does not stay on screen.
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtHost3"))->text(), QString());
}

TEST_F(LotteryDataFormTest, OddsAreLoadedSavedAndTaken)
{
    addIssue(QStringLiteral("2024001"), QString());
    exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) VALUES "
                        "('2024001', 1, 0, '曼联', '利物浦')"));
    // Three odds for each of 14 matches, each followed by "#": one distinct group and 13 equal
    // ones, 42 values in all.
    const QString odds = QStringLiteral("1.50#3.20#6.00#") + QStringLiteral("2.00#3.00#4.00#").repeated(13);
    const QString plFile = m_test.path(QStringLiteral("2024001赔率.pl"));
    writeFile(plFile, odds.toLatin1());

    QString taken;
    // The picking call further down blocks until the window closes, so all the work on the window
    // happens inside this step. The references stay valid because the test function is still
    // waiting in that call.
    onModal([&](QWidget* w) {
        auto* form = qobject_cast<TfrmLotteryData*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(child<QTabWidget>(form, QStringLiteral("pageData"))->currentIndex(), TfrmLotteryData::PageOdds);
        auto* grid = child<QTableWidget>(form, QStringLiteral("sgPL"));
        // Row 0 and column 0 of the grid hold no odds: match 1 is in row 1, with its teams in
        // column 0 and its odds from column 1 on.
        EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("1 曼联 VS 利物浦"));
        EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("2 主队 VS 客队"));

        m_test.prompter().answerFiles({plFile});
        click(child<QPushButton>(form, QStringLiteral("btnLoadFile")));
        // Column 2 is the second of the three odds, so match 1 of the file gives 3.20 here.
        EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("3.20"));
        click(child<QPushButton>(form, QStringLiteral("btnSaveBet")));
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("恭喜，本期赔率数据保存成功！")});

        // A file without odds leaves the grid as it is.
        const QString bad = m_test.path(QStringLiteral("bad.pl"));
        writeFile(bad, "[x]\r\na=b\r\n");
        m_test.prompter().answerFiles({bad});
        click(child<QPushButton>(form, QStringLiteral("btnLoadFile")));
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，该文件中没有赔率数据！")});
        EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("3.20"));

        const QString saved = m_test.path(QStringLiteral("saved.pl"));
        m_test.prompter().answerFiles({saved});
        click(child<QPushButton>(form, QStringLiteral("btnSaveFile")));
        EXPECT_EQ(m_test.prompter().fileRequests.last().fileName, QStringLiteral("2024001赔率.pl"));
        // Loading and saving again must give the same bytes, including the trailing zeros and the
        // last "#".
        EXPECT_EQ(readFile(saved), odds.toLatin1());
        // Confirming closes the window, which makes the picking call return true and hand over the
        // odds.
        click(child<QPushButton>(form, QStringLiteral("btnOK")));
    });
    EXPECT_TRUE(TfrmLotteryData::SelectOdds(taken));
    EXPECT_EQ(taken, odds);
    // The odds are stored as one text for the issue, in the same form as in the file.
    EXPECT_EQ(dmLottery().QueryString(
                  QStringLiteral("SELECT LossRatio FROM FL_LossRatio WHERE LotIssue = '2024001' AND PubCompany = 1"),
                  QString()),
              odds);

    // A new window shows the stored odds; deleting them asks first.
    TfrmLotteryData form;
    form.SetActivePage(TfrmLotteryData::PageOdds);
    showForm(form);
    EXPECT_EQ(form.OddsText(), odds);
    m_test.prompter().answer(Prompter::Yes);
    click(child<QPushButton>(&form, QStringLiteral("btnDeleteBet")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("确认要删除本期赔率数据吗？")});
    // With no odds left, the text keeps its 42 separators, so the positions of the values do not
    // shift.
    EXPECT_EQ(form.OddsText(), QStringLiteral("#").repeated(42));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio")), 0);
}

TEST_F(LotteryDataFormTest, MediaTipsAreAddedEditedDeletedExportedAndTaken)
{
    addIssue(QStringLiteral("2024001"), QString());
    addIssue(QStringLiteral("2024002"), QString());
    // Fourteen groups, one of them "#". The brackets with two, three and three outcomes make 2 x 3
    // x 3 = 18 bets, the number added to the name below.
    const QString bet = QStringLiteral("3(31)0(310)1(310)0#333333");
    exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) "
                        "VALUES ('2024001', 1, 0, '曼联', '切尔西')"));
    TfrmLotteryData form;
    form.SetActivePage(TfrmLotteryData::PageMedia);
    showForm(form);
    auto* list = child<QTreeWidget>(&form, QStringLiteral("lvwMTData"));
    // Nothing happens before an issue is chosen.
    click(child<QToolButton>(&form, QStringLiteral("btnAddMT")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    form.SelectMediaIssue(QStringLiteral("2024001"));
    EXPECT_EQ(child<QLineEdit>(&form, QStringLiteral("edtIssueMT"))->text(), QStringLiteral("2024001"));
    // The "|" separates name and bet in the exported file, so it is replaced by "_" in the name
    // before the tip is stored.
    answerTip(QStringLiteral("体坛|导报"), bet, true);
    click(child<QToolButton>(&form, QStringLiteral("btnAddMT")));
    // The commas mark 14 groups here. When stored, single outcomes stand without brackets, so the
    // leading "310" means three matches while "(310)" means one match with three outcomes.
    answerTip(QStringLiteral("Sport"), QStringLiteral("3,1,0,31,3,1,0,3,1,0,3,1,0,310"), false);
    click(child<QToolButton>(&form, QStringLiteral("btnAddMT")));
    EXPECT_EQ(treeRows(list),
              (QStringList{QStringLiteral("体坛_导报_18|") + bet, QStringLiteral("Sport|310(31)310310310(310)")}));

    // The same name in other letters is refused and the list keeps one row.
    answerTip(QStringLiteral("SPORT"), QStringLiteral("33333333333333"), false);
    click(child<QToolButton>(&form, QStringLiteral("btnAddMT")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("添加失败，可能本期已经有同名媒体数据存在！")});
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // The refused tip must not reach the table either; both counts are checked because the list is
    // filled separately.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend")), 2);

    // A tip without a name keeps the dialog open until it is cancelled; the dialog shows the
    // matches of the tip's issue.
    onModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("媒体投注编辑"));
        EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblTeam1"))->text(), QStringLiteral("曼联 VS 切尔西"));
        typeInto(child<QComboBox>(dialog, QStringLiteral("cbxMTName"))->lineEdit(), QString());
        CodeChipClicks::enterBet(child<TfraLotCodeChip>(dialog, QStringLiteral("fraChip")), QStringLiteral("3"));
        click(child<QPushButton>(dialog, QStringLiteral("btnOK")));
        EXPECT_TRUE(dialog->isVisible());
        click(child<QPushButton>(dialog, QStringLiteral("RzBitBtn2")));
    });
    click(child<QToolButton>(&form, QStringLiteral("btnAddMT")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，请输入媒体名称！")});
    EXPECT_EQ(list->topLevelItemCount(), 2);

    // Editing keeps the name and replaces the bet.
    list->setCurrentItem(list->topLevelItem(1));
    onModal([](QWidget* dialog) {
        // The name identifies the tip within its issue, so editing locks it and offers just the
        // bet for change.
        EXPECT_FALSE(child<QComboBox>(dialog, QStringLiteral("cbxMTName"))->isEnabled());
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("cbxMTName"))->currentText(), QStringLiteral("Sport"));
        CodeChipClicks::enterBet(child<TfraLotCodeChip>(dialog, QStringLiteral("fraChip")),
                                 QStringLiteral("11111111111111"));
        click(child<QPushButton>(dialog, QStringLiteral("btnOK")));
    });
    click(child<QToolButton>(&form, QStringLiteral("btnEditMT")));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("11111111111111"));
    // The list could show the new bet without it being saved, so the table is read as well.
    EXPECT_EQ(dmLottery().QueryString(QStringLiteral("SELECT Commend FROM FL_MediaCommend WHERE MediaName = 'Sport'"),
                                      QString()),
              QStringLiteral("11111111111111"));

    // ".MDC" gets names and bets; the tips are also what a caller takes.
    const QString mdc = m_test.path(QStringLiteral("tips.MDC"));
    m_test.prompter().answerFiles({mdc});
    click(child<QToolButton>(&form, QStringLiteral("btnOuputMt")));
    EXPECT_EQ(m_test.prompter().fileRequests.last().fileName, QStringLiteral("2024001媒体.mdc"));
    EXPECT_EQ(readFile(mdc), Gbk::encode(u"体坛_导报_18|3(31)0(310)1(310)0#333333\r\nSport|11111111111111\r\n"));
    // The text for a caller has the bets without names, joined by line breaks with none after the
    // last, unlike the file.
    EXPECT_EQ(form.MediaCommendsText(), bet + QStringLiteral("\r\n11111111111111"));

    // Deleting takes the selected rows without asking; clearing asks.
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    click(child<QToolButton>(&form, QStringLiteral("btnDeleteMT")));
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(treeRows(list), QStringList{QStringLiteral("Sport|11111111111111")});
    m_test.prompter().answer(Prompter::Yes);
    click(child<QToolButton>(&form, QStringLiteral("btnClearMT")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("确实要删除本期所有媒体数据吗？")});
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend")), 0);
    // An empty list is reported by a message, so no file answer is needed here.
    click(child<QToolButton>(&form, QStringLiteral("btnOuputMt")));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("对不起，媒体推荐投注为空！")});
    form.close();

    // Taking the tips of an issue: its tips, or the empty text when it has none.
    exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES "
                        "('2024002', 'B', ' 33333333333333 '), ('2024002', 'A', '11111111111111')"));
    for (const auto& [issue, expected] :
         {std::pair{QStringLiteral("2024002"), QStringLiteral("11111111111111\r\n33333333333333")},
          std::pair{QStringLiteral("2024001"), QString()}}) {
        // The old content shows that the text is overwritten even for an issue without tips, where
        // the call still returns true.
        QString tips = QStringLiteral("old");
        onModal([](QWidget* w) {
            click(child<QPushButton>(w, QStringLiteral("btnOK")));
        });
        EXPECT_TRUE(TfrmLotteryData::SelectMediaCommends(issue, tips));
        EXPECT_EQ(tips, expected);
    }
}

TEST_F(LotteryDataFormTest, PickingAResultReturnsTheCurrentRowsResult)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("11111111111111"));
    // The older issue is chosen on purpose: a list that simply started at the top would return the
    // other result.
    AppContext::current().betEntry().issue = QStringLiteral("2024001");
    QString result;
    onModal([](QWidget* w) {
        EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("btnOK"))->isVisible());
        // The list starts on the main window's issue.
        EXPECT_EQ(child<QTableView>(w, QStringLiteral("dbgrdKjResult"))->currentIndex().row(), 1);
        click(child<QPushButton>(w, QStringLiteral("btnOK")));
    });
    EXPECT_TRUE(TfrmLotteryData::SelectResult(result));
    EXPECT_EQ(result, QStringLiteral("33333333333333"));

    onModal([](QWidget* w) {
        click(child<QPushButton>(w, QStringLiteral("btnClose")));
    });
    // The text still holds the result picked before. Closing without OK returns false and also
    // empties it, so a caller does not keep the earlier value.
    EXPECT_FALSE(TfrmLotteryData::SelectResult(result));
    EXPECT_EQ(result, QString());
}
