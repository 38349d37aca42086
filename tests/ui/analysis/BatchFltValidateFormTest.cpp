/*
 * Checks the windows that show, bet by bet, which plans or lists of a batch remove it and what the
 * batch decides. Some tests use real plan files through the registered openers; others replace the
 * loading step with fixed verdicts, so that the page and the messages are tested apart from the
 * filters. A check reads the shared current result list, writes its page to a work file and shows
 * it in the browser. Tests therefore fill the list first, click, make sure no message came up, and
 * then read the row of a bet from the file.
 */
#include "ui/analysis/BatchFltValidateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "CancelAt.h"
#include "TestContext.h"
#include "analysis/BatchFltCheckReport.h"
#include "data/DataStartup.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FiltersStartup.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/analysis/BatchFltForm.h"
#include "ui/common/BatchCheckSource.h"
#include "ui/common/WindowOpeners.h"

#include <gtest/gtest.h>

namespace {

    // Returns null after reporting a missing child, as a fatal assertion is not possible in a
    // function that returns a value.
    template <typename T> T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    void click(QWidget* w, const char* name)
    {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }

    // The bet goes in key by key, so the field's own input handling sees it as it would see a
    // user's typing. The old text is cleared first, since keys are added to what is there.
    void typeBet(QWidget* w, const QString& text)
    {
        auto* edit = child<QLineEdit>(w, "edtAChip");
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // The text as the browser renders it. The page helper of the fixture reads the file instead,
    // so together they show that the page was both written and displayed.
    QString shown(QWidget* w)
    {
        return child<QTextBrowser>(w, "web1")->toPlainText();
    }

    // Plans that remove the bets the test names; the windows take them in place of loaded plans.
    class FakePlans : public TBatchPlanVerdicts
    {
    public:
        // Whether the plan counts under the tolerance range, and the single bets it removes.
        struct Plan
        {
            bool marked = false;
            QStringList removes;
        };
        explicit FakePlans(std::vector<Plan> plans)
            : m_plans(std::move(plans))
        {
        }
        int PlanCount() const override
        {
            return int(m_plans.size());
        }
        bool PlanMarked(int plan) const override
        {
            return m_plans[size_t(plan)].marked;
        }
        bool PlanRejects(int plan, const TBetView& bet) const override
        {
            // The bet arrives as masks and is turned back into text for an exact match, so the
            // names in removes have to be single bets in the same compact form, such as
            // "31031031031031".
            return m_plans[size_t(plan)].removes.contains(TAChipFunc::MasksToCompact(bet.masks));
        }

    private:
        std::vector<Plan> m_plans;
    };

    // Replaces just the loading of plans; the check, the page and the messages are those of the
    // real window. The plans are copied at each load, so a test can change them between two
    // clicks.
    class FakeBatchCheck : public TfrmBatchFltValidate
    {
    public:
        std::vector<FakePlans::Plan> plans;
        QString failure;

    protected:
        std::unique_ptr<TBatchPlanVerdicts> LoadPlans(QString& error) override
        {
            // Null together with an error text is how a failed load is reported; the window is
            // expected to show that text.
            if (!failure.isEmpty()) {
                error = failure;
                return nullptr;
            }
            return std::make_unique<FakePlans>(plans);
        }
    };

    // The same replacement for the window whose entries are lists of plans; here one entry stands
    // for a whole list.
    class FakeBatBatCheck : public TfrmBatBatFltValidate
    {
    public:
        std::vector<FakePlans::Plan> lists;

    protected:
        std::unique_ptr<TBatchPlanVerdicts> LoadLists(QString&) override
        {
            return std::make_unique<FakePlans>(lists);
        }
    };

    // Three bets that are easy to tell apart: A has five "3"s, B has fourteen and C has none. With
    // real plans on the number of wins, A passes a range of 0~9 and B does not.
    const QString A = QStringLiteral("31031031031031");
    const QString B = QStringLiteral("33333333333333");
    const QString C = QStringLiteral("00000000000000");

    // The marks, verdict and count the page gives a bet: "√×√ 滤除 1".
    QString rowOf(const QString& page, const QString& bet)
    {
        // The closing bracket before the bet and the tag after it tie the match to a full cell. A
        // bet that is not listed gives "(missing)", which tests use to show it was left out.
        const qsizetype at = page.indexOf(u'>' + bet + QStringLiteral("</td>"));
        if (at < 0) {
            return QStringLiteral("(missing)");
        }
        const qsizetype end = page.indexOf(QStringLiteral("</tr>"), at);
        // Skips the bet's own cell: one character for the bracket, the bet, and five for its
        // closing tag, hence 6 beside the bet's length. What remains are the cells up to the end
        // of the row.
        QString cells = page.mid(at + bet.size() + 6, end - at - bet.size() - 6);
        cells.replace(QRegularExpression(QStringLiteral("<font color=\"(red|blue)\">")), QString());
        cells.remove(QStringLiteral("</font>"));
        cells.replace(QRegularExpression(QStringLiteral("<td[^>]*>")), QString());
        QString marks;
        QStringList rest;
        // With the opening tags gone, the closing cell tags separate the values. Marks are joined
        // without gaps and other values with blanks in page order, so one window gives "√×√ 滤除 1"
        // and the other "×× 2 滤除".
        for (const QString& p : cells.split(QStringLiteral("</td>"), Qt::SkipEmptyParts)) {
            if (p == QStringLiteral("√") || p == QStringLiteral("×")) {
                marks += p;
            } else {
                rest.append(p);
            }
        }
        return (QStringList{marks} + rest).join(u' ');
    }

    // A batch window as the check windows see it.
    class BatchSource : public QWidget, public TBatchCheckSource
    {
    public:
        explicit BatchSource(TBatchList list)
            : m_list(std::move(list))
        {
        }
        TBatchList BatchCheckList() const override
        {
            return m_list;
        }

    private:
        TBatchList m_list;
    };

    class BatchFltValidateFormTest : public ::testing::Test
    {
    protected:
        // A plan file of the common filter with the given rows.
        QString writePlan(const QString& name, const QString& rows)
        {
            TFilterFactory plan;
            plan.FindOrCreate(QStringLiteral("常用过滤"))->Settings = rows;
            const QString path = t.path(name);
            EXPECT_TRUE(plan.SaveToIni(path));
            return path;
        }

        QString page() const
        {
            // The page is written in GBK, so it has to be decoded before Chinese text can be
            // compared.
            return Gbk::decode(readFile(LotteryState().WorkFiles.FltCheck));
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps};
    };

    // Saves a picture of the window when LANTU_SHOTS names a folder, for looking at it.
    void shoot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("LANTU_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
        }
    }

