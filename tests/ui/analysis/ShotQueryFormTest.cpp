/*
 * Checks the window that compares the current bets with a draw code and lists the singles that
 * win. The issues in the database supply the code and the bonuses, CurrentResultStream() supplies
 * the bets, and BetEntry() names the issue selected on opening, so a test prepares these before it
 * builds the form. Queries, exports and the stored code are then followed through widgets, files
 * and the prompter's messages.
 */
#include "ui/analysis/ShotQueryForm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "TestContext.h"
#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/stream/ChipStream.h"

#include <gtest/gtest.h>

namespace {

    class ShotQueryFormTest : public ::testing::Test
    {
    protected:
        template <typename T> static T* child(QWidget* w, const char* name)
        {
            T* c = w->findChild<T*>(QString::fromLatin1(name));
            EXPECT_NE(c, nullptr) << name;
            return c;
        }
        static void click(QWidget* w, const char* name)
        {
            QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
        }
        static QString cell(QWidget* w, int row, int column)
        {
            return child<QTreeView>(w, "lvwQuery")->model()->index(row, column).data().toString();
        }
        static int rows(QWidget* w)
        {
            return child<QTreeView>(w, "lvwQuery")->model()->rowCount();
        }
        void addIssue(const QString& issue, const QString& result, int bonus1, int bonus2)
        {
            // A null result is bound as SQL NULL, which marks an issue as not drawn. A failed
            // insert ends this helper, not the test that called it.
            ASSERT_TRUE(dmLottery().conShare().exec(
                QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Bonus1, Bonus2, Bonus3) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {issue,
                 DayNumber::toDbText(45000),
                 result.isNull() ? QVariant() : QVariant(result),
                 bonus1,
                 bonus2,
                 0}));
        }
        QString lastMessage()
        {
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps};
    };

} // namespace

