// The result tools through the main window: "自由选注", "过滤回收", "合并投注", "投注结果替换",
// "号码分布统计" and the bet menu's commands, each opened from its menu, and each change of the
// list undone byte for byte.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

#include "ProgramWindowFixture.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/OutcomeChart.h"

#include <gtest/gtest.h>

namespace {

    // Drives the result tools as a user would, by menu items, shortcuts, mouse clicks and typed
    // text in the main window, and checks the bet list, the labels and the messages afterwards. A
    // test fills the current result stream, queues a step with onModal, then opens the dialog; the
    // step works the dialog from inside its event loop and has to close it, because the opening
    // call returns only then. Windows that are not modal are looked up among the top-level widgets
    // instead. The stream, the bet entry and the prompter are shared with the program, so tests
    // set them first and compare stream bytes to prove that undo or a refusal left the list alone.
    class ResultToolsWindowsTest : public ProgramWindowTest
    {
    protected:
        // A fatal failure in showWindow ends SetUp as well, and the test body is then skipped, so
        // no test runs against a window that did not appear.
        void SetUp() override
        {
            ASSERT_NO_FATAL_FAILURE(showWindow(QSize(1366, 740)));
        }

        // Finds a descendant by type and object name. The check is EXPECT because ASSERT cannot be
        // used in a function that returns a value; the name is streamed so that the log tells
        // which widget was not found.
        template <typename T> static T* in(QWidget* window, const char* name)
        {
            auto* w = window->findChild<T*>(QString::fromLatin1(name));
            EXPECT_NE(w, nullptr) << name;
            return w;
        }
        // Sends a real mouse click instead of calling the slot, so a disabled button does not
        // react, just as for a user.
        static void press(QWidget* window, const char* name)
        {
            QTest::mouseClick(in<QPushButton>(window, name), Qt::LeftButton);
        }
        // The newest text the prompter has collected, or an empty string when there is none. Older
        // texts stay in the collection, so a test that must prove that exactly one message came
        // clears the prompter first and compares the whole list.
        QString lastMessage()
        {
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }
        // Triggers the item of a menu of the main window by its caption.
        void fromMenu(const char* menu, const QString& caption)
        {
            // The caption must match exactly, and the first item that carries it decides: if it is
            // hidden or disabled the test fails here instead of triggering a command the user
            // could not reach. Triggering is synchronous, so a modal dialog has already been
            // closed when this returns and callers can check the list on the next line.
            auto* m = child<QMenu>(menu);
            for (QAction* a : m->actions()) {
                if (a->text() == caption) {
                    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << caption.toStdString();
                    a->trigger();
                    return;
                }
            }
            FAIL() << "no item " << caption.toStdString() << " in " << menu;
        }
        // A hidden item counts as absent, while a disabled one still counts as present, because
        // whether a command is enabled depends on the state of the program.
        bool menuHas(const char* menu, const QString& caption)
        {
            for (QAction* a : child<QMenu>(menu)->actions()) {
                if (a->text() == caption && a->isVisible()) {
                    return true;
                }
            }
            return false;
        }

        // n different single bets, every one beginning with two home wins; bet i is record i.
        static QString bet(int i)
        {
            QString text = QStringLiteral("33");
            const QString outcomes = QStringLiteral("310");
            // Writes i in base 3 with the lowest digit first, where digit 0 is "3", 1 is "1" and 2
            // is "0". So bet(0) is fourteen "3", bet(1) is "331" and eleven "3", and bet(7), with
            // digits 1 and 2, is "3310" and ten "3". Twelve digits keep the bets different for i
            // below 531441, and the third match changes fastest.
            for (int k = 0; k < 12; ++k, i /= 3) {
                text.append(outcomes[i % 3]);
            }
            return text;
        }
        // Replaces the whole list by writing to the stream directly, which bypasses the window.
        // ShowResultPage must follow so that the grid and the count label show the new bets before
        // a tool is opened.
        void fill(const QStringList& bets)
        {
            TChipStream& list = *CurrentResultStream();
            list.ClearBets();
            for (const QString& b : bets) {
                list.AddBet(b);
            }
            form.ShowResultPage(CurrentResultFileName(), 1, true);
        }
        // Bets 0 to n - 1 in order, so record i of the list is bet(i) and expected results can be
        // written as indices. With n = 0 the list ends up empty.
        void fill(int n)
        {
            QStringList bets;
            for (int i = 0; i < n; ++i) {
                bets << bet(i);
            }
            fill(bets);
        }
        // The records of the current list as text in list order. A compound record gives one line,
        // so the number of lines can be lower than the number of bets.
        static QStringList texts()
        {
            QStringList lines;
            CurrentResultStream()->ToStrings(lines, false);
            return lines;
        }
        // Ctrl+Z gives back the list as it was, byte for byte.
        void expectUndoRestores(const QByteArray& before)
        {
            // Checked first so that a command which recorded no undo step fails here, and not
            // later as a puzzling difference of bytes.
            ASSERT_TRUE(child<QAction>("actUnDo")->isEnabled());
            activate();
            QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
            // Bytes are compared rather than texts, so a difference that the text form does not
            // show is found too. The label is checked as well, since undo has to refresh the
            // window and not just the stream.
            EXPECT_EQ(CurrentResultStream()->Bytes(), before);
            EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QString::number(CurrentResultStream()->TotalBets()));
        }

        // Shortcuts need the main window active, which a closed dialog may have left otherwise;
        // call it before onModal, as waiting runs its step.
        void activate()
        {
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        }

