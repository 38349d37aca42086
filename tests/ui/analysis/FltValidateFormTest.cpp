/*
 * Drives the filter check windows through their real widgets, with mouse clicks and typed keys,
 * and compares the page file they write with what the window shows. The fixture starts the engine,
 * data and filter parts in a test context; its helpers then put filters into the plan, bets into
 * the streams and issues into the database. A test prepares these inputs first, opens a window
 * with ShowPage, clicks, and reads the result from the work file or the browser widget. The
 * windows are shared instances that outlive a call of ShowPage, so a test that needs a fresh one
 * has to call FreeInstances. Messages and file dialogs go to the context's prompter, whose answers
 * must be queued before the click that asks for them.
 */
#include "ui/analysis/FltValidateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "CancelAt.h"
#include "PdfText.h"
#include "TestContext.h"
#include "analysis/FltCheckReport.h"
#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/filter/DllFilterBase.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "support/LotteryDbFixture.h"
#include "ui/common/LotteryDataForm.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

    // A window of the base with its own report: the base's single bet and dispatch.
    class PlainValidate : public TfrmFltValidateBase
    {
    public:
        // Builds nothing: it records the arguments and returns false with a reason, which sends
        // the base down its failure path.
        bool BuildReport(const QString& betFile, bool showAll, QString& reportFile) override
        {
            // Both arguments go into one string, so a single comparison covers the file and the
            // flag.
            calls.append(betFile + (showAll ? QStringLiteral(" all") : QString()));
            reportFile = QStringLiteral("没有页面");
            return false;
        }
        QStringList calls;
    };

    // Common ground of the window tests: widget access by object name, sample data, and the
    // context that owns the folders and services behind them.
    class FltValidateFormTest : public ::testing::Test
    {
    protected:
        // The destructor body runs before the member t is destroyed, so the shared windows go
        // while the services they use still exist. It also keeps a window of one test from
        // reaching the next.
        ~FltValidateFormTest() override
        {
            TfrmFltValidate::FreeInstances();
        }

        // Searches the whole widget tree below w. A missing name is recorded as a failure with
        // that name, and the null pointer is passed on to the caller.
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

        // Sends single key presses, so the text passes the input rules of the edit; setting the
        // text directly would bypass them.
        static void typeBet(QWidget* w, const QString& text)
        {
            auto* edit = child<QLineEdit>(w, "edtAChip");
            edit->clear();
            QTest::keyClicks(edit, text);
        }

        // Gives the rendered text: tags are gone and entities are resolved, unlike in page(),
        // which returns the HTML source.
        static QString shown(QWidget* w)
        {
            return child<QTextBrowser>(w, "web1")->toPlainText();
        }

        QString pageFile() const
        {
            return LotteryState().WorkFiles.FltCheck;
        }

        // The page is stored in GBK, so its bytes have to be decoded before they can be compared
        // with Unicode literals.
        QString page() const
        {
            return Gbk::decode(readFile(pageFile()));
        }

        // A null result is stored as a database NULL, which makes an issue that has not been drawn
        // yet; an empty but non-null string would be stored as text.
        void addIssue(const QString& issue, const QString& result)
        {
            LotteryDb::addIssue(issue, 45000, result.isNull() ? QVariant() : QVariant(result));
        }

        // The plan of the main window: the common filter, wins 3 to 9 without tolerance.
        TFilter* planWins()
        {
            TFilter* f = FilterFactory().FindOrCreate(QStringLiteral("常用过滤"));
            f->Settings = QStringLiteral("胜场数:3~9;");
            // The settings are plain text until they are parsed, so this has to follow the
            // assignment.
            EXPECT_TRUE(f->ParseAndPrepare());
            return f;
        }

        // The sample plug-in in the plan under a name that is markup.
        TDllFilterBase* planPlugin(const QString& settings)
        {
            // The library is copied below the test's own folder, while the factory gets the
            // relative path. The name carries an opening tag, so a page that inserts it unescaped
            // can be told from one that escapes it.
            QDir().mkpath(t.path(QStringLiteral("Com/Flt")));
            const QString lib = QStringLiteral("Com/Flt/samplefilter.so");
            EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so"), t.path(lib)));
            auto* f = dynamic_cast<TDllFilterBase*>(FilterFactory().AddDll(QStringLiteral("<b>样例"), lib));
            EXPECT_TRUE(f && f->IsLoaded());
            if (f) {
                f->Settings = settings;
                EXPECT_TRUE(f->ParseAndPrepare());
            }
            return f;
        }

        // The calls the module behind the filter has seen since it was last asked.
        static QString callLog(const TDllFilterBase* f)
        {
            // RTLD_NOLOAD yields a handle only when the module is already in memory. A plain load
            // could bring in a fresh copy with an empty log, and the test would then pass without
            // proving anything.
            void* module = ::dlopen(QFile::encodeName(f->DllPath).constData(), RTLD_NOW | RTLD_NOLOAD);
            if (!module) {
                return QStringLiteral("(not loaded)");
            }
            const auto log = reinterpret_cast<const char* (*)()>(::dlsym(module, "SampleCallLog"));
            const auto clear = reinterpret_cast<void (*)()>(::dlsym(module, "SampleClearLog"));
            ::dlclose(module);
            // The text is copied into a QString before the log is cleared, as the returned pointer
            // belongs to the module. The handle closed above was only an additional reference; the
            // loaded filter keeps the module mapped, so both function pointers are still usable.
            const QString text = log ? Gbk::decode(QByteArrayView(log())) : QString();
            if (clear) {
                clear();
            }
            return text;
        }

        // Replaces the content of the current result stream. A failed assertion here leaves just
        // this helper, not the calling test.
        static void fillCurrent(const QStringList& bets)
        {
            TChipStream* current = CurrentResultStream();
            ASSERT_NE(current, nullptr);
            current->ClearBets();
            for (const QString& b : bets) {
                current->AddBet(b);
            }
        }

        // The steps are listed in the order engine, data, filters.
        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps};
    };

} // namespace

