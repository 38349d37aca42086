/*
 * Drives the batch plan window and the batch-of-batches window with mouse and key events, then
 * checks the lists, messages and files they leave. The fixture writes three plan files of rising
 * strictness, so the wins of a bet tell how many plans remove it. File choices and answers are
 * handed to the prompter before the click that asks for them, since the dialog is answered inside
 * that click. A run moves bets between the current and the removed stream. Closing a window saves
 * its list for the next one, which is why several tests open a second window.
 */
#include "ui/analysis/BatchFltForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "CancelAt.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/AppContext.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FiltersStartup.h"
#include "ui/common/WindowOpeners.h"

#include <gtest/gtest.h>

namespace {

    // The context gives each test its own streams, prompter and file folder, so a list saved by
    // one test is not what the next one starts from.
    class BatchFltFormTest : public ::testing::Test
    {
    protected:
        // The ranges are nested, so the number of plans that remove a bet grows with its wins: 9
        // wins give 0, 10 give 1, 11 give 2, and 12 or more give 3. The tolerance ranges in the
        // tests are chosen against this scale.
        BatchFltFormTest()
        {
            // A bet with w wins is removed by A when w >= 10, by B when w >= 11, by C when w >= 12.
            a = writePlan("a.zcp", QStringLiteral("胜场数:0~9;"));
            b = writePlan("b.zcp", QStringLiteral("胜场数:0~10;"));
            c = writePlan("c.zcp", QStringLiteral("胜场数:0~11;"));
        }

        // Saves through the filter factory, so the file has the form the windows load. The rows
        // are not checked here, which lets a test write a plan with unreadable conditions.
        QString writePlan(const QString& name, const QString& rows)
        {
            TFilterFactory plan;
            plan.FindOrCreate(QStringLiteral("常用过滤"))->Settings = rows;
            const QString path = t.path(name);
            EXPECT_TRUE(plan.SaveToIni(path));
            return path;
        }

        // A missing child is reported by its name and comes back as null. The check cannot be a
        // fatal assertion, because those need a function that returns void.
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
        // The old value is selected first, so the typed digits replace it instead of being added
        // to it.
        static void type(QWidget* w, const char* name, const QString& text)
        {
            auto* spin = child<QSpinBox>(w, name);
            spin->selectAll();
            QTest::keyClicks(spin, text);
        }
        // Gives each entry as a mark and a bare file name, "+a.zcp" when checked and "-a.zcp" when
        // not, in list order. The folder is dropped because it differs from run to run.
        static QStringList entries(QWidget* w)
        {
            QStringList out;
            auto* list = child<QListWidget>(w, "lstFileList");
            for (int i = 0; i < list->count(); ++i) {
                out << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-")) +
                           QFileInfo(list->item(i)->text()).fileName();
            }
            return out;
        }
        static QStringList texts(const TChipStream& s)
        {
            QStringList lines;
            s.ToStrings(lines, false);
            return lines;
        }
        // The prompter collects messages until it is cleared, so this can return one from an
        // earlier step. Tests clear it first where that would hide a silent click.
        QString lastMessage()
        {
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }
        // Pictures to look at, when LANTU_GRAB_DIR names a folder.
        static void grab(QWidget& form, const QString& name)
        {
            const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
            if (!dir.isEmpty()) {
                // Gives the window time to lay out and paint before the picture is taken.
                QTest::qWait(50);
                form.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
            }
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps};
        QString a, b, c;
    };

} // namespace

