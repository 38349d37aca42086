// The concrete main window as a player uses it: the issue panel and the bet-mode pages of column ①,
// the result-menu entries that follow the selected matches, the drawn-result update, printing, and
// the whole road from an issue to a saved project that the next start loads again.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "FakeHttpServer.h"
#include "ShellTestUtil.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/builder/Chip.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "support/LotteryDbFixture.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    using shelltest::addAllSteps;

    // The started program for the window tests. Unlike its counterpart for the online services it
    // queues no answer to the tip, so a test that lets the timer run must queue its own.
    class WindowStarted : public shelltest::Started
    {
    public:
        WindowStarted()
        {
            // The stop flag is shared by the tests of one process and must be down before a bet or
            // filter run starts.
            StopFlag().store(false);
        }
    };

    using shelltest::child;

    using shelltest::click;

    using shelltest::clickButton;

    // Looks the label up by its object name and gives the text it holds, whether or not the label
    // is on screen.
    QString labelText(QWidget& form, const char* name)
    {
        return child<QLabel>(form, QString::fromLatin1(name))->text();
    }

    using shelltest::showAndWait;

    // Runs `act` on the next modal dialog that opens.
    void whenModal(std::function<void(QDialog*)> act)
    {
        // Must be called just before the action that opens the dialog. That action blocks in the
        // dialog's event loop, and the zero timer fires there. If the loop turns earlier, no
        // dialog is found, the check fails and act is not run. The timer fires once, so a dialog
        // that comes back needs another way. act has to close the dialog, or the action does not
        // return.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
    }

    // 14 matches "主k" against "客k" with ids 2024001001 and up, as the match service gives them.
    QJsonArray fourteenMatches()
    {
        QJsonArray list;
        for (int k = 1; k <= 14; ++k) {
            // The number is padded to three digits, so match 7 gets the id 2024001007.
            const QString id = QStringLiteral("2024001%1").arg(k, 3, 10, QLatin1Char('0'));
            list.append(QJsonObject{{"matchid", id},
                                    {"id", id},
                                    {"hometeam", QStringLiteral("主%1").arg(k)},
                                    {"awayteam", QStringLiteral("客%1").arg(k)},
                                    {"rq", false}});
        }
        return list;
    }

    // Writes an issue to the database. Without matches the memo is a null value and the issue has
    // no fixtures; otherwise it is the list as compact JSON text. endTime counts in days, so a
    // fraction is a part of a day.
    void addIssue(const QString& issue, double endTime, const QJsonArray& matches = {})
    {
        const QVariant memo = matches.isEmpty()
                                  ? QVariant()
                                  : QVariant(QString::fromUtf8(QJsonDocument(matches).toJson(QJsonDocument::Compact)));
        LotteryDb::addIssue(issue, endTime, QVariant(), memo);
    }

    // Marks the outcomes of a match in the order given, as the labels of the entry cycle: each
    // label steps through the outcomes its left neighbours have not taken yet, "0" first.
    void mark(QWidget& form, int match, const QString& outcomes)
    {
        // Holds the outcomes still free, in the order the label steps through them. For "310" the
        // first label needs three clicks to reach 3 in "013", the second two to reach 1 in "01",
        // the third one to reach 0. The match must be blank before, and an outcome given twice is
        // no longer found, which makes zero clicks.
        QString available = QStringLiteral("013");
        for (int column = 1; column <= outcomes.size(); ++column) {
            const QChar outcome = outcomes[column - 1];
            // Match and column are written one after the other, so the third label of match 14 is
            // lblChip143.
            auto* label = child<QLabel>(form, QStringLiteral("lblChip%1%2").arg(match).arg(column));
            for (qsizetype clicks = available.indexOf(outcome) + 1; clicks > 0; --clicks) {
                click(label);
            }
            available.remove(outcome);
        }
    }

    // Goes to the page by a real click on its tab and then picks the mode there. The page is
    // checked first, because the click on the radio button needs it in front.
    void chooseMode(QWidget& form, int tab, const char* radio)
    {
        auto* pages = child<QTabWidget>(form, QStringLiteral("pageChipMode"));
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ASSERT_EQ(pages->currentIndex(), tab);
        click(child<QRadioButton>(form, QString::fromLatin1(radio)));
    }

    // Column 0 holds the running number of the bet, which counts on through the pages. An empty
    // grid gives an empty string, since the invalid index has no data.
    QString firstRowNumber(QWidget& form)
    {
        auto* grid = child<QTableView>(form, QStringLiteral("lstResult"));
        return grid->model()->index(0, 0).data().toString().trimmed();
    }

    // Gives an empty string when nothing was said, so a comparison fails plainly where constLast()
    // on an empty list would not be allowed.
    QString lastText(TestContext& t)
    {
        const QStringList texts = t.prompter().texts();
        return texts.isEmpty() ? QString() : texts.constLast();
    }

    // The files are read as GBK with CRLF line ends. The empty piece after the last line end is
    // dropped, so the size is the number of lines written.
    QStringList fileLines(const QString& file)
    {
        return Gbk::decode(readFile(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

} // namespace

// The main road: an issue, outcomes, "投注 >>", common-filter rows, "过滤 >>", paging, the project
// and the bets saved; the next start finds the working project loaded.
TEST(MainWindow, TheMainRoadFromAnIssueToASavedProjectAndTheNextStart)
{
    // Declared outside the block of the first run, so the files copied into it are still there
    // after that run's window and context have gone.
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    // Seven matches with three outcomes and seven fixed on a home win, in the order the outcomes
    // are clicked below.
    const QString bet = QStringLiteral("(013)(013)(013)(013)(013)(013)(013)3333333");
    {
        WindowStarted t;
        TfrmMain form;
        form.FormCreate(t.startup());
        const double today = DayNumber::today();
        // Both issues are added after FormCreate and before the window is shown; the combo must
        // hold them once it is on screen.
        addIssue(QStringLiteral("2024001"), today - 20, fourteenMatches());
        addIssue(QStringLiteral("2024002"), today - 0.5);
        showAndWait(form);

        // The combo starts on yesterday's issue; the player picks the one with the fixtures.
        auto* issues = child<QComboBox>(form, QStringLiteral("cbxIssue"));
        EXPECT_EQ(issues->currentText(), QStringLiteral("2024002"));
        issues->setFocus();
        // The newer issue stands first, so one step down reaches the older one.
        QTest::keyClick(issues, Qt::Key_Down);
        ASSERT_EQ(issues->currentText(), QStringLiteral("2024001"));
        EXPECT_EQ(BetEntry().issue, QStringLiteral("2024001"));
        EXPECT_TRUE(labelText(form, "lblTeam1").contains(QStringLiteral("主1")))
            << labelText(form, "lblTeam1").toStdString();

        for (int match = 1; match <= 14; ++match) {
            mark(form, match, match <= 7 ? QStringLiteral("013") : QStringLiteral("3"));
        }
        EXPECT_EQ(BetEntry().chipText, bet);
        EXPECT_TRUE(LotteryState().ProjectChanged);
        chooseMode(form, 3, "rdbQPL");
        EXPECT_EQ(labelText(form, "lblChipMod"), QStringLiteral("全排列(中14保14)"));

        clickButton(form, "btnChip");
        // Seven open matches give 3^7 = 2187 bets. A page shows 1000 of them, so there are three
        // pages, the last with 187.
        EXPECT_EQ(labelText(form, "lblResultCount"), QStringLiteral("2187"));
        EXPECT_EQ(labelText(form, "lblTotalPage"), QStringLiteral("3"));
        EXPECT_TRUE(lastText(t).startsWith(QStringLiteral("投注原式："))) << lastText(t).toStdString();
        clickButton(form, "btnNextPage");
        // The second page begins after the first 1000 bets.
        EXPECT_EQ(firstRowNumber(form), QStringLiteral("1001"));

        // Common-filter rows: 9 to 10 home wins.
        auto* filterPages = child<QTabWidget>(form, QStringLiteral("pgcFilter"));
        filterPages->setCurrentIndex(0);
        click(child<QCheckBox>(form, QStringLiteral("chkComm1")));
        auto* min = child<QComboBox>(form, QStringLiteral("cbxMin1"));
        auto* max = child<QComboBox>(form, QStringLiteral("cbxMax1"));
        // Seven wins are fixed, so 9 to 10 asks for two or three more. Two can be placed in C(7,2)
        // = 21 ways, with 2^5 = 32 fillings of the other five; three in C(7,3) = 35 ways, with 2^4
        // = 16. That is 672 + 560.
        min->setCurrentIndex(min->findText(QStringLiteral("9")));
        max->setCurrentIndex(max->findText(QStringLiteral("10")));
        clickButton(form, "btnFilter");
        // Of the seven open matches two or three are home wins: 21 × 32 + 35 × 16.
        EXPECT_EQ(labelText(form, "lblResultCount"), QStringLiteral("1232"));
        EXPECT_TRUE(lastText(t).startsWith(QStringLiteral("过滤前为：2187 注。"))) << lastText(t).toStdString();
        // What the filter takes out goes to a stream of its own, so the two streams together still
        // hold the 2187 bets: 955 here and 1232 there.
        EXPECT_EQ(RemovedBetsStream()->TotalBets(), 2187 - 1232);

        auto* page = child<QLineEdit>(form, QStringLiteral("edtCurPage"));
        // Selected first, so that typing replaces the old page number and does not add to it.
        page->selectAll();
        QTest::keyClicks(page, QStringLiteral("2"));
        clickButton(form, "btnJumpPage");
        EXPECT_EQ(firstRowNumber(form), QStringLiteral("1001"));
        // The second page is now the last one: 1232 - 1000 = 232 rows.
        EXPECT_EQ(child<QTableView>(form, QStringLiteral("lstResult"))->model()->rowCount(), 232);

        const QString project = t.path(QStringLiteral("road.zcp"));
        t.prompter().answerFiles({project});
        child<QAction>(form, QStringLiteral("actFileSaveProj"))->trigger();
        EXPECT_EQ(lastText(t), QStringLiteral("保存投注方案成功！"));
        // The name offered to the player is built from the issue; the path really used is the one
        // answered above.
        EXPECT_EQ(t.prompter().fileRequests.constLast().fileName, QStringLiteral("2024001澜途投注方案"));
        const QString bets = t.path(QStringLiteral("road.txt"));
        t.prompter().answerFiles({bets});
        child<QAction>(form, QStringLiteral("actSaveResult"))->trigger();
        EXPECT_EQ(lastText(t), QStringLiteral("投注结果保存成功！"));
        EXPECT_EQ(fileLines(bets).size(), 1232);

        // Nothing changed since the save: closing asks nothing and keeps the working project.
        const int before = t.prompter().messages.size();
        form.close();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(t.prompter().messages.size(), before);
        // The working project is what the second half loads, so the test ends here without it. The
        // other files are copied if they exist.
        ASSERT_TRUE(QFileInfo::exists(t.path(QStringLiteral("LastProj.tmp"))));
        for (const char* file : {"LastProj.tmp", "lantu.ini", "data/lantu.db"}) {
            const QString name = QString::fromLatin1(file);
            if (!QFileInfo::exists(t.path(name))) {
                continue;
            }
            // Copying does not create folders, and the database lies in one below the program
            // folder.
            QDir().mkpath(QFileInfo(kept.filePath(name)).absolutePath());
            ASSERT_TRUE(QFile::copy(t.path(name), kept.filePath(name))) << file;
        }
    }

    // The next start, in the same program folder.
    TestContext t;
    for (const char* file : {"LastProj.tmp", "lantu.ini", "data/lantu.db"}) {
        const QString name = QString::fromLatin1(file);
        QDir().mkpath(QFileInfo(t.path(name)).absolutePath());
        if (!QFileInfo::exists(kept.filePath(name))) {
            continue;
        }
        // QFile::copy does not overwrite, so a file already there has to go first.
        QFile::remove(t.path(name));
        ASSERT_TRUE(QFile::copy(kept.filePath(name), t.path(name))) << file;
    }
    addAllSteps(t.startup());
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // The older issue can only come from the working project; a fresh start showed the newer one.
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxIssue"))->currentText(), QStringLiteral("2024001"));
    EXPECT_EQ(BetEntry().chipText, bet);
    EXPECT_TRUE(labelText(form, "lblTeam14").contains(QStringLiteral("客14")));
    EXPECT_EQ(labelText(form, "lblChipMod"), QStringLiteral("全排列(中14保14)"));
    EXPECT_TRUE(child<QCheckBox>(form, QStringLiteral("chkComm1"))->isChecked());
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxMin1"))->currentText(), QStringLiteral("9"));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxMax1"))->currentText(), QStringLiteral("10"));
    // Loading fills the same controls the player uses, yet must not count as a change, or the next
    // closing would ask about saving.
    EXPECT_FALSE(LotteryState().ProjectChanged);
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
}