TEST_F(FltValidateFormTest, TheMenuOpensOneListWindowAndOneHistoryWindow)
{
    // Pages 0 to 2 belong to the list window and page 3 to the history window. Asking for another
    // page of an open window returns the same object and only switches its tab.
    TfrmFltValidate* list = TfrmFltValidate::ShowPage(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("frmFltValidate"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("过滤校验"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->HelpContext(), 2005);
    auto* tabs = child<QTabWidget>(list, "pageValidate");
    EXPECT_EQ(tabs->currentIndex(), 1);
    // The history tab exists in the list window too but is hidden there, so the tab indexes stay
    // the same in both windows.
    EXPECT_FALSE(tabs->isTabVisible(3));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral(" 被滤除注校验 "));
    EXPECT_FALSE(child<QPushButton>(list, "btnAdjustChip")->isHidden());
    // Printing stays disabled as long as no check has produced a page.
    EXPECT_FALSE(child<QPushButton>(list, "btnPrint")->isEnabled());
    EXPECT_EQ(TfrmFltValidate::ShowPage(0), list);
    EXPECT_EQ(tabs->currentIndex(), 0);

    TfrmFltValidate* history = TfrmFltValidate::ShowPage(3);
    ASSERT_NE(history, nullptr);
    EXPECT_NE(history, list);
    EXPECT_EQ(history->objectName(), QStringLiteral("frmHisValidate"));
    auto* hisTabs = child<QTabWidget>(history, "pageValidate");
    EXPECT_TRUE(hisTabs->isTabVisible(3));
    EXPECT_EQ(hisTabs->currentIndex(), 3);
    EXPECT_EQ(TfrmFltValidate::ShowPage(3), history);
}

TEST_F(FltValidateFormTest, TheSingleBetIsKeptInTheSettingsAndCutToTheChosenMatches)
{
    TfrmFltValidate* form = TfrmFltValidate::ShowPage(0);
    auto* edit = child<QLineEdit>(form, "edtAChip");
    EXPECT_EQ(edit->text(), QStringLiteral("31031031031031"));

    // Only 0 1 3 * # are taken; a short bet is filled with "#", cut to the matches with the box.
    BetEntry().selMask = QStringLiteral("YYnYYYYYYYYYYY");
    struct Case
    {
        const char* typed;
        bool autoToN;
        const char* bet;
    };
    // In the first case "a" and the blank are refused, and 310 is filled with eleven "#" to 14
    // places. In the second the third place, 0, becomes "#". In the third the 16 typed digits end
    // at the fourteenth, and the mask has no effect because the box is off.
    const Case cases[] = {
        {"31a0 ", false, "310###########"},
        {"31031031031031", true, "31#31031031031"},
        {"3103103103103133", false, "31031031031031"},
    };
    auto* autoToN = child<QCheckBox>(form, "chkAutoToN");
    for (const Case& c : cases) {
        typeBet(form, QString::fromUtf8(c.typed));
        autoToN->setChecked(c.autoToN);
        EXPECT_EQ(form->GetSingleBet(), QString::fromUtf8(c.bet)) << c.typed;
    }
    typeBet(form, QStringLiteral("33333333333333"));
    // The button writes the cut bet back into the edit, whereas GetSingleBet above only returned
    // it.
    click(form, "btnAdjustChip");
    EXPECT_EQ(edit->text(), QStringLiteral("33#33333333333"));

    // Closing the window stores the edit's text in the main settings, under the window's object
    // name as section.
    form->close();
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("frmFltValidate"), QStringLiteral("edtAChip"), QString()),
              QStringLiteral("33#33333333333"));
    // Without this ShowPage would hand out the old window with its edit still filled, and reading
    // back from the settings would not be tested.
    TfrmFltValidate::FreeInstances();
    EXPECT_EQ(child<QLineEdit>(TfrmFltValidate::ShowPage(0), "edtAChip")->text(), QStringLiteral("33#33333333333"));
}