TEST_F(BatchFltFormTest, ABatchBuiltByClicksRunsOverTheResultListAndIsKeptForNextTime)
{
    // Six single bets in three records: one with 12 wins, a compound that opens into 12, 11, 11
    // and 10 wins, and one with 9. The bet already in the removed stream shows whether a run
    // replaces that stream or adds to it.
    CurrentResultStream()->AddBet(u"33333333333311");
    CurrentResultStream()->AddBet(u"(31)(31)333333333311");
    CurrentResultStream()->AddBet(u"33333333311111");
    RemovedBetsStream()->AddBet(u"00000000000000");

    // Counts the calls of the result callback; the whole run has to report once.
    int refreshed = 0;
    {
        TfrmBatchFlt form;
        form.SetOnResultChanged([&] {
            ++refreshed;
        });
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("批量方案过滤"));
        // The label shows the current position, counted from one, over the number of entries; an
        // empty list gives 0/0.
        EXPECT_EQ(child<QLabel>(&form, "lblFileCount")->text(), QStringLiteral("0/0"));
        EXPECT_FALSE(child<QSpinBox>(&form, "edtCanErr1")->isEnabled());

        // New entries arrive unmarked and in the order they were chosen.
        t.prompter().answerFiles({a, b, c});
        click(&form, "btnAdd");
        EXPECT_EQ(entries(&form), QStringList({"-a.zcp", "-b.zcp", "-c.zcp"}));
        EXPECT_EQ(t.prompter().fileRequests.constLast().filter, QStringLiteral("投注方案文件(*.zcp)|*.zcp"));
        // A plan already listed is added again only when the user says so.
        t.prompter().answerFiles({a});
        t.prompter().answer(Prompter::No);
        click(&form, "btnAdd");
        EXPECT_EQ(lastMessage(), QStringLiteral("该过滤方案文件已经存在，确实需要再次添加吗？\r\n") + a);
        EXPECT_EQ(entries(&form).size(), 3);

        click(&form, "btnSelectAll");
        QTest::mouseClick(child<QCheckBox>(&form, "chkCanErr"), Qt::LeftButton);
        EXPECT_TRUE(child<QSpinBox>(&form, "edtCanErr1")->isEnabled());
        type(&form, "edtCanErr1", QStringLiteral("1"));
        type(&form, "edtCanErr2", QStringLiteral("2"));
        auto* list = child<QListWidget>(&form, "lstFileList");
        // Row 1 counted from zero is the second entry, hence 2/3.
        list->setCurrentRow(1);
        EXPECT_EQ(child<QLabel>(&form, "lblFileCount")->text(), QStringLiteral("2/3"));
        grab(form, "batchflt");

        // Cleared so that the message read below can only come from the run.
        t.prompter().clear();
        click(&form, "btnOK");
        // Removed by 0 plans (9 wins) or all 3 (12 wins); kept when 1 or 2 remove it.
        EXPECT_EQ(lastMessage(),
                  QStringLiteral("过滤前为：6 注。\r\n过滤后为：3 注。\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您"
                                 "中奖,\r\n投注结果是否中奖将取决于你的过滤条件！"));
        EXPECT_EQ(refreshed, 1);
        // Sorted because the order in which the kept bets are stored is not part of what is
        // tested. The three have 10, 11 and 11 wins, removed by one, two and two plans.
        QStringList kept = texts(*CurrentResultStream());
        kept.sort();
        EXPECT_EQ(kept, QStringList({"11333333333311", "13333333333311", "31333333333311"}));
        // The two bets with 12 wins and the one with 9. The old "000..." bet is gone, so the run
        // replaced the removed stream.
        EXPECT_EQ(RemovedBetsStream()->TotalBets(), 3);
        // Closing is what writes the list file read next.
        form.reject();
    }
    EXPECT_EQ(
        readFile(t.path("LastBat.tmp")),
        QStringLiteral("E|1-2\r\n@1 1 --- --- %1\r\n@1 1 --- --- %2\r\n@1 1 --- --- %3\r\n").arg(a, b, c).toUtf8());

    // The next window starts from the last list, and a run that removes every bet says so.
    TfrmBatchFlt again;
    again.show();
    EXPECT_EQ(entries(&again), QStringList({"+a.zcp", "+b.zcp", "+c.zcp"}));
    EXPECT_TRUE(child<QCheckBox>(&again, "chkCanErr")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&again, "edtCanErr2")->value(), 2);
    // The three bets left are removed by one or two plans, so a range of exactly 3 keeps none of
    // them.
    type(&again, "edtCanErr1", QStringLiteral("3"));
    type(&again, "edtCanErr2", QStringLiteral("3"));
    click(&again, "btnOK");
    EXPECT_TRUE(
        lastMessage().startsWith(QStringLiteral("过滤前为：3 注。\r\n过滤后为：0 注。\r\n\r\n特别提醒：请检查")))
        << lastMessage().toStdString();
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 0);
}