TEST_F(ShotQueryFormTest, TheDrawIsTheCodeAndTheFoundBetsAreListedAndSaved)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"), 500, 5000000);
    addIssue(QStringLiteral("2024002"), QString(), 0, 0);
    BetEntry().issue = QStringLiteral("2024001");
    TChipStream* list = CurrentResultStream();
    list->ClearBets();
    // The compound covers 2 x 2 x 2 = 8 singles. One equals the draw and three differ from it in a
    // single match, so four of them have at least 13 hits. The second record misses the last match
    // and has 13.
    list->AddBet(QStringLiteral("(31)(10)(03)31031031031"));
    list->AddBet(QStringLiteral("31031031031030"));

    TfrmShotQuery form;
    form.resize(1100, 640);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("中奖查询"));
    EXPECT_EQ(child<QComboBox>(&form, "cbxIssue")->currentText(), QStringLiteral("2024001"));
    EXPECT_EQ(child<QLineEdit>(&form, "edtAChip")->text(), QStringLiteral("31031031031031"));
    EXPECT_EQ(child<QLabel>(&form, "lblHisBonus")->text(), QStringLiteral("500 元\n5000000 元"));
    EXPECT_EQ(child<QComboBox>(&form, "cbxFW1")->currentText(), QStringLiteral("13"));
    EXPECT_EQ(child<QComboBox>(&form, "cbxFW2")->currentText(), QStringLiteral("14"));

    click(&form, "btnQuery");
    // The compound's winning single and three seconds, then the second record.
    ASSERT_EQ(rows(&form), 5);
    EXPECT_EQ(cell(&form, 0, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(&form, 0, 2), QStringLiteral("31031031031031"));
    // The compound is shown with the digits of a group in ascending order: it was added as
    // (31)(10)(03).
    EXPECT_EQ(cell(&form, 0, 3), QStringLiteral("(13)(01)(03)31031031031"));
    EXPECT_EQ(cell(&form, 0, 4), QStringLiteral("一等奖"));
    EXPECT_EQ(cell(&form, 4, 1), QStringLiteral("2"));
    EXPECT_EQ(cell(&form, 4, 5), QStringLiteral("5000000"));
    // One first prize of 500 and four second prizes of 5000000 make 500 + 20000000 = 20000500.
    EXPECT_EQ(
        lastMessage(),
        QStringLiteral("本次查询结果如下：\r\n\r\n一等奖  1 个，共 500 元 \r\n二等奖  4 个，共 20000000 元 \r\n\r\n"
                       "奖金合计：20000500 元 "));
    QTest::qWait(50);
    form.grab().save(QStringLiteral("/tmp/i49-shotquery.png"));
    form.resize(1366, 768);
    QTest::qWait(50);
    form.grab().save(QStringLiteral("/tmp/i49-shotquery-1366.png"));

    // CSV with filter 2: ".csv" appended.
    const QString csv = t.path(QStringLiteral("查询"));
    t.prompter().answerFiles({csv}, 2);
    child<QAction>(&form, "mnuSaveResult")->trigger();
    const QStringList lines = Gbk::decode(readFile(csv + QStringLiteral(".csv"))).split(QStringLiteral("\r\n"));
    // The export has four columns and leaves out the compound that the list shows in column 3.
    EXPECT_EQ(lines[0], QStringLiteral("注号,投注结果,中奖等级,中奖金额"));
    EXPECT_EQ(lines[1], QStringLiteral("1,31031031031031,一等奖,500"));
    EXPECT_EQ(lastMessage(), QStringLiteral("恭喜，中奖查询结果文件保存成功！\r\n") + csv + QStringLiteral(".csv"));
    const QString bets = t.path(QStringLiteral("bets.txt"));
    t.prompter().answerFiles({bets});
    child<QAction>(&form, "mnuOutputChip")->trigger();
    // Five line breaks for five found bets: the last line is ended as well.
    EXPECT_EQ(Gbk::decode(readFile(bets)).count(QStringLiteral("\r\n")), 5);

    // Typing "#" and "*": two "#" leave no 13 hits; the frame follows the edit.
    auto* edit = child<QLineEdit>(&form, "edtAChip");
    edit->clear();
    // The edit drops the letter "a", so the 15 keys leave a code of 14 characters. A "#" is never
    // a hit, which leaves at most 12, below the lower limit of 13.
    QTest::keyClicks(edit, QStringLiteral("##03103103103a1"));
    EXPECT_EQ(edit->text(), QStringLiteral("##031031031031"));
    click(&form, "btnQuery");
    EXPECT_EQ(rows(&form), 0);
    edit->clear();
    // A "*" hits with any digit. Record 2 now has all 14 hits. In record 1 the last match misses,
    // so its third match has to be 0, which leaves 2 x 2 = 4 singles with 13. The first prize is
    // listed first, ahead of the lower record number.
    QTest::keyClicks(edit, QStringLiteral("**031031031030"));
    click(&form, "btnQuery");
    ASSERT_EQ(rows(&form), 5);
    EXPECT_EQ(cell(&form, 0, 1), QStringLiteral("2"));
    EXPECT_EQ(cell(&form, 0, 4), QStringLiteral("一等奖"));

    // An issue without a drawn result keeps the code; closing stores it.
    child<QComboBox>(&form, "cbxIssue")->setCurrentText(QStringLiteral("2024002"));
    EXPECT_EQ(edit->text(), QStringLiteral("**031031031030"));
    form.close();
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("frmShotQuery"), QStringLiteral("LastChip"), QString()),
              QStringLiteral("**031031031030"));

    // The next opening asks whether to take the stored code.
    t.prompter().answer(Prompter::Yes);
    TfrmShotQuery again;
    again.show();
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("您上次录入的查询号码跟当前期开奖号码不相同")));
    EXPECT_EQ(child<QLineEdit>(&again, "edtAChip")->text(), QStringLiteral("**031031031030"));
}

TEST_F(ShotQueryFormTest, AnEmptyListAndAnEmptyResultAreRefused)
{
    // The list is shared through CurrentResultStream(), so it is emptied here rather than taken to
    // be empty.
    CurrentResultStream()->ClearBets();
    TfrmShotQuery form;
    form.show();
    click(&form, "btnQuery");
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，请先进行投注操作！"));
    // The refused query left no results, so saving is refused as well.
    child<QAction>(&form, "mnuSaveResult")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，查询结果集为空，无法保存！"));
}