TEST_F(FltValidateFormTest, HistoryTakesADrawnResultAsTheSingleBet)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("31000000000000"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("13333333333333"));
    // Selects the issue whose result is expected below, so the dialog can be confirmed without
    // choosing a row.
    BetEntry().issue = QStringLiteral("2024002");
    TfrmFltValidate* form = TfrmFltValidate::ShowPage(0);
    bool picked = false;
    // The click below blocks in the dialog's own event loop, so the timer has to be set before it
    // and fires inside that loop. A failed assertion in the lambda ends just the lambda; the flag
    // tells the test whether the dialog was really met.
    QTimer::singleShot(0, [&picked] {
        auto* data = qobject_cast<TfrmLotteryData*>(QApplication::activeModalWidget());
        ASSERT_NE(data, nullptr);
        picked = true;
        click(data, "btnOK");
    });
    click(form, "btnComplexInput");
    EXPECT_TRUE(picked);
    EXPECT_EQ(child<QLineEdit>(form, "edtAChip")->text(), QStringLiteral("13333333333333"));
}

TEST_F(FltValidateFormTest, TheBaseRefusesAnIncompleteSingleBet)
{
    PlainValidate form;
    // The form is not shown yet, so isVisible would be false for any child. isVisibleTo asks
    // whether the child would appear once the form does.
    EXPECT_FALSE(child<QPushButton>(&form, "btnAdjustChip")->isVisibleTo(&form));
    EXPECT_FALSE(child<QCheckBox>(&form, "chkAutoToN")->isVisibleTo(&form));
    form.show();
    // Four of 14 places are filled. The base refuses this before it calls BuildReport, where
    // TfrmFltValidate would fill the rest with "#".
    typeBet(&form, QStringLiteral("3103"));
    click(&form, "btnValidate");
    EXPECT_TRUE(form.calls.isEmpty());
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("请录入完整的单式投注结果后执行单注校验！")});

    // A complete bet goes to the report through the bet file; a report not made says why.
    t.prompter().clear();
    typeBet(&form, QStringLiteral("31031031031031"));
    click(&form, "btnValidate");
    // The suffix shows that the base asks for all conditions when it checks a single bet, not just
    // the broken ones.
    EXPECT_EQ(form.calls, QStringList{LotteryState().WorkFiles.TempTZ + QStringLiteral(" all")});
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，过滤校验失败！\r\n没有页面")});
    // Reading the bet file back proves that the bet was written before the report was asked for,
    // even though the report then failed.
    TChipStream written;
    ASSERT_TRUE(written.LoadBinary(LotteryState().WorkFiles.TempTZ));
    EXPECT_EQ(written.TotalBets(), 1);
}