// Goes through the refusals in one window, changing the list between them, and compares both
// streams at the end. Each step leaves the list so that a single reason is expected.
TEST_F(BatchFltFormTest, AListThatCannotRunSaysWhyAndChangesNothing)
{
    CurrentResultStream()->AddBet(u"(31)(31)333333333311");
    RemovedBetsStream()->AddBet(u"00000000000000");
    const QStringList current = texts(*CurrentResultStream());
    // The lower bound is a letter, so the file can be written and opened but its condition cannot
    // be prepared.
    const QString broken = writePlan("broken.zcp", QStringLiteral("胜场数:a~9;"));
    TfrmBatchFlt form;
    form.show();

    click(&form, "btnOK");
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，请选择添加方案文件后再进行批量过滤！"));

    // The second file was never written. The window lists it all the same, and the run is where
    // its absence is found.
    t.prompter().answerFiles({a, t.path("gone.zcp")});
    click(&form, "btnAdd");
    click(&form, "btnOK");
    EXPECT_EQ(lastMessage(), QStringLiteral("方案文件不存在，请检查或删除后重试！\r\n") + t.path("gone.zcp"));

    // Remove the missing plan, add one that does not prepare.
    auto* list = child<QListWidget>(&form, "lstFileList");
    list->setCurrentRow(1);
    list->item(1)->setSelected(true);
    click(&form, "btnDelete");
    t.prompter().answerFiles({broken});
    click(&form, "btnAdd");
    t.prompter().answer(Prompter::No);
    click(&form, "btnOK");
    EXPECT_EQ(lastMessage(), QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\n") + broken);

    // The broken plan is still listed, yet the message is about the range, so the range is checked
    // before the plans are prepared.
    QTest::mouseClick(child<QCheckBox>(&form, "chkCanErr"), Qt::LeftButton);
    type(&form, "edtCanErr1", QStringLiteral("2"));
    type(&form, "edtCanErr2", QStringLiteral("1"));
    click(&form, "btnOK");
    EXPECT_EQ(lastMessage(), QStringLiteral("批量容错的最小值（2）大于最大值（1），请重新设置！"));

    // Cancel during the run.
    type(&form, "edtCanErr1", QStringLiteral("0"));
    list->setCurrentRow(1);
    list->item(1)->setSelected(true);
    click(&form, "btnDelete");
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(1);
    });
    click(&form, "btnOK");
    EXPECT_EQ(lastMessage(), QStringLiteral("批量过滤操作被取消！"));

    // The cancelled run had already started, so this also shows that results are not put in the
    // streams before the run is complete.
    EXPECT_EQ(texts(*CurrentResultStream()), current);
    EXPECT_EQ(texts(*RemovedBetsStream()), QStringList({"00000000000000"}));
}

