// The batch-assistant settings dialog, alone and from the list editors and the common filter.

#include "ui/common/BatFltSetForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "TestEditors.h"
#include "engine/base/ExtIniFile.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/InputForm.h"
#include "ui/filters/CommFltForm.h"
#include "ui/shell/BetEntryFixture.h"

using namespace formtest;

namespace {

    // Gives each test nine issues, the last one still open for betting, and helpers for the bet
    // list of the dialog.
    class BatFltSetFormTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            // The base comes first: the issues are added to the state it sets up.
            BetEntryTest::SetUp();
            // 2024001 .. 2024008 drawn, 2024009 not.
            const char* results[] = {"33333333333333",
                                     "31031031031031",
                                     "00000000000000",
                                     "11111111111111",
                                     "33300000000000",
                                     "30000000000000",
                                     "33000000000000",
                                     "31300000000000"};
            for (int i = 1; i <= 9; ++i) {
                // An empty result marks an issue as not drawn. The eight results differ in their
                // first three matches where a test counts wins there.
                addIssue(issue(i), i <= 8 ? QString::fromLatin1(results[i - 1]) : QString());
            }
            BetEntry().issue = issue(9);
        }

        static QString issue(int i)
        {
            // The number is padded to three digits: 7 gives "2024007".
            return QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0'));
        }

        // Reads the bets from the list widget in the order shown, so that tests can compare
        // content and order at once.
        static QStringList chips(QWidget* form)
        {
            QStringList list;
            auto* l = child<QListWidget>(form, QStringLiteral("lstChip"));
            for (int i = 0; i < l->count(); ++i) {
                list.append(l->item(i)->text());
            }
            return list;
        }

        static void toChipPage(QWidget* form)
        {
            // The second tab holds the bets; the first holds the issues.
            child<QTabWidget>(form, QStringLiteral("pageChip"))->setCurrentIndex(1);
        }
    };

} // namespace

TEST_F(BatFltSetFormTest, TheIssuePageHandsOnTheDrawsOfTheRange)
{
    // With 4 issues the range runs from 2024009 back to 2024006.
    MainIni().WriteInteger(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), 4);
    // The last match is left out of the bet; this is what puts the "#" at the end of the draws
    // below.
    BetEntry().selMask = QStringLiteral("YYYYYYYYYYYYYn");
    TfrmBatFltSet form;
    form.Load();
    // The range ends at the current issue and reaches DefaultIssues - 1 rows further down.
    EXPECT_EQ(child<QComboBox>(&form, "cbxIssueMax")->currentText(), issue(9));
    EXPECT_EQ(child<QComboBox>(&form, "cbxIssueMin")->currentText(), issue(6));
    auto* grid = child<QTableWidget>(&form, "grdIssue");
    // The range has four issues, but 2024009 has no draw and gets no row.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), issue(6));
    // Row 2 is 2024008, the newest drawn issue: this range is listed oldest first.
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("31300000000000"));

    // Set up before Execute, which blocks until the dialog has closed.
    whenModal<TfrmBatFltSet>([](TfrmBatFltSet* dialog) {
        // Reversed lists: the grid lists the range newest first.
        choose(child<QComboBox>(dialog, "cbxIssueMin"), issue(8));
        choose(child<QComboBox>(dialog, "cbxIssueMax"), issue(7));
        // The grid follows the chosen issues only after this click.
        click(dialog, "btnRefreshKj");
        auto* grid = child<QTableWidget>(dialog, "grdIssue");
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), issue(8));
        child<QSpinBox>(dialog, "edtOverlayRate")->setValue(90);
        click(dialog, "chkDeleteSup");
        click(dialog, "btnOK");
    });
    TBatFltSet set;
    // True means closed with OK; only then may the record be used.
    ASSERT_TRUE(TfrmBatFltSet::Execute(set, false));
    // The draws cut to the matches of the bet, in the grid's order.
    EXPECT_EQ(set.Bets, QStringList({"3130000000000#", "3300000000000#"}));
    // One mask belongs to each bet, so the two lists must keep the same length.
    EXPECT_EQ(set.BetMasks.size(), 2u);
    // The record holds hundredths of a percent, 90 becoming 9000, while the settings file keeps
    // the 90 as entered.
    EXPECT_EQ(set.OverlayRate, 9000);
    EXPECT_TRUE(set.DeleteSuper);
    // The issues were picked in reverse, 8 to 7, but the record has them in ascending order.
    EXPECT_EQ(set.IssueFrom, issue(7));
    EXPECT_EQ(set.IssueTo, issue(8));
    // Kept for the next time.
    EXPECT_EQ(MainIni().ReadInteger(QStringLiteral("BatFltSet"), QStringLiteral("OverlayRate"), 0), 90);
    EXPECT_TRUE(MainIni().ReadBool(QStringLiteral("BatFltSet"), QStringLiteral("DeleteSup"), false));
    // No Load() here: the saved settings are already in the controls after construction.
    TfrmBatFltSet again;
    EXPECT_EQ(child<QSpinBox>(&again, "edtOverlayRate")->value(), 90);
    EXPECT_TRUE(child<QCheckBox>(&again, "chkDeleteSup")->isChecked());

    // Cancel leaves the record alone.
    whenModal<TfrmBatFltSet>([](TfrmBatFltSet* dialog) {
        click(dialog, "btnCancel");
    });
    // A fresh record, so that anything written despite the cancel would show.
    TBatFltSet untouched;
    EXPECT_FALSE(TfrmBatFltSet::Execute(untouched, false));
    EXPECT_TRUE(untouched.Bets.isEmpty());
}