        // Runs the step on the modal window that the next statement opens.
        // A progress window shown before it is passed by.
        static void onModal(std::function<void(QWidget*)> step, int tries = 500)
        {
            // The first look comes as soon as an event loop runs, and later ones 10 ms apart, so
            // 500 tries wait about five seconds for a slow dialog. The timer fires inside the
            // nested event loop of the dialog, while the statement that opened it is still
            // running; this is why steps may capture locals of the test by reference.
            QTimer::singleShot(tries == 500 ? 0 : 10, [step, tries] {
                QWidget* modal = QApplication::activeModalWidget();
                if ((!modal || modal->inherits("TfrmProgress")) && tries > 0) {
                    onModal(step, tries - 1);
                    return;
                }
                // This assertion leaves only the timer's lambda. The test goes on after it, but is
                // marked as failed.
                ASSERT_NE(modal, nullptr);
                step(modal);
            });
        }
        // A picture of the window for looking at, when LANTU_SHOT_DIR names a folder.
        static void shot(QWidget* window, const QString& name)
        {
            const QString dir = qEnvironmentVariable("LANTU_SHOT_DIR");
            if (!dir.isEmpty()) {
                // Charts lay out their axes and legend on the next pass of the event loop.
                QTest::qWait(50);
                window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
            }
        }

        QString writeBets(const QString& name, const QStringList& bets)
        {
            // The file goes into the folder of the test context, with CR LF after each bet
            // including the last one. It is closed when f goes out of scope, so it is complete on
            // disk before a dialog reads it.
            const QString file = QDir(t.folder()).filePath(name);
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bets.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
            return file;
        }
    };

} // namespace