// Every mode of the pages goes into a project and comes back; a mode the pages do not have warns
// and leaves the mode shown before.
TEST(MainWindow, BetModesRoundTripThroughProjects)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // Each row gives a mode, its settings and the label expected. N is the number of selected
    // matches, 14 here, so N-2 shows as 12 and N-3 as 11. The order matters at the end: the mode
    // of the last row is the one an unknown mode must leave in place.
    const struct
    {
        const char16_t* mode;
        const char16_t* settings;
        const char16_t* label;
    } modes[] = {
        {u"普通胆拖", u"7-12", u"普通胆拖(中14保14)"},
        {u"分组胆拖", u"YYYnnnnnnnnnnn:1-2;nnnYYYnnnnnnnn:0-3", u"分组胆拖(中14保14)"},
        {u"分组叠加", u"YYYYnnnnnnnnnn:2-4", u"分组叠加(中14保14)"},
        {u"标准缩水", u"中N保N-2", u"标准缩水(中14保12)"},
        {u"加胆缩水", u"中N保N-3:YYnnnnnnnnnnnn", u"加胆缩水(中14保11)"},
        {u"标准注水", u"9-13", u"标准注水(中14保14)"},
        {u"冷号注水", u"0(013)3(01)31(03)10(013)1(03)33:0-2", u"冷号注水(中14保14)"},
        {u"全排列", u"", u"全排列(中14保14)"},
        {u"全排转换", u"8", u"全排转换(中14保14)"},
        {u"概率区间", u"区间|01,02,05", u"概率区间(中14保14)"},
    };
    const QString file = t.path(QStringLiteral("modes.zcp"));
    for (const auto& m : modes) {
        const QString mode = QString::fromUtf16(m.mode);
        SCOPED_TRACE(mode.toStdString());
        TChip chip;
        // The comma form has one entry for each match. All fourteen have an outcome, so the labels
        // begin with 14.
        chip.Compound = QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0");
        chip.BetMode = mode;
        chip.BetSettings = QString::fromUtf16(m.settings);
        // The same file is used in each round, so a setting left over from the round before would
        // show up as a difference.
        ASSERT_TRUE(chip.SaveToIni(file));
        ASSERT_TRUE(form.LoadChipSet(file));
        EXPECT_EQ(labelText(form, "lblChipMod"), QString::fromUtf16(m.label));
        // Filled from the window and not from the chip just saved, so the settings have gone
        // through the file and the controls.
        TChip back;
        form.GetChipSettings(back);
        EXPECT_EQ(back.BetMode, mode);
        EXPECT_EQ(back.BetSettings, chip.BetSettings);
    }
    EXPECT_TRUE(t.prompter().messages.isEmpty());

    TChip chip;
    chip.Compound = QStringLiteral("3,1,0,31,310,3,1,0,3,1,0,3,1,0");
    chip.BetMode = QStringLiteral("智能胆拖");
    ASSERT_TRUE(chip.SaveToIni(file));
    // Loading still counts as done; the unknown mode is reported by a warning and not by the
    // return value.
    EXPECT_TRUE(form.LoadChipSet(file));
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
    EXPECT_TRUE(lastText(t).contains(QStringLiteral("智能胆拖"))) << lastText(t).toStdString();
    TChip back;
    form.GetChipSettings(back);
    // The last mode of the table, still shown because the unknown one was not taken over.
    EXPECT_EQ(back.BetMode, QStringLiteral("概率区间"));

    // An issue the database does not hold stays the project's issue.
    chip.BetMode = QStringLiteral("全排列");
    // No issue was added to the database in this test, so the window cannot find this one in its
    // list.
    chip.Issue = QStringLiteral("2099001");
    ASSERT_TRUE(chip.SaveToIni(file));
    ASSERT_TRUE(form.LoadChipSet(file));
    form.GetChipSettings(back);
    EXPECT_EQ(back.Issue, QStringLiteral("2099001"));
    EXPECT_EQ(BetEntry().issue, QStringLiteral("2099001"));
}

