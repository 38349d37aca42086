/*
 * Drives the main window the way a player does, through its actions, keys, clicks and close, and
 * checks the outcome in the widgets, the project files and the global state. Each test makes the
 * test context first, then the form, calls FormCreate with the context's start-up object and only
 * then shows the window, because some work belongs to the show step. The context's prompter takes
 * the place of message boxes and file dialogs: a test queues the answers, triggers the command,
 * then reads the recorded messages and requests. BetEntry(), FilterFactory(), LotteryState() and
 * CurrentResultStream() are reached globally, so tests can set and read them without going through
 * the form.
 */
#include "ui/shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <optional>

#include "ShellTestUtil.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "data/LotteryModule.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/builder/Chip.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/filter/SupFilter.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "services/AppPath.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/common/WindowOpeners.h"

#include <gtest/gtest.h>

namespace {

    // The ini section for "AutoLoadProj" and "autoupdate". The tests write these values before
    // FormCreate, so that the form finds them in place.
    const QString System = QStringLiteral("SYSTEM");

    using shelltest::Started;

    // A project with a bet text, an issue and a one-filter plan.
    void writeProject(const QString& file, const QString& issue, const QString& compound)
    {
        // The bet and the plan go into one file in two saves, the plan second; a project loads
        // only if the second save leaves the bet's entries alone. A failed ASSERT in this helper
        // returns from the helper alone, so the calling test still runs on.
        TChip chip;
        chip.Issue = issue;
        chip.Compound = compound;
        chip.BetMode = QStringLiteral("标准缩水");
        chip.BetSettings = QStringLiteral("中N保N-1");
        ASSERT_TRUE(chip.SaveToIni(file));
        TPlainFilterFactory plan;
        plan.FindOrCreate(QStringLiteral("断点过滤"))->Settings = QStringLiteral("6~11");
        // Switches the total tolerance on with the range 0 to 1, so that the tests can tell a
        // loaded plan from an empty one by its Enabled flag as well as by its filter.
        plan.SetTotalTol(true, 0, 1);
        ASSERT_TRUE(plan.SaveToIni(file));
    }

    // Scans the global plan and returns the settings of the first filter with this name. A missing
    // filter gives a null string, which compares equal to an empty one, so only a comparison with
    // non-empty text proves that the filter is there.
    QString planSettings(const QString& kind)
    {
        for (int i = 0; i < FilterFactory().Count(); ++i) {
            if (FilterFactory().GetItem(i)->Name == kind) {
                return FilterFactory().GetItem(i)->Settings;
            }
        }
        return QString();
    }

    // Looks the action up by object name among all the form's descendants. gtest's fatal
    // assertions need a function that returns void, so a wrong name is recorded here as a plain
    // failure and null goes back to the caller.
    QAction* action(QWidget& form, const char* name)
    {
        auto* a = form.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    using shelltest::showAndWait;

} // namespace

TEST(MainForm, ComesUpWithItsThreeColumns)
{
    // Declared before the form, here and in the other tests, so that the form is destroyed first,
    // while the context it was started with still exists.
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("澜途 1.7"));
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();