    void fillCurrent(const QStringList& bets)
    {
        // Clears before adding, so a test can call this again to swap the list. A fatal assertion
        // ends this helper only.
        TChipStream* current = CurrentResultStream();
        ASSERT_NE(current, nullptr);
        current->ClearBets();
        for (const QString& b : bets) {
            current->AddBet(b);
        }
    }

} // namespace

// Runs both check windows on plan files from disk, opened by name as modal windows. The same steps
// are used for each, and the cases hold what differs.
TEST_F(BatchFltValidateFormTest, TheBatchWindowsCheckTheirBatchOfRealPlansAsModalWindows)
{
    RegisterAnalysisWindows(TWindowOpeners::install(t.ctx()));
    // A bet with ten wins is removed by the second plan only; the third plan also removes thirteen.
    const QString p1 = writePlan(QStringLiteral("p1.zcp"), QStringLiteral("胜场数:0~14;"));
    const QString p2 = writePlan(QStringLiteral("p2.zcp"), QStringLiteral("胜场数:0~9;"));
    const QString p3 = writePlan(QStringLiteral("p3.zcp"), QStringLiteral("胜场数:0~12;"));
    const QString tenWins = QStringLiteral("33333333331111");
    const QString thirteenWins = QStringLiteral("33333333333331");
    const QString listPath = t.path(QStringLiteral("b.zcb"));
    // The second window takes lists rather than plans, so the three plans are also saved as a list
    // file. Its range is off, so one removing plan is enough for the list to remove a bet.
    ASSERT_TRUE(TBatchListFile::Save(listPath, TBatchList{false, 0, 0, {{p1, false}, {p2, false}, {p3, false}}}));
    fillCurrent({A, tenWins, thirteenWins});

    struct Case
    {
        const char* name;
        const char* objectName;
        const char* title;
        TBatchList batch;
        // The single bet's row, and whether the list check without show-all lists A.
        const char* row;
        bool listsEveryBet;
    };
    // With ten wins, the second plan alone removes the bet and the verdict is removal. In the
    // other case both entries are the same list and both remove it; two failures, one of them from
    // an unmarked list, do not pass the range 1..1.
    const Case cases[] = {
        {"TfrmBatchFltValidate",
         "frmBatchFltValidate",
         "批量方案过滤校验",
         {false, 0, 0, {{p1, false}, {p2, false}, {p3, false}}},
         "√×√ 滤除 1",
         false},
        // One list of the three plans, and the same list again, marked, under the range 1..1.
        {"TfrmBatBatFltValidate",
         "frmBatBatFltValidate",
         "批量批量方案过滤校验",
         {true, 1, 1, {{listPath, false}, {listPath, true}}},
         "×× 2 滤除",
         true},
    };
    for (const Case& c : cases) {
        BatchSource source(c.batch);
        bool seen = false;
        // Queued before the window opens, because opening blocks until it is closed. The captured
        // references to this round's source and case stay valid for that time.
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            seen = true;
            EXPECT_EQ(w->objectName(), QString::fromLatin1(c.objectName));
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
            auto* tabs = child<QTabWidget>(w, "pageValidate");
            // The history page and the adjust button have no use in a batch check, so both windows
            // have to hide them.
            EXPECT_FALSE(tabs->isTabVisible(TfrmFltValidateBase::PageHistory));
            EXPECT_FALSE(child<QPushButton>(w, "btnAdjustChip")->isVisible());

            typeBet(w, tenWins);
            click(w, "btnValidate");
            EXPECT_TRUE(t.prompter().messages.isEmpty()) << c.name << t.prompter().texts().join(u'\n').toStdString();
            EXPECT_EQ(rowOf(page(), tenWins), QString::fromUtf8(c.row)) << c.name;
            EXPECT_TRUE(shown(w).contains(tenWins)) << c.name;
            shoot(w, QString::fromLatin1(c.objectName) + QStringLiteral("-single"));

            click(w, "RzBitBtn1");
            // A passes the three plans, so the plain batch check leaves it out while show-all is
            // off. The batch of batches lists it regardless. The bet with thirteen wins is removed
            // in both and has to be listed in both.
            EXPECT_EQ(page().contains(u'>' + A + QStringLiteral("</td>")), c.listsEveryBet) << c.name;
            EXPECT_TRUE(page().contains(u'>' + thirteenWins + QStringLiteral("</td>"))) << c.name;
            shoot(w, QString::fromLatin1(c.objectName));
            w->close();
        });
        // The opener gives back the widget it was called with, which is how success is told from
        // the null of a refusal.
        EXPECT_EQ(TWindowOpeners::Open(QString::fromLatin1(c.name), &source), &source) << c.name;
        EXPECT_TRUE(seen) << c.name;
    }
    // Only a batch window can open them.
    QWidget plain;
    EXPECT_EQ(TWindowOpeners::Open(QStringLiteral("TfrmBatchFltValidate"), &plain), nullptr);
}

