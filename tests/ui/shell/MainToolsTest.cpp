// The result-list tools that open windows of their own, reached from the main window.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "ProgramWindowFixture.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    // Adds the helper for windows that block. Triggering such an action does not return until its
    // modal window closes, so a test first arranges the step with onModal and then triggers; the
    // step runs inside the window's own event loop.
    class MainToolsTest : public ProgramWindowTest
    {
    protected:
        // Runs the step on the first modal window whose object name is `name`, polling while other
        // modal windows (the progress window) come and go; the step must close it.
        static void onModal(const QString& name, std::function<void(QWidget*)> step)
        {
            // The timer has no parent and lives on the heap because onModal returns long before
            // the window appears. It holds copies of the name and the step, and deletes itself
            // after the match. Whatever the step captured by reference must still exist when the
            // window opens.
            auto* timer = new QTimer;
            timer->setInterval(20);
            QObject::connect(timer, &QTimer::timeout, [timer, name, step] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal && modal->objectName() == name) {
                    // Stopped before the step runs: the step can turn the event loop itself, and
                    // another timeout would start it a second time on the same window.
                    timer->stop();
                    timer->deleteLater();
                    step(modal);
                }
            });
            timer->start();
        }

        QStringList listTexts()
        {
            QStringList lines;
            CurrentResultStream()->ToStrings(lines, false);
            return lines;
        }
    };

} // namespace

TEST_F(MainToolsTest, TheCheckSelectionSplitsCompoundsAndRewritesTheList)
{
    auto* item = child<QAction>("mnuPopValidate28");
    EXPECT_TRUE(item->isEnabled());
    TChipStream* list = CurrentResultStream();
    list->ClearBets();
    // One match with three outcomes makes three single bets; with the all-zero bet below, the
    // split list holds 3 + 1 = 4.
    list->AddBet(QStringLiteral("(310)3333333333333"));
    list->AddBet(QStringLiteral("00000000000000"));
    // The bets were put into the stream directly, so the window is told to show the list again
    // before the command runs.
    form.ShowResultPage(CurrentResultFileName(), 1, true);

    // If the window never opened, the checks inside the step would not run and the test could pass
    // unnoticed; the flag catches that.
    bool seen = false;
    onModal(QStringLiteral("frmValidate26"), [&](QWidget* w) {
        seen = true;
        // Compounds were split before the window opened.
        EXPECT_EQ(CurrentResultStream()->RecordCount(), 4);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("28注校验选注"));
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("pageFlt"));
        tabs->setCurrentIndex(3);
        // The fast page with 2..28: the three bets that are neighbours of each other stay.
        w->findChild<QSpinBox*>(QStringLiteral("edtFastMin"))->setValue(2);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        w->resize(900, 620);
        w->grab().save(QStringLiteral("/tmp/i49-main-validate26.png"));
        // The window stays open after OK. Closing it ends the modal loop and lets trigger()
        // return.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    item->trigger();
    EXPECT_TRUE(seen);
    // The three bets split from the compound differ at the first match alone, so any two agree in
    // 13 of 14. The all-zero bet agrees with one of them in a single match and with the others in
    // none, so it has no neighbour and goes.
    EXPECT_EQ(list->RecordCount(), 3);
    EXPECT_FALSE(listTexts().contains(QStringLiteral("00000000000000")));
    EXPECT_EQ(t.prompter().texts().constLast(), QStringLiteral("处理后总投注数为：3注"));
    // The step can be undone.
    EXPECT_TRUE(child<QAction>("actUnDo")->isEnabled());
}