    QStringList labels;
    // Only visible labels are collected, so a caption that sits on a hidden page or panel does not
    // satisfy the checks below.
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            labels.append(label->text());
        }
    }
    for (const QString& text : {QStringLiteral("① 设置投注复式并投注"),
                                QStringLiteral("② 设置过滤条件并过滤"),
                                QStringLiteral("③ 投注结果"),
                                QStringLiteral("就绪")}) {
        EXPECT_TRUE(labels.contains(text)) << text.toStdString();
    }
    // An empty entry counts no selected match.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblChipMod"))->text(), QStringLiteral("普通胆拖(中0保0)"));
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("stpChip"))->text().startsWith(QStringLiteral("原式：")));
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("fraChip")), nullptr);
    for (const char* name : {"btnChip", "btnFilter", "btnPrint"}) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
    }
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnChip"))->text(), QStringLiteral("投注 >>"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnFilter"))->text(), QStringLiteral("过滤 >>"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnChipMenu"))->text(), QStringLiteral("投注操作"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnFilterMenu"))->text(), QStringLiteral("过滤操作"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnResultMenu"))->text(), QStringLiteral("结果处理"));

    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgcFilter"));
    ASSERT_NE(pages, nullptr);
    QStringList shownTabs;
    for (int i = 0; i < pages->count(); ++i) {
        // The tab widget may hold hidden pages as well. Comparing the whole list fixes both which
        // tabs show and their order from left to right.
        if (pages->isTabVisible(i)) {
            shownTabs.append(pages->tabText(i));
        }
    }
    EXPECT_EQ(shownTabs, QStringList({"常用过滤", "高级A", "高级B", "过滤插件"}));

    // A main window stays open on Escape.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

// Load, save and a refused load run in one session, each starting from the state the last one
// left: the issue loaded first supplies the default name for the save and is the value that must
// survive the refused load.
TEST(MainForm, ProjectCommandsSaveAndLoadTheWholeProject)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString first = t.path(QStringLiteral("User/first.zcp"));
    // The folder has to exist before a project is written there; the tests of failing saves rely
    // on a missing folder being refused.
    QDir().mkpath(t.path(QStringLiteral("User")));
    writeProject(first, QStringLiteral("2024010"), QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0"));

    // Queued before the trigger, since the command asks for its file while trigger() is still
    // running.
    t.prompter().answerFiles({first});
    action(form, "actFileLoadProj")->trigger();
    EXPECT_EQ(BetEntry().issue, QStringLiteral("2024010"));
    // The file holds 14 fields separated by commas, and the entry shows them without separators,
    // with brackets round a field of more than one outcome: 3,1,0,31,310 followed by three times
    // 3,1,0 becomes 310(31)(310)310310310.
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("3 1 0 (31)(310)3 1 0 3 1 0 3 1 0").remove(u' '));
    EXPECT_EQ(planSettings(QStringLiteral("断点过滤")), QStringLiteral("6~11"));
    EXPECT_FALSE(LotteryState().ProjectChanged);

    // A changed project is saved under the issue's default name in the default bet folder.
    LotteryState().ProjectChanged = true;
    // Not the name the dialog proposes, so the file read back below shows that the player's choice
    // is used and not the default.
    const QString second = t.path(QStringLiteral("User/second.zcp"));
    t.prompter().answerFiles({second});
    action(form, "actFileSaveProj")->trigger();
    // A reference into the prompter's list, to be used before another file question can be added
    // to it.
    const Prompter::FileRequest& request = t.prompter().fileRequests.constLast();
    EXPECT_EQ(request.fileName, QStringLiteral("2024010澜途投注方案"));
    EXPECT_EQ(request.folder, LotteryState().DefaultChipDir);
    EXPECT_EQ(t.prompter().texts().constLast(), QStringLiteral("保存投注方案成功！"));
    EXPECT_FALSE(LotteryState().ProjectChanged);
    // Reads the file back into fresh objects, so the checks cover what reached the disk and not
    // what the form still has in memory. Mode, settings and tolerance are never touched in
    // between, so they must survive both the load and the save.
    TChip saved;
    ASSERT_TRUE(saved.LoadFromIni(second));
    EXPECT_EQ(saved.Issue, QStringLiteral("2024010"));
    EXPECT_EQ(saved.Compound, QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0"));
    EXPECT_EQ(saved.BetMode, QStringLiteral("标准缩水"));
    EXPECT_EQ(saved.BetSettings, QStringLiteral("中N保N-1"));
    TPlainFilterFactory plan;
    ASSERT_TRUE(plan.LoadFromIni(second));
    ASSERT_EQ(plan.Count(), 1);
    EXPECT_EQ(plan.GetItem(0)->Settings, QStringLiteral("6~11"));
    EXPECT_TRUE(plan.GetTotalTol().Enabled);

    // A project whose plan cannot be read is refused and changes nothing.
    const QString broken = t.path(QStringLiteral("User/broken.zcp"));
    writeProject(broken, QStringLiteral("2024099"), QStringLiteral("3,3,3,3,3,3,3,3,3,3,3,3,3,3"));
    // Spoils only the tolerance entry, with letters where the range needs numbers. The bet part
    // stays readable, so a load that took over the bet before it had checked the plan would show
    // issue 2024099 instead of 2024010.
    TExtIniFile(broken).WriteString(QStringLiteral("容错"), QStringLiteral("总容错"), QStringLiteral("Y|x-y"));
    t.prompter().answerFiles({broken});
    action(form, "actFileLoadProj")->trigger();
    EXPECT_EQ(t.prompter().texts().constLast(), QStringLiteral("投注方案调出失败，请检查文件是否正确！"));
    EXPECT_EQ(BetEntry().issue, QStringLiteral("2024010"));
}

TEST(MainForm, NewProjectEmptiesTheEntryAndThePlanButKeepsTheResultList)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString file = t.path(QStringLiteral("p.zcp"));
    writeProject(file, QStringLiteral("2024010"), QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0"));
    ASSERT_TRUE(form.LoadProject(file));
    // One bet of 14 outcomes, put straight into the result stream to give the new project
    // something it must not clear.
    CurrentResultStream()->AddBet(QStringLiteral("31031031031031"));
    LotteryState().ProjectChanged = true;

    // "No" declines the save but lets the command go on.
    t.prompter().answer(Prompter::No);
    action(form, "actFileNewProj")->trigger();
    EXPECT_EQ(BetEntry().chipText, QString(14, u'#'));
    EXPECT_EQ(FilterFactory().Count(), 0);
    EXPECT_FALSE(FilterFactory().GetTotalTol().Enabled);
    // The count on the window goes back to 0 although the stream still holds its one bet: the
    // display is reset, the list is not.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblResultCount"))->text(), QStringLiteral("0"));
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 1);
    EXPECT_FALSE(LotteryState().ProjectChanged);
}