// The result menu names its items after the selected matches when it opens.
TEST(MainWindow, TheResultMenuFollowsTheSelectedMatches)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    auto* menu = child<QMenu>(form, QStringLiteral("popResult"));
    const auto item = [&](const QString& name) {
        return child<QAction>(form, name);
    };
    for (const int n : {14, 9}) {
        SCOPED_TRACE(n);
        QString text;
        for (int k = 1; k <= 14; ++k) {
            // A match without a choice is written "#", so the second round selects the first nine
            // matches only.
            text += k <= n ? QStringLiteral("3") : QStringLiteral("#");
        }
        TChip chip;
        chip.Compound = TAChipFuncBase::CompactToCommaText(text);
        chip.BetMode = QStringLiteral("全排列");
        ASSERT_TRUE(form.SetChipSettings(chip, nullptr));
        // The texts expected below are built from n, so they mean nothing unless the window counts
        // the same matches.
        ASSERT_EQ(BetEntry().selCount, n);
        // exec() blocks until the menu closes. The timer fires inside its loop, after the opening
        // has renamed the entries.
        QTimer::singleShot(0, menu, &QMenu::close);
        menu->exec(form.mapToGlobal(QPoint(10, 10)));
        for (int k = 1; k <= 10; ++k) {
            QAction* shrink = item(QStringLiteral("mnuPopShrink%1").arg(k));
            // An entry that lowers the guarantee by k makes sense only below n. With 14 matches
            // all ten show; with 9 the first eight do. The text is set on the hidden ones too, so
            // the tenth then reads 9 - 10 = -1.
            EXPECT_EQ(shrink->isVisible(), k < n) << k;
            EXPECT_EQ(shrink->text(), QStringLiteral("中%1保%2缩水").arg(n).arg(n - k)) << k;
        }
        EXPECT_EQ(item(QStringLiteral("mnuPopFreeShrink2"))->text(), QStringLiteral("中N保N-2缩水"));
        // Converting 14 matches to 14 would be no conversion: the item then reads as designed.
        EXPECT_EQ(item(QStringLiteral("mnuItem1"))->text(), QStringLiteral("14场转%1场结果").arg(n == 14 ? 9 : n));
        EXPECT_TRUE(item(QStringLiteral("mnuItem1"))->isEnabled());
        // Twice the number of matches: 28 for 14 and 18 for 9.
        EXPECT_EQ(item(QStringLiteral("mnuPopValidate28"))->text(), QStringLiteral("%1注校验选注").arg(2 * n));
    }
    QStringList convert;
    for (const QAction* a : child<QMenu>(form, QStringLiteral("mnuAutoConvert"))->actions()) {
        convert.append(a->text());
    }
    EXPECT_EQ(convert, QStringList({"转8场", "转7场", "转6场", "转5场", "转4场", "转3场", "转2场", "转1场"}));
}