TEST_F(BatFltSetFormTest, TheChipPageTakesSingleBetsOnly)
{
    TfrmBatFltSet form;
    form.Load();
    form.show();
    toChipPage(&form);

    // Without codes OK warns and stays open.
    click(&form, "btnOK");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("对不起，开奖号码不能为空！")});

    // "录入" takes a single bet typed as digits or groups, and refuses a compound one.
    const auto input = [](const QString& text) {
        // The text is captured by value because the input box opens only with the later click on
        // the button, when this call has ended.
        whenModal<TfrmInput>([text](TfrmInput* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("输入投注"));
            QTest::keyClicks(box->findChild<QLineEdit*>(), text);
            click(box, "btnOK");
        });
    };
    // Fourteen groups of one digit each make a single bet, stored without the commas as
    // 31031031031031.
    input(QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3,1"));
    click(&form, "btnInput");
    // The first group has two outcomes, so this is a compound bet.
    input(QStringLiteral("31,1,0,3,1,0,3,1,0,3,1,0,3,1"));
    m_test.prompter().clear();
    click(&form, "btnInput");
    EXPECT_EQ(chips(&form), QStringList{"31031031031031"});
    ASSERT_EQ(m_test.prompter().texts().size(), 1);
    EXPECT_TRUE(m_test.prompter().texts().first().startsWith(QStringLiteral("对不起，所输入的投注结果错误")));
    EXPECT_EQ(child<QLabel>(&form, "lblPosition")->text(), QStringLiteral("1/1"));

    // A file of compound bets only: nothing to import.
    const QString compounds = m_test.path(QStringLiteral("user/compounds.txt"));
    // Both lines cover 14 matches and are well formed; they are rejected only because some matches
    // have more than one outcome.
    writeFile(compounds, "(31)1031031031031\r\n(310)(310)031031031031\r\n");
    m_test.prompter().clear();
    // The file is set before the click, which asks for it at once.
    m_test.prompter().answerFiles({compounds});
    click(&form, "btnImport");
    EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("对不起，要导入的文件中没有任何合法的单式结果！")});
    EXPECT_EQ(chips(&form), QStringList{"31031031031031"});

    // A file that cannot be read says so.
    m_test.prompter().clear();
    m_test.prompter().answerFiles({m_test.path(QStringLiteral("user/missing.txt"))});
    click(&form, "btnImport");
    ASSERT_EQ(m_test.prompter().texts().size(), 1);
    // Only the fixed beginning is compared; the message goes on after the line break.
    EXPECT_TRUE(m_test.prompter().texts().first().startsWith(QStringLiteral("对不起，打开文件失败！\r\n")));
    EXPECT_EQ(chips(&form), QStringList{"31031031031031"});

    // With "ClearFlt4Load" = 2 an import appends without asking; dropped bets are reported.
    MainIni().WriteInteger(QStringLiteral("SYSTEM"), QStringLiteral("ClearFlt4Load"), 2);
    const QString mixed = m_test.path(QStringLiteral("user/mixed.txt"));
    // Of three lines the middle one is compound, so two are imported, after the bet that is
    // already in the list.
    writeFile(mixed, "00000000000000\r\n(31)1031031031031\r\n11111111111111\r\n");
    m_test.prompter().clear();
    m_test.prompter().answerFiles({mixed});
    click(&form, "btnImport");
    EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("文件导入完毕，本次共导入合法单式结果 2 条！")});
    EXPECT_EQ(chips(&form), QStringList({"31031031031031", "00000000000000", "11111111111111"}));
    EXPECT_EQ(m_test.prompter().fileRequests.last().filter,
              QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf"));

    auto* list = child<QListWidget>(&form, "lstChip");
    list->item(0)->setSelected(true);
    click(&form, "btnDelete");
    EXPECT_EQ(chips(&form), QStringList({"00000000000000", "11111111111111"}));
    // The same button that warned about the empty list now closes the dialog.
    click(&form, "btnOK");
    EXPECT_FALSE(form.isVisible());
    // The bets are joined by CRLF, with none after the last one.
    EXPECT_EQ(form.DrawCodes(), QStringLiteral("00000000000000\r\n11111111111111"));

    TfrmBatFltSet other;
    other.show();
    toChipPage(&other);
    // Filled directly, since only the clearing and the position label are under test.
    other.findChild<QListWidget*>(QStringLiteral("lstChip"))->addItem(QStringLiteral("33333333333333"));
    click(&other, "btnClear");
    EXPECT_TRUE(chips(&other).isEmpty());
    EXPECT_EQ(child<QLabel>(&other, "lblPosition")->text(), QStringLiteral("0/0"));
}