TEST_F(FltValidateFormTest, ASingleBetIsExplainedByEveryFilterWithOutsideTextsEscaped)
{
    planWins();
    TDllFilterBase* plugin = planPlugin(QStringLiteral("3:0-4"));
    ASSERT_NE(plugin, nullptr);
    // Empties the log of the calls made by loading and preparing the plug-in, so whatever is found
    // later must come from the check.
    callLog(plugin);

    TfrmFltValidate* form = TfrmFltValidate::ShowPage(0);
    child<QCheckBox>(form, "chkAutoToN")->setChecked(false);
    // Six wins, inside the range 3 to 9. The condition still has to appear in the text below,
    // because a single bet is explained in full.
    typeBet(form, QStringLiteral("33333310000000"));
    click(form, "btnValidate");
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();

    const QString html = page();
    EXPECT_TRUE(html.contains(QStringLiteral("charset=gb2312")));
    EXPECT_TRUE(html.contains(QStringLiteral(">33333310000000</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td width=\"80\" rowspan=\"1\">常用过滤</td>")));
    // In the source the name must be escaped, and the next line rules out a second, raw occurrence
    // elsewhere in the page.
    EXPECT_TRUE(html.contains(QStringLiteral(">&lt;b&gt;样例</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>样例")));
    // The view shows the page as text, the name as it is.
    const QString text = shown(form);
    EXPECT_TRUE(text.contains(QStringLiteral("被校验投注")));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>样例")));
    EXPECT_TRUE(text.contains(QStringLiteral("胜场数:3~9")));
    EXPECT_TRUE(text.contains(QStringLiteral("错")));
    EXPECT_TRUE(child<QPushButton>(form, "btnPrint")->isEnabled());
    EXPECT_EQ(form->PageFile(), pageFile());

    // The check ran on a module of its own: the plan's plug-in saw nothing of it.
    EXPECT_EQ(callLog(plugin), QString());
    // The plan still holds its two filters in their places, so working copies made for the check
    // have not been added to it.
    EXPECT_EQ(FilterFactory().Count(), 2);
    EXPECT_EQ(FilterFactory().GetItem(1), plugin);
}

TEST_F(FltValidateFormTest, TheListChecksShowEverySingleBetOfTheListsInOrder)
{
    planWins();
    // The first bet is a compound one and stands for two single bets, 33333333333333 and
    // 13333333333333. The page lists them with the 1 before the 3, then the zeros of the second
    // bet.
    fillCurrent({QStringLiteral("(31)3333333333333"), QStringLiteral("00000000000000")});
    RemovedBetsStream()->AddBet(QStringLiteral("11111111111111"));

    TfrmFltValidate* form = TfrmFltValidate::ShowPage(1);
    click(form, "RzBitBtn1");
    ASSERT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
    const QString list = page();
    // Without show-all a bet that meets every condition is left out: 13 and 14 wins fail.
    const qsizetype first = list.indexOf(QStringLiteral(">13333333333333</td>"));
    const qsizetype second = list.indexOf(QStringLiteral(">33333333333333</td>"));
    const qsizetype third = list.indexOf(QStringLiteral(">00000000000000</td>"));
    // indexOf gives -1 for a missing text, so the chain of comparisons proves that all three bets
    // are present as well as their order.
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);

    // The second button checks the removed bets and moves to their tab. It writes the same page
    // file, so the bets of the first list must be gone from it. The bet of ones has no win and
    // therefore fails the range.
    click(form, "RzBitBtn2");
    EXPECT_EQ(child<QTabWidget>(form, "pageValidate")->currentIndex(), 2);
    EXPECT_TRUE(page().contains(QStringLiteral(">11111111111111</td>")));
    EXPECT_FALSE(page().contains(QStringLiteral(">00000000000000</td>")));
    EXPECT_TRUE(shown(form).contains(QStringLiteral("11111111111111")));
}