// "转8场" of one full single bet gives its 3003 eight-match bets and can be undone; the exports
// write what their dialogs chose.
TEST(MainWindow, ConversionAndExportsOfTheResultList)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // Nothing to convert: nothing happens.
    child<QAction>(form, QStringLiteral("mnuAutoConvert8"))->trigger();
    EXPECT_TRUE(t.prompter().messages.isEmpty());

    // The bet goes into the stream directly; ShowResultPage then brings the window up to date.
    CurrentResultStream()->AddBet(QStringLiteral("31031031031031"));
    form.ShowResultPage(QString(), 1, true);
    child<QAction>(form, QStringLiteral("mnuAutoConvert8"))->trigger();
    // One bet for each choice of 8 matches out of 14: C(14,8) = 3003.
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 3003);
    EXPECT_EQ(labelText(form, "lblResultCount"), QStringLiteral("3003"));
    auto* grid = child<QTableView>(form, QStringLiteral("lstResult"));
    // Column 1 holds the bet, and the 14 - 8 = 6 matches left out are written "#".
    EXPECT_EQ(grid->model()->index(0, 1).data().toString().count(u'#'), 6);
    auto* undo = child<QAction>(form, QStringLiteral("actUnDo"));
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    // The single bet is back, so the next part starts from a known list.
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 1);

    // "导出任意几场结果": a compound is split first (after the question), then the first three
    // matches without filling.
    CurrentResultStream()->AddBet(QStringLiteral("(31)0333333333333"));
    BetEntry().issue = QStringLiteral("2024001");
    // The question about splitting comes first and needs a yes; the file answer is used after the
    // dialog. Both are queued now because trigger() blocks until the export has ended.
    t.prompter().answer(Prompter::Yes);
    const QString exported = t.path(QStringLiteral("three.txt"));
    t.prompter().answerFiles({exported});
    whenModal([](QDialog* dialog) {
        for (int k = 4; k <= 14; ++k) {
            // The dialog opens with the matches ticked, so a click takes each of these out and
            // leaves the first three. The click on the filling option turns it off likewise.
            click(child<QCheckBox>(*dialog, QStringLiteral("chkTeam%1").arg(k)));
        }
        click(child<QCheckBox>(*dialog, QStringLiteral("chkAutoFill")));
        click(child<QPushButton>(*dialog, QStringLiteral("btnOk")));
    });
    child<QAction>(form, QStringLiteral("mnuItem2"))->trigger();
    EXPECT_EQ(t.prompter().texts().constFirst(), QStringLiteral("执行该操作前需要执行分解复式操作，继续吗？"));
    EXPECT_EQ(t.prompter().fileRequests.constLast().fileName, QStringLiteral("N-2024001"));
    EXPECT_EQ(lastText(t), QStringLiteral("投注结果保存成功！\r\n") + exported);
    QStringList three = fileLines(exported);
    // Sorted, so the check does not depend on the order in the file. The first bet gives 310 and
    // the split compound gives 303 and 103.
    three.sort();
    EXPECT_EQ(three, QStringList({"103", "303", "310"}));
    // The split is made in the result list itself and not just for the export.
    EXPECT_EQ(CurrentResultStream()->CompoundCount(), 0);

    // "另存投注单软件打印格式" needs the match list, and every bet must give a slip line.
    t.prompter().clear();
    // Without the match list no slip can name its matches, so the command must stop with a
    // message.
    BetEntry().matchList.reset();
    child<QAction>(form, QStringLiteral("l1"))->trigger();
    EXPECT_EQ(lastText(t), QStringLiteral("当前对阵信息有误，请重新选择对阵信息。"));
    BetEntry().matchList = fourteenMatches();
    const QString slips = t.path(QStringLiteral("slips.txt"));
    t.prompter().answerFiles({slips});
    t.prompter().answer(Prompter::No);
    // Emptied so that the count of one shows that this run asked for a file once.
    t.prompter().fileRequests.clear();
    child<QAction>(form, QStringLiteral("l1"))->trigger();
    ASSERT_EQ(t.prompter().fileRequests.size(), 1) << t.prompter().texts().join(u'\n').toStdString();
    EXPECT_EQ(t.prompter().fileRequests[0].filter.toStdString(), "投注结果文件(*.txt)|*.txt");
    EXPECT_EQ(t.prompter().fileRequests[0].fileName.toStdString(), "澜途2024001投注结果_投注单打印格式");
    const QStringList lines = fileLines(slips);
    // The list now holds three single bets, and each must have become a line.
    ASSERT_EQ(lines.size(), 3);
    // A slip line ties the id from the match list to the outcome: the first bet has a 3 at the
    // first match.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SPF|2024001001=3,"))) << lines[0].toStdString();
}