// Walks one list through marking, moving, deleting, saving, clearing and loading; each step starts
// from the state the one before left.
TEST_F(BatchFltFormTest, TheListIsEditedByItsButtons)
{
    TfrmBatchFlt form;
    form.show();
    t.prompter().answerFiles({a, b, c});
    click(&form, "btnAdd");
    auto* list = child<QListWidget>(&form, "lstFileList");

    // Space on the current entry marks it; moving keeps the mark.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    click(&form, "btnDown");
    EXPECT_EQ(entries(&form), QStringList({"-b.zcp", "+a.zcp", "-c.zcp"}));
    click(&form, "btnDown");
    // The entry is already last after the click before, so this one has to change nothing. Going
    // up below works the same way: two clicks reach the top and the third is idle.
    click(&form, "btnDown");
    EXPECT_EQ(entries(&form), QStringList({"-b.zcp", "-c.zcp", "+a.zcp"}));
    EXPECT_EQ(child<QLabel>(&form, "lblFileCount")->text(), QStringLiteral("3/3"));
    click(&form, "btnUp");
    click(&form, "btnUp");
    click(&form, "btnUp");
    EXPECT_EQ(entries(&form), QStringList({"+a.zcp", "-b.zcp", "-c.zcp"}));

    click(&form, "btnSelectAll");
    EXPECT_EQ(entries(&form), QStringList({"+a.zcp", "+b.zcp", "+c.zcp"}));
    // This button takes the marks off and keeps the entries; emptying the list is the work of
    // btnClear.
    click(&form, "btnClearAll");
    EXPECT_EQ(entries(&form), QStringList({"-a.zcp", "-b.zcp", "-c.zcp"}));

    // Two selected entries go together.
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    click(&form, "btnDelete");
    EXPECT_EQ(entries(&form), QStringList({"-b.zcp"}));

    // The list saved under a chosen name and loaded again, range and marks with it.
    click(&form, "btnSelectAll");
    QTest::mouseClick(child<QCheckBox>(&form, "chkCanErr"), Qt::LeftButton);
    // The maximum may be larger than the number of entries: 4 is kept with a single file in the
    // list.
    type(&form, "edtCanErr2", QStringLiteral("4"));
    t.prompter().answerFiles({t.path("mine.zcb")});
    click(&form, "btnSave");
    EXPECT_EQ(t.prompter().fileRequests.constLast().defaultExt, QStringLiteral("zcb"));
    EXPECT_TRUE(t.prompter().fileRequests.constLast().fileName.endsWith(QStringLiteral("批量方案")));

    // Answering no has to leave the list alone; the same click with yes then empties it.
    t.prompter().answer(Prompter::No);
    click(&form, "btnClear");
    EXPECT_EQ(lastMessage(),
              QStringLiteral("确实要删除列表中的全部文件吗？\r\n备注：这些文件只是从列表中删除，不会被从硬盘删除！"));
    EXPECT_EQ(entries(&form).size(), 1);
    t.prompter().answer(Prompter::Yes);
    click(&form, "btnClear");
    EXPECT_TRUE(entries(&form).isEmpty());
    // Switched off so that the checked state after loading can only come from the file.
    QTest::mouseClick(child<QCheckBox>(&form, "chkCanErr"), Qt::LeftButton);

    t.prompter().answerFiles({t.path("mine.zcb")});
    click(&form, "btnLoad");
    EXPECT_EQ(entries(&form), QStringList({"+b.zcp"}));
    EXPECT_TRUE(child<QCheckBox>(&form, "chkCanErr")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&form, "edtCanErr2")->value(), 4);
}

// Closing keeps what the list file can hold for the next opening and names, once, what it cannot: a
// path that ends in a blank (the reader would trim it to another file) and one GBK cannot hold.
TEST_F(BatchFltFormTest, EntriesTheListFileCannotHoldAreNamedAtCloseAndTheRestIsKept)
{
    CurrentResultStream()->AddBet(u"33333333333311");
    const QString blank = writePlan("d.zcp ", QStringLiteral("胜场数:0~9;"));
    // No such file is written; the path alone is what the list has to deal with. It is added after
    // the run, which would otherwise stop at a missing file.
    const QString foreign = t.path(QStringLiteral("\U0001F600.zcp"));
    {
        TfrmBatchFlt form;
        form.show();
        t.prompter().answerFiles({a, blank, b});
        click(&form, "btnAdd");
        EXPECT_EQ(entries(&form), QStringList({"-a.zcp", "-d.zcp ", "-b.zcp"}));
        // The run takes the file as named, not the trimmed name of none.
        t.prompter().clear();
        click(&form, "btnOK");
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("过滤前为：1 注。"))) << lastMessage().toStdString();
        t.prompter().answerFiles({foreign});
        click(&form, "btnAdd");
        auto* list = child<QListWidget>(&form, "lstFileList");
        // Row 2 is b, the entry behind the one that will be dropped. Its mark has to stay with it
        // when the list closes up around the gap.
        list->item(2)->setCheckState(Qt::Checked);
        QTest::mouseClick(child<QCheckBox>(&form, "chkCanErr"), Qt::LeftButton);
        type(&form, "edtCanErr2", QStringLiteral("2"));

        // Saving under a chosen name refuses the whole list, by the entry's name.
        const QString mine = t.path("mine.zcb");
        t.prompter().answerFiles({mine});
        click(&form, "btnSave");
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("文件路径“%1”的开头或结尾有空格").arg(blank)))
            << lastMessage().toStdString();
        // The list is refused before anything is written, so no partial file is left under the
        // chosen name.
        EXPECT_FALSE(QFileInfo::exists(mine));

        // Cleared so the count below shows that both lost entries are named in one message, not in
        // one each.
        t.prompter().clear();
        form.reject();
        ASSERT_EQ(t.prompter().messages.size(), 1);
        const Prompter::Message& said = t.prompter().messages.constFirst();
        EXPECT_EQ(said.icon, Prompter::Icon::Warning);
        EXPECT_TRUE(
            said.text.startsWith(QStringLiteral("以下文件没有保留在列表中，下次打开本窗口时不再列出：\r\n\r\n")));
        EXPECT_TRUE(said.text.contains(u'“' + blank + u'”'));
        EXPECT_TRUE(said.text.contains(u'“' + foreign + u'”'));
        EXPECT_FALSE(said.text.contains(a));
    }
    // The two remaining entries keep their order, b keeps its mark, and the range comes back with
    // them.
    TfrmBatchFlt again;
    again.show();
    EXPECT_EQ(entries(&again), QStringList({"-a.zcp", "+b.zcp"}));
    EXPECT_TRUE(child<QCheckBox>(&again, "chkCanErr")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&again, "edtCanErr2")->value(), 2);
}