TEST_F(MainToolsTest, TheConversionWindowOpensFromTheResultMenu)
{
    auto* item = child<QAction>("mnuItem1");
    EXPECT_TRUE(item->isEnabled());
    // Set directly, without marking matches; the conversion goes from 14 matches to 9.
    BetEntry().selCount = 9;
    const QString file = t.path(QStringLiteral("in14.txt"));
    writeFile(file, QByteArrayLiteral("31031031031031\r\n"));
    bool seen = false;
    onModal(QStringLiteral("frmResult14To9"), [&](QWidget* w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("14场投注结果转换"));
        // The answer to the file request must be queued before the click that asks for it.
        t.prompter().answerFiles({file});
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOpen")), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnConvert")), Qt::LeftButton);
        auto* view = w->findChild<QAbstractItemView*>(QStringLiteral("lvwResult9"));
        // One single bet over 14 matches gives one bet for each choice of 9 of them: C(14,9) =
        // 2002.
        EXPECT_EQ(view->model()->rowCount(), 2002);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    item->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(MainToolsTest, ThePrizeQueryOpensFromTheResultMenuAndTheToolBar)
{
    auto* action = child<QAction>("actQueryWinResult");
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(child<QMenu>("mnuResult")->actions().contains(action));
    auto* button = child<QAction>("tbtnQueryWinResult");
    EXPECT_EQ(button->text(), QStringLiteral("中奖查询"));
    EXPECT_TRUE(child<QToolBar>("tlbMain")->actions().contains(button));
    int seen = 0;
    for (QAction* trigger : {action, button}) {
        // onModal serves one window, so it is armed again for each of the two ways in; the count
        // of 2 at the end shows that both opened it.
        onModal(QStringLiteral("frmShotQuery"), [&](QWidget* w) {
            ++seen;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("中奖查询"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        });
        trigger->trigger();
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(MainToolsTest, BatchFilteringRunsFromTheMenusAndTheBatchOfBatchesStaysHidden)
{
    auto* batch = child<QAction>("actBatchFilter");
    auto* batBat = child<QAction>("actBatBatFilter");
    EXPECT_EQ(batch->text(), QStringLiteral("批量方案过滤"));
    EXPECT_EQ(batBat->text(), QStringLiteral("批量批量方案过滤"));
    EXPECT_TRUE(batch->isVisible());
    EXPECT_FALSE(batBat->isVisible());
    for (const char* menu : {"mnuResult", "popFilter"}) {
        // actions() lists hidden entries as well, so both commands must be in both menus although
        // one of them is not visible.
        EXPECT_TRUE(child<QMenu>(menu)->actions().contains(batch)) << menu;
        EXPECT_TRUE(child<QMenu>(menu)->actions().contains(batBat)) << menu;
    }

    // The last list names one plan that keeps bets of at most 9 wins.
    TFilterFactory plan;
    plan.FindOrCreate(QStringLiteral("常用过滤"))->Settings = QStringLiteral("胜场数:0~9;");
    ASSERT_TRUE(plan.SaveToIni(t.path("a.zcp")));
    // The list refers to the plan by its path, so the plan is saved first. The window finds this
    // list on opening: the step below clicks OK without choosing anything.
    writeFile(t.path("LastBat.tmp"), QStringLiteral("@1 0 --- --- %1\r\n").arg(t.path("a.zcp")).toUtf8());
    CurrentResultStream()->ClearBets();
    // Ten fixed wins and two matches that may be a win or a draw: the four bets have 10, 11, 11
    // and 12 wins, all above the limit of 9.
    CurrentResultStream()->AddBet(u"(31)(31)333333333311");
    // Nine wins and five draws, just on the limit, so this is the one bet of five that stays.
    CurrentResultStream()->AddBet(u"33333333311111");
    form.ShowResultPage(CurrentResultFileName(), 1, true);

    int seen = 0;
    onModal(QStringLiteral("frmBatchFlt"), [&](QWidget* w) {
        ++seen;
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    batch->trigger();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(listTexts(), QStringList({"33333333311111"}));
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("1"));
    EXPECT_TRUE(t.prompter().texts().constLast().startsWith(QStringLiteral("过滤前为：5 注。\r\n过滤后为：1 注。")));

    onModal(QStringLiteral("frmBatBatFlt"), [&](QWidget* w) {
        ++seen;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("批量批量方案过滤"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    // Hiding the entry takes it out of the menu display, but triggering the action must still open
    // its window.
    batBat->trigger();
    EXPECT_EQ(seen, 2);
}

// A batch run after a filter run is one step of its own: "投注结果恢复" goes back to the list the
// filter run left, then to the list before it, and "投注结果重做" comes forward again.
TEST_F(MainToolsTest, BatchFilteringIsAStepOfTheUndoRing)
{
    TFilterFactory plan;
    // The row marks a "0" at the third match and leaves the other thirteen open; bets that fit it
    // are removed.
    plan.FindOrCreate(QStringLiteral("定位过滤"))->Settings = QStringLiteral("D|**0***********\r\n");
    ASSERT_TRUE(plan.SaveToIni(t.path("a.zcp")));
    writeFile(t.path("LastBat.tmp"), QStringLiteral("@1 0 --- --- %1\r\n").arg(t.path("a.zcp")).toUtf8());
    CurrentResultStream()->ClearBets();
    // Nine matches with three outcomes and five fixed ones: 3^9 = 19683 bets.
    CurrentResultStream()->AddBet(u"(013)(013)(013)(013)(013)(013)(013)(013)(013)31013");
    form.ShowResultPage(CurrentResultFileName(), 1, true);
    // Reads the label and not the stream, so the counts also show that the window was refreshed.
    const auto count = [this] {
        return child<QLabel>("lblResultCount")->text();
    };
    ASSERT_EQ(count(), QStringLiteral("19683"));

    // "过滤 >>" with one row: the bets beginning 3333 go.
    child<QCheckBox>("chkSupFlt6")->setChecked(true);
    // With the first four matches fixed on 3, five open ones remain: 3^5 = 243 bets fit the row,
    // and 19683 - 243 = 19440 stay.
    child<QLineEdit>("edtSupFlt6")->setText(QStringLiteral("D|3333**********\r\n"));
    QTest::mouseClick(child<QPushButton>("btnFilter"), Qt::LeftButton);
    ASSERT_EQ(count(), QStringLiteral("19440"));

    // "批量方案过滤" with a plan that removes the bets with a "0" at match 3.
    onModal(QStringLiteral("frmBatchFlt"), [](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        if (const QString dir = qEnvironmentVariable("LANTU_SHOT_DIR"); !dir.isEmpty()) {
            w->grab().save(dir + QStringLiteral("/i64-batch-filter.png"));
        }
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    child<QAction>("actBatchFilter")->trigger();
    // 3^8 = 6561 bets have a "0" at the third match. The filter run took none of them, since its
    // bets have a 3 there, so 19440 - 6561 = 12879 are left.
    ASSERT_EQ(count(), QStringLiteral("12879"));

    auto* undo = child<QAction>("actUnDo");
    auto* redo = child<QAction>("actReDo");
    EXPECT_TRUE(undo->isEnabled());
    // Nothing has been undone yet, so there is no step to come forward to.
    EXPECT_FALSE(redo->isEnabled());
    undo->trigger();
    EXPECT_EQ(count(), QStringLiteral("19440"));
    // The stream must have gone back together with the label.
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 19440);
    // The picture is written only when the variable names a folder; the checks do not depend on
    // it.
    if (const QString dir = qEnvironmentVariable("LANTU_SHOT_DIR"); !dir.isEmpty()) {
        form.resize(1366, 768);
        QApplication::processEvents();
        form.grab().save(dir + QStringLiteral("/i64-main-after-batch-undo.png"));
    }
    EXPECT_TRUE(undo->isEnabled());
    // A second undo must reach the list before the filter run. Had the batch run been merged with
    // that step, the first undo would have gone there at once.
    undo->trigger();
    EXPECT_EQ(count(), QStringLiteral("19683"));
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(count(), QStringLiteral("19440"));
    redo->trigger();
    EXPECT_EQ(count(), QStringLiteral("12879"));
    // The newest step is reached again, so redo has nothing left.
    EXPECT_FALSE(redo->isEnabled());
}