// "打印" opens the print dialog; its "分解复式" leaves the grid showing the split list.
TEST(MainWindow, PrintingWithSplitCompoundsShowsTheSplitList)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    auto* print = child<QPushButton>(form, QStringLiteral("btnPrint"));
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(child<QAction>(form, QStringLiteral("actPrint"))->shortcut(), QKeySequence(Qt::Key_F7));
    // No dialog step is arranged here: with an empty list the command must stop at the message and
    // open nothing.
    click(print);
    EXPECT_EQ(lastText(t), QStringLiteral("对不起，投注结果为空，请先进行投注操作！"));

    // Four matches are played and ten left out. The last has two outcomes, so one record stands
    // for two bets.
    CurrentResultStream()->AddBet(QStringLiteral("3##########00(13)"));
    form.ShowResultPage(QString(), 1, true);
    ASSERT_EQ(labelText(form, "lblResultCount"), QStringLiteral("2"));
    // The file answered below lies in this folder, which must exist before it is written.
    QDir().mkpath(t.path(QStringLiteral("out")));
    // The answers are queued ahead because the dialog asks for them while the step is still
    // clicking.
    t.prompter().answerInput(QStringLiteral("100"));
    t.prompter().answerFiles({t.path(QStringLiteral("out/a.txt"))});
    t.prompter().answer(Prompter::No);
    whenModal([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("投注结果打印"));
        // Ticked before the run is started, since the splitting is to be part of that run.
        child<QCheckBox>(*dialog, QStringLiteral("chkfjfs"))->setChecked(true);
        click(child<QPushButton>(*dialog, QStringLiteral("RzButton2")));
        click(child<QPushButton>(*dialog, QStringLiteral("btnClose")));
    });
    click(print);
    // There was one record with two bets; after the split the bets are two records.
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 2);
    auto* grid = child<QTableView>(form, QStringLiteral("lstResult"));
    // Stops here if the grid was not refreshed, as the cells below would not exist.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The records follow the order of the outcomes in the compound: "13" gives the 1 first, then
    // the 3.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("3##########001"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("3##########003"));
    EXPECT_TRUE(child<QAction>(form, QStringLiteral("actUnDo"))->isEnabled());
}

// "数据更新" of the online menu asks the match service for the issues awaiting their results.
TEST(MainWindow, DataUpdateFetchesTheDrawnResults)
{
    WindowStarted t;
    FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    TfrmMain form;
    form.FormCreate(t.startup());
    QJsonArray two = fourteenMatches();
    // Two matches keep the request and the result short: two ids in the path and two digits in the
    // result.
    while (two.size() > 2) {
        two.removeLast();
    }
    // The issue ended three days ago, so its result is due. It is added before the window is
    // shown.
    addIssue(QStringLiteral("2024001"), DayNumber::today() - 3, two);
    showAndWait(form);
    auto* online = child<QMenu>(form, QStringLiteral("mnuOnline"));
    EXPECT_EQ(online->title(), QStringLiteral("在线更新(&U)"));
    auto* update = child<QAction>(form, QStringLiteral("mnuDataDownloadIssue"));
    EXPECT_EQ(update->text(), QStringLiteral("数据更新"));

    // With the address empty the command names the missing setting in a task message and must not
    // go on to the update.
    MainIni().WriteString("Server", "ApiHost", "");
    update->trigger();
    ASSERT_EQ(t.prompter().tasks.size(), 2);
    EXPECT_TRUE(t.prompter().tasks[1].text.contains(QStringLiteral("ApiHost")));
    EXPECT_TRUE(t.prompter().messages.isEmpty());

    t.prompter().clear();
    // The new address is used by the next click without a restart.
    MainIni().WriteString("Server", "ApiHost", server.host());
    // The ids are joined by a comma in match order. Match 1 comes back as 3 and match 2 as 0,
    // which makes the stored result "30".
    server.route("/match/bjdc/result/2024001001,2024001002",
                 FakeHttpServer::text(R"({"2024001001":{"spf":{"v":"3"}},"2024001002":{"spf":{"v":"0"}}})"));
    update->trigger();
    EXPECT_EQ(TLotIssueOne::GetIssueResult(QStringLiteral("2024001"), 0), QStringLiteral("30"));
    EXPECT_TRUE(lastText(t).startsWith(QStringLiteral("开奖号码更新完毕!"))) << lastText(t).toStdString();
    EXPECT_EQ(t.prompter().messages.constLast().icon, Prompter::Icon::Warning);
}

