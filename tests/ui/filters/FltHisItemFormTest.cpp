// "历史指标排除过滤" through its window.

#include "ui/filters/FltHisItemForm.h"

#include <QComboBox>
#include <QListView>

#include "KindEditorFixture.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/IndicatorList.h"

using namespace formtest;

namespace {

    // Builds exclusion lines from an issue and an indicator in the real window, then checks the
    // stored text and the number of bets that survive it. Each test hands its window steps to
    // whenModal first; they run while RunEdit holds the window open, so the checks after RunEdit
    // see the result of OK or Close. A line starts with "G" and the number of issues counted back
    // from 2024007: 2024006 gives G1 and 2024001 gives G6.
    class FltHisItemFormTest : public KindEditorTest
    {
    };

} // namespace

TEST_F(FltHisItemFormTest, ALineSetInTheWindowRemovesTheBetsSharingTheDrawsValue)
{
    TFilter* filter = rowFilter(20);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltHisItem>([](TfrmFltHisItem* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("历史指标排除过滤"));
        EXPECT_EQ(form->HelpContext(), 474);
        auto* items = child<QComboBox>(form, "cbxFzType");
        ASSERT_EQ(items->count(), 23);
        EXPECT_EQ(items->itemText(0), QStringLiteral("胜场数"));
        EXPECT_EQ(items->itemText(22), QStringLiteral("平负场数差"));
        auto* issues = child<QComboBox>(form, "cbxHisIssue");
        ASSERT_EQ(issues->count(), 7);
        EXPECT_EQ(issues->currentText(), QStringLiteral("2024007"));
        // 2024006 drew 31031031031031: five wins.
        choose(issues, QStringLiteral("2024006"));
        choose(items, QStringLiteral("胜场数"));
        click(form, "btnAdd");
        auto* list = child<QListView>(form, "lstFilter");
        EXPECT_EQ(rows(list), QStringList{"G1:胜场数"});
        // The same line again asks first; No keeps one.
        click(form, "btnAdd");
        EXPECT_EQ(rows(list), QStringList{"G1:胜场数"});
        choose(issues, QStringLiteral("2024007"));
        choose(items, QStringLiteral("积分和"));
        click(form, "btnAdd");
        // The controls still show 2024007 and 积分和 from the last add, so the two checks below pass
        // only if the click loads row 0 back into them.
        clickRow(list, 0);
        EXPECT_EQ(issues->currentText(), QStringLiteral("2024006"));
        EXPECT_EQ(items->currentText(), QStringLiteral("胜场数"));
        grab(form, QStringLiteral("历史指标排除过滤"));
        // The line of the issue not drawn yet goes again.
        clickRow(list, 1);
        // Left in, the G0 line would refer to an issue without a draw, and the count of kept bets
        // at the end could not be made.
        click(form, "btnDelete");
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(TFilterPane::EditText(*filter), QStringLiteral("G1:胜场数\r\n"));
    EXPECT_EQ(messages(), QStringList{"当前过滤条件已经存在，确实需要再次添加吗？"});

    // Of the 6561 bets, those with five wins go.
    TBinChipF compound{};
    TAChipFunc::TextToMasks(DefaultBets, compound);
    TArrBinChipF singles;
    TChipStream::ExpandToArray(compound, singles, 0);
    int fiveWins = 0;
    for (const TBinChipF& line : singles) {
        // In the compact text of a single bet a win is the character 3, so counting it gives 胜场数
        // without using the filter under test.
        fiveWins += TAChipFunc::MasksToCompact(line).count(u'3') == 5 ? 1 : 0;
    }
    EXPECT_EQ(kept(filter->Name, filter->Settings), int(singles.size()) - fiveWins);
}

TEST_F(FltHisItemFormTest, RoundsAddEachLineOnceAndStopAtTheEarliestIssue)
{
    TFilter* filter = rowFilter(20, QStringLiteral("G2:积分和"));
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltHisItem>([](TfrmFltHisItem* form) {
        auto* issues = child<QComboBox>(form, "cbxHisIssue");
        auto* list = child<QListView>(form, "lstFilter");
        choose(issues, QStringLiteral("2024006"));
        click(form, "btnAddAll");
        // 23 lines of issue 1 after the line already there.
        EXPECT_EQ(list->model()->rowCount(), 24);
        EXPECT_EQ(rows(list)[1], QStringLiteral("G1:胜场数"));
        EXPECT_EQ(rows(list)[23], QStringLiteral("G1:平负场数差"));
        click(form, "btnAddAll");
        EXPECT_EQ(list->model()->rowCount(), 24);

        // Ten rounds from issue 1 end at issue 6, the earliest: 6 x 23 lines, less those there.
        click(form, "btnAddTen");
        // The list holds 24 lines: all 23 of G1 and one of G2. Six rounds make 138 different
        // lines, so this click adds 114.
        EXPECT_EQ(list->model()->rowCount(), 6 * 23);
        EXPECT_EQ(issues->currentText(), QStringLiteral("2024001"));
        EXPECT_EQ(rows(list).last(), QStringLiteral("G6:平负场数差"));
        // removeDuplicates works on the temporary list and returns how many entries it dropped; 0
        // means every line is different.
        EXPECT_EQ(rows(list).removeDuplicates(), 0);
        EXPECT_EQ(list->currentIndex().row(), 6 * 23 - 1);
        click(form, "btnClose");
    });
    // Close makes RunEdit return false, and the 138 lines in the window never reach Settings.
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("G2:积分和"));
}

TEST_F(FltHisItemFormTest, AnIssueNotDrawnYetIsReportedWhenTheLinesAreRun)
{
    TFilter* filter = rowFilter(20);
    whenModal<TfrmFltHisItem>([](TfrmFltHisItem* form) {
        // Issue 2024007 has no draw.
        click(form, "btnAdd");
        child<QTabWidget>(form, "pageFlt")->setCurrentIndex(1);
        typeInto(child<QLineEdit>(form, "edtAChip"), QStringLiteral("31031031031031"));
        click(form, "btnFltValidate");
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    // The line was added with the choices the window opens with, hence G0 and 胜场数. The missing
    // draw does not keep OK from storing it.
    EXPECT_EQ(filter->Settings, QStringLiteral("G0:胜场数\r\n"));
    EXPECT_EQ(messages(), QStringList({"对不起，历史开奖结果不完整，请检查！", "对不起，过滤条件未设置或设置错误!"}));
}
