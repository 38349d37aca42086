// "单注组合特征过滤" through its window.

#include "ui/filters/FltChipCombForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

#include "KindEditorFixture.h"

using namespace formtest;

namespace {

    // Plays a user in the filter's window and checks what the window leaves in the filter's
    // Settings. The tests hand a script to whenModal first and call RunEdit afterwards, because
    // RunEdit opens the window the script acts on and returns only once the script has closed it.
    // The result of RunEdit tells an accepted edit from a cancelled one, and Settings must change
    // only in the first case. One test also recounts the kept bets independently of the filter,
    // and another takes its filter from a saved plan.
    class FltChipCombFormTest : public KindEditorTest
    {
    };

} // namespace

TEST_F(FltChipCombFormTest, TheCheckedPartsBecomeTheTextAndFilterAsItsPlanDoes)
{
    TFilter* filter = rowFilter(4);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltChipComb>([](TfrmFltChipComb* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("单注组合特征过滤"));
        EXPECT_EQ(form->HelpContext(), 458);
        for (const char* name : {"chkSumOdd", "chkCount30", "chkCount31", "chkCount10"}) {
            EXPECT_FALSE(child<QCheckBox>(form, name)->isChecked()) << name;
        }
        EXPECT_EQ(child<QComboBox>(form, "cbxCount31")->count(), 6);
        click(form, "chkSumOdd");
        choose(child<QComboBox>(form, "cbxSumOdd"), QStringLiteral("偶数"));
        click(form, "chkCount30");
        choose(child<QComboBox>(form, "cbxCount30"), QStringLiteral("大于"));
        grab(form, QStringLiteral("单注组合特征过滤"));
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("SUM:偶数;C3C0:大于;"));

    // Deleted: an even sum (3 per win, 1 per draw), and more wins than losses.
    TBinChipF compound{};
    // The reference count does not use the filter: the compound bet is expanded into its single
    // lines, and each line is judged from its digits.
    TAChipFunc::TextToMasks(DefaultBets, compound);
    TArrBinChipF singles;
    TChipStream::ExpandToArray(compound, singles, 0);
    int expected = 0;
    for (const TBinChipF& line : singles) {
        const QString bet = TAChipFunc::MasksToCompact(line);
        const qsizetype wins = bet.count(u'3');
        const qsizetype sum = wins * 3 + bet.count(u'1');
        // A line survives only when neither condition hits it, so both are negated here. Four
        // wins, five draws and five losses give 4 * 3 + 5 = 17, which is odd, and 4 <= 5, so the
        // line counts as kept. Five wins, five draws and four losses give 20 and are deleted by
        // the even sum alone.
        expected += sum % 2 == 1 && wins <= bet.count(u'0') ? 1 : 0;
    }
    EXPECT_EQ(kept(filter->Name, filter->Settings), expected);

    // Opened again: the parts in the controls; Cancel changes nothing.
    whenModal<TfrmFltChipComb>([](TfrmFltChipComb* form) {
        EXPECT_TRUE(child<QCheckBox>(form, "chkSumOdd")->isChecked());
        EXPECT_EQ(child<QComboBox>(form, "cbxSumOdd")->currentText(), QStringLiteral("偶数"));
        EXPECT_TRUE(child<QCheckBox>(form, "chkCount30")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "chkCount31")->isChecked());
        // Unticking a part before closing gives Cancel a real change to discard; otherwise the
        // unchanged Settings below would prove nothing.
        click(form, "chkCount30");
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("SUM:偶数;C3C0:大于;"));
}

TEST_F(FltChipCombFormTest, WithoutACheckedPartTheSimulationSaysTheConditionsAreNotSet)
{
    TFilter* filter = rowFilter(4, QStringLiteral("C1C0:等于;"));
    whenModal<TfrmFltChipComb>([](TfrmFltChipComb* form) {
        EXPECT_TRUE(child<QCheckBox>(form, "chkCount10")->isChecked());
        EXPECT_EQ(child<QComboBox>(form, "cbxCount10")->currentText(), QStringLiteral("等于"));
        // Five draws and four losses: not equal, so the bet stays.
        child<QTabWidget>(form, "pageFlt")->setCurrentIndex(1);
        typeInto(child<QLineEdit>(form, "edtAChip"), QStringLiteral("31031031031031"));
        click(form, "btnFltValidate");
        auto* results = child<QListWidget>(form, "lstResult");
        EXPECT_EQ(results->count(), 1);
        EXPECT_EQ(child<QLabel>(form, "lblFltResult")->text(), QStringLiteral("保留"));
        // This was the only ticked part, so the next validation has no condition to test and must
        // warn. The single entry expected in messages() also shows that the first validation
        // raised none.
        click(form, "chkCount10");
        click(form, "btnFltValidate");
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(messages(), QStringList{"对不起，过滤条件未设置或设置错误!"});
}

TEST_F(FltChipCombFormTest, AFilterOfALoadedPlanOpensItsWindow)
{
    TFilterFactory plan;
    // The plan is built in a local factory, written to a file and read back into the shared
    // FilterFactory(), so the filter edited below comes from loading and not from a pane row.
    plan.FindOrCreate(QStringLiteral("单注组合特征过滤"))->Settings = QStringLiteral("C3C1:小于等于;");
    const QString file = m_test.path(QStringLiteral("plan.zcp"));
    ASSERT_TRUE(plan.SaveToIni(file));
    ASSERT_TRUE(FilterFactory().LoadFromIni(file));
    TFilter* filter = FilterFactory().GetItem(0);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltChipComb>([](TfrmFltChipComb* form) {
        EXPECT_TRUE(child<QCheckBox>(form, "chkCount31")->isChecked());
        EXPECT_EQ(child<QComboBox>(form, "cbxCount31")->currentText(), QStringLiteral("小于等于"));
        // No choice is made in the combo box after this tick, so the saved text shows its initial
        // entry, 奇数. The sum part is written ahead of C3C1 although it was ticked later.
        click(form, "chkSumOdd");
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("SUM:奇数;C3C1:小于等于;"));
}