// "媒体赔率数据下载" of the online menu stays hidden; its action opens the odds and media data update
// once a data host is set.
TEST(MainWindow, TheOnlineMenuOpensTheOddsAndMediaUpdate)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    auto* item = child<QAction>(form, QStringLiteral("mnuDataSmartUpdate"));
    EXPECT_EQ(item->text(), QStringLiteral("媒体赔率数据下载"));
    EXPECT_TRUE(child<QMenu>(form, QStringLiteral("mnuOnline"))->actions().contains(item));
    // The entry is part of the menu but not on view; the test triggers it directly.
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(child<QAction>(form, QStringLiteral("actDataSmartUpdate"))->text(), QStringLiteral("媒体数据下载"));

    MainIni().WriteString("Server", "DataHost", "");
    // Counted just before the click, so messages from the start do not matter.
    const qsizetype tasks = t.prompter().tasks.size();
    item->trigger();
    ASSERT_EQ(t.prompter().tasks.size(), tasks + 1);
    EXPECT_TRUE(t.prompter().tasks.constLast().text.contains(QStringLiteral("DataHost")));

    // A value is enough here: the dialog is closed at once and the test needs no reply from this
    // address.
    MainIni().WriteString("Server", "DataHost", "http://127.0.0.1:9/");
    QString title;
    // The title is copied into a local variable, which outlives the dialog.
    whenModal([&title](QDialog* dialog) {
        title = dialog->windowTitle();
        clickButton(*dialog, "btnClose");
    });
    item->trigger();
    EXPECT_EQ(title, QStringLiteral("赔率及媒体数据更新"));
}

// The tip on saving issues comes with every tick of the start-up timer until "不再提醒".
TEST(MainWindow, TheTimerTipComesUntilItIsTurnedOff)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    form.UseManualTimerClock();
    // Three answers: the first two leave the reminder on and the third turns it off. The final
    // count of 3 therefore shows both that the tip returns and that it stops.
    t.prompter().answerTask(0, false);
    t.prompter().answerTask(0, false);
    t.prompter().answerTask(0, true);
    showAndWait(form);
    // The body is empty because each call does a tick itself; the loop ends when the timer has run
    // its course.
    while (form.TimerTick()) {
    }
    EXPECT_EQ(form.TimerOnceTag(), TfrmMainBase::TimerOnceTicks);
    int tips = 0;
    for (const auto& task : t.prompter().tasks) {
        // Tasks are told apart by the beginning of their text, so a message of another kind is not
        // counted as a tip.
        tips += task.text.startsWith(QStringLiteral("请先使用“选场次”后，再点“保存场次”来生成期号")) ? 1 : 0;
    }
    EXPECT_EQ(tips, 3);
}

// The "..." buttons of the grouped modes open their dialogs; OK writes the lines back.
TEST(MainWindow, GroupedModesEditTheirLinesInTheirDialogs)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // Each row names the controls of one grouped mode, the title of its dialog and a line to send
    // through it. The line must come back letter for letter.
    const struct
    {
        const char* radio;
        const char* button;
        const char* edit;
        const char16_t* caption;
        const char16_t* line;
    } Cases[] = {
        {"rdbFZDT", "btnFZDT", "edtFZDT", u"分组胆拖设置", u"YYYnnnnnnnnnnn:1-2"},
        {"rdbFZDJ", "btnFZDJ", "edtFZDJ", u"分组叠加设置", u"YnnYnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn:1-2"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.radio);
        chooseMode(form, 0, c.radio);
        // Written into the field beforehand, so the dialog has a line to read when it opens.
        child<QLineEdit>(form, QString::fromLatin1(c.edit))->setText(QString::fromUtf16(c.line));
        QString caption;
        whenModal([&](QDialog* dialog) {
            caption = dialog->windowTitle();
            // Accepting without a change makes the dialog write back what it read, so a loss in
            // either direction would show.
            dialog->accept();
        });
        clickButton(form, c.button);
        // The click returned only after the dialog closed, so the caption captured by reference is
        // already set.
        EXPECT_EQ(caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(child<QLineEdit>(form, QString::fromLatin1(c.edit))->text(), QString::fromUtf16(c.line));
    }
}