TEST_F(ResultToolsWindowsTest, CommandsStandWhereTheCommandTableGivesThem)
{
    for (const QString& item :
         {QStringLiteral("合并投注"), QStringLiteral("过滤回收"), QStringLiteral("号码分布统计")}) {
        EXPECT_TRUE(menuHas("mnuResult", item)) << item.toStdString();
    }
    for (const QString& item :
         {QStringLiteral("自由选注"), QStringLiteral("投注结果替换"), QStringLiteral("号码分布统计")}) {
        EXPECT_TRUE(menuHas("popResult", item)) << item.toStdString();
    }
    EXPECT_TRUE(menuHas("popFilter", QStringLiteral("过滤回收")));
    for (const QString& item : {QStringLiteral("选择全部号码"),
                                QStringLiteral("清除全部号码"),
                                QStringLiteral("随机选号"),
                                QStringLiteral("号码录入")}) {
        EXPECT_TRUE(menuHas("popChip", item)) << item.toStdString();
    }
    // This holds both when the menu has no such item and when the item is there but hidden.
    EXPECT_FALSE(menuHas("popChip", QStringLiteral("智能选号")));
    EXPECT_EQ(child<QAction>("actRandSelect")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    EXPECT_EQ(child<QAction>("actCodeInput")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    // The tool button carries a shorter caption than the menu items for the same window, so it is
    // found by its object name and must be on the main tool bar.
    auto* button = child<QAction>("tbtnCodeStat");
    EXPECT_EQ(button->text(), QStringLiteral("号码分布"));
    EXPECT_TRUE(child<QToolBar>("tlbMain")->actions().contains(button));
    shot(&form, QStringLiteral("main-window"));
}

TEST_F(ResultToolsWindowsTest, RandomPickToABudgetEvenlyOrByRange)
{
    // 2000 yuan on 5000 bets: 1000 different bets of the list.
    fill(5000);
    const QStringList all = texts();
    const QByteArray before = CurrentResultStream()->Bytes();
    // The queued step does not run yet; it waits for the dialog that the menu item opens below.
    // The start button leaves the dialog open, so the step must also press the close button or the
    // call would not return.
    onModal([](QWidget* dialog) {
        dialog->resize(dialog->sizeHint());
        shot(dialog, QStringLiteral("rand-select"));
        EXPECT_TRUE(in<QLineEdit>(dialog, "edtMoney1")->isEnabled());
        EXPECT_EQ(in<QLineEdit>(dialog, "edtMoney1")->text(), QStringLiteral("2000"));
        press(dialog, "btnSrart");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("自由选注"));
    EXPECT_EQ(lastMessage(),
              QStringLiteral("自由选注处理完成！\r\n\r\n处理前注数：5000 注\r\n处理后注数：1000 注\r\n\r\n"
                             "自由选注后的投注结果将无法保证中奖，请谨慎使用！"));
    const QStringList picked = texts();
    ASSERT_EQ(picked.size(), 1000);
    // A set drops duplicates, so 1000 entries in it prove that no bet was picked twice. The loop
    // below proves that each picked bet comes from the original list.
    EXPECT_EQ(QSet<QString>(picked.begin(), picked.end()).size(), 1000);
    for (const QString& p : picked) {
        ASSERT_TRUE(all.contains(p));
    }
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("1000"));
    expectUndoRestores(before);

    // On 600 bets all stay, in their order.
    fill(600);
    // The default amount of 2000 pays for 1000 bets at 2 yuan each, more than the 600 there are.
    // Equal bytes show that in this case nothing is shuffled or dropped.
    const QByteArray six = CurrentResultStream()->Bytes();
    onModal([](QWidget* dialog) {
        press(dialog, "btnSrart");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("自由选注"));
    EXPECT_EQ(CurrentResultStream()->Bytes(), six);

    // Even spread over 10 with 8 yuan: bets 1, 3, 5, 7. An amount that is no number is refused.
    fill(10);
    // Done before the step is queued: waiting for the window to become active runs the event loop,
    // and a step queued earlier would begin to look for its dialog too soon.
    activate();
    onModal([this](QWidget* dialog) {
        in<QLineEdit>(dialog, "edtMoney1")->clear();
        press(dialog, "btnSrart");
        EXPECT_EQ(lastMessage(), QStringLiteral("对不起，请正确设置投注金额！"));
        EXPECT_EQ(CurrentResultStream()->TotalBets(), 10);
        // Typed key by key so that the input rules of the field apply: the "x" is not accepted and
        // the field holds "8", which the next use of the dialog shows again. Setting the text
        // directly would bypass such a rule.
        QTest::keyClicks(in<QLineEdit>(dialog, "edtMoney1"), QStringLiteral("8x"));
        in<QRadioButton>(dialog, "rdbEquality")->click();
        press(dialog, "btnSrart");
        press(dialog, "btnClose");
    });
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    // 8 yuan buy 4 of the 10 bets. Whole-number division gives a step of 10 / 4 = 2, hence the
    // indices 0, 2, 4 and 6.
    EXPECT_EQ(texts(), (QStringList{bet(0), bet(2), bet(4), bet(6)}));

    // The second tab: records 3 to 5; the settings of the last use come back.
    fill(10);
    onModal([](QWidget* dialog) {
        EXPECT_TRUE(in<QRadioButton>(dialog, "rdbEquality")->isChecked());
        EXPECT_EQ(in<QLineEdit>(dialog, "edtMoney1")->text(), QStringLiteral("8"));
        in<QTabWidget>(dialog, "pageType")->setCurrentIndex(1);
        shot(dialog, QStringLiteral("rand-select-range"));
        in<QLineEdit>(dialog, "edtFromID")->setText(QStringLiteral("3"));
        in<QLineEdit>(dialog, "edtToID")->setText(QStringLiteral("5"));
        press(dialog, "btnSrart");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("自由选注"));
    // The numbers in the dialog count from 1 and include both ends, so 3 to 5 are the indices 2, 3
    // and 4.
    EXPECT_EQ(texts(), (QStringList{bet(2), bet(3), bet(4)}));
}

// A pick range whose first value is above its second, or that lies beyond the list, would empty the
// list: it is refused with a message over the window, which stays open with the first value to
// mend, and the list keeps its bets and its undo steps. A range that reaches into the list is taken.
TEST_F(ResultToolsWindowsTest, RandomPickRefusesARangeThatPicksNothing)
{
    fill(1022);
    const QByteArray before = CurrentResultStream()->Bytes();
    // The undo state is kept and compared afterwards instead of being expected to be off, since a
    // refused pick must leave it as it was, whichever that is.
    const bool undoBefore = child<QAction>("actUnDo")->isEnabled();
    onModal([this, &before](QWidget* dialog) {
        in<QTabWidget>(dialog, "pageType")->setCurrentIndex(1);
        // Two kinds of refusal for each of the two range types. In the first two cases the low
        // value is above the high one, 5 to 3 and 9 to 2. In the last two the order is right but
        // nothing matches: 5000 is beyond the 1022 records, and single bets count 1 each, which
        // lies outside 2 to 999.
        const struct
        {
            const char* radio;
            const char* low;
            const char* high;
            const char* from;
            const char* to;
            const char* said;
        } cases[] = {
            {"rdbFromTo", "edtFromID", "edtToID", "5", "3", "序号的最小值（5）大于最大值（3），请重新设置！"},
            {"rdbChipCount",
             "edtChipCountMin",
             "edtChipCountMax",
             "9",
             "2",
             "单个注数的最小值（9）大于最大值（2），请重新设置！"},
            {"rdbFromTo",
             "edtFromID",
             "edtToID",
             "5000",
             "6000",
             "对不起，投注结果共有 1022 注，没有第 5000 至第 6000 注，请重新设置！"},
            {"rdbChipCount",
             "edtChipCountMin",
             "edtChipCountMax",
             "2",
             "999",
             "对不起，投注结果共有 1022 注，其中没有单个注数为 2 至 999 的注，请重新设置！"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.radio);
            in<QRadioButton>(dialog, c.radio)->click();
            auto* low = in<QLineEdit>(dialog, c.low);
            auto* high = in<QLineEdit>(dialog, c.high);
            low->clear();
            QTest::keyClicks(low, QString::fromLatin1(c.from));
            high->clear();
            QTest::keyClicks(high, QString::fromLatin1(c.to));
            // Cleared for each case so that the comparison below proves exactly one message, with
            // the right text, for this press.
            t.prompter().clear();
            press(dialog, "btnSrart");
            EXPECT_EQ(t.prompter().texts(), QStringList{QString::fromUtf8(c.said)});
            EXPECT_EQ(CurrentResultStream()->Bytes(), before);
            EXPECT_TRUE(dialog->isVisible());
            // After a refusal the cursor must be in the low field, even though the high field was
            // typed into last and the button was clicked after it.
            EXPECT_EQ(dialog->focusWidget(), low);
        }
        shot(dialog, QStringLiteral("rand-select-reversed"));
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("自由选注"));
    EXPECT_EQ(CurrentResultStream()->Bytes(), before);
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("1022"));
    EXPECT_EQ(child<QAction>("actUnDo")->isEnabled(), undoBefore);

    onModal([](QWidget* dialog) {
        in<QRadioButton>(dialog, "rdbFromTo")->click();
        // The upper end is far beyond the list but the lower one is inside it, so the range is cut
        // to the records 1020 to 1022, which are the indices 1019 to 1021.
        in<QLineEdit>(dialog, "edtFromID")->setText(QStringLiteral("1020"));
        in<QLineEdit>(dialog, "edtToID")->setText(QStringLiteral("6000"));
        press(dialog, "btnSrart");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("自由选注"));
    EXPECT_EQ(texts(), (QStringList{bet(1019), bet(1020), bet(1021)}));
}

TEST_F(ResultToolsWindowsTest, RemovedBetsAreRecoveredInReverseOrder)
{
    fill(5);
    TChipStream& removed = *RemovedBetsStream();
    removed.ClearBets();
    // Four removed bets that do not occur among the five of the list, so the recovered ones can be
    // told from those already there.
    for (int i = 100; i < 104; ++i) {
        removed.AddBet(bet(i));
    }
    const QByteArray removedBefore = removed.Bytes();
    const QByteArray before = CurrentResultStream()->Bytes();
    onModal([this](QWidget* dialog) {
        dialog->resize(900, 560);
        auto* list = in<QListView>(dialog, "lstFilterTZ");
        EXPECT_EQ(in<QLabel>(dialog, "lblTotal")->text(), QStringLiteral("4"));
        // Pressed with nothing checked: the dialog must ask for a selection and stay open for the
        // rest of the step.
        press(dialog, "btnCallback");
        EXPECT_EQ(lastMessage(), QStringLiteral("对不起，请先选择您要回收的投注！"));
        // Clicking an entry shows it in the frame; checking moves the count.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        // Row 2 was clicked but is left unchecked. The count of 3 shows that a click alone does
        // not mark an entry, and row 2 is the one entry that remains after the recovery.
        for (int row : {0, 1, 3}) {
            list->model()->setData(list->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        }
        EXPECT_EQ(in<QLabel>(dialog, "lblSelect")->text(), QStringLiteral("3"));
        shot(dialog, QStringLiteral("flt-callback"));
        press(dialog, "btnCallback");
        EXPECT_EQ(lastMessage(), QStringLiteral("本次总计回收投注数：3注"));
        EXPECT_EQ(in<QLabel>(dialog, "lblTotal")->text(), QStringLiteral("1"));
        EXPECT_EQ(in<QLabel>(dialog, "lblSelect")->text(), QStringLiteral("0"));
        press(dialog, "btnClose");
    });
    fromMenu("popFilter", QStringLiteral("过滤回收"));
    // The first five bets keep their places and the recovered ones follow from the highest checked
    // row to the lowest: rows 3, 1 and 0 give the bets 103, 101 and 100.
    EXPECT_EQ(texts().mid(5), (QStringList{bet(103), bet(101), bet(100)}));
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 8);
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("8"));
    // The dialog takes the recovered entries out of its own list, but the stream of removed bets
    // must stay the same to the byte.
    EXPECT_EQ(removed.Bytes(), removedBefore);
    expectUndoRestores(before);
}

TEST_F(ResultToolsWindowsTest, MergeCountsBetsAcrossFiles)
{
    const QString x = bet(7);
    // Five bets in three files, four of them different, with x in two files. That is why the
    // source table shows 5 rows, the merged one 4, and x has the count 2 while the others have 1.
    const QStringList files = {writeBets(QStringLiteral("a.txt"), {x, bet(1)}),
                               writeBets(QStringLiteral("b.txt"), {bet(2), x}),
                               writeBets(QStringLiteral("c.txt"), {bet(3)})};
    fill(3);
    const QByteArray before = CurrentResultStream()->Bytes();
    // Runs one whole merge and returns only bets whose count lies within min to max. It is used
    // three times, and the undo after each run puts the same three bets back, so the runs do not
    // influence each other.
    const auto merge = [this, files, x](int min, int max) {
        onModal([this, files, x, min, max](QWidget* dialog) {
            // The answer for the file dialog must be ready before the load button is pressed,
            // because loading asks for the files at once.
            t.prompter().answerFiles(files);
            press(dialog, "btnLoad");
            auto* dest = in<QTableView>(dialog, "lvwDest");
            EXPECT_EQ(in<QTableView>(dialog, "lvwResult")->model()->rowCount(), 5);
            press(dialog, "btnDo");
            QAbstractItemModel* model = dest->model();
            EXPECT_EQ(model->rowCount(), 4);
            // The order of the merged rows is not assumed, so x is looked for by its text.
            for (int r = 0; r < model->rowCount(); ++r) {
                if (model->index(r, 1).data().toString() == x) {
                    EXPECT_EQ(model->index(r, 2).data().toInt(), 2);
                }
            }
            // The count column sorts, descending on the second click.
            QHeaderView* header = dest->horizontalHeader();
            // A point 10 pixels into the count column, at half the height of the header. It is
            // computed from the header itself, so it hits the column whatever widths the columns
            // before it have.
            const QPoint count(header->sectionViewportPosition(2) + 10, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, count);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, count);
            EXPECT_EQ(model->index(0, 1).data().toString(), x);
            shot(dialog, QStringLiteral("all-in-one"));
            in<QSpinBox>(dialog, "edtMin")->setValue(min);
            in<QSpinBox>(dialog, "edtMax")->setValue(max);
            press(dialog, "btnReturnResult");
        });
        fromMenu("mnuResult", QStringLiteral("合并投注"));
    };
    merge(1, 9);
    // The merged bets replace the list: 4 bets, and not the 3 there were plus 4.
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 4);
    EXPECT_TRUE(texts().contains(x));
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("4"));
    expectUndoRestores(before);
    // Only x occurs twice, so a range of exactly 2 keeps this single bet.
    merge(2, 2);
    EXPECT_EQ(texts(), QStringList{x});
    expectUndoRestores(before);
    // A range that keeps nothing empties the list.
    merge(3, 3);
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 0);
    expectUndoRestores(before);

    // One gathered bet is not merged.
    fill(1);
    // Here nothing has been merged, so the return is refused and the dialog stays open until it is
    // cancelled. This differs from the merge above whose range kept nothing: there a merged result
    // existed, and the list was emptied.
    onModal([this](QWidget* dialog) {
        press(dialog, "btnAddResult");
        press(dialog, "btnDo");
        EXPECT_EQ(lastMessage(), QStringLiteral("当前投注结果小于2注，无法进行合并处理！"));
        press(dialog, "btnReturnResult");
        EXPECT_EQ(lastMessage(), QStringLiteral("对不起，合并后的投注结果为空！"));
        press(dialog, "btnCancel");
    });
    fromMenu("mnuResult", QStringLiteral("合并投注"));
    EXPECT_EQ(texts(), QStringList{bet(0)});
}