TEST_F(FltValidateFormTest, CancelLeavesTheShownPage)
{
    planWins();
    TfrmFltValidate* form = TfrmFltValidate::ShowPage(1);
    fillCurrent({QStringLiteral("00000000000000")});
    // This first run is not cancelled and leaves a good page, against which the cancelled run is
    // compared.
    click(form, "RzBitBtn1");
    const QString before = shown(form);
    ASSERT_TRUE(before.contains(QStringLiteral("00000000000000")));

    QStringList bets;
    // Three progress steps of bets leave work to do at the point where the progress object
    // cancels.
    for (int i = 0; i < TFltCheckReport::ProgressStep * 3; ++i) {
        bets.append(QStringLiteral("33333333333333"));
    }
    fillCurrent(bets);
    // The factory is replaced after the first check; set earlier, it would apply to that one too.
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(TFltCheckReport::ProgressStep);
    });
    click(form, "RzBitBtn1");
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，过滤校验失败！\r\n过滤校验操作被取消！")});
    // Neither the view nor the page file may change, so a cancelled report must not overwrite the
    // earlier file with a partial page.
    EXPECT_EQ(shown(form), before);
    EXPECT_TRUE(page().contains(QStringLiteral(">00000000000000</td>")));
}

TEST_F(FltValidateFormTest, TheHistoryCheckJudgesTheDrawsOfTheRange)
{
    for (int i = 1; i <= 6; ++i) {
        // Issue i has i wins.
        addIssue(QStringLiteral("202400%1").arg(i), QString(i, u'3') + QString(14 - i, u'0'));
    }
    // The seventh issue has no result. It is still offered in the issue lists, hence seven entries
    // below.
    addIssue(QStringLiteral("2024007"), QString());
    // The default range is taken up when the window is opened, so the settings and the current
    // issue come first. Four issues ending at 2024005 start at 2024002.
    MainIni().WriteString(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), QStringLiteral("4"));
    BetEntry().issue = QStringLiteral("2024005");
    planWins();

    TfrmFltValidate* form = TfrmFltValidate::ShowPage(3);
    auto* first = child<QComboBox>(form, "cbxIssueMin");
    auto* last = child<QComboBox>(form, "cbxIssueMax");
    ASSERT_EQ(last->count(), 7);
    EXPECT_EQ(last->itemText(0), QStringLiteral("2024007"));
    EXPECT_EQ(last->currentText(), QStringLiteral("2024005"));
    EXPECT_EQ(first->currentText(), QStringLiteral("2024002"));

    click(form, "btnValidateHis");
    ASSERT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
    QString html = page();
    EXPECT_TRUE(html.contains(QStringLiteral("<title>澜途历史校验结果</title>")));
    // Two wins break the range without tolerance (999999): one error, shown as "×".
    EXPECT_TRUE(html.contains(QStringLiteral("<td nowrap>2024002</td><td nowrap>33000000000000</td><td><font "
                                             "color=\"red\">×</font></td><td><font color=\"#880000\">1</font>")));
    // The range holds 2, 3, 4 and 5 wins; just the first lies outside 3 to 9, so the total over
    // four issues is one error.
    EXPECT_TRUE(html.contains(QStringLiteral("<td nowrap>4 期</td><td><font color=\"red\">1</font></td>")));
    EXPECT_LT(html.indexOf(QStringLiteral(">2024002<")), html.indexOf(QStringLiteral(">2024005<")));
    EXPECT_TRUE(shown(form).contains(QStringLiteral("合计")));

    // The first issue after the last: newest first, cut to the chosen matches.
    BetEntry().selMask = QStringLiteral("nYYYYYYYYYYYYY");
    first->setCurrentText(QStringLiteral("2024006"));
    last->setCurrentText(QStringLiteral("2024004"));
    click(form, "btnValidateHis");
    html = page();
    EXPECT_LT(html.indexOf(QStringLiteral(">2024006<")), html.indexOf(QStringLiteral(">2024004<")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td nowrap>2024006</td><td nowrap>#3333300000000</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td nowrap>3 期</td>")));

    // Fewer issues than the default range: it starts at the oldest.
    TfrmFltValidate::FreeInstances();
    MainIni().WriteString(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), QStringLiteral("30"));
    form = TfrmFltValidate::ShowPage(3);
    EXPECT_EQ(child<QComboBox>(form, "cbxIssueMin")->currentText(), QStringLiteral("2024001"));
    EXPECT_EQ(child<QComboBox>(form, "cbxIssueMax")->currentText(), QStringLiteral("2024005"));
}