// A newcomer's first bet: 14 matches typed through "数字" on the tab the window opens on, then
// "投注 >>" with the mode's own defaults.
TEST(MainWindow, ANewcomersFirstBetThroughTheDigitInput)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    auto* pages = child<QTabWidget>(form, QStringLiteral("pageChipMode"));
    EXPECT_EQ(pages->currentIndex(), 0);
    // No match has an outcome yet, so the label counts zero of zero.
    EXPECT_EQ(labelText(form, "lblChipMod"), QStringLiteral("普通胆拖(中0保0)"));

    whenModal([](QDialog* dialog) {
        // Fourteen entries: five with three outcomes, three with two and six with one.
        QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("edtVal")),
                         QStringLiteral("310,310,310,310,310,31,10,30,3,1,0,3,1,0"));
        click(child<QPushButton>(*dialog, QStringLiteral("btnOK")));
    });
    clickButton(form, "btnInput310");
    ASSERT_EQ(BetEntry().selCount, 14);
    EXPECT_EQ(labelText(form, "lblChipMod"), QStringLiteral("普通胆拖(中14保14)"));
    // The lower default equals the six matches with a single outcome, which hit in any case; the
    // test fixes 10 as the upper one.
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxFirstShotMin"))->currentText(), QStringLiteral("6"));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxFirstShotMax"))->currentText(), QStringLiteral("10"));

    // Of the eight open matches, up to four may hit their first outcome. A match that misses it
    // has two others left if it had three outcomes, and one if it had two. For 0 to 4 hits this
    // gives 32, 176, 416, 552 and 450 bets, together 1626.
    clickButton(form, "btnChip");
    // The six single matches are always bankers; 0 to 4 of the other eight add theirs.
    EXPECT_EQ(labelText(form, "lblResultCount"), QStringLiteral("1626"));
    // Each choice of the matches that hit is one compound record, the missed matches keeping their
    // remaining outcomes together: 1 + 8 + 28 + 56 + 70 = 163.
    EXPECT_EQ(CurrentResultStream()->RecordCount(), 163);
    EXPECT_TRUE(lastText(t).startsWith(QStringLiteral("投注原式："))) << lastText(t).toStdString();

    // Unticking a match narrows the range; ticking it again brings the maximum back.
    chooseMode(form, 2, "rdbStdImmit");
    // A click toggles the box, so this takes match 14 out and the same click below puts it back.
    click(child<QCheckBox>(form, QStringLiteral("chk14")));
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxShotMax"))->currentText(), QStringLiteral("13"));
    click(child<QCheckBox>(form, QStringLiteral("chk14")));
    EXPECT_EQ(BetEntry().selCount, 14);
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxShotMax"))->currentText(), QStringLiteral("14"));
}

// An entry without any outcome is no bet: "投注 >>" refuses it in every mode and nothing is written.
TEST(MainWindow, AnEmptyEntryIsNoBet)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // Gives the new project something to throw away. The command then asks first, and the answer
    // No lets it go on without saving.
    mark(form, 1, QStringLiteral("3"));
    t.prompter().answer(Prompter::No);
    child<QAction>(form, QStringLiteral("actFileNewProj"))->trigger();
    // A blank entry still has a place for each of the 14 matches.
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("##############"));
    EXPECT_EQ(labelText(form, "stpChip"), QStringLiteral("原式：0 个三选，0 个双选，共 0 注"));

    // One mode from each of three pages, so the refusal is seen to be independent of the page in
    // front.
    for (const auto& [tab, radio] : {std::pair{3, "rdbQPL"}, std::pair{0, "rdbPTDT"}, std::pair{2, "rdbStdImmit"}}) {
        SCOPED_TRACE(radio);
        chooseMode(form, tab, radio);
        // Cleared in each round, so the message checked comes from this mode and not from the one
        // before.
        t.prompter().clear();
        clickButton(form, "btnChip");
        EXPECT_EQ(lastText(t), TChipBase::NoOutcomeText());
        EXPECT_EQ(CurrentResultStream()->TotalBets(), 0);
        EXPECT_EQ(labelText(form, "lblResultCount"), QStringLiteral("0"));
        // A refused run must not leave a step in the undo ring either.
        EXPECT_FALSE(child<QAction>(form, QStringLiteral("actUnDo"))->isEnabled());
    }
}

// The start tip never opens over another dialog: it waits for a tick when none is open.
TEST(MainWindow, TheTimerTipWaitsWhileADialogIsOpen)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    form.UseManualTimerClock();
    // A child of the window, declared after it and so destroyed before it.
    QDialog other(&form);
    other.setWindowModality(Qt::ApplicationModal);
    showAndWait(form);
    // show() returns at once where exec() would block, so the test can go on ticking while the
    // dialog is modal.
    other.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &other);
    // Counts the tips among the tasks so far; it is called while the dialog is open and again at
    // the end.
    const auto tips = [&t] {
        int n = 0;
        for (const auto& task : t.prompter().tasks) {
            n += task.text.startsWith(QStringLiteral("请先使用“选场次”后")) ? 1 : 0;
        }
        return n;
    };
    for (int tick = 0; tick < 20; ++tick) {
        // The timer must keep running while the tip is held back; a false here would mean it had
        // ended without showing it.
        ASSERT_TRUE(form.TimerTick());
    }
    EXPECT_EQ(tips(), 0);

    other.close();
    // Queued only now, since no tip may ask for an answer before the dialog is closed.
    t.prompter().answerTask(0, true);
    while (form.TimerTick()) {
    }
    EXPECT_EQ(form.TimerOnceTag(), TfrmMainBase::TimerOnceTicks);
    // One tip, because its answer also turned the reminder off.
    EXPECT_EQ(tips(), 1);
}