TEST_F(ResultToolsWindowsTest, ReplaceEditsTheListAndUndoRestoresIt)
{
    fill(100);
    const QByteArray before = CurrentResultStream()->Bytes();
    // Match 3 by "0" and "1": 200 single bets.
    onModal([](QWidget* dialog) {
        shot(dialog, QStringLiteral("result-adjust"));
        in<QComboBox>(dialog, "cbxTeamID")->setCurrentIndex(2);
        // Pressed before an outcome is checked, to provoke the message that is looked for after
        // the dialog closes.
        press(dialog, "btnReplaceA");
        in<QCheckBox>(dialog, "chkChip0")->setChecked(true);
        in<QCheckBox>(dialog, "chkChip1")->setChecked(true);
        press(dialog, "btnReplaceA");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("投注结果替换"));
    EXPECT_TRUE(t.prompter().texts().contains(QStringLiteral("对不起，请选择替换结果串！")));
    const TChipStream& list = *CurrentResultStream();
    // Each of the 100 bets gives two, one for each chosen outcome. Bets 0, 1 and 2 differ only at
    // the third match, so replacing it makes many equal bets; the count of 200 shows that
    // duplicates are kept.
    ASSERT_EQ(list.TotalBets(), 200);
    ASSERT_EQ(list.RecordCount(), 200);
    for (int i = 0; i < 200; ++i) {
        // The two bets made from one original stand next to each other, so the value at the third
        // match alternates between 1 and 2 through the list.
        ASSERT_EQ(list.RecordData(i)[2], i % 2 == 0 ? 1 : 2) << i;
    }
    EXPECT_EQ(child<QLabel>("lblResultCount")->text(), QStringLiteral("200"));
    expectUndoRestores(before);

    // "33" by "31": the first bet, all "3", becomes "31313131313131".
    onModal([](QWidget* dialog) {
        in<QTabWidget>(dialog, "pageControl")->setCurrentIndex(1);
        shot(dialog, QStringLiteral("result-adjust-substring"));
        QTest::keyClicks(in<QLineEdit>(dialog, "edtBeReplace"), QStringLiteral("33"));
        // One character against the two of "33" is refused for its length. The next typing adds
        // "1" behind it and the "x" is not accepted, which makes "31" and the lengths equal.
        QTest::keyClicks(in<QLineEdit>(dialog, "edtReplaceWith"), QStringLiteral("3"));
        press(dialog, "btnReplaceB");
        QTest::keyClicks(in<QLineEdit>(dialog, "edtReplaceWith"), QStringLiteral("1x"));
        press(dialog, "btnReplaceB");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("投注结果替换"));
    EXPECT_TRUE(t.prompter().texts().contains(QStringLiteral("对不起，替换结果串与被替换串必须等长！")));
    // The pairs are replaced from the left without overlapping: fourteen "3" hold seven pairs, and
    // each becomes "31".
    EXPECT_EQ(texts().first(), QStringLiteral("31313131313131"));
    expectUndoRestores(before);

    // The counts of match 1 (all "3") and the adjustment: 50 % "0", 50 % "1".
    onModal([](QWidget* dialog) {
        in<QTabWidget>(dialog, "pageControl")->setCurrentIndex(2);
        // Index 1 is the second match, the character text[1] read below. The bets of the fill
        // begin with two "3", so the count shows 100 % for "3" and nothing for the others.
        in<QComboBox>(dialog, "cbxTeamIdC")->setCurrentIndex(1);
        press(dialog, "btnCount");
        auto* spn0 = in<QSpinBox>(dialog, "spn0");
        auto* spn1 = in<QSpinBox>(dialog, "spn1");
        auto* spn3 = in<QSpinBox>(dialog, "spn3");
        EXPECT_EQ(spn3->value(), 100);
        EXPECT_FALSE(spn3->isEnabled());
        shot(dialog, QStringLiteral("result-adjust-frequency"));
        // The rest of 100 goes to the spin box for "1", and "3" drops to 0. The box for "3" is
        // disabled because its value follows from the other two.
        spn0->setValue(70);
        EXPECT_EQ(spn1->value(), 30);
        EXPECT_EQ(spn3->value(), 0);
        spn0->setValue(50);
        press(dialog, "btnReplaceC");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("投注结果替换"));
    QString second;
    for (const QString& text : texts()) {
        second += text[1];
    }
    // Beyond the quota of "3" (0 %) a bet takes the first of "3", "1", "0" with a quota left.
    EXPECT_EQ(second, QString(50, u'1') + QString(50, u'0'));
    expectUndoRestores(before);

    // Only the rows selected in the grid: match 1 of bets 2 and 3 becomes "#".
    fill(5);
    auto* grid = child<QTableView>("lstResult");
    // The current index is set first because this changes the selection too. The explicit
    // selection then replaces it with rows 1 and 2, which are the second and third bet.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    grid->selectionModel()->select(QItemSelection(grid->model()->index(1, 0), grid->model()->index(2, 1)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    onModal([](QWidget* dialog) {
        in<QRadioButton>(dialog, "rdbReplaceSelect")->click();
        in<QCheckBox>(dialog, "chkChipNo")->setChecked(true);
        press(dialog, "btnReplaceA");
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("投注结果替换"));
    EXPECT_EQ(texts(), (QStringList{bet(0), u'#' + bet(1).mid(1), u'#' + bet(2).mid(1), bet(3), bet(4)}));

    // A list with compounds is split first, after asking.
    fill(QStringList{QStringLiteral("(31)3333333333333")});
    t.prompter().answer(Prompter::No);
    fromMenu("popResult", QStringLiteral("投注结果替换"));
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 1);
    t.prompter().answer(Prompter::Yes);
    onModal([](QWidget* dialog) {
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("投注结果替换"));
    EXPECT_EQ(lastMessage(), QStringLiteral("执行该操作前需要执行分解复式操作，继续吗？"));
    // Splitting alone changes the list, even though the dialog is closed without a replacement.
    // The part with "1" comes before the one with "3", whatever their order in the brackets.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("13333333333333"), QStringLiteral("33333333333333")}));
}

TEST_F(ResultToolsWindowsTest, DistributionShowsSharesPerMatch)
{
    // A fixture of fourteen matches whose team names carry their number, so the captions in the
    // table can be checked for the right match. The import returns the issue number when it has
    // worked.
    QJsonArray matches;
    for (int n = 1; n <= 14; ++n) {
        matches.append(QJsonObject{{QStringLiteral("id"), n},
                                   {QStringLiteral("b_date"), QStringLiteral("2024-05-03")},
                                   {QStringLiteral("hometeam"), QStringLiteral("主队%1").arg(n)},
                                   {QStringLiteral("awayteam"), QStringLiteral("客队%1").arg(n)}});
    }
    ASSERT_EQ(TLotIssue::ImportIssueJson(2024050, matches), 2024050);
    BetEntry().issue = QStringLiteral("2024050");
    // Match 1: 3, 3, 1, 0; match 2: no "1".
    fill(QStringList{QStringLiteral("33333333333333"),
                     QStringLiteral("33333333333333"),
                     QStringLiteral("10333333333333"),
                     QStringLiteral("00333333333333")});
    child<QAction>("tbtnCodeStat")->trigger();
    QWidget* window = nullptr;
    // The window is not modal, so the trigger returns while it is open and onModal does not apply.
    // It is found by object name, and it must be visible so that a closed window is not taken for
    // it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("frmCodeStat") && w->isVisible()) {
            window = w;
        }
    }
    ASSERT_NE(window, nullptr);
    auto* table = in<QTreeWidget>(window, "lvwStat");
    ASSERT_EQ(table->topLevelItemCount(), 14);
    QTreeWidgetItem* first = table->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("[01] 主队1 VS 客队1"));
    // Columns 1, 2 and 3 hold "3", "1" and "0". At the first match 2 of 4 bets give 50 % and 1 of
    // 4 gives 25 %; an outcome without bets shows "-" and not a zero.
    EXPECT_EQ(first->text(1), QStringLiteral("2 (50.00%)"));
    EXPECT_EQ(first->text(2), QStringLiteral("1 (25.00%)"));
    EXPECT_EQ(first->text(3), QStringLiteral("1 (25.00%)"));
    EXPECT_EQ(table->topLevelItem(1)->text(2), QStringLiteral("-"));
    EXPECT_EQ(table->topLevelItem(1)->text(3), QStringLiteral("2 (50.00%)"));
    EXPECT_EQ(in<QLabel>(window, "lblResultCount")->text(), QStringLiteral("4"));
    window->resize(700, 520);
    shot(window, QStringLiteral("code-stat"));
    in<QTabWidget>(window, "pageControl")->setCurrentIndex(1);
    shot(window, QStringLiteral("code-stat-chart"));
    // Back to the table, whose header must be on view for the clicks that follow.
    in<QTabWidget>(window, "pageControl")->setCurrentIndex(0);

    // "[ 3 ]" sorts as text: "4 (100.00%)" before "2 (50.00%)" descending, and a third click
    // restores the ascending order.
    QHeaderView* header = table->header();
    const QPoint three(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, three);
    EXPECT_EQ(table->topLevelItem(0)->text(0).left(4), QStringLiteral("[01]"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, three);
    EXPECT_EQ(table->topLevelItem(13)->text(0).left(4), QStringLiteral("[01]"));
    EXPECT_EQ(table->topLevelItem(0)->text(0).left(4), QStringLiteral("[14]"));

    // The same window comes to the front again and reads the list anew.
    fill(QStringList{QStringLiteral("11111111111111")});
    fromMenu("popResult", QStringLiteral("号码分布统计"));
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden windows are counted here too, unlike in the search above, so a second window
        // would be noticed even if it were not showing.
        windows += w->objectName() == QStringLiteral("frmCodeStat") ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(in<QLabel>(window, "lblResultCount")->text(), QStringLiteral("1"));
    // The table may still be sorted from the clicks above. Reading row 0 is fine all the same,
    // because a single bet of fourteen "1" gives the same counts in each row, and so does the
    // empty list below.
    EXPECT_EQ(table->topLevelItem(0)->text(2), QStringLiteral("1 (100.00%)"));
    // An empty list warns instead of dividing by zero.
    fill(0);
    press(window, "btnRefresh");
    EXPECT_EQ(lastMessage(), QStringLiteral("投注结果为空，请先进行投注操作！"));
    EXPECT_EQ(table->topLevelItem(0)->text(1), QStringLiteral("-"));
    window->close();
}