TEST_F(BatFltSetFormTest, TheListEditorsBatchAssistantRewritesTheRanges)
{
    TLineEditor form;
    form.show();
    // With no condition in the list the button only reports this. No handler for a dialog is set
    // up here, so none may open.
    click(&form, "btnBatFltAide");
    EXPECT_EQ(m_test.prompter().texts(), QStringList{QStringLiteral("对不起，当前过滤条件为空！")});

    // Two conditions, separated by a semicolon, both with the range 0~0: one for the first three
    // matches, one for the last three.
    form.SetConditionText(QStringLiteral("YYYnnnnnnnnnnn:0~0;nnnnnnnnnnnYYY:0~0"));
    whenModal<TfrmBatFltSet>([](TfrmBatFltSet* dialog) {
        choose(child<QComboBox>(dialog, "cbxIssueMin"), issue(5));
        choose(child<QComboBox>(dialog, "cbxIssueMax"), issue(8));
        click(dialog, "btnRefreshKj");
        click(dialog, "btnOK");
    });
    m_test.prompter().clear();
    click(&form, "btnBatFltAide");
    // Wins among the first three matches of 2024005 .. 2024008: 3, 1, 2, 2; none among the last.
    EXPECT_EQ(form.GetConditionText(), QStringLiteral("YYYnnnnnnnnnnn:1~3\r\nnnnnnnnnnnnYYY:0~0\r\n"));
    EXPECT_EQ(m_test.prompter().texts(),
              QStringList{QStringLiteral("批量过滤助手完成，本次成功更新 1 条过滤条件的参数值！")});
    EXPECT_EQ(form.SelectedRow(), 0);

    // A locked source keeps the issues the dialog opens with; cancelled, nothing changes.
    form.SetLockSource(true);
    whenModal<TfrmBatFltSet>([](TfrmBatFltSet* dialog) {
        // The dialog still opens with a locked source, but neither the tabs nor the refresh button
        // can be used to change the draws.
        EXPECT_FALSE(child<QTabWidget>(dialog, "pageChip")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(dialog, "btnRefreshKj")->isEnabled());
        click(dialog, "btnCancel");
    });
    m_test.prompter().clear();
    click(&form, "btnBatFltAide");
    EXPECT_EQ(form.GetConditionText(), QStringLiteral("YYYnnnnnnnnnnn:1~3\r\nnnnnnnnnnnnYYY:0~0\r\n"));
    EXPECT_TRUE(m_test.prompter().texts().isEmpty());
}

TEST_F(BatFltSetFormTest, TheCommonFiltersBatchButtonOpensTheDialog)
{
    TfrmCommFlt frame;
    // The frame stands alone here, so the test binds its controls itself before showing it.
    frame.BindControls();
    frame.show();
    click(&frame, "chkComm1");
    bool opened = false;
    // The flag is captured by reference, which holds because the dialog runs within the click
    // below. It stays false if no dialog of this type appears.
    whenModal<TfrmBatFltSet>([&opened](TfrmBatFltSet* dialog) {
        opened = true;
        click(dialog, "btnCancel");
    });
    click(&frame, "btnBatFltAide");
    EXPECT_TRUE(opened);
}
