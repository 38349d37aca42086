/*
 * Drives the program's main window through its widgets and actions and checks the bet list behind
 * the grid. Most tests put bets straight into the current result stream, let the form show a page
 * of it, run a command by click, key or action, then compare the stream's counts with the grid,
 * the labels and the message last given to the prompter. The stream and the window are separate
 * states: a direct change to the stream shows only after a page is shown again. Questions and file
 * dialogs are answered through the prompter before the command runs, while modal windows are
 * worked by a step queued just before they open. The plug-in and the screen reader tests build
 * their own context and form.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include "ProgramWindowFixture.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/builder/Chip.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultPlugin.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/CodeChipClicks.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    // The main window of a context started as the program starts it, shown.
    class MainResultTest : public ProgramWindowTest
    {
    protected:
        QTableView* grid()
        {
            return child<QTableView>("lstResult");
        }
        QString label(const char* name)
        {
            return child<QLabel>(name)->text();
        }
        QString cell(int row, int column)
        {
            return grid()->model()->index(row, column).data().toString();
        }
        // The rows that show a bet; a page without bets shows one empty row.
        int rows()
        {
            // An empty list and a list of one bet both give a model of one row; only the text in
            // column 1 tells them apart. Tests that care about the difference must use this count
            // and not the model's rowCount().
            const int n = grid()->model()->rowCount();
            return n == 1 && cell(0, 1).isEmpty() ? 0 : n;
        }
        void click(const char* name)
        {
            QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        }
        void trigger(const char* name)
        {
            child<QAction>(name)->trigger();
        }
        QString lastMessage()
        {
            // The prompter keeps its earlier texts, so after a command that says nothing this
            // still returns the message of a former one. Tests that must tell the two apart clear
            // the prompter first.
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }

        // n different single bets, every one beginning with two home wins; bet i is record i.
        static QString bet(int i)
        {
            // The twelve outcomes after the prefix are i written in base 3, lowest digit first,
            // with 0, 1, 2 shown as 3, 1, 0. So bet(0) is all 3, bet(2) starts 330 and bet(4)
            // starts 3311. Indexes repeat from 3^12 = 531441 on, far above what the tests use.
            QString text = QStringLiteral("33");
            const QString outcomes = QStringLiteral("310");
            for (int k = 0; k < 12; ++k, i /= 3) {
                text.append(outcomes[i % 3]);
            }
            return text;
        }
        void fill(int n)
        {
            // The bets bypass the window's commands, so filling leaves no undo step of its own.
            // The window learns of them only by the ShowResultPage call at the end, which also
            // returns the grid to page 1.
            TChipStream& list = *CurrentResultStream();
            list.ClearBets();
            for (int i = 0; i < n; ++i) {
                list.AddBet(bet(i));
            }
            form.ShowResultPage(CurrentResultFileName(), 1, true);
        }

        void selectRows(int first, int last)
        {
            QAbstractItemModel* model = grid()->model();
            // The current row is set first because setCurrentIndex also changes the selection; the
            // select call then replaces that selection with whole rows first to last and leaves
            // first as the current row. Both numbers count from 0 within the shown page, so row 2
            // is the one numbered 3 on page 1.
            grid()->setCurrentIndex(model->index(first, 0));
            grid()->selectionModel()->select(QItemSelection(model->index(first, 0), model->index(last, 1)),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }

        void rightClick(int row)
        {
            // A negative row stands for a click that aims at no particular row: its index is
            // invalid and the rectangle unused, and the point (5, 5) near the viewport's corner is
            // taken. The event goes straight to the viewport, so the menu's state can be checked
            // as soon as this returns.
            const QRect rect = grid()->visualRect(grid()->model()->index(row, 1));
            const QPoint pos = row < 0 ? QPoint(5, 5) : rect.center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos, grid()->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(grid()->viewport(), &event);
        }

        // Runs the step on the modal window that the next statement opens.
        static void onModal(std::function<void(QWidget*)> step)
        {
            // A timer of 0 ms fires when an event loop next runs, which is the modal window's own
            // loop while the opening statement is still blocked in it. Call this directly before
            // that statement: if events are processed earlier, no modal window is active and the
            // check fails. The step is captured by value since this function has returned by then;
            // it has to close the window, or the opening statement never returns.
            QTimer::singleShot(0, [step] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                step(modal);
            });
        }
    };

    // The classes of the windows shown while it lives.
    class WindowSpy : public QObject
    {
    public:
        WindowSpy()
        {
            // A filter on the application sees the events of all its objects in this thread, so
            // windows that a command creates and destroys by itself are caught too.
            qApp->installEventFilter(this);
        }
        ~WindowSpy() override
        {
            qApp->removeEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Child widgets get Show events as well, so only top-level ones are recorded. The cast
            // is sound because isWidgetType() has been tested before it.
            if (event->type() == QEvent::Show && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isWindow()) {
                shown.append(QString::fromLatin1(watched->metaObject()->className()));
            }
            // False passes the event on; true would swallow it and the watched window would not
            // behave as usual.
            return false;
        }
        QStringList shown;
    };

} // namespace

TEST_F(MainResultTest, PagesHoldAThousandBetsAndTheControlsStayInsideTheList)
{
    EXPECT_EQ(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" 注号"));
    EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral(" 投注结果"));
    // An empty list: a single empty row, no pages, and no menu on a right click.
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(grid()->model()->flags(grid()->model()->index(0, 1)), Qt::NoItemFlags);
    EXPECT_EQ(label("lblTotalPage"), QStringLiteral("0"));
    rightClick(-1);
    EXPECT_FALSE(child<QMenu>("popResult")->isVisible());

    // Exactly 1000 bets still fit one page, so Next has nowhere to go and the page number stays 1.
    // The 1001st bet below opens page 2, which then holds that single bet.
    fill(1000);
    EXPECT_EQ(label("lblTotalPage"), QStringLiteral("1"));
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("1000"));
    EXPECT_EQ(rows(), 1000);
    click("btnNextPage");
    EXPECT_EQ(child<QLineEdit>("edtCurPage")->text(), QStringLiteral("1"));

    fill(1001);
    EXPECT_EQ(label("lblTotalPage"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 1), bet(0));
    click("btnNextPage");
    EXPECT_EQ(child<QLineEdit>("edtCurPage")->text(), QStringLiteral("2"));
    ASSERT_EQ(rows(), 1);
    // The number column counts through the whole list and does not restart on each page: the first
    // row of page 2 is 1001 and shows bet(1000), as bets count from 0.
    EXPECT_EQ(cell(0, 0), QStringLiteral("1001"));
    EXPECT_EQ(cell(0, 1), bet(1000));
    click("btnNextPage");
    EXPECT_EQ(child<QLineEdit>("edtCurPage")->text(), QStringLiteral("2"));
    EXPECT_EQ(rows(), 1);
    click("btnPriorPage");
    EXPECT_EQ(rows(), 1000);

    auto* page = child<QLineEdit>("edtCurPage");
    // Numbers outside the range are pulled to the nearest page: with two pages, 0 leads to page 1
    // and 9 to page 2. The field is rewritten with the page really shown.
    const struct
    {
        const char* typed;
        const char* shown;
        int rows;
    } jumps[] = {{"0", "1", 1000}, {"9", "2", 1}, {"1", "1", 1000}};
    for (const auto& j : jumps) {
        // Typed keys are added to what the field holds, so without clearing it a typed 9 would
        // follow the old page number.
        page->clear();
        QTest::keyClicks(page, QString::fromLatin1(j.typed));
        click("btnJumpPage");
        EXPECT_EQ(page->text(), QString::fromLatin1(j.shown)) << j.typed;
        EXPECT_EQ(rows(), j.rows) << j.typed;
    }
    // Enter jumps as well.
    page->clear();
    QTest::keyClicks(page, QStringLiteral("2"));
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(rows(), 1);
    // Letters never get in by typing; pasted ones are refused with a warning.
    page->setText(QStringLiteral("abc"));
    click("btnJumpPage");
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，请输入正确的页码！"));
    EXPECT_EQ(rows(), 1);

    rightClick(0);
    auto* menu = child<QMenu>("popResult");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(child<QAction>("actChipEdit")->isEnabled());
    menu->close();
}

TEST_F(MainResultTest, RowsAreEditedAddedCopiedAndDeleted)
{
    fill(1000);
    const QString original = bet(2);
    // A single bet edited into a compound of four bets.
    selectRows(2, 2);
    // Adding a draw to the first two matches, which clickLabel counts from 1, turns 33 into
    // (13)(13). That record stands for 2 * 2 = 4 bets, so the total goes from 1000 to 1000 - 1 + 4
    // = 1003 while the grid keeps its 1000 records.
    onModal([](QWidget* dialog) {
        QWidget* frame = dialog->findChild<QWidget*>(QStringLiteral("fraChip"));
        CodeChipClicks::clickLabel(frame, 1, u'1');
        CodeChipClicks::clickLabel(frame, 2, u'1');
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    const QPoint at = grid()->visualRect(grid()->model()->index(2, 1)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    const QString compound = QStringLiteral("(13)(13)") + original.mid(2);
    EXPECT_EQ(cell(2, 1), compound);
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 1003);
    EXPECT_EQ(CurrentResultStream()->CompoundCount(), 1);
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("1003"));
    // Edited back, both counts are as before.
    onModal([](QWidget* dialog) {
        QWidget* frame = dialog->findChild<QWidget*>(QStringLiteral("fraChip"));
        CodeChipClicks::clickLabel(frame, 1, u'1');
        CodeChipClicks::clickLabel(frame, 2, u'1');
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    trigger("actChipEdit");
    EXPECT_EQ(cell(2, 1), original);
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 1000);
    EXPECT_EQ(CurrentResultStream()->CompoundCount(), 0);

    // Rows 3 to 5, bottom up.
    selectRows(2, 4);
    trigger("mnuCopySelect");
    // The clipboard gets the rows in reverse order, and each bet ends with CR LF, the last one
    // included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              bet(4) + QStringLiteral("\r\n") + bet(3) + QStringLiteral("\r\n") + bet(2) + QStringLiteral("\r\n"));

    // A bet added to 1000 records is the only and current row of page 2.
    selectRows(7, 7);
    onModal([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    trigger("actChipAdd");
    EXPECT_EQ(child<QLineEdit>("edtCurPage")->text(), QStringLiteral("2"));
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1001"));
    EXPECT_EQ(cell(0, 1), bet(7));
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("1001"));

    // Deleting the only row of the last page shows the page before it.
    selectRows(0, 0);
    trigger("actChipDeleteSelect");
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 1000);
    EXPECT_EQ(child<QLineEdit>("edtCurPage")->text(), QStringLiteral("1"));
    // Rows 1 to 3 hold bet(1), bet(2) and bet(3). With them gone the rows below move up, so row 1
    // shows bet(4) and 1000 - 3 = 997 bets are left.
    selectRows(1, 3);
    trigger("actChipDeleteSelect");
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 997);
    EXPECT_EQ(cell(1, 1), bet(4));
}

TEST_F(MainResultTest, UndoAndRedoFollowTheCommands)
{
    auto* undo = child<QAction>("actUnDo");
    auto* redo = child<QAction>("actReDo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    fill(3);

    // The answer has to be set before the command, since the question is asked and answered inside
    // trigger(). A refused clear must leave no undo step either, or undo would offer a change that
    // never happened.
    t.prompter().answer(Prompter::No);
    trigger("actResultClear");
    EXPECT_EQ(lastMessage(), QStringLiteral("确实要清除全部投注结果吗？"));
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 3);
    EXPECT_FALSE(undo->isEnabled());

    t.prompter().answer(Prompter::Yes);
    trigger("actResultClear");
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // The keys go to the form itself, so this covers the shortcuts, while the later steps use the
    // actions. Undoing the only step turns undo off and redo on; Ctrl+Shift+Z swaps them back.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 3);
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("3"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 0);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // Two commands later, two undo steps lead back; a new command drops the redo path.
    fill(5);
    // The shuffle keeps the number of bets, so the total is 5 after both undo steps: the first
    // brings back the cleared list in shuffled order, the second goes behind the shuffle. That
    // undo is still enabled between them shows that the shuffle was a step of its own.
    trigger("actResultRandSort");
    t.prompter().answer(Prompter::Yes);
    trigger("actResultClear");
    trigger("actUnDo");
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 5);
    EXPECT_TRUE(undo->isEnabled());
    trigger("actUnDo");
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 5);
    EXPECT_TRUE(redo->isEnabled());
    child<QAction>("mnuSort1")->trigger();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(MainResultTest, TheBetButtonBuildsTheListOnTheWorker)
{
    TChip chip;
    chip.Issue = QStringLiteral("2024010");
    // One field for each of 14 matches. Only the fourth and fifth have a choice, with 2 and 3
    // outcomes, so the full expansion gives 2 * 3 = 6 bets.
    chip.Compound = QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0");
    chip.BetMode = QStringLiteral("全排列");
    const QString project = t.path(QStringLiteral("p.zcp"));
    ASSERT_TRUE(chip.SaveToIni(project));
    ASSERT_TRUE(form.LoadProject(project));

    WindowSpy spy;
    // The click returns only when the list is built, so the results can be read at once. The spy
    // must exist before it, because the progress window comes and goes within the click.
    click("btnChip");
    EXPECT_TRUE(spy.shown.contains(QStringLiteral("TfrmProgress"))) << spy.shown.join(u' ').toStdString();
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 6);
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("6"));
    EXPECT_EQ(label("lblTotalPage"), QStringLiteral("1"));
    EXPECT_EQ(rows(), 6);
    // The elapsed time differs from run to run, so the message is checked by its start, middle and
    // end around that number.
    const QString message = lastMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("投注原式："))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\r\n处理后为：6 注\r耗时："))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("秒\r\n\r\n您可以使用条件过滤对投注结果进行进一步优化。")));
    EXPECT_TRUE(child<QAction>("actUnDo")->isEnabled());
    EXPECT_TRUE(label("stpChip").startsWith(QStringLiteral("原式：")));

    // A mode that yields nothing keeps the list and says why; F5 is the same command.
    CurrentResultStream()->AddBet(QStringLiteral("11111111111111"));
    chip.BetMode = QStringLiteral("概率区间");
    chip.BetSettings = QStringLiteral("x");
    ASSERT_TRUE(chip.SaveToIni(project));
    ASSERT_TRUE(form.LoadProject(project));
    t.prompter().clear();
    // The progress window of the first run had the focus.
    form.activateWindow();
    // Key shortcuts reach only the active window, so F5 would be lost if it were sent before the
    // activation is complete.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F5);
    ASSERT_EQ(t.prompter().texts().size(), 1);
    EXPECT_FALSE(lastMessage().isEmpty());
    EXPECT_FALSE(lastMessage().startsWith(QStringLiteral("投注原式："))) << lastMessage().toStdString();
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 7);
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("6"));
}

TEST_F(MainResultTest, CompoundsAreCombinedSplitAndShrunk)
{
    // Bets 0 to 8 differ only in the third and fourth match and cover all 3 * 3 outcomes there.
    // Combining therefore finds compounds: fewer records stand for the same 9 bets, and the grid
    // has one row for each record, not for each bet.
    fill(9);
    trigger("actResultCombine");
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 9);
    EXPECT_LT(CurrentResultStream()->RecordCount(), 9);
    EXPECT_EQ(rows(), CurrentResultStream()->RecordCount());
    EXPECT_TRUE(child<QAction>("actUnDo")->isEnabled());
    trigger("actResultUnCombine");
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 9);
    EXPECT_EQ(rows(), 9);

    // Greedy covering within one miss of the first bet.
    t.prompter().clear();
    // One bet covers itself and the bets that differ from it in one match: 1 + 2 + 2 = 5 of these
    // nine. Fewer than nine bets are therefore enough, but the exact number is left open and the
    // label is compared with the stream.
    trigger("mnuPopShrink1");
    const QString message = lastMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("缩水处理前：9 注\r\n缩水处理后："))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" 注\r耗时：")));
    EXPECT_LT(CurrentResultStream()->TotalBets(), 9);
    EXPECT_EQ(label("lblResultCount"), QString::number(CurrentResultStream()->TotalBets()));

    // An empty list is not shrunk.
    t.prompter().answer(Prompter::Yes);
    trigger("actResultClear");
    trigger("mnuPopFreeShrink1");
    EXPECT_EQ(lastMessage(), QStringLiteral("投注结果为空，请先进行投注操作！"));
}

// A split that fails before a shrink says why; it is not reported as the player's cancel.
TEST_F(MainResultTest, ASplitThatFailsBeforeAShrinkSaysWhy)
{
    // 450 full compounds stand for more bets than a list can count.
    constexpr int64_t records = 450;
    QByteArray block = TChipStreamBase::NewBlock(records);
    // The records begin behind the block's header, so the fill starts at HeaderSize and covers
    // exactly records * LineSize bytes. The block is then moved into the stream and must not be
    // used here again.
    std::memset(block.data() + TChipStreamBase::HeaderSize, 0x0B, size_t(records * TChipStreamBase::LineSize));
    ASSERT_TRUE(CurrentResultStream()->TakeRecords(std::move(block), records, records, TChipStreamBase::MaxCount));
    form.ShowResultPage(CurrentResultFileName(), 1, true);
    t.prompter().clear();
    trigger("mnuPopShrink1");
    // The whole list of texts is compared, so a second message, such as one about a cancel, would
    // fail the test too. The records must be as many as before: the failed split may not leave a
    // half-done list.
    EXPECT_EQ(t.prompter().texts(),
              QStringList{QStringLiteral("缩水操作失败！\r\n投注结果的总注数超过 2147483647 注的上限，无法处理！")});
    EXPECT_EQ(CurrentResultStream()->RecordCount(), records);
}

TEST_F(MainResultTest, SortsByOddsAskForTheOddsFirst)
{
    fill(4);
    const QString first = cell(0, 1);
    // No: the list stays as it was.
    t.prompter().answer(Prompter::No);
    child<QAction>("mnuSort23")->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("本期胜负赔率数据为空，要立即进行赔率数据编辑吗？"));
    // As fill() makes no undo step, a disabled undo proves that the sort did not run.
    EXPECT_FALSE(child<QAction>("actUnDo")->isEnabled());
    // Yes opens the odds page of the lottery data window; closed without odds, nothing is sorted.
    t.prompter().answer(Prompter::Yes);
    QString page;
    // The name is stored by reference, which works because the step runs inside the trigger()
    // below, while page is still alive. It is read before close(), as the window may be gone
    // afterwards.
    onModal([&page](QWidget* window) {
        page = window->objectName();
        window->close();
    });
    child<QAction>("mnuSort24")->trigger();
    EXPECT_EQ(page, QStringLiteral("frmLotteryData"));
    EXPECT_FALSE(child<QAction>("actUnDo")->isEnabled());
    EXPECT_EQ(cell(0, 1), first);

    // Sorts that need no odds.
    child<QAction>("mnuSort22")->trigger();
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 4);
    child<QAction>("mnuSort1")->trigger();
    EXPECT_EQ(rows(), 4);
}

TEST_F(MainResultTest, ResultFilesAreSavedAndLoaded)
{
    fill(5);
    // The folder is created first so that the save has a place to write to.
    QDir().mkpath(LotteryState().DefaultChipDir);
    const QString file = QDir(LotteryState().DefaultChipDir).filePath(QStringLiteral("r.txt"));
    t.prompter().answerFiles({file});
    QTest::keyClick(&form, Qt::Key_F12);
    // The request holds what the program proposed to the file dialog, not the answer: the file is
    // written under the answered path, from which it is loaded again below.
    const Prompter::FileRequest& request = t.prompter().fileRequests.constLast();
    EXPECT_EQ(request.fileName, QStringLiteral("澜途投注结果"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("txt"));
    EXPECT_EQ(lastMessage(), QStringLiteral("投注结果保存成功！"));

    t.prompter().answer(Prompter::Yes);
    trigger("actResultClear");
    // An empty list is not saved.
    trigger("actSaveResult");
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，投注结果为空，请先进行投注操作！"));

    t.prompter().answerFiles({file});
    trigger("actLoadResult");
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 5);
    EXPECT_EQ(rows(), 5);
    // The last row must be bet(4): saving and loading keep the order of the bets, not just their
    // number.
    EXPECT_EQ(cell(4, 1), bet(4));

    // A file that is refused or holds no bet says why and leaves the list and the undo as they were.
    const bool undo = child<QAction>("actUnDo")->isEnabled();
    struct Refused
    {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // One bad line refuses the whole file, even when valid bets stand beside it: nines.txt has a
    // good first line and is named for its second, and letters.txt is named for the first of its
    // bad lines. The bytes of random.txt are given with their length of 8, since the zero among
    // them would otherwise end the literal early; repeated 3000 times they make 24000 bytes.
    const Refused refused[] = {
        {"broken.zsf", "not a bet file", QStringLiteral("不是有效的投注结果文件：文件长度不足 32 字节")},
        {"letters.txt",
         "abcdefghijklmnopqrstuvwxyz\r\nzzzzzzzzzzzzzz\r\n31031031031031\r\n99999999999999\r\n",
         QStringLiteral("第 1 行“abcdefghijklmnopqrstuvwxyz”不是有效的投注")},
        {"nines.txt", "31031031031031\r\n99999999999999\r\n", QStringLiteral("第 2 行“99999999999999”不是有效的投注")},
        {"hello.txt", "hello world\r\n31031031031031\r\n", QStringLiteral("中没有投注，投注结果未改变。")},
        {"empty.txt", "", QStringLiteral("中没有投注，投注结果未改变。")},
        {"random.txt", QByteArray("\x8f\x01\xfe\x20\x33\x00\x9a\xc4", 8).repeated(3000), QStringLiteral("第 1 行")},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const QString path = t.path(QString::fromLatin1(r.name));
        writeFile(path, r.bytes);
        t.prompter().answerFiles({path});
        trigger("actLoadResult");
        EXPECT_TRUE(lastMessage().contains(r.message)) << lastMessage().toStdString();
        EXPECT_EQ(CurrentResultStream()->TotalBets(), 5);
        EXPECT_EQ(rows(), 5);
        EXPECT_EQ(child<QAction>("actUnDo")->isEnabled(), undo);
    }

    // The covering compound goes back into the bet entry.
    trigger("actChipResultToFs");
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("投注结果还原完毕，结果如下：\r\n\r\n投注复式：3,3,")))
        << lastMessage().toStdString();

    // A new project empties the grid but keeps the list: the next page change shows it again.
    LotteryState().ProjectChanged = false;
    trigger("actFileNewProj");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(label("lblResultCount"), QStringLiteral("0"));
    click("btnJumpPage");
    EXPECT_EQ(rows(), 5);
}

// A registered plug-in runs from its menu item over the list.
TEST(MainResultPlugin, AFunctionPlugInRunsOverTheList)
{
    TestContext t{
        AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps, AddServicesStartupSteps, AddUiStartupSteps};
    const QString library = t.path(QStringLiteral("Com/Func/sampleresult.so"));
    // The library and its entry are put in place before the form is made, since the menu item is
    // looked up right after start. The entry's name becomes the text of the item, and the last
    // part of its value, after the second separator, is the library's path below the test's
    // folder.
    QDir().mkpath(t.path(QStringLiteral("Com/Func")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/sampleresult.so"), library));
    MainIni().WriteString(
        TResultPlugin::SectionName(), QStringLiteral("样例"), QStringLiteral("1.0&_&禾沐&_&Com/Func/sampleresult.so"));
    TfrmMain form;
    form.FormCreate(t.startup());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TChipStream& list = *CurrentResultStream();
    // The three records stand for 1 + 1 + 2 = 4 bets, as the compound has two outcomes in its
    // first match. The plug-in leaves 2, and the total, the label and the undo must all follow its
    // result.
    for (const char* text : {"33333333333333", "13333333333333", "(30)1111111111111"}) {
        list.AddBet(QString::fromLatin1(text));
    }
    auto* item = form.findChild<QAction*>(QStringLiteral("mnuDllApp1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("样例"));
    item->trigger();
    EXPECT_EQ(list.TotalBets(), 2);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblResultCount"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("actUnDo"))->isEnabled());
}

namespace {

    // Qt's message handler is a plain function without a data pointer, so what it collects has to
    // live outside the test. The test clears it before it starts.
    QStringList g_accessWarnings;

    void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Only warnings from Qt's accessible table are kept. Other messages are dropped while this
        // handler is installed, since nothing is passed on to the previous one.
        if (type == QtWarningMsg && text.startsWith(QStringLiteral("QAccessibleTable"))) {
            g_accessWarnings.append(text);
        }
    }

} // namespace

// A screen reader walks the grid as the accessibility bus does: every child and the cells by row
// and column. The grid answers with a cell for each question it may ask, also while it is empty.
TEST(MainResultAccessibility, TheGridAnswersTheQuestionsOfAScreenReader)
{
    g_accessWarnings.clear();
    // The handler is installed before the inner block and removed after it, so warnings given
    // while the form and the context are destroyed count as well.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    {
        TestContext t{AddEngineStartupSteps,
                      AddDataStartupSteps,
                      AddFiltersStartupSteps,
                      AddServicesStartupSteps,
                      AddUiStartupSteps};
        TfrmMain form;
        form.FormCreate(t.startup());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* grid = form.findChild<QTableView*>(QStringLiteral("lstResult"));
        ASSERT_NE(grid, nullptr);
        // The sequence covers a grid that starts empty, one that is filled, and one that is
        // emptied after it had rows, where cells of the former page could linger.
        for (const int bets : {0, 3, 0}) {
            SCOPED_TRACE(bets);
            CurrentResultStream()->ClearBets();
            for (int i = 0; i < bets; ++i) {
                CurrentResultStream()->AddBet(QStringLiteral("31031031031031"));
            }
            form.ShowResultPage(QString(), 1, true);
            // A reader that starts its walk on this page: no cell of an earlier page is kept.
            if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(grid)) {
                // Qt caches one interface for each object, and the table's interface caches its
                // cells. Deleting it makes the next query build a new one from the model as it is
                // now.
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
            }
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
            ASSERT_NE(table, nullptr);
            QAccessibleTableInterface* cells = table->tableInterface();
            ASSERT_NE(cells, nullptr);
            // Without this check an empty table would pass unseen, as the loops over rows and
            // columns would not run once.
            ASSERT_GE(cells->rowCount(), 1);
            // The children include the header cells, which cellAt() does not reach, so both walks
            // are needed. Each child must also report back the index it was asked by.
            for (int i = 0; i < table->childCount(); ++i) {
                QAccessibleInterface* child = table->child(i);
                ASSERT_NE(child, nullptr) << i;
                EXPECT_EQ(table->indexOfChild(child), i);
            }
            for (int r = 0; r < cells->rowCount(); ++r) {
                for (int c = 0; c < cells->columnCount(); ++c) {
                    QAccessibleInterface* cell = cells->cellAt(r, c);
                    ASSERT_NE(cell, nullptr) << r << ',' << c;
                    // The row shown for an empty list still has cells, but without text; with
                    // bets, both the number and the bet column must have a name to read out.
                    EXPECT_EQ(cell->text(QAccessible::Name).isEmpty(), bets == 0);
                }
            }
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_accessWarnings.isEmpty()) << g_accessWarnings.join(u'\n').toStdString();
}