TEST_F(FltValidateFormTest, ThePageIsPrintedPreviewedAndSavedAsWritten)
{
    planWins();
    TfrmFltValidate* form = TfrmFltValidate::ShowPage(0);
    typeBet(form, QStringLiteral("33333333333333"));
    click(form, "btnValidate");
    ASSERT_TRUE(child<QPushButton>(form, "btnSave")->isEnabled());

    // Saved: the page's own bytes, GBK with its charset, whatever the page file holds since.
    const QByteArray written = readFile(pageFile());
    writeFile(pageFile(), "another window's page");
    // The name has no extension; the window adds ".htm" itself.
    const QString saved = t.path(QStringLiteral("check"));
    t.prompter().answerFiles({saved});
    click(form, "btnSave");
    EXPECT_EQ(readFile(saved + QStringLiteral(".htm")), written);
    ASSERT_EQ(t.prompter().fileRequests.size(), 1);
    EXPECT_EQ(t.prompter().fileRequests[0].fileName, QStringLiteral("澜途过滤校验结果"));

    // On a printer of the resolution the print button asks for, the page's 12px text comes out at
    // the size it has on screen, 9 points, not as specks of 12 printer dots.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = t.path(QStringLiteral("check.pdf"));
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(form->PrintPage(printer));
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    QString error;
    const QList<PdfWord> words = PdfWords(pdf, &error);
    ASSERT_FALSE(words.isEmpty()) << error.toStdString();
    const double height = MedianChineseWordHeight(words);
    // The bounds are wide because the height of a word's box depends on the font and is not
    // exactly its size, yet they clearly exclude text scaled by printer dots.
    EXPECT_GT(height, 7.0);
    EXPECT_LT(height, 15.0);

    bool previewed = false;
    // The preview is modal and would block the click for good, so the timer closes it from inside
    // its event loop.
    QTimer::singleShot(0, [&previewed] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        previewed = true;
        preview->reject();
    });
    click(form, "btnPrintView");
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
}

TEST_F(FltValidateFormTest, ALargePageIsOfferedToTheSystemBrowser)
{
    planWins();
    QStringList bets;
    // Every bet fails the range and gets its table: a page of several megabytes.
    for (int i = 0; i < 8000; ++i) {
        bets.append(QStringLiteral("33333333333333"));
    }
    fillCurrent(bets);
    TfrmFltValidate* form = TfrmFltValidate::ShowPage(1);
    child<QCheckBox>(form, "chkValidateAll2")->setChecked(true);
    // Queued before the click, as the question is asked while the check is running.
    t.prompter().answer(Prompter::Yes);
    click(form, "RzBitBtn1");
    // Makes sure the page really passed the limit; otherwise the checks below would examine the
    // normal display path.
    ASSERT_GT(QFileInfo(pageFile()).size(), TFltCheckReport::WindowPageLimit);
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_TRUE(t.prompter().messages[0].text.contains(QStringLiteral("系统浏览器")));
    // The prompter records the address instead of starting a browser. The view is left without the
    // bets, since the page was too large for it.
    EXPECT_EQ(t.prompter().openedUrls, QList<QUrl>{QUrl::fromLocalFile(pageFile())});
    EXPECT_FALSE(shown(form).contains(QStringLiteral("33333333333333")));
    // Saving still takes the page from its file.
    EXPECT_TRUE(child<QPushButton>(form, "btnSave")->isEnabled());
}