// A change in the bet entry marks the project; closing then asks, and the working project keeps the
// bet as entered.
TEST(MainForm, AnEditedBetMarksTheProjectAndIsKeptAtClose)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    ASSERT_FALSE(LotteryState().ProjectChanged);
    auto* label = form.findChild<QLabel*>(QStringLiteral("lblChip11"));
    ASSERT_NE(label, nullptr);
    // One click on this label picks outcome 0 for the first match; the other 13 of the 14
    // positions stay "#".
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(LotteryState().ProjectChanged);
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("0#############"));
    // The label has to show more than its bare prefix once a match is selected.
    EXPECT_NE(form.findChild<QLabel*>(QStringLiteral("stpChip"))->text(), QStringLiteral("原式："));

    // Declines to save the project, yet the working project must still be written by the close.
    t.prompter().answer(Prompter::No);
    form.close();
    EXPECT_FALSE(form.isVisible());
    TChip last;
    ASSERT_TRUE(last.LoadFromIni(t.path(QStringLiteral("LastProj.tmp"))));
    // The file form of "0#############": the same 14 positions, separated by commas.
    EXPECT_EQ(last.Compound, QStringLiteral("0,#,#,#,#,#,#,#,#,#,#,#,#,#"));
}

// At the show step: the command-line project, else "LastProj.tmp" while "AutoLoadProj" is on.
TEST(MainForm, TheStartLoadsTheCommandLineProjectOrTheWorkingProject)
{
    const struct
    {
        const char* name;
        // Three states: none gives the form no command-line project, true gives it a file that
        // exists, false gives it a path where no file was written.
        std::optional<bool> commandLineExists;
        bool autoLoad;
        const char* expectedIssue;
    } cases[] = {
        {"working project", std::nullopt, true, "2024001"},
        {"working project off", std::nullopt, false, ""},
        {"command line", true, true, "2024002"},
        {"missing command-line file", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case, so that settings and files of one case do not reach the
        // next.
        Started t;
        // Written in every case, even where it must not be loaded, so that its issue 2024001 would
        // give away a wrong choice of project.
        writeProject(t.path(QStringLiteral("LastProj.tmp")), QStringLiteral("2024001"), QStringLiteral("3"));
        MainIni().WriteBool(System, QStringLiteral("AutoLoadProj"), c.autoLoad);
        TfrmMain form;
        if (c.commandLineExists) {
            const QString file = t.path(QStringLiteral("given.zcp"));
            if (*c.commandLineExists) {
                writeProject(file, QStringLiteral("2024002"), QStringLiteral("1"));
            }
            form.SetCommandLineProject(file);
        }
        form.FormCreate(t.startup());
        // Set after FormCreate and before the show, so that the check below proves that the show
        // step clears the mark, whichever project it loads and even if it loads none.
        LotteryState().ProjectChanged = true;
        showAndWait(form);
        EXPECT_EQ(BetEntry().issue, QString::fromLatin1(c.expectedIssue));
        EXPECT_FALSE(LotteryState().ProjectChanged);
    }
}

// Closing asks about a changed project; "LastProj.tmp" is written only when the window closes and
// "AutoLoadProj" is on. A save that fails asks again, and its default goes back.
TEST(MainForm, TheCloseQuestionDecidesWhetherTheWindowCloses)
{
    const struct
    {
        const char* name;
        bool changed;
        bool autoLoad;
        // The answer to the question about the changed project; none where no question is
        // expected.
        std::optional<Prompter::Button> answer;
        // None when the case never gets to the save dialog, an empty string for a cancelled
        // dialog, otherwise a path below the test folder.
        std::optional<QString> saveAs;
        // The answer to the question after a failed save; none for its default.
        std::optional<Prompter::Button> afterFailure;
        bool closes;
    } cases[] = {
        {"unchanged", false, true, std::nullopt, std::nullopt, std::nullopt, true},
        {"cancel", true, true, Prompter::Cancel, std::nullopt, std::nullopt, false},
        {"no", true, true, Prompter::No, std::nullopt, std::nullopt, true},
        {"no, working project off", true, false, Prompter::No, std::nullopt, std::nullopt, true},
        {"yes, save dialog cancelled", true, true, Prompter::Yes, QString(), std::nullopt, false},
        {"yes, save fails, default",
         true,
         true,
         Prompter::Yes,
         QStringLiteral("no/such/folder/p.zcp"),
         std::nullopt,
         false},
        {"yes, save fails, back",
         true,
         true,
         Prompter::Yes,
         QStringLiteral("no/such/folder/p.zcp"),
         Prompter::No,
         false},
        {"yes, save fails, quit",
         true,
         true,
         Prompter::Yes,
         QStringLiteral("no/such/folder/p.zcp"),
         Prompter::Yes,
         true},
        {"yes, saved", true, true, Prompter::Yes, QStringLiteral("saved.zcp"), std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started t;
        MainIni().WriteBool(System, QStringLiteral("AutoLoadProj"), c.autoLoad);
        const QString last = t.path(QStringLiteral("LastProj.tmp"));
        TfrmMain form;
        form.FormCreate(t.startup());
        showAndWait(form);
        LotteryState().ProjectChanged = c.changed;
        // The answers are queued in the order the close asks for them: first the question about
        // the change, then the file, then the question after a failed save.
        if (c.answer) {
            t.prompter().answer(*c.answer);
        }
        if (c.saveAs) {
            // An empty list of files is how the prompter plays a cancelled dialog.
            t.prompter().answerFiles(c.saveAs->isEmpty() ? QStringList() : QStringList{t.path(*c.saveAs)});
        }
        if (c.afterFailure) {
            t.prompter().answer(*c.afterFailure);
        }
        form.close();
        EXPECT_EQ(form.isVisible(), !c.closes);
        // Both conditions count: "cancel" leaves no file although the setting is on, and "no,
        // working project off" leaves none although the window closes.
        EXPECT_EQ(QFileInfo::exists(last), c.closes && c.autoLoad);
        if (c.changed) {
            // The first message and not the last, because a failed save adds a second question.
            EXPECT_TRUE(t.prompter().texts().constFirst().startsWith(QStringLiteral("当前投注方案被修改")));
        }
        if (c.closes) {
            // The objects of the creation step are gone with the close step.
            EXPECT_EQ(BetBuilder(), nullptr);
            EXPECT_EQ(CurrentResultStream(), nullptr);
            EXPECT_FALSE(dmLottery().conShare().isOpen());
        } else {
            // The window is still open in these cases. With the mark cleared it closes without a
            // question, so its close step has run before the next case starts.
            LotteryState().ProjectChanged = false;
            form.close();
        }
    }
}

// A plan whose super-media setting is over the plan file's limit, as 30,000 imported lines make it:
// "保存投注方案" says which filter and which limit, and the exit, told the same, lets the player quit
// without saving or go back.
TEST(MainForm, ARefusedPlanSaveSaysWhyAndTheExitLetsThePlayerQuitWithoutIt)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // A line has 36 characters with its line break, so 30,000 of them make 1,080,000, which is
    // above 1,048,576 even before encoding. The length in the message is that of the encoded text.
    const QString lines = QStringLiteral("Y|体坛周报|31031031031031|6-12|5-14|保留\r\n").repeated(30000);
    auto* row = form.findChild<QCheckBox*>(QStringLiteral("chkSupFlt13"));
    auto* settings = form.findChild<QLineEdit*>(QStringLiteral("edtSupFlt13"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(settings, nullptr);
    row->setChecked(true);
    // A QLineEdit takes 32,767 characters by default, far fewer than this text has, so the lines
    // are handed to StoreLongSettings and the field gets what that returns.
    settings->setText(TFilterFactoryBase::StoreLongSettings(lines, QStringLiteral("超级媒体过滤")));
    LotteryState().ProjectChanged = true;
    const QString reason = QStringLiteral("过滤条件“超级媒体过滤”无法保存：设置长达 %1 个字符，超过方案文件 1048576 "
                                          "个字符的上限，未保存。")
                               .arg(TSupFilter::EncodeSettings(lines).size());
    const QString project = t.path(QStringLiteral("User/big.zcp"));
    // The folder is made so that the path itself is good and the refusal can come only from the
    // plan.
    QDir().mkpath(QFileInfo(project).path());

    t.prompter().answerFiles({project});
    action(form, "actFileSaveProj")->trigger();
    ASSERT_FALSE(t.prompter().messages.isEmpty());
    EXPECT_EQ(t.prompter().messages.constLast().icon, Prompter::Icon::Warning);
    EXPECT_EQ(t.prompter().texts().constLast(),
              QStringLiteral("保存投注方案失败，请检查设置条件是否正确！\r\n\r\n") + reason);
    // A refused save must leave no file behind, not even one with only the bet in it, and the
    // project must still count as changed so that the exit asks again.
    EXPECT_FALSE(QFileInfo::exists(project));
    EXPECT_TRUE(LotteryState().ProjectChanged);

    // "是" to the exit question meets the same refusal, and the plan that the working project
    // cannot hold either: the question says the entry will not come back. "否" goes back to the
    // window.
    const QString refusedExit =
        QStringLiteral("保存投注方案失败，请检查设置条件是否正确！\r\n\r\n") + reason +
        QStringLiteral("\r\n\r\n退出后当前投注方案也无法自动保存，下次启动时不会恢复本次的投注和过滤设置。"
                       "\r\n\r\n[是] 不保存当前投注方案，退出程序\r\n[否] 返回，不退出程序\r\n");
    // Clears what the menu command left, so that the two messages counted below are those of this
    // close alone: the save question and the question after the refusal.
    t.prompter().clear();
    t.prompter().answer(Prompter::Yes);
    t.prompter().answerFiles({project});
    t.prompter().answer(Prompter::No);
    form.close();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(t.prompter().messages.size(), 2);
    EXPECT_EQ(t.prompter().texts().constLast(), refusedExit);
    // "No" is the default, so confirming without reading does not throw the entry away.
    EXPECT_EQ(t.prompter().messages.constLast().defaultButton, Prompter::No);
    EXPECT_TRUE(LotteryState().ProjectChanged);

    // "是" quits without the project; the working project stays as the last close left it.
    const QString last = t.path(QStringLiteral("LastProj.tmp"));
    // Puts a known project in place of whatever is there. Equal bytes after the close then show
    // that the plan which could not be saved did not overwrite or empty the older working project.
    writeProject(last, QStringLiteral("2024001"), QStringLiteral("3"));
    const QByteArray before = readFile(last);
    t.prompter().clear();
    t.prompter().answer(Prompter::Yes);
    t.prompter().answerFiles({project});
    t.prompter().answer(Prompter::Yes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(t.prompter().texts().constLast(), refusedExit);
    EXPECT_FALSE(QFileInfo::exists(project));
    EXPECT_EQ(readFile(last), before);
    // Quitting without the project still runs the whole close step, which releases the builder.
    EXPECT_EQ(BetBuilder(), nullptr);
}

// A save refused for its file alone is not put down to the settings, and leaves the plan to the
// working project: the exit question does not say it is lost, and the next start has it.
TEST(MainForm, AnExitAfterASaveRefusedForItsFileKeepsTheWorkingProject)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString file = t.path(QStringLiteral("p.zcp"));
    writeProject(file, QStringLiteral("2024010"), QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0"));
    ASSERT_TRUE(form.LoadProject(file));
    LotteryState().ProjectChanged = true;
    // The plan is a small valid one here and only the folder is missing, so the message has to
    // name the path and not blame the settings.
    t.prompter().answerFiles({t.path(QStringLiteral("no/such/folder/p.zcp"))});
    action(form, "actFileSaveProj")->trigger();
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(t.prompter().messages.constFirst().icon, Prompter::Icon::Warning);
    EXPECT_TRUE(t.prompter().texts().constFirst().startsWith(
        QStringLiteral("保存投注方案失败！\r\n\r\n无法写入投注方案文件：") +
        QDir::toNativeSeparators(t.path(QStringLiteral("no/such/folder/p.zcp")))))
        << t.prompter().texts().constFirst().toStdString();
    EXPECT_TRUE(LotteryState().ProjectChanged);
    t.prompter().clear();
    t.prompter().answer(Prompter::Yes);
    t.prompter().answerFiles({t.path(QStringLiteral("no/such/folder/p.zcp"))});
    t.prompter().answer(Prompter::Yes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(t.prompter().messages.size(), 2);
    const QString asked = t.prompter().texts().constLast();
    // The sentence about the next start belongs to a plan that the working project cannot hold
    // either. This plan fits, so the sentence must be absent.
    EXPECT_FALSE(asked.contains(QStringLiteral("下次启动"))) << asked.toStdString();
    EXPECT_TRUE(
        asked.endsWith(QStringLiteral("\r\n\r\n[是] 不保存当前投注方案，退出程序\r\n[否] 返回，不退出程序\r\n")));
    TChip last;
    ASSERT_TRUE(last.LoadFromIni(t.path(QStringLiteral("LastProj.tmp"))));
    // The bet loaded from p.zcp is in the working project although the player's own save failed
    // twice.
    EXPECT_EQ(last.Compound, QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0"));
}

// The other questions that save first go on without the project only when the player says so.
TEST(MainForm, ANewProjectAfterARefusedSaveGoesOnOnlyWhenThePlayerSaysSo)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString file = t.path(QStringLiteral("p.zcp"));
    writeProject(file, QStringLiteral("2024010"), QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0"));
    ASSERT_TRUE(form.LoadProject(file));
    LotteryState().ProjectChanged = true;
    const QString missing = t.path(QStringLiteral("no/such/folder/p.zcp"));
    // "No" has to come first: it leaves the entry and the changed mark as they were, so the second
    // round starts from the same state. "Yes" empties the entry, after which there would be
    // nothing left to ask about.
    for (const Prompter::Button choice : {Prompter::No, Prompter::Yes}) {
        SCOPED_TRACE(choice == Prompter::Yes ? "goes on" : "stays");
        t.prompter().clear();
        t.prompter().answer(Prompter::Yes);
        t.prompter().answerFiles({missing});
        t.prompter().answer(choice);
        action(form, "actFileNewProj")->trigger();
        ASSERT_EQ(t.prompter().messages.size(), 2);
        const QString asked = t.prompter().texts().constLast();
        EXPECT_TRUE(asked.startsWith(QStringLiteral("保存投注方案失败！\r\n\r\n无法写入投注方案文件")))
            << asked.toStdString();
        EXPECT_TRUE(asked.endsWith(QStringLiteral("[是] 不保存当前投注方案，继续操作\r\n[否] 取消当前操作\r\n")));
        // One check for both rounds: the entry is the 14 "#" of a new project exactly when the
        // player chose to go on.
        EXPECT_EQ(BetEntry().chipText == QString(14, u'#'), choice == Prompter::Yes);
        EXPECT_EQ(LotteryState().ProjectChanged, choice == Prompter::No);
    }
}

namespace {

    // Records at which tick each step of the start-up timer ran.
    class TimedMain : public TfrmMain
    {
    public:
        QList<int> adTicks;
        QList<int> dataTicks;
        QList<int> updateTicks;

    protected:
        void ActivateImageAd() override
        {
            adTicks.append(TimerOnceTag());
        }
        void CheckDataUpdate() override
        {
            dataTicks.append(TimerOnceTag());
        }
        void CheckSoftUpdate(bool silent) override
        {
            // The check at start-up has to be the silent one.
            EXPECT_TRUE(silent);
            updateTicks.append(TimerOnceTag());
        }
    };

} // namespace

TEST(MainForm, TheStartUpTimerRunsItsStepsOnceAndStopsAfterItsTicks)
{
    for (const bool autoUpdate : {true, false}) {
        SCOPED_TRACE(autoUpdate);
        Started t;
        MainIni().WriteBool(System, QStringLiteral("autoupdate"), autoUpdate);
        TimedMain form;
        form.FormCreate(t.startup());
        auto* timer = form.findChild<QTimer*>(QStringLiteral("TimerOnce"));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 5000);
        // FormCreate makes the timer but does not start it.
        EXPECT_FALSE(timer->isActive());
        // Lets the test step the clock by hand and not wait out the 5-second interval; it has to
        // be set before the window is shown.
        form.UseManualTimerClock();
        showAndWait(form);
        // TimerTick() reports false once the ticks are over, so the loop runs until the form
        // itself stops the sequence.
        while (form.TimerTick()) {
        }
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(form.TimerOnceTag(), 100);
        EXPECT_EQ(form.adTicks, QList<int>{1});
        // The data-change poll is off in this program.
        EXPECT_TRUE(form.dataTicks.isEmpty());
        // With the setting on, the update check runs once, at tick 3; with it off, the list stays
        // empty while the advertisement step still runs at tick 1.
        EXPECT_EQ(form.updateTicks, autoUpdate ? QList<int>{3} : QList<int>{});
    }
}

TEST(MainForm, HelpOpensTheShippedPages)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    QTest::keyClick(&form, Qt::Key_F1);
    const QUrl index = QUrl::fromLocalFile(t.path(QStringLiteral("help/index.htm")));
    ASSERT_EQ(t.prompter().openedUrls.size(), 1);
    EXPECT_EQ(t.prompter().openedUrls.constFirst(), index);
    // As long as the desktop opens the address, the program's own viewer must stay unused.
    EXPECT_TRUE(t.prompter().shownPages.isEmpty());

    // A desktop without a browser: the program's own viewer shows the page, and a dialog's help
    // button finds its page the same way.
    t.prompter().openUrlResult = false;
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_EQ(t.prompter().shownPages, QList<QUrl>{index});
    // A help number becomes the file name of its page, so 101 leads to help/101.htm. Entry 0 of
    // the list is the index page from the key press above.
    TShareFunc::ShowHelp(LotteryState().HelpFile, 101);
    ASSERT_EQ(t.prompter().shownPages.size(), 2);
    EXPECT_EQ(t.prompter().shownPages[1], QUrl::fromLocalFile(t.path(QStringLiteral("help/101.htm"))));
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
}

// What could not be made at the start is shown once and written to the error log; the window still
// comes up, on an empty database.
TEST(MainForm, StartProblemsAreShownAndLogged)
{
    // The plain context and not Started, because the data path has to be blocked before the
    // start-up steps are added and run.
    TestContext t;
    // A plain file with the folder's name keeps the folder from being created, so data/lantu.db
    // cannot be made in it.
    writeFile(t.path(QStringLiteral("data")), "a file where the data folder should be");
    for (const auto add : {AddEngineStartupSteps,
                           AddDataStartupSteps,
                           AddFiltersStartupSteps,
                           AddServicesStartupSteps,
                           AddUiStartupSteps}) {
        add(t.startup());
    }
    TfrmMain form;
    form.FormCreate(t.startup());
    const QString file = QDir::toNativeSeparators(t.path(QStringLiteral("data/lantu.db")));
    // Counted before the window is shown: the problem is reported during FormCreate, in a single
    // message.
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(t.prompter().messages.constFirst().icon, Prompter::Icon::Warning);
    EXPECT_TRUE(t.prompter().texts().constFirst().contains(file)) << t.prompter().texts().constFirst().toStdString();
    // The log is written in GBK and has to be decoded before the path can be searched for in it.
    const QString log = Gbk::decode(readFile(AppPath().DataFolder() + QStringLiteral("error.log")));
    EXPECT_TRUE(log.contains(file)) << log.toStdString();
    EXPECT_TRUE(dmLottery().conShare().isOpen());
    showAndWait(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("澜途 1.7"));
}

// The data menu and the tool bar reach the lottery data window on each of its pages.
TEST(MainForm, TheDataMenuOpensTheLotteryDataWindowOnItsPages)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const struct
    {
        const char* item;
        int page;
    } Items[] = {{"mnuKJResult", 0}, {"N39", 1}, {"N43", 2}, {"N46", 3}};
    for (const auto& c : Items) {
        // No valid page index, so a window that never opens fails the check for page 0 too.
        int shownPage = -1;
        // The action opens a modal dialog and returns only when that closes. The timer is
        // therefore set up first; it fires inside the dialog's own event loop, reads the page and
        // rejects the dialog, which lets trigger() return. Capturing locals by reference works
        // because they outlive that call.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("frmLotteryData"));
            shownPage = dialog->findChild<QTabWidget*>(QStringLiteral("pageData"))->currentIndex();
            dialog->reject();
        });
        action(form, c.item)->trigger();
        EXPECT_EQ(shownPage, c.page) << c.item;
    }
    EXPECT_EQ(action(form, "actDataBouns")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(form.findChild<QMenu*>(QStringLiteral("mnuData"))->title(), QStringLiteral("数据图表(&I)"));
}

// Ctrl+F1 opens the one bet assistant; its menu item is hidden, and a second call shows the same window.
TEST(MainForm, CtrlF1OpensTheOneBetAssistant)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    EXPECT_FALSE(action(form, "mnuChipAssistant")->isVisible());
    EXPECT_EQ(action(form, "actChipAssistant")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    QTest::keyClick(&form, Qt::Key_F1, Qt::ControlModifier);
    // Goes null by itself if the window is destroyed, so a window that was closed and made anew
    // cannot pass for the first one.
    QPointer<QWidget> first;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("frmChipAssistant") && w->isVisible()) {
            first = w;
        }
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("投注助手"));
    action(form, "mnuChipAssistant")->trigger();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Counts hidden windows too, so a second assistant that was made but not shown would also
        // be found.
        open += w->objectName() == QStringLiteral("frmChipAssistant") ? 1 : 0;
    }
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(t.ctx().part<TWindowOpeners>()->Contains(QStringLiteral("frmChipAssistant")));
    // Removes the top-level window before the form and the context go. If it has gone already, the
    // pointer is null and the delete does nothing.
    delete first.data();
}