TEST_F(BatchFltFormTest, TheCheckOpensByNameOverTheCollectedList)
{
    TBatchList handed;
    QWidget* parentSeen = nullptr;
    TWindowOpeners::install(t.ctx()).Register(QString::fromLatin1(TBatchCheckSource::BatchCheckName),
                                              [&](QWidget* parent) -> QWidget* {
                                                  parentSeen = parent;
                                                  if (auto* source = dynamic_cast<TBatchCheckSource*>(parent)) {
                                                      handed = source->BatchCheckList();
                                                  }
                                                  return parent;
                                              });
    TfrmBatchFlt form;
    form.show();
    click(&form, "btnFltValidate");
    EXPECT_EQ(lastMessage(), QStringLiteral("对不起，请选择添加方案文件后再进行批量过滤！"));
    // An empty list is refused before the opener is called.
    EXPECT_EQ(parentSeen, nullptr);

    t.prompter().answerFiles({a, b});
    click(&form, "btnAdd");
    auto* list = child<QListWidget>(&form, "lstFileList");
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    // The edits do not count while the range is off.
    type(&form, "edtCanErr2", QStringLiteral("3"));
    click(&form, "btnFltValidate");
    EXPECT_EQ(parentSeen, &form);
    // Although 3 was typed, the batch carries 0 and 0, because the range is off. The marks are
    // handed over even so.
    EXPECT_EQ(handed, (TBatchList{false, 0, 0, {{a, false}, {b, true}}}));
}

TEST_F(BatchFltFormTest, TheBatchOfBatchesRunsListsInAllTheirForms)
{
    // List one in the "&" form removes what A removes; list two of a bare path what C removes.
    writeFile(t.path("one.zcb"), QStringLiteral("&1 1 %1\r\n").arg(a).toUtf8());
    writeFile(t.path("two.zcb"), (c + QStringLiteral("\r\n")).toUtf8());
    // Opens into four bets with 12, 11, 11 and 10 wins. List one removes all four and list two
    // only the one with 12, so the range 1-1 keeps three and removes that one.
    CurrentResultStream()->AddBet(u"(31)(31)333333333311");

    TfrmBatBatFlt form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("批量批量方案过滤"));
    t.prompter().answerFiles({t.path("one.zcb"), t.path("two.zcb")});
    click(&form, "btnAdd");
    EXPECT_EQ(t.prompter().fileRequests.constLast().filter, QStringLiteral("批量方案过滤文件(*.zcb)|*.zcb"));
    click(&form, "btnSelectAll");
    QTest::mouseClick(child<QCheckBox>(&form, "chkCanErr"), Qt::LeftButton);
    type(&form, "edtCanErr1", QStringLiteral("1"));
    type(&form, "edtCanErr2", QStringLiteral("1"));
    grab(form, "batbatflt");
    click(&form, "btnOK");
    // Kept: removed by exactly one list (10 or 11 wins).
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("过滤前为：4 注。\r\n过滤后为：3 注。")))
        << lastMessage().toStdString();
    EXPECT_EQ(texts(*RemovedBetsStream()), QStringList({"33333333333311"}));
    form.reject();
    // This window saves under its own file name, so it does not overwrite the list of the plain
    // batch window. The line format is the same, with list files in place of plans.
    EXPECT_EQ(readFile(t.path("LastBB.tmp")),
              QStringLiteral("E|1-1\r\n@1 1 --- --- %1\r\n@1 1 --- --- %2\r\n")
                  .arg(t.path("one.zcb"), t.path("two.zcb"))
                  .toUtf8());
}