// The counts need no team names: without an issue, or for one without a fixture, the window shows
// the 14 matches by number with their counts, in the table and the chart.
TEST_F(ResultToolsWindowsTest, DistributionShowsEveryMatchWithoutAFixture)
{
    for (const char* issue : {"", "2024099"}) {
        SCOPED_TRACE(issue);
        BetEntry().issue = QString::fromLatin1(issue);
        // Match 1: 3 and 1; match 14: 3 twice.
        fill(QStringList{QStringLiteral("33333333333333"), QStringLiteral("10333333333333")});
        child<QAction>("tbtnCodeStat")->trigger();
        // The pointer becomes null when the window is destroyed, which the end of the round waits
        // for.
        QPointer<QWidget> window;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("frmCodeStat") && w->isVisible()) {
                window = w;
            }
        }
        ASSERT_FALSE(window.isNull());
        auto* table = in<QTreeWidget>(window, "lvwStat");
        ASSERT_EQ(table->topLevelItemCount(), 14);
        const struct
        {
            int row;
            const char* caption;
            const char* three;
            const char* one;
            const char* zero;
        } cases[] = {
            {0, "[01] 主队 VS 客队", "1 (50.00%)", "1 (50.00%)", "-"},
            {1, "[02] 主队 VS 客队", "1 (50.00%)", "-", "1 (50.00%)"},
            {13, "[14] 主队 VS 客队", "2 (100.00%)", "-", "-"},
        };
        for (const auto& c : cases) {
            QTreeWidgetItem* row = table->topLevelItem(c.row);
            EXPECT_EQ(row->text(0), QString::fromUtf8(c.caption));
            EXPECT_EQ(row->text(1), QString::fromUtf8(c.three));
            EXPECT_EQ(row->text(2), QString::fromUtf8(c.one));
            EXPECT_EQ(row->text(3), QString::fromUtf8(c.zero));
        }
        auto* chart = in<TOutcomeChart>(window, "Chart1");
        // The chart takes the match number from 1 and the outcome as its digit, and gives the
        // share in percent, so it must agree with the rows of the table.
        EXPECT_EQ(chart->Value(1, 3), 50);
        EXPECT_EQ(chart->Value(14, 3), 100);
        window->resize(1366, 768);
        shot(window, QStringLiteral("code-stat-no-fixture"));
        in<QTabWidget>(window, "pageControl")->setCurrentIndex(1);
        shot(window, QStringLiteral("code-stat-no-fixture-chart"));
        window->close();
        // Destruction comes later than the close, through the event loop. Without this wait the
        // second round could meet the window of the first and would not prove that a new one opens
        // for the other issue.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return window.isNull();
        }));
    }
}