// The two history statistics of the data menu open modally; the media one is also offered by name.
TEST(MainForm, TheDataMenuOpensTheOddsAndMediaStatistics)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const struct
    {
        const char* item;
        const char16_t* caption;
        const char16_t* title;
    } Items[] = {{"mnuMediaStat", u"历史媒体统计", u"媒体数据统计分析"},
                 {"mnuOddStat", u"历史赔率统计", u"赔率统计分析"}};
    for (const auto& c : Items) {
        QString shown;
        // Runs inside the modal dialog opened by trigger() below, and has to be queued before it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->windowTitle();
            dialog->reject();
        });
        QAction* item = action(form, c.item);
        // Fatal, because the caption is read from the action before it is triggered.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf16(c.caption));
        item->trigger();
        EXPECT_EQ(shown, QString::fromUtf16(c.title)) << c.item;
    }
    auto* openers = t.ctx().part<TWindowOpeners>();
    ASSERT_NE(openers, nullptr);
    EXPECT_TRUE(openers->Contains(QStringLiteral("frmMTStat")));
}

// The system menu opens the statistics settings and the editor of each media template file.
TEST(MainForm, TheSystemMenuOpensTheSettingsAndTheTemplateEditors)
{
    Started t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    for (const char* item : {"actSysStatConfig", "actMediaModal", "actMCompModal"}) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << item;
            shown = dialog->windowTitle();
            dialog->reject();
        });
        action(form, item)->trigger();
        // The title is filled in only by the callback, so a non-empty one proves that the command
        // opened a modal dialog.
        EXPECT_FALSE(shown.isEmpty()) << item;
    }
    // The "&" marks S as the menu's mnemonic and is part of the title Qt returns.
    EXPECT_EQ(form.findChild<QMenu*>(QStringLiteral("mnuSystem"))->title(), QStringLiteral("系统(&S)"));
}
