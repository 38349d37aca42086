/*
 * Drives the main window's filter pane through its boxes, buttons, menu items and plan files, and
 * compares the bets left in the shared result list with what the filter worker keeps when it runs
 * the same plan directly. The tests share process-wide state: the current and the removed list,
 * the filter factory, the settings and the stop flag. Plans travel as settings files, written by
 * writeText, loaded through the menu or by benchKeeps. As benchKeeps itself overwrites the result
 * list, the input has to be loaded again before a run through the window.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "ShellTestUtil.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/WorkThread.h"
#include "engine/filter/DllLoadList.h"
#include "engine/filter/ExecuteFilter.h"
#include "engine/filter/FilterEditorHost.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FiltersStartup.h"
#include "filters/shared/SupMediaBatch.h"
#include "filters/shared/SupMediaFile.h"
#include "services/ServicesStartup.h"
#include "ui/common/FltErrAssistantForm.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/UiStartup.h"
#include "ui/filters/FltSupMediaForm.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    // 19683 single bets, as lantu-bench's own test filters them.
    using shelltest::InputBet;

    // Plans in the settings-file format of the program. The pane's plan after the player's clicks
    // in the run test is `clicked`: `loaded` without row 2, with the total tolerance on at 0-1 and
    // row 11 counting towards it.
    const char* const LoadedPlan = "[过滤]\n"
                                   "常用过滤=胜场数:3~9;平场数:2~6;积分和:9~32;断点数:6~11;\n"
                                   "分组场次过滤=K|胜场数:YYYYYYYnnnnnnn:1~5;K|胜场数:nnnnnnnYYYYYYY:1~5\n"
                                   "连续场次过滤=K|主场连胜:YYYYYYYYYYYYYY:0~2\n"
                                   "号码和值过滤=K|积分和:YYYYYYYYYYYYYY:8~34\n"
                                   "断点过滤=K|断点数:YYYYYYYYYYYYYY:6~12\n"
                                   "冷门过滤=E|1-2;0000##########:0~2;3333##########:0~2;1111##########:0~2\n"
                                   "命中场次过滤=K|3(31)(30)(01)1(13)0330(31)(10)11:6~9\n"
                                   "定位过滤=D|3333**********;D|**********0000\n"
                                   "交集保留=(013)(013)(013)(013)(013)(01)(013)(013)(013)31013\n"
                                   "[容错]\n"
                                   "常用过滤=积分和|断点数|\n"
                                   "高级过滤=冷门过滤|\n"
                                   "总容错=N|0-4\n";
    // Must stay in step with LoadedPlan, from which it differs in three places: the "连续场次过滤" line
    // is gone, "命中场次过滤" joins the tolerant kinds, and the last line reads Y|0-1 instead of N|0-4.
    const char* const ClickedPlan = "[过滤]\n"
                                    "常用过滤=胜场数:3~9;平场数:2~6;积分和:9~32;断点数:6~11;\n"
                                    "分组场次过滤=K|胜场数:YYYYYYYnnnnnnn:1~5;K|胜场数:nnnnnnnYYYYYYY:1~5\n"
                                    "号码和值过滤=K|积分和:YYYYYYYYYYYYYY:8~34\n"
                                    "断点过滤=K|断点数:YYYYYYYYYYYYYY:6~12\n"
                                    "冷门过滤=E|1-2;0000##########:0~2;3333##########:0~2;1111##########:0~2\n"
                                    "命中场次过滤=K|3(31)(30)(01)1(13)0330(31)(10)11:6~9\n"
                                    "定位过滤=D|3333**********;D|**********0000\n"
                                    "交集保留=(013)(013)(013)(013)(013)(01)(013)(013)(013)31013\n"
                                    "[容错]\n"
                                    "常用过滤=积分和|断点数|\n"
                                    "高级过滤=冷门过滤|命中场次过滤|\n"
                                    "总容错=Y|0-1\n";

    // Adds a reset of two process-wide states to the common start-up, the plug-in list and the
    // stop flag, so that a test does not begin with what an earlier one left there.
    class PaneStarted : public shelltest::Started
    {
    public:
        PaneStarted()
        {
            DllLoadList().Clear();
            StopFlag().store(false);
        }
        ~PaneStarted()
        {
            // Also reset on the way out, so that a run stopped in this test does not stop a worker
            // started by a later one.
            StopFlag().store(false);
        }
    };

    // The main window with a total-tolerance assistant that answers a range.
    class MainWithAssistant : public TfrmMain
    {
    public:
        // Handed back unparsed; making sense of it, or rejecting it, is left to the main window.
        QString range;
        int assisted = 0;
        QList<int> checkedPages;

    protected:
        // Takes the place of the modal assistant, so no window waits for input. The counter shows
        // whether the window got as far as asking at all.
        QString ExecuteTotalTolAssistant() override
        {
            ++assisted;
            return range;
        }
        // Only notes the page, in call order, and opens no check window.
        void ShowFltValidate(int page) override
        {
            checkedPages.append(page);
        }
    };

    // An editor for every kind that puts a fixed text in place of the settings.
    class FixedEditor : public TFilterEditorHost
    {
    public:
        explicit FixedEditor(QString text)
            : m_text(std::move(text))
        {
        }
        bool HasEditor(const TFilter&) const override
        {
            return true;
        }
        // Notes the settings before replacing them, so seen holds what the row handed over and not
        // the fixed text. Returning true stands for an editor closed with OK.
        bool Edit(TFilter& filter) override
        {
            seen.append(filter.Settings);
            filter.Settings = m_text;
            return true;
        }
        // One entry per call of Edit, oldest first.
        QStringList seen;

    private:
        QString m_text;
    };

    // The real progress window, whose Cancel is pressed once the run shows its first position.
    class CancellingProgress : public TfrmProgress
    {
    protected:
        // Called from the worker thread during a run, while widgets may only be touched on the
        // main thread; hence the click goes through RunOnMainThread. Calls made on the window's
        // own thread and the starting position 0 do not press, so the run is cancelled only when
        // it is really under way.
        void doSetPosition(int64_t value, bool hideNow) override
        {
            TfrmProgress::doSetPosition(value, hideNow);
            if (value > 0 && !m_pressed && QThread::currentThread() != thread()) {
                // Set before the hop to the main thread, so that further positions do not press
                // Cancel a second time.
                m_pressed = true;
                RunOnMainThread([this] {
                    QTest::mouseClick(findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
                });
            }
        }

    private:
        bool m_pressed = false;
    };

    using shelltest::child;

    using shelltest::use;
    // The box that lets a row's filter count as a tolerable miss. It is a different box from the
    // one returned by use, which switches the row itself on.
    QCheckBox* tolerance(QWidget& form, int row)
    {
        return child<QCheckBox>(form, QStringLiteral("chkSupFltErr%1").arg(row));
    }
    using shelltest::edit;

    // Checks first that the widget can be used, since a click on a disabled one would have no
    // effect and the test would fail later for no visible reason. The fatal assertions leave only
    // this helper; the calling test goes on.
    void clickEnabled(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isEnabled()) << qPrintable(widget->objectName());
        // Six pixels from the left edge hits the indicator of a check box. The centre of a wide
        // box may lie beyond its text, where a click does not toggle it.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    }

    using shelltest::showTabOf;

    // The row's tab has to be brought up first, as a box on a hidden page cannot be clicked the
    // way a user would.
    void clickRowBox(QWidget& form, QCheckBox* box)
    {
        showTabOf(form, box);
        clickEnabled(box);
    }

    using shelltest::showAndWait;

    QStringList items(QComboBox* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i) {
            result.append(list->itemText(i));
        }
        return result;
    }

    // The upper end is included: numbers(44) gives the 45 texts from 0 to 44, as the
    // total-tolerance lists show them.
    QStringList numbers(int top)
    {
        QStringList result;
        for (int i = 0; i <= top; ++i) {
            result.append(QString::number(i));
        }
        return result;
    }

    // The 14-byte records of a list.
    QByteArray records(const TChipStream& s)
    {
        // Copies the bytes behind the header, so the result is a snapshot that later changes of
        // the list do not touch. Its size divided by 14 is the number of records.
        return QByteArray(s.Data() + TChipStreamBase::HeaderSize, qsizetype(s.RecordCount()) * 14);
    }

    // Writes through the program's own settings class, so that the file has the form the program
    // reads. A failed assertion only leaves this helper.
    void writeText(const QString& file, const char* text)
    {
        TExtIniFile ini(file);
        ini.BeginUpdate();
        ASSERT_TRUE(ini.SetText(QString::fromUtf8(text)));
        ASSERT_TRUE(ini.Commit());
    }

    void loadInput()
    {
        // Both lists are emptied, not just the current one. Checks such as removed plus kept bets
        // being 19683 depend on no old removed bets being left.
        CurrentResultStream()->ClearBets();
        RemovedBetsStream()->ClearBets();
        CurrentResultStream()->AddBet(InputBet);
    }

    // What lantu-bench's filter command keeps of the input for a plan file: the plan loaded
    // through the kind registry and run by the filter worker with its preparation as prepare step.
    QByteArray benchKeeps(const QString& planFile)
    {
        // A factory of its own, so working out the expected result does not disturb the plan in
        // the shared FilterFactory().
        TFilterFactory plan;
        EXPECT_TRUE(plan.LoadFromIni(planFile));
        // Overwrites the shared current list, and the run then leaves the filtered bets in it.
        // Callers have to call loadInput again before they use the window.
        loadInput();
        // Starts as false, so a worker that never reaches its prepare step fails the check below
        // as well.
        bool prepared = false;
        TExecuteFilterThread worker({}, {}, [&] {
            return prepared = plan.PrepareAll();
        });
        worker.setFilters(&plan);
        RunThread(worker);
        EXPECT_TRUE(prepared);
        return records(*CurrentResultStream());
    }

    // Loads a plan through "调出过滤设置".
    void loadPlan(TestContext& t, QWidget& form, const QString& file)
    {
        // The answer is queued before the trigger, because the file question comes up while the
        // action runs.
        t.prompter().answerFiles({file});
        child<QAction>(form, QStringLiteral("actFileLoadFltSet"))->trigger();
    }

    // An empty text if nothing has been said yet, so that a comparison fails instead of reading
    // from an empty list.
    QString lastMessage(TestContext& t)
    {
        return t.prompter().messages.isEmpty() ? QString() : t.prompter().messages.constLast().text;
    }

} // namespace

TEST(MainFilterPane, RowsStandOnTheirTabsWithTheirKinds)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);

    // Samples from both tabs, including rows whose number does not follow their place: row 8 is on
    // the first tab and row 13 on the second. The kind is the name used in plan files and may
    // differ from the caption, as with "SP过滤" and "sp过滤" in row 29.
    const struct
    {
        int row;
        const char* tab;
        const char* caption;
        const char* hint;
        const char* kind;
    } cases[] = {
        {1, "tabSupFlt1", "分组场次", "分组场次过滤", "分组场次过滤"},
        {8, "tabSupFlt1", "交集保留", "交集保留", "交集保留"},
        {22, "tabSupFlt1", "首次末选", "首次末选过滤", "首次末选过滤"},
        {13, "tabSupFlt2", "超级媒体", "超级媒体过滤", "超级媒体过滤"},
        {29, "tabSupFlt2", "SP过滤", "胜负SP过滤", "sp过滤"},
    };
    for (const auto& c : cases) {
        QCheckBox* box = use(form, c.row);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(child<QWidget>(form, QString::fromLatin1(c.tab))->isAncestorOf(box)) << c.row;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(box->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(edit(form, c.row)->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(tolerance(form, c.row)->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(child<QToolButton>(form, QStringLiteral("btnSupFlt%1").arg(c.row))->toolTip(),
                  QString::fromUtf8(c.kind));
        EXPECT_FALSE(edit(form, c.row)->isEnabled());
        EXPECT_TRUE(edit(form, c.row)->isReadOnly());
    }
    // No plug-ins: the plug-in page says how one is added; the total tolerance runs 0 to 44, from
    // 0 to 4, and stays off.
    EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("chkDllFlt0")), nullptr);
    auto* hint = child<QLabel>(form, QStringLiteral("lblDllHint"));
    // The plug-in page is not the current tab, so isVisible would be false in any case.
    // isVisibleTo tells whether the label would show once its page does.
    EXPECT_TRUE(hint->isVisibleTo(child<QWidget>(form, QStringLiteral("tabDllFlt"))));
    EXPECT_TRUE(hint->text().contains(QStringLiteral("过滤插件管理")));
    EXPECT_EQ(items(child<QComboBox>(form, QStringLiteral("cbxTotalErr1"))), numbers(44));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr1"))->currentText(), QStringLiteral("0"));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText(), QStringLiteral("4"));
    EXPECT_FALSE(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->isEnabled());
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblTotalErr"))->text(), QStringLiteral("≤总容错≤"));
    EXPECT_FALSE(LotteryState().ProjectChanged);

    // A checked row's edit becomes usable; its tolerance box only with the total tolerance.
    clickRowBox(form, use(form, 5));
    EXPECT_TRUE(use(form, 5)->isChecked());
    EXPECT_TRUE(edit(form, 5)->isEnabled());
    // The tolerance box needs two things, the row being checked and the total tolerance being on;
    // so far only the first holds.
    EXPECT_FALSE(tolerance(form, 5)->isEnabled());
    EXPECT_TRUE(LotteryState().ProjectChanged);
    clickEnabled(child<QCheckBox>(form, QStringLiteral("chkTotalErr")));
    EXPECT_TRUE(tolerance(form, 5)->isEnabled());
    // Row 6 is the counterpart: the total tolerance is on, but the row is not checked.
    EXPECT_FALSE(tolerance(form, 6)->isEnabled());
    EXPECT_TRUE(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->isEnabled());
    // Unchecking the row is enough to disable both of its fields, although the total tolerance
    // stays on.
    clickRowBox(form, use(form, 5));
    EXPECT_FALSE(edit(form, 5)->isEnabled());
    EXPECT_FALSE(tolerance(form, 5)->isEnabled());
}

TEST(MainFilterPane, PluginRowsFollowTheRegistryAndWidenTheTotalTolerance)
{
    PaneStarted t;
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(t.path(QStringLiteral("Com/Flt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so"),
                            t.path(QStringLiteral("Com/Flt/samplefilter.so"))));
    // An entry has three fields, of which the last is the library's path relative to the program
    // folder. The entries are written before FormCreate, so that the window finds them when it
    // builds its rows.
    MainIni().WriteString("过滤插件", "样例", QStringLiteral("1.0&_&作者&_&Com/Flt/samplefilter.so"));
    MainIni().WriteString("过滤插件", "第二", QStringLiteral("1.0&_&作者&_&Com/Flt/samplefilter.so"));
    // With only two fields this entry ends the reading: the complete one after it gets no row
    // either. Were it merely skipped, there would be a chkDllFlt2 for "之后".
    MainIni().WriteString("过滤插件", "残缺", QStringLiteral("1.0&_&作者"));
    MainIni().WriteString("过滤插件", "之后", QStringLiteral("1.0&_&作者&_&Com/Flt/samplefilter.so"));
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);

    QCheckBox* first = child<QCheckBox>(form, QStringLiteral("chkDllFlt0"));
    EXPECT_EQ(first->text(), QStringLiteral("样例"));
    EXPECT_TRUE(child<QLabel>(form, QStringLiteral("lblDllHint"))->isHidden());
    EXPECT_EQ(child<QToolButton>(form, QStringLiteral("btnDllFlt0"))->toolTip(),
              QStringLiteral("样例&_&") + t.path(QStringLiteral("Com/Flt/samplefilter.so")));
    EXPECT_NE(form.findChild<QCheckBox*>(QStringLiteral("chkDllFlt1")), nullptr);
    EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("chkDllFlt2")), nullptr);
    // Each plug-in row raises the upper end by one: 44 without plug-ins, 46 with these two.
    EXPECT_EQ(items(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))), numbers(46));

    // "选择" of the plug-in tab checks both rows, the run takes them after the built-in rows.
    auto* pages = child<QTabWidget>(form, QStringLiteral("pgcFilter"));
    pages->setCurrentIndex(4);
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSelectFlt3")));
    EXPECT_TRUE(first->isChecked());
    EXPECT_TRUE(child<QCheckBox>(form, QStringLiteral("chkDllFlt1"))->isChecked());
    // The built-in row is checked last on purpose. It still has to come first in the saved plan,
    // which shows that the order follows the rows and not the clicks.
    clickRowBox(form, use(form, 3));
    const QString saved = t.path(QStringLiteral("saved.zcp"));
    t.prompter().answerFiles({saved});
    child<QAction>(form, QStringLiteral("actFileSaveFltSet"))->trigger();
    QStringList names;
    // The keys come back in file order, which makes the saved plan a view of the order in which
    // the filters were collected.
    TExtIniFile(saved).ReadSection(QStringLiteral("过滤"), names);
    EXPECT_EQ(names, QStringList({"号码和值过滤", "样例", "第二"}));
}

TEST(MainFilterPane, SelectAndToleranceButtonsFollowTheFirstBoxOfTheirTab)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // In the order of the tab, where row 8 comes after row 11. What counts for the buttons is the
    // first entry, row 1 here and row 13 in tabB. Together the two lists cover rows 1 to 29 once
    // each.
    const QList<int> tabA = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 8, 12, 14, 21, 22};
    const QList<int> tabB = {13, 15, 16, 17, 18, 19, 20, 23, 24, 25, 26, 27, 28, 29};
    const auto allUsed = [&](const QList<int>& rows, bool state) {
        for (int row : rows) {
            if (use(form, row)->isChecked() != state) {
                return false;
            }
        }
        return true;
    };
    auto* pages = child<QTabWidget>(form, QStringLiteral("pgcFilter"));
    pages->setCurrentIndex(1);
    // The first box is unchecked: all get checked.
    use(form, 9)->setChecked(true);
    // Row 9 is already checked at this point. A button that flipped each row would switch it off,
    // and one that looked for any checked row would clear the tab; going by row 1 checks all 15.
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSelectFlt1")));
    EXPECT_TRUE(allUsed(tabA, true));
    EXPECT_TRUE(allUsed(tabB, false));
    // Checking through the button has to enable the edits just as a click on the row's own box
    // does.
    EXPECT_TRUE(edit(form, 22)->isEnabled());
    // The first box is checked: all get unchecked.
    use(form, 2)->setChecked(false);
    // Now row 2 is off but row 1 is still on, so the whole tab is cleared, row 2 staying as it is.
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSelectFlt1")));
    EXPECT_TRUE(allUsed(tabA, false));

    pages->setCurrentIndex(2);
    // The tolerance boxes of this tab are set although none of its rows is checked.
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnCanErr2")));
    for (int row : tabB) {
        EXPECT_TRUE(tolerance(form, row)->isChecked()) << row;
    }
    // The other tab's tolerance boxes are not touched.
    EXPECT_FALSE(tolerance(form, 1)->isChecked());
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnCanErr2")));
    EXPECT_FALSE(tolerance(form, 29)->isChecked());
}

TEST(MainFilterPane, FilterRefusesWithoutBetsOrPlanAndAlwaysSaysWhy)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    auto* button = child<QPushButton>(form, QStringLiteral("btnFilter"));

    // The refusals are said also while the run summary is switched off.
    LotteryState().ShowFltInfo = false;
    // Both lists are still empty, so the missing bets are reported before the missing plan.
    clickEnabled(button);
    EXPECT_EQ(lastMessage(t), QStringLiteral("对不起，请先进行投注操作！"));

    loadInput();
    // loadInput fills the streams directly and not through the window, so the result page is
    // brought up on the new list before the run.
    form.ShowResultPage(QString(), 1, true);
    clickEnabled(button);
    EXPECT_EQ(lastMessage(t), QStringLiteral("对不起，请先设置过滤条件！"));

    // Row 29 without settings cannot be prepared: No stops the run, and nothing changes.
    clickRowBox(form, use(form, 29));
    // Taken before the run, so that a refused run can be shown to change no byte of the list.
    const QByteArray before = records(*CurrentResultStream());
    t.prompter().answer(Prompter::No);
    clickEnabled(button);
    // Fatal, because the next check reads the message before the last one: the question about row
    // 29 comes first, then the notice that the run was cancelled.
    ASSERT_GE(t.prompter().messages.size(), 2);
    EXPECT_EQ(t.prompter().messages[t.prompter().messages.size() - 2].text,
              QStringLiteral("sp过滤 过滤条件设置错误，忽略并继续吗？"));
    EXPECT_EQ(lastMessage(t), QStringLiteral("过滤条件设置错误，过滤操作被取消！"));
    EXPECT_EQ(records(*CurrentResultStream()), before);
    EXPECT_EQ(RemovedBetsStream()->RecordCount(), 0);

    // Yes goes on without it: the row beside it alone decides, and the summary stays unsaid.
    const QString plan = t.path(QStringLiteral("one.zcp"));
    writeText(plan, "[过滤]\n定位过滤=D|3333**********\n[容错]\n总容错=N|0-4\n");
    // Worked out before loadInput, as it leaves its own filtered bets in the shared list.
    const QByteArray expected = benchKeeps(plan);
    loadInput();
    loadPlan(t, form, plan);
    // Loading the plan unchecked row 29, which the plan does not contain, so this click checks it
    // again.
    clickRowBox(form, use(form, 29));
    const int asked = int(t.prompter().messages.size());
    t.prompter().answer(Prompter::Yes);
    clickEnabled(button);
    EXPECT_EQ(records(*CurrentResultStream()), expected);
    // Only the question about row 29 has been added; a summary would make it two.
    EXPECT_EQ(t.prompter().messages.size(), asked + 1);

    // F6 runs it as well; with the summary switched on it is shown.
    LotteryState().ShowFltInfo = true;
    loadInput();
    form.ShowResultPage(QString(), 1, true);
    t.prompter().answer(Prompter::Yes);
    form.activateWindow();
    // The key reaches the shortcut only while the window is active, and activation takes effect
    // asynchronously.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F6);
    EXPECT_TRUE(lastMessage(t).startsWith(
        QStringLiteral("过滤前为：19683 注。\r\n过滤后为：%1 注。").arg(expected.size() / 14)))
        << qPrintable(t.prompter().texts().join(u'\n'));
}

TEST(MainFilterPane, RunThroughTheButtonKeepsWhatTheBenchKeeps)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString loaded = t.path(QStringLiteral("loaded.zcp"));
    const QString clicked = t.path(QStringLiteral("clicked.zcp"));
    writeText(loaded, LoadedPlan);
    writeText(clicked, ClickedPlan);
    const QByteArray expected = benchKeeps(clicked);
    // These checks keep the test from passing for nothing: the plan must keep some bets, but fewer
    // than all 19683 of 14 bytes each.
    ASSERT_GT(expected.size(), 0);
    ASSERT_LT(expected.size(), 19683 * 14);
    // The other plan keeps something else, so the clicks below matter.
    ASSERT_NE(benchKeeps(loaded), expected);

    // The calls of benchKeeps above have left filtered bets in the list, so the full input is put
    // back first.
    loadInput();
    form.ShowResultPage(QString(), 1, true);
    loadPlan(t, form, loaded);
    EXPECT_TRUE(use(form, 2)->isChecked());
    EXPECT_FALSE(child<QCheckBox>(form, QStringLiteral("chkTotalErr"))->isChecked());
    // Row 5 is "冷门过滤", named in the plan's tolerance group. Its box takes the tick even though the
    // total tolerance is off and the box itself cannot be used.
    EXPECT_TRUE(tolerance(form, 5)->isChecked());
    // The row shows the plan's text as the file has it.
    EXPECT_EQ(edit(form, 6)->text(), QStringLiteral("D|3333**********;D|**********0000"));

    clickRowBox(form, use(form, 2));
    // Has to come before the click on the tolerance box of row 11, which stays disabled until the
    // total tolerance is on.
    clickEnabled(child<QCheckBox>(form, QStringLiteral("chkTotalErr")));
    auto* max = child<QComboBox>(form, QStringLiteral("cbxTotalErr2"));
    // Chosen by text, so the choice does not depend on the list's positions. This turns the loaded
    // range 0-4 into 0-1.
    max->setCurrentIndex(max->findText(QStringLiteral("1")));
    clickRowBox(form, tolerance(form, 11));
    clickEnabled(child<QPushButton>(form, QStringLiteral("btnFilter")));

    EXPECT_EQ(records(*CurrentResultStream()), expected);
    EXPECT_EQ(CurrentResultStream()->TotalBets(), expected.size() / 14);
    // No bet gets lost: what the run does not keep has to be in the removed list.
    EXPECT_EQ(RemovedBetsStream()->TotalBets() + CurrentResultStream()->TotalBets(), 19683);
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblResultCount"))->text(), QString::number(expected.size() / 14));
    EXPECT_TRUE(lastMessage(t).startsWith(QStringLiteral("过滤前为：19683 注。"))) << qPrintable(lastMessage(t));
    // The run's snapshot makes it undoable.
    auto* undo = child<QAction>(form, QStringLiteral("actUnDo"));
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    // One undo brings back the whole input, so the run takes its snapshot before it filters.
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 19683);

    // Saved, the pane gives the plan the clicks made.
    const QString saved = t.path(QStringLiteral("saved.zcp"));
    t.prompter().answerFiles({saved});
    child<QAction>(form, QStringLiteral("actFileSaveFltSet"))->trigger();
    // No issue is set here, so the suggested name has no number in front of it.
    EXPECT_EQ(t.prompter().fileRequests.constLast().fileName, QStringLiteral("过滤方案"));
    // Runs the saved file instead of comparing its text, so any layout will do as long as it
    // filters like the clicked plan.
    EXPECT_EQ(benchKeeps(saved), expected);
    const TExtIniFile ini(saved);
    EXPECT_EQ(ini.ReadString("容错", "总容错", QString()), QStringLiteral("Y|0-1"));
    EXPECT_EQ(ini.ReadString("容错", "高级过滤", QString()), QStringLiteral("冷门过滤|命中场次过滤|"));
}

TEST(MainFilterPane, CancelLeavesTheListAsItWas)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString plan = t.path(QStringLiteral("plan.zcp"));
    writeText(plan, ClickedPlan);
    loadInput();
    // One bet in the removed list beforehand, so that a cancelled run that emptied this list would
    // be noticed.
    RemovedBetsStream()->AddBet(QStringLiteral("00000000000000"));
    form.ShowResultPage(QString(), 1, true);
    loadPlan(t, form, plan);
    const QByteArray before = records(*CurrentResultStream());
    const QByteArray removedBefore = records(*RemovedBetsStream());

    // Set before the click, as the run gets its progress window from this factory.
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancellingProgress>();
    });
    clickEnabled(child<QPushButton>(form, QStringLiteral("btnFilter")));
    EXPECT_EQ(lastMessage(t), QStringLiteral("过滤操作被取消！"));
    EXPECT_EQ(t.prompter().messages.constLast().icon, Prompter::Icon::Warning);
    // Compares the bytes and not just the count, so changed or reordered records would fail too.
    EXPECT_EQ(records(*CurrentResultStream()), before);
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 19683);
    EXPECT_EQ(records(*RemovedBetsStream()), removedBefore);
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblResultCount"))->text(), QStringLiteral("19683"));
}

TEST(MainFilterPane, EditorsTakeTheRowsSettingsAndLongOnesGoThroughAFile)
{
    PaneStarted t;
    // One line has 16 characters plus the line break, so 150 of them make 2700, long enough for
    // the row to keep them in a file. The reference stays usable because the context owns the
    // editor.
    auto& editor = t.ctx().addPart(std::make_unique<FixedEditor>(QStringLiteral("D|3333**********\r\n").repeated(150)));
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString plan = t.path(QStringLiteral("one.zcp"));
    writeText(plan, "[过滤]\n定位过滤=D|3333**********\n[容错]\n总容错=N|0-4\n");
    // The same condition 150 times keeps the same bets as having it once, so a plan with a single
    // line gives the expected list.
    const QByteArray expected = benchKeeps(plan);

    clickRowBox(form, use(form, 6));
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSupFlt6")));
    ASSERT_EQ(editor.seen.size(), 1);
    EXPECT_TRUE(editor.seen[0].isEmpty());
    const QString shown = edit(form, 6)->text();
    // The row shows the name of the file in place of the long text.
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".mod"))) << qPrintable(shown);

    // The run reads the settings back from the file.
    loadInput();
    form.ShowResultPage(QString(), 1, true);
    clickEnabled(child<QPushButton>(form, QStringLiteral("btnFilter")));
    EXPECT_EQ(records(*CurrentResultStream()), expected);
    // Row 6 is the only one checked, so it is item 0. Its 2700 characters show that the run put
    // the file's content where the file's name stood.
    EXPECT_EQ(FilterFactory().GetItem(0)->Settings.size(), 150 * 18);

    // The editor gets the long settings back, not the file's name.
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSupFlt6")));
    EXPECT_EQ(editor.seen[1].size(), 150 * 18);
}

TEST(MainFilterPane, ARowsButtonOpensItsKindsWindow)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    clickRowBox(form, use(form, 1));
    // The edit is read-only for the user but can still be filled from code, which saves going
    // through the window once more.
    edit(form, 1)->setText(QStringLiteral("K|胜场数:YYYYYYYYYYYYYY:1~5"));
    // Runs step in the row's window once it is open, then presses the button named last.
    const auto inWindow = [](const QStringList& buttons) {
        // Armed before the click on the row's button, which blocks until the window is closed. The
        // last button named therefore has to be one that closes it.
        QTimer::singleShot(0, [buttons] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("分组场次过滤"));
            auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("lstFilter"));
            ASSERT_NE(list, nullptr);
            // The first line has to be selected, so that the buttons pressed next work on it.
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
            for (const QString& name : buttons) {
                auto* button = window->findChild<QAbstractButton*>(name);
                ASSERT_NE(button, nullptr) << qPrintable(name);
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
            }
        });
    };

    // Cancel leaves the row alone.
    LotteryState().ProjectChanged = false;
    inWindow({QStringLiteral("btnMinInc"), QStringLiteral("btnClose")});
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSupFlt1")));
    EXPECT_EQ(edit(form, 1)->text(), QStringLiteral("K|胜场数:YYYYYYYYYYYYYY:1~5"));
    EXPECT_FALSE(LotteryState().ProjectChanged);

    // OK writes the window's lines back and the project is modified.
    inWindow({QStringLiteral("btnMinInc"), QStringLiteral("btnOK")});
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSupFlt1")));
    const QString changed = edit(form, 1)->text();
    // The minimum went from 1 to 2 with one press of btnMinInc. Only the beginning is compared,
    // which leaves open what may follow the line.
    EXPECT_TRUE(changed.startsWith(QStringLiteral("K|胜场数:YYYYYYYYYYYYYY:2~5"))) << qPrintable(changed);
    EXPECT_TRUE(LotteryState().ProjectChanged);

    // OK without a change leaves the project unmodified.
    LotteryState().ProjectChanged = false;
    // Pressing OK alone does not count as a change; the text written back has to differ from the
    // one in the row.
    inWindow({QStringLiteral("btnOK")});
    clickEnabled(child<QToolButton>(form, QStringLiteral("btnSupFlt1")));
    EXPECT_EQ(edit(form, 1)->text(), changed);
    EXPECT_FALSE(LotteryState().ProjectChanged);
}

TEST(MainFilterPane, PlansLoadSaveAndClearThroughTheMenu)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString loaded = t.path(QStringLiteral("loaded.zcp"));
    // Holds three special cases: "分组sp过滤" ends in the name of another kind, the maximum of 60 goes
    // beyond the list's 44, and row 3 is missing.
    writeText(loaded, "[过滤]\nsp过滤=1.5~2.5\n分组sp过滤=K|x\n[容错]\n高级过滤=分组sp过滤|\n总容错=Y|2-60\n");
    // A row that the plan lacks keeps its text and tolerance box.
    clickRowBox(form, use(form, 3));
    edit(form, 3)->setText(QStringLiteral("K|积分和:YYYYYYYYYYYYYY:8~34"));
    // Needed so that the tolerance box of row 3 can be clicked; the row itself was checked above.
    clickEnabled(child<QCheckBox>(form, QStringLiteral("chkTotalErr")));
    clickRowBox(form, tolerance(form, 3));

    loadPlan(t, form, loaded);
    EXPECT_TRUE(use(form, 29)->isChecked());
    EXPECT_EQ(edit(form, 29)->text(), QStringLiteral("1.5~2.5"));
    EXPECT_TRUE(use(form, 28)->isChecked());
    EXPECT_TRUE(tolerance(form, 28)->isChecked());
    // "sp过滤|" is no whole name of the group.
    EXPECT_FALSE(tolerance(form, 29)->isChecked());
    // A missing row is switched off but not emptied, so its settings are still there when it is
    // checked again.
    EXPECT_FALSE(use(form, 3)->isChecked());
    EXPECT_EQ(edit(form, 3)->text(), QStringLiteral("K|积分和:YYYYYYYYYYYYYY:8~34"));
    EXPECT_TRUE(tolerance(form, 3)->isChecked());
    // A maximum beyond the list comes to its end.
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr1"))->currentText(), QStringLiteral("2"));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText(), QStringLiteral("44"));

    // Saved under the issue's default name and read back by the whole-project load.
    BetEntry().issue = QStringLiteral("2024010");
    const QString saved = t.path(QStringLiteral("saved.zcp"));
    t.prompter().answerFiles({saved});
    child<QAction>(form, QStringLiteral("actFileSaveFltSet"))->trigger();
    EXPECT_EQ(t.prompter().fileRequests.constLast().fileName, QStringLiteral("2024010过滤方案"));
    const TExtIniFile ini(saved);
    EXPECT_EQ(ini.ReadString("过滤", "sp过滤", QString()), QStringLiteral("1.5~2.5"));
    EXPECT_EQ(ini.ReadString("过滤", "分组sp过滤", QString()), QStringLiteral("K|x"));

    // "清空过滤条件": No keeps the pane, Yes empties it.
    t.prompter().answer(Prompter::No);
    child<QAction>(form, QStringLiteral("mnuClearFilter"))->trigger();
    EXPECT_EQ(lastMessage(t), QStringLiteral("确实要清空当前全部过滤条件吗？"));
    EXPECT_TRUE(use(form, 29)->isChecked());
    t.prompter().answer(Prompter::Yes);
    child<QAction>(form, QStringLiteral("mnuClearFilter"))->trigger();
    // Row 3 is included because it was unchecked and still held its text: clearing has to empty
    // such rows too, unlike loading a plan.
    for (int row : {3, 28, 29}) {
        EXPECT_FALSE(use(form, row)->isChecked()) << row;
        EXPECT_TRUE(edit(form, row)->text().isEmpty()) << row;
        EXPECT_FALSE(tolerance(form, row)->isChecked()) << row;
    }
    EXPECT_FALSE(child<QCheckBox>(form, QStringLiteral("chkTotalErr"))->isChecked());

    // A file that cannot be read says so and leaves the pane.
    t.prompter().answerFiles({t.path(QStringLiteral("missing.zcp"))});
    child<QAction>(form, QStringLiteral("actFileLoadFltSet"))->trigger();
    EXPECT_EQ(t.prompter().messages.constLast().icon, Prompter::Icon::Warning);

    // A whole project keeps the pane's plan.
    ASSERT_TRUE(form.LoadFltSet(saved));
    const QString project = t.path(QStringLiteral("project.zcp"));
    ASSERT_TRUE(form.SaveProject(project));
    t.prompter().answer(Prompter::Yes);
    // Clears the pane between saving and loading, so that the ticks found afterwards can only come
    // from the project file.
    child<QAction>(form, QStringLiteral("mnuClearFilter"))->trigger();
    ASSERT_FALSE(use(form, 29)->isChecked());
    ASSERT_TRUE(form.LoadProject(project));
    EXPECT_TRUE(use(form, 29)->isChecked());
    EXPECT_TRUE(tolerance(form, 28)->isChecked());
    // Loading sets the pane's boxes, and that must not count as a modification by the user.
    EXPECT_FALSE(LotteryState().ProjectChanged);
}

TEST(MainFilterPane, AssistantAndChecksPrepareThePlanFirst)
{
    PaneStarted t;
    MainWithAssistant form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // Checked but without settings, so the row cannot be prepared and each command below asks
    // about it first.
    clickRowBox(form, use(form, 29));

    // A filter that cannot be prepared: No stops before the assistant.
    t.prompter().answer(Prompter::No);
    // The label itself can be clicked and starts the assistant, like the menu item used further
    // down.
    clickEnabled(child<QLabel>(form, QStringLiteral("lblTotalErr")));
    EXPECT_EQ(lastMessage(t), QStringLiteral("sp过滤 过滤条件设置错误，忽略并继续吗？"));
    EXPECT_EQ(form.assisted, 0);

    form.range = QStringLiteral("1~3");
    t.prompter().answer(Prompter::Yes);
    child<QAction>(form, QStringLiteral("mnuTotalErrAide"))->trigger();
    EXPECT_EQ(form.assisted, 1);
    // A usable answer also switches the total tolerance on, which was off until now; "1~3" sets
    // the two lists to 1 and 3.
    EXPECT_TRUE(child<QCheckBox>(form, QStringLiteral("chkTotalErr"))->isChecked());
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr1"))->currentText(), QStringLiteral("1"));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText(), QStringLiteral("3"));

    // A range that is none leaves the total tolerance.
    form.range = QStringLiteral("~5");
    t.prompter().answer(Prompter::Yes);
    clickEnabled(child<QLabel>(form, QStringLiteral("lblTotalErr")));
    // "~5" lacks its lower end, so it is dropped as a whole: the maximum stays at 3 and does not
    // become 5.
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText(), QStringLiteral("3"));

    for (int page : {1, 2, 0, 3}) {
        // One answer for each round, since row 29 brings up the question again with every check.
        t.prompter().answer(Prompter::Yes);
        child<QAction>(form, QStringLiteral("mnuFltValidate%1").arg(page))->trigger();
    }
    EXPECT_EQ(form.checkedPages, QList<int>({1, 2, 0, 3}));
}

// The check items open the named check windows on their pages; closing the main window frees them.
TEST(MainFilterPane, CheckItemsOpenTheCheckWindows)
{
    PaneStarted t;
    {
        // The inner block destroys the main window before the search for leftover windows begins.
        TfrmMain form;
        form.FormCreate(t.startup());
        showAndWait(form);
        for (const auto& [page, name] :
             {std::pair{0, "frmFltValidate"}, {1, "frmFltValidate"}, {3, "frmHisValidate"}}) {
            child<QAction>(form, QStringLiteral("mnuFltValidate%1").arg(page))->trigger();
            QWidget* check = nullptr;
            // The check window is found among the top-level windows by name. It must also be
            // visible, so one that was created but not shown does not count.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1StringView(name) && w->isVisible()) {
                    check = w;
                }
            }
            ASSERT_NE(check, nullptr) << name;
            EXPECT_EQ(child<QTabWidget>(*check, QStringLiteral("pageValidate"))->currentIndex(), page);
        }
        form.FormClose();
    }
    // Objects given to deleteLater are freed only when their deferred-delete event is handled. No
    // event loop runs at this point, so the events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Matches both names used above, frmFltValidate and frmHisValidate, and also finds windows
        // that are merely hidden.
        EXPECT_FALSE(w->objectName().endsWith(QStringLiteral("Validate"))) << qPrintable(w->objectName());
    }
}

// "总容错助手" of the real window opens the tolerance assistant over the plan; closing it without an
// answer leaves the total tolerance.
TEST(MainFilterPane, TotalToleranceAssistantOpensOverThePlan)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString before = child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText();
    QString shown;
    // Capturing by reference works because the trigger below blocks until the assistant is closed,
    // so shown is still alive when the step runs.
    QTimer::singleShot(0, [&] {
        auto* assistant = qobject_cast<TfrmFltErrAssistant*>(QApplication::activeModalWidget());
        ASSERT_NE(assistant, nullptr);
        shown = assistant->windowTitle();
        assistant->reject();
    });
    child<QAction>(form, QStringLiteral("mnuTotalErrAide"))->trigger();
    // The title was filled in by the step, so this also proves that the assistant did open; the
    // unchanged maximum alone would not show that.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText(), before);
}

// A plan whose total tolerance is switched off keeps its range: the pane shows it, and ticking the
// box filters with it.
TEST(MainFilterPane, TheTotalToleranceRangeStaysWhileItIsOff)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString plan = t.path(QStringLiteral("off.zcp"));
    // The range 1-3 differs at both ends from the pane's initial 0 and 4, so the values checked
    // below can only come from the file.
    writeText(plan, "[过滤]\n定位过滤=D|3333**********\n[容错]\n总容错=N|1-3\n");
    loadPlan(t, form, plan);
    auto* box = child<QCheckBox>(form, QStringLiteral("chkTotalErr"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr1"))->currentText(), QStringLiteral("1"));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText(), QStringLiteral("3"));

    clickEnabled(box);
    // Gathers the pane's rows and total tolerance into the shared factory without running a
    // filter, so the range can be read from there.
    ASSERT_TRUE(form.CollectFilters());
    const TTotalTol total = FilterFactory().GetTotalTol();
    EXPECT_TRUE(total.Enabled);
    EXPECT_EQ(total.Min, 1);
    EXPECT_EQ(total.Max, 3);
}

TEST(MainFilterPane, TheMediaBatchPageRunsItsFilesThroughTheMainWindowsRun)
{
    PaneStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // File k keeps the bets with a "3" at match k + 1; with the total tolerance 0-1 a bet may
    // fail one file.
    QStringList files;
    for (int k = 0; k < 3; ++k) {
        QString chip = QStringLiteral("##############");
        // The three files have their "3" at the first, second and third match, the other 13 places
        // being "#".
        chip[k] = u'3';
        files.append(t.path(QStringLiteral("media%1.zsm").arg(k + 1)));
        QString error;
        ASSERT_TRUE(
            TSupMediaFile::Save(files.constLast(), QStringLiteral("Y|媒体|%1|1-1|0-1|保留\r\n").arg(chip), &error));
    }
    TFilterFactory plan;
    // The same tolerance that is set on the batch page below: switched on, from 0 to 1.
    TSupMediaBatch::FillFilterList(plan, files, {true, 0, 1});
    loadInput();
    bool prepared = false;
    TExecuteFilterThread worker({}, {}, [&] {
        return prepared = plan.PrepareAll();
    });
    worker.setFilters(&plan);
    RunThread(worker);
    ASSERT_TRUE(prepared);
    const QByteArray expected = records(*CurrentResultStream());
    // 3^9 bets, of which those with two or three misses among the first three matches go.
    EXPECT_EQ(expected.size() / 14, 19683 / 27 * 7);

    // The direct run above has filtered the shared list, so the window's run needs the whole input
    // again.
    loadInput();
    form.ShowResultPage(QString(), 1, true);
    const QString paneBefore = edit(form, 1)->text();
    TfrmFltSupMedia editor(&form);
    editor.show();
    // Page 2 holds the batch controls used below, which have to be on the shown page to be
    // clicked.
    child<QTabWidget>(editor, QStringLiteral("pageFlt"))->setCurrentIndex(2);
    t.prompter().answerFiles(files);
    clickEnabled(child<QPushButton>(editor, QStringLiteral("btnAddFile")));
    clickEnabled(child<QCheckBox>(editor, QStringLiteral("chkPLMT")));
    child<QSpinBox>(editor, QStringLiteral("edtPLMTMax"))->setValue(1);
    clickEnabled(child<QPushButton>(editor, QStringLiteral("btnSupMTFlt")));

    EXPECT_EQ(records(*CurrentResultStream()), expected);
    // The main window's own count label follows, although the run was started from another window.
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblResultCount"))->text(), QString::number(expected.size() / 14));
    EXPECT_TRUE(lastMessage(t).startsWith(QStringLiteral("过滤前为：19683 注。"))) << qPrintable(lastMessage(t));
    EXPECT_TRUE(child<QAction>(form, QStringLiteral("actUnDo"))->isEnabled());
    EXPECT_TRUE(editor.isVisible());
    // The batch leaves the pane alone.
    EXPECT_EQ(edit(form, 1)->text(), paneBefore);

    // A batch without files ends as the main window's run does without a plan.
    clickEnabled(child<QPushButton>(editor, QStringLiteral("btnClearFile")));
    clickEnabled(child<QPushButton>(editor, QStringLiteral("btnSupMTFlt")));
    EXPECT_EQ(lastMessage(t), QStringLiteral("对不起，请先设置过滤条件！"));
    // The refused run leaves the list of the batch before it, 5103 bets, and does not go back to
    // the input.
    EXPECT_EQ(records(*CurrentResultStream()), expected);
}