TEST_F(ResultToolsWindowsTest, BetMenuFillsTheBetEntry)
{
    fromMenu("popChip", QStringLiteral("选择全部号码"));
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("(013)").repeated(14));
    fromMenu("popChip", QStringLiteral("清除全部号码"));
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("#").repeated(14));
    fromMenu("popChip", QStringLiteral("随机选号"));
    // The pick is random, so the test can only demand that the entry is no longer blank.
    EXPECT_NE(BetEntry().chipText, QStringLiteral("#").repeated(14));
    activate();
    const QString picked = BetEntry().chipText;
    // The reference to picked stays valid because the shortcut below is handled, and the dialog
    // closed, before the test ends.
    onModal([&picked](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("输入投注"));
        EXPECT_TRUE(in<QLabel>(dialog, "lblInfo")->text().startsWith(QStringLiteral("请按标准格式输入投注复式")));
        auto* edit = in<QLineEdit>(dialog, "edtVal");
        // Filled with the bet of the entry.
        EXPECT_EQ(edit->text(), picked);
        // Four single outcomes, one pair in brackets and nine more singles make the fourteen
        // matches that a bet needs.
        edit->setText(QStringLiteral("3310(31)333333333"));
        press(dialog, "btnOK");
    });
    QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("3310(31)333333333"));
}