// "投注结果还原" puts the covering compound back in the player's order of the outcomes, so that the
// first choice stays the one the banker and shrink modes start from.
TEST(MainWindow, TheRestoredEntryKeepsThePlayersOrder)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    // The order of the marks is the point of this test: 3 is the first choice here, and 1 for the
    // next match.
    mark(form, 1, QStringLiteral("310"));
    mark(form, 2, QStringLiteral("13"));
    for (int match = 3; match <= 14; ++match) {
        mark(form, match, QStringLiteral("3"));
    }
    const QString entry = QStringLiteral("(310)(13)333333333333");
    ASSERT_EQ(BetEntry().chipText, entry);
    chooseMode(form, 3, "rdbQPL");
    clickButton(form, "btnChip");
    // Three outcomes times two, the other twelve matches being fixed.
    ASSERT_EQ(CurrentResultStream()->TotalBets(), 6);

    // The six bets alone do not tell in which order the player chose, so the order must be taken
    // from the entry made before.
    child<QAction>(form, QStringLiteral("actChipResultToFs"))->trigger();
    EXPECT_EQ(BetEntry().chipText, entry);
    EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtChip1"))->text(), QStringLiteral("310"));
    // The message gives the compound in its comma form, in the same order.
    EXPECT_TRUE(lastText(t).contains(QStringLiteral("投注复式：310,13,3,"))) << lastText(t).toStdString();
}

// On a 1366×768 screen a maximised window keeps about 690 pixels below its title bar and the
// desktop's panel: all fourteen matches of column ① are in view without scrolling.
TEST(MainWindow, AllFourteenMatchesFitA1366By768Screen)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    // Sized before the first showing, so the layout is made for this height from the start.
    form.resize(1366, 690);
    showAndWait(form);
    auto* scroll = child<QScrollArea>(form, QStringLiteral("scbChip"));
    // A scroll range of zero means the whole column fits.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // Widgets of the last row, the lowest ones; lblChip143 is the third label of match 14.
    for (const char* name : {"edtChip14", "lblTeam14", "lblChip143"}) {
        QWidget* w = child<QWidget>(form, QString::fromLatin1(name));
        // The position is turned into the coordinates of the viewport, so the rectangle is
        // compared with what is on view. It must lie inside completely, sideways too.
        const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << name;
    }
}

// "号码录入": an outcome typed twice for one match counts once, in the entry and in the bet run; a
// text of more than 14 matches goes back to the player with a word instead of losing its tail.
TEST(MainWindow, TheCodeInputFoldsRepeatedOutcomesAndRefusesMoreThanFourteenMatches)
{
    WindowStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    whenModal([](QDialog* dialog) {
        // Fourteen entries; in the first one the draw is typed a second time after the 0.
        QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("edtVal")),
                         QStringLiteral("3101,31,31,31,310,310,310,310,3,3,3,3,3,3"));
        click(child<QPushButton>(*dialog, QStringLiteral("btnOK")));
    });
    child<QAction>(form, QStringLiteral("actCodeInput"))->trigger();
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("(310)(31)(31)(31)(310)(310)(310)(310)333333"));
    // 3^5 × 2^3 = 243 × 8 = 1944. Counting the repeated outcome would have spoiled both the number
    // of three-way matches and the product.
    EXPECT_EQ(labelText(form, "stpChip"), QStringLiteral("原式：5 个三选，3 个双选，共 1944 注"));
    if (const QString dir = qEnvironmentVariable("LANTU_SHOT_DIR"); !dir.isEmpty()) {
        form.resize(1366, 768);
        QApplication::processEvents();
        form.grab().save(dir + QStringLiteral("/i64-main-code-input.png"));
    }
    clickButton(form, "btnChip");
    EXPECT_TRUE(lastText(t).startsWith(QStringLiteral("投注原式：5 个三选，3 个双选，共 1944 注\r\n处理后为：")))
        << lastText(t).toStdString();

    // 17 matches: the warning, and the dialog again with the text as typed.
    const QString tooLong = QStringLiteral("31031031031031031");
    QStringList shown;
    int opened = 0;
    // The dialog comes up twice within one trigger, so a step that runs once is not enough; this
    // timer keeps looking.
    auto* poll = new QTimer(&form);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Typing and clicking can turn the event loop, so the timer may fire again for a dialog
        // already being handled. The mark on the dialog keeps the step from being repeated.
        if (!dialog || dialog->property("seen").toBool()) {
            return;
        }
        dialog->setProperty("seen", true);
        auto* edit = child<QLineEdit>(*dialog, QStringLiteral("edtVal"));
        // The first time, the long text is typed and confirmed; after the warning, the text found
        // is noted and the dialog cancelled.
        if (++opened == 1) {
            edit->selectAll();
            QTest::keyClicks(edit, tooLong);
            click(child<QPushButton>(*dialog, QStringLiteral("btnOK")));
            // The same dialog comes back: let it be seen again.
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->setProperty("seen", false);
            });
        } else {
            // Read before Cancel closes the dialog: it must still be the complete text with its 17
            // digits.
            shown.append(edit->text());
            click(child<QPushButton>(*dialog, QStringLiteral("btnCancel")));
            poll->stop();
        }
    });
    poll->start();
    t.prompter().clear();
    child<QAction>(form, QStringLiteral("actCodeInput"))->trigger();
    // Also stopped here in case the dialog did not come back. The timer belongs to the window,
    // which outlives the local variables its step refers to.
    poll->stop();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shown, QStringList{tooLong});
    // Comparing the whole list shows that the warning came once and that nothing else was said.
    EXPECT_EQ(t.prompter().texts(),
              QStringList{QStringLiteral("对不起，您输入了 17 场的投注，最多只能输入 14 场，请检查后重新输入！")});
    // The entry from the first input is untouched: neither the refused text nor its first 14
    // digits were taken over.
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("(310)(31)(31)(31)(310)(310)(310)(310)333333"));
}