// The window has to say which file stopped it, whether the file is absent or cannot be prepared,
// and leave no page behind.
TEST_F(BatchFltValidateFormTest, AMissingOrBrokenPlanIsNamed)
{
    const QString good = writePlan(QStringLiteral("good.zcp"), QStringLiteral("胜场数:0~14;"));
    const QString broken = t.path(QStringLiteral("broken.zcp"));
    // Its total tolerance cannot be read.
    writeFile(broken, Gbk::encode(QStringLiteral("[过滤]\r\n常用过滤=胜场数:0~14;\r\n[容错]\r\n总容错=Y|x-y\r\n")));
    fillCurrent({A});
    struct Case
    {
        const char* name;
        TArrFltProject plans;
        QString message;
    };
    const QString missing = t.path(QStringLiteral("missing.zcp"));
    // In the first case a good plan comes before the missing one, so the message has to name the
    // second file and not just the first in the list.
    const Case cases[] = {
        {"missing",
         {{good, false}, {missing, false}},
         QStringLiteral("方案文件不存在，请检查或删除后重试！\r\n") + missing},
        {"broken", {{broken, false}}, QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\n") + broken},
    };
    TfrmBatchFltValidate form;
    form.show();
    for (const Case& c : cases) {
        t.prompter().clear();
        form.SetProjects(c.plans);
        click(&form, "RzBitBtn1");
        ASSERT_EQ(t.prompter().messages.size(), 1) << c.name;
        // What went wrong inside the plan may follow.
        EXPECT_TRUE(t.prompter().texts()[0].startsWith(QStringLiteral("对不起，过滤校验失败！\r\n") + c.message))
            << c.name << t.prompter().texts()[0].toStdString();
    }
    // Checked after the loop, so it covers both failures.
    EXPECT_FALSE(QFile::exists(LotteryState().WorkFiles.FltCheck));
}

TEST_F(BatchFltValidateFormTest, ASingleBetShowsEachPlansMarkAndTheVerdict)
{
    FakeBatchCheck form;
    form.show();
    struct Case
    {
        const char* name;
        bool secondMarked;
        bool rangeOn;
        int min;
        int max;
        const char* row;
    };
    // Three plans, the second removes the bet.
    const Case cases[] = {
        {"range off", false, false, 0, 0, "√×√ 滤除 1"},
        {"range 1..1, second marked", true, true, 1, 1, "√×√ 保留 1"},
        {"range 1..1, second unmarked", false, true, 1, 1, "√×√ 滤除 1"},
        {"range off, the edits' values ignored", true, false, 1, 1, "√×√ 滤除 1"},
    };
    // The checked bet is A, but the list holds C: a single check needs a result list that is not
    // empty, not one that contains the bet.
    fillCurrent({C});
    for (const Case& c : cases) {
        // The plans are replaced for each case in the same open window and are picked up by the
        // next click.
        form.plans = {{true, {}}, {c.secondMarked, {A}}, {true, {}}};
        form.SetErrRange(c.rangeOn, c.min, c.max);
        typeBet(&form, A);
        click(&form, "btnValidate");
        ASSERT_TRUE(t.prompter().messages.isEmpty()) << c.name << t.prompter().texts().join(u'\n').toStdString();
        EXPECT_EQ(rowOf(page(), A), QString::fromUtf8(c.row)) << c.name;
        EXPECT_TRUE(shown(&form).contains(QStringLiteral("被校验投注"))) << c.name;
        EXPECT_TRUE(shown(&form).contains(A)) << c.name;
    }
    EXPECT_TRUE(page().contains(QStringLiteral("<title>澜途批量方案过滤校验结果</title>")));
    EXPECT_TRUE(child<QPushButton>(&form, "btnPrint")->isEnabled());
}

TEST_F(BatchFltValidateFormTest, WithoutShowAllTheListCheckShowsOnlyRemovedBets)
{
    fillCurrent({A, B, C});
    FakeBatchCheck batch;
    // The first plan removes nothing and the second removes B, so with the range off B is the one
    // bet to be listed.
    batch.plans = {{false, {}}, {false, {B}}};
    batch.show();
    auto* showAll = child<QCheckBox>(&batch, "chkValidateAll2");
    EXPECT_FALSE(showAll->isChecked());
    click(&batch, "RzBitBtn1");
    ASSERT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
    EXPECT_EQ(rowOf(page(), A), QStringLiteral("(missing)"));
    EXPECT_EQ(rowOf(page(), B), QStringLiteral("√× 滤除 1"));
    EXPECT_EQ(rowOf(page(), C), QStringLiteral("(missing)"));
    EXPECT_FALSE(shown(&batch).contains(A));

    // The next check lists every bet, so A now has a row with 0 failures and the verdict to keep
    // it.
    showAll->setChecked(true);
    click(&batch, "RzBitBtn1");
    EXPECT_EQ(rowOf(page(), A), QStringLiteral("√√ 保留 0"));
    EXPECT_TRUE(shown(&batch).contains(C));

    // The batch of batches lists every bet, with the counts per list after them.
    FakeBatBatCheck batBat;
    batBat.lists = {{false, {}}, {false, {B}}};
    batBat.show();
    click(&batBat, "RzBitBtn1");
    ASSERT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
    EXPECT_EQ(rowOf(page(), A), QStringLiteral("√√ 0 保留"));
    EXPECT_EQ(rowOf(page(), B), QStringLiteral("√× 1 滤除"));
    // The counts of kept bets, one cell per list: the first list keeps all three bets, the second
    // keeps two because it removes B.
    EXPECT_TRUE(page().contains(QStringLiteral("<td nowrap>保留注数</td><td>3</td><td>2</td>")));
    EXPECT_TRUE(shown(&batBat).contains(QStringLiteral("过滤注数")));
}

// A first run makes a page, then a second run is cancelled. Both the file and the browser have to
// stay as the first run left them, in either window.
TEST_F(BatchFltValidateFormTest, CancelShowsTheMessageAndKeepsThePageShown)
{
    FakeBatchCheck batch;
    batch.plans = {{false, {A}}};
    FakeBatBatCheck batBat;
    batBat.lists = {{false, {A}}};
    // The element type is spelled out because the two pointers have different types, and a plain
    // braced list could not settle on one.
    for (TfrmFltValidateBase* form : std::initializer_list<TfrmFltValidateBase*>{&batch, &batBat}) {
        // The round before left the cancelling progress in place; without this reset the first
        // check of the second window would be cancelled too.
        t.ctx().setProgressFactory({});
        t.prompter().clear();
        form->show();
        fillCurrent({A});
        click(form, "RzBitBtn1");
        ASSERT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
        const QString before = shown(form);
        const QByteArray pageBefore = readFile(LotteryState().WorkFiles.FltCheck);
        ASSERT_TRUE(before.contains(A));

        QStringList bets;
        // Long enough for the cancel to come before the end. The bets are B while the old page
        // shows A, so a page written by the cancelled run would not match.
        for (int i = 0; i < TBatchFltCheckReport::BatchStep * 3; ++i) {
            bets.append(B);
        }
        fillCurrent(bets);
        t.ctx().setProgressFactory([] {
            return std::make_unique<CancelAt>(TBatchFltCheckReport::BatBatStep);
        });
        click(form, "RzBitBtn1");
        EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，过滤校验失败！\r\n批量过滤操作被取消！")})
            << form->objectName().toStdString();
        EXPECT_EQ(shown(form), before);
        EXPECT_EQ(readFile(LotteryState().WorkFiles.FltCheck), pageBefore);
    }
}

// Three reasons for making no page, tried in one window: an empty list, plans that fail to load,
// and a range that no count can meet.
TEST_F(BatchFltValidateFormTest, AnEmptyResultListOrAFailedPlanMakesNoPage)
{
    FakeBatchCheck form;
    form.plans = {{false, {A}}};
    form.show();
    fillCurrent({});
    struct Case
    {
        const char* button;
        const char* message;
    };
    // The single check and the second list button give the same message about filtering; the first
    // list button asks for bets alone.
    const Case cases[] = {
        {"btnValidate", "过滤结果为空，请先进行投注和过滤操作！"},
        {"RzBitBtn1", "投注结果为空，请先进行投注操作！"},
        {"RzBitBtn2", "过滤结果为空，请先进行投注和过滤操作！"},
    };
    for (const Case& c : cases) {
        t.prompter().clear();
        click(&form, c.button);
        EXPECT_EQ(t.prompter().texts(),
                  QStringList{QStringLiteral("对不起，过滤校验失败！\r\n") + QString::fromUtf8(c.message)})
            << c.button;
    }
    EXPECT_FALSE(QFile::exists(LotteryState().WorkFiles.FltCheck));

    fillCurrent({A});
    // The loader's text has to appear unchanged after the common first line, including its own
    // line break and file name.
    form.failure = QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\na.zcp");
    t.prompter().clear();
    click(&form, "RzBitBtn1");
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，过滤校验失败！\r\n") + form.failure});

    // A minimum above the maximum would remove every bet: refused.
    form.failure.clear();
    // A count would have to be at least 3 and at most 1. The load failure is cleared first, so the
    // one message comes from the range.
    form.SetErrRange(true, 3, 1);
    t.prompter().clear();
    click(&form, "RzBitBtn1");
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_FALSE(QFile::exists(LotteryState().WorkFiles.FltCheck));
}

// Follows the two-digit code from the settings into the field, through the joined bet text, and
// back into the settings when the window closes.
TEST_F(BatchFltValidateFormTest, TheBatchOfBatchesKeepsItsCodeBesideTheSingleBet)
{
    // One digit too many and written before the window exists, so the field shows how a stored
    // value that is too long is cut: "123" becomes "12".
    MainIni().WriteString(QStringLiteral("frmBatBatFltValidate"), QStringLiteral("edtSpecCode"), QStringLiteral("123"));
    {
        FakeBatBatCheck form;
        form.lists = {{false, {A}}};
        form.show();
        auto* code = child<QLineEdit>(&form, "edtSpecCode");
        EXPECT_EQ(code->text(), QStringLiteral("12"));
        EXPECT_EQ(code->maxLength(), 2);
        typeBet(&form, A);
        // The code is joined on when it has both digits. With one digit the bet comes back alone,
        // and with an unfinished bet such as "3103" the result is empty whatever the code.
        EXPECT_EQ(form.GetSingleBet(), A + QStringLiteral(" + 12"));
        code->setText(QStringLiteral("1"));
        EXPECT_EQ(form.GetSingleBet(), A);
        typeBet(&form, QStringLiteral("3103"));
        EXPECT_EQ(form.GetSingleBet(), QString());

        // The way back: the text is split at the plus sign, the bet goes to its own field and the
        // two digits to the code field.
        form.SetSingleBet(B + QStringLiteral(" + 45"));
        EXPECT_EQ(child<QLineEdit>(&form, "edtAChip")->text(), B);
        EXPECT_EQ(code->text(), QStringLiteral("45"));

        // The joined code does not change what is checked.
        fillCurrent({C});
        form.lists = {{false, {B}}};
        click(&form, "btnValidate");
        ASSERT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
        EXPECT_EQ(rowOf(page(), B), QStringLiteral("× 1 滤除"));
        // Closing stores both fields, which is why the settings are read after it.
        form.close();
    }
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("frmBatBatFltValidate"), QStringLiteral("edtSpecCode"), QString()),
              QStringLiteral("45"));
    // The code is kept in this window's own section, but the bet goes to the section named
    // frmFltValidate.
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("frmFltValidate"), QStringLiteral("edtAChip"), QString()), B);
}