// "回 收" that cannot append (the list would count more bets than a list can hold) says why and
// leaves the checked entries in the window.
TEST_F(ResultToolsWindowsTest, ARecoveryThatFailsKeepsTheCheckedEntries)
{
    TBinChipF one{};
    TAChipFunc::TextToMasks(bet(0), one);
    // One record is given the highest total a list can count, so the limit is reached without
    // storing that many bets. The two bets to be recovered would then go beyond it.
    ASSERT_EQ(CurrentResultStream()->ReplaceAll({one}, TChipStreamBase::MaxCount), 1);
    form.ShowResultPage(CurrentResultFileName(), 1, true);
    RemovedBetsStream()->ClearBets();
    RemovedBetsStream()->AddBet(bet(100));
    RemovedBetsStream()->AddBet(bet(101));
    const QByteArray before = CurrentResultStream()->Bytes();
    onModal([this, before](QWidget* dialog) {
        auto* list = in<QListView>(dialog, "lstFilterTZ");
        for (int row : {0, 1}) {
            list->model()->setData(list->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        }
        t.prompter().clear();
        press(dialog, "btnCallback");
        EXPECT_EQ(t.prompter().texts(),
                  QStringList{QStringLiteral("投注结果的总注数超过 2147483647 注的上限，无法处理！")});
        // Both entries must still be there and still checked, so that the user can make room and
        // press again without choosing them anew.
        EXPECT_EQ(in<QLabel>(dialog, "lblTotal")->text(), QStringLiteral("2"));
        EXPECT_EQ(in<QLabel>(dialog, "lblSelect")->text(), QStringLiteral("2"));
        EXPECT_EQ(CurrentResultStream()->Bytes(), before);
        dialog->resize(900, 560);
        shot(dialog, QStringLiteral("i64-flt-callback-kept"));
        // With room in the list the same entries go in.
        TBinChipF first{};
        TAChipFunc::TextToMasks(bet(0), first);
        // Replaces the list with the same single bet at a total of 1 while the dialog stays open.
        // The next press then shows that the failed attempt left the dialog usable.
        ASSERT_EQ(CurrentResultStream()->ReplaceAll({first}, 1), 1);
        press(dialog, "btnCallback");
        EXPECT_EQ(lastMessage(), QStringLiteral("本次总计回收投注数：2注"));
        EXPECT_EQ(in<QLabel>(dialog, "lblTotal")->text(), QStringLiteral("0"));
        press(dialog, "btnClose");
    });
    fromMenu("popFilter", QStringLiteral("过滤回收"));
    // Recovered entries are appended from the last checked row to the first, so 101 stands before
    // 100.
    EXPECT_EQ(texts(), (QStringList{bet(0), bet(101), bet(100)}));
}

// The shares of "号码频率调整": 平 and 胜 follow 负 so that the three add up to 100 whatever the
// order of the changes, and a match adjusted to 20 % / 30 % / 50 % shows the same shares again.
TEST_F(ResultToolsWindowsTest, FrequencySharesAddUpAndShowWhatTheAdjustmentMade)
{
    fill(1944);
    onModal([](QWidget* dialog) {
        in<QTabWidget>(dialog, "pageControl")->setCurrentIndex(2);
        // Index 2 is the third match, the fastest changing one of the fill: 1944 bets are 648 full
        // rounds of "3", "1" and "0". A third each is no whole percentage, yet the three boxes
        // must add up to 100.
        in<QComboBox>(dialog, "cbxTeamIdC")->setCurrentIndex(2);
        press(dialog, "btnCount");
        auto* spn0 = in<QSpinBox>(dialog, "spn0");
        auto* spn1 = in<QSpinBox>(dialog, "spn1");
        auto* spn3 = in<QSpinBox>(dialog, "spn3");
        // 648 bets of each outcome at match 3.
        EXPECT_EQ(spn0->value() + spn1->value() + spn3->value(), 100);
        // A change of "0" gives the whole rest to "1" and sets "3" to 0, while a change of "1"
        // moves just "3": after 20 and 50 it is 100 - 20 - 50 = 30. To reach three chosen shares,
        // "0" must therefore be set before "1", since setting it later would overwrite "1".
        spn0->setValue(20);
        EXPECT_EQ(spn1->value(), 80);
        EXPECT_EQ(spn3->value(), 0);
        spn1->setValue(50);
        EXPECT_EQ(spn3->value(), 30);
        spn0->setValue(50);
        EXPECT_EQ(spn1->value(), 50);
        EXPECT_EQ(spn3->value(), 0);

        spn0->setValue(20);
        spn1->setValue(30);
        EXPECT_EQ(spn3->value(), 50);
        press(dialog, "btnReplaceC");
        // Counts the adjusted list anew, so the boxes show what the bets now hold and not what was
        // typed: 389, 583 and 972 of 1944 round to 20, 30 and 50.
        press(dialog, "btnCount");
        EXPECT_EQ(spn0->value(), 20);
        EXPECT_EQ(spn1->value(), 30);
        EXPECT_EQ(spn3->value(), 50);
        shot(dialog, QStringLiteral("i64-result-adjust-shares"));
        press(dialog, "btnClose");
    });
    fromMenu("popResult", QStringLiteral("投注结果替换"));
    // Indexed by the outcome digit itself, so index 2 stays at zero. This relies on the adjusted
    // bets being singles, where the third character is the digit of the third match.
    int counts[4] = {};
    for (const QString& text : texts()) {
        ++counts[text[2].digitValue()];
    }
    // 20 % of 1944 is 388.8: the quotas are rounded so that they take every bet.
    EXPECT_EQ(counts[0], 389);
    EXPECT_EQ(counts[1], 583);
    EXPECT_EQ(counts[3], 972);
}

// "刷新(&R)" of "号码分布统计" over a list that holds compound records counts every bet each record
// stands for, so that the counts of a match add up to the total shown.
TEST_F(ResultToolsWindowsTest, DistributionCountsTheBetsOfCompoundRecords)
{
    QJsonArray matches;
    for (int n = 1; n <= 14; ++n) {
        matches.append(QJsonObject{{QStringLiteral("id"), n},
                                   {QStringLiteral("b_date"), QStringLiteral("2024-05-03")},
                                   {QStringLiteral("hometeam"), QStringLiteral("主队%1").arg(n)},
                                   {QStringLiteral("awayteam"), QStringLiteral("客队%1").arg(n)}});
    }
    ASSERT_EQ(TLotIssue::ImportIssueJson(2024050, matches), 2024050);
    BetEntry().issue = QStringLiteral("2024050");
    fill(QStringList{QStringLiteral("33333333333333")});
    child<QAction>("tbtnCodeStat")->trigger();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("frmCodeStat") && w->isVisible()) {
            window = w;
        }
    }
    ASSERT_NE(window, nullptr);
    // The list changes while the window stays open: six bets in one record, and one single bet.
    fill(QStringList{QStringLiteral("(310)(31)333333333333"), QStringLiteral("00000000000000")});
    press(window, "btnRefresh");
    EXPECT_EQ(in<QLabel>(window, "lblResultCount")->text(), QStringLiteral("7"));
    auto* table = in<QTreeWidget>(window, "lvwStat");
    // At the first match the six bets split 2, 2 and 2, and the single bet adds one "0", which
    // gives 3 of 7 or 42.86 %. At the second they split 3 and 3 between "3" and "1". At the third
    // the six are "3", or 85.71 %. The counts of each match add up to 7.
    const struct
    {
        int match;
        const char* three;
        const char* one;
        const char* zero;
    } cases[] = {
        {1, "2 (28.57%)", "2 (28.57%)", "3 (42.86%)"},
        {2, "3 (42.86%)", "3 (42.86%)", "1 (14.29%)"},
        {3, "6 (85.71%)", "-", "1 (14.29%)"},
    };
    for (const auto& c : cases) {
        // The table has not been sorted in this test, so the row of a match is its number less
        // one.
        QTreeWidgetItem* row = table->topLevelItem(c.match - 1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(1), QString::fromUtf8(c.three)) << c.match;
        EXPECT_EQ(row->text(2), QString::fromUtf8(c.one)) << c.match;
        EXPECT_EQ(row->text(3), QString::fromUtf8(c.zero)) << c.match;
    }
    window->resize(700, 520);
    shot(window, QStringLiteral("i64-code-stat-compounds"));
    window->close();
}