// Follows the whole way from the batch window to the check: the batch is built by clicks, handed
// over by the button and checked against the current list.
TEST_F(BatchFltValidateFormTest, TheBatchWindowsButtonChecksTheBatchBuiltByClicks)
{
    RegisterAnalysisWindows(TWindowOpeners::install(t.ctx()));
    const QString p1 = writePlan(QStringLiteral("p1.zcp"), QStringLiteral("胜场数:0~14;"));
    const QString p2 = writePlan(QStringLiteral("p2.zcp"), QStringLiteral("胜场数:0~9;"));
    const QString p3 = writePlan(QStringLiteral("p3.zcp"), QStringLiteral("胜场数:0~12;"));
    const QString tenWins = QStringLiteral("33333333331111");
    fillCurrent({A, tenWins});

    TfrmBatchFlt batch;
    batch.show();
    t.prompter().answerFiles({p1, p2, p3});
    click(&batch, "btnAdd");
    // All marked, range 1..1: the bet that only the second plan removes is kept.
    click(&batch, "btnSelectAll");
    QTest::mouseClick(child<QCheckBox>(&batch, "chkCanErr"), Qt::LeftButton);
    // Sets both limits to 1. Under 1..1 the bet with ten wins, which one plan removes, is kept,
    // while A, which no plan removes, falls below the minimum and is removed.
    for (const char* edit : {"edtCanErr1", "edtCanErr2"}) {
        auto* spin = child<QSpinBox>(&batch, edit);
        spin->setValue(1);
    }
    bool checked = false;
    // The button opens the check as a modal window and blocks, so its steps are queued before the
    // click.
    QTimer::singleShot(0, [&] {
        auto* check = qobject_cast<TfrmBatchFltValidate*>(QApplication::activeModalWidget());
        ASSERT_NE(check, nullptr);
        checked = true;
        // Needed because the bet with ten wins is kept, and kept bets are left out of the page
        // without it.
        child<QCheckBox>(check, "chkValidateAll2")->setChecked(true);
        click(check, "RzBitBtn1");
        EXPECT_TRUE(t.prompter().messages.isEmpty()) << t.prompter().texts().join(u'\n').toStdString();
        EXPECT_EQ(rowOf(page(), tenWins), QStringLiteral("√×√ 保留 1"));
        EXPECT_EQ(rowOf(page(), A), QStringLiteral("√√√ 滤除 0"));
        check->close();
    });
    click(&batch, "btnFltValidate");
    EXPECT_TRUE(checked);
    // The check changed nothing of the list.
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 2);
}
