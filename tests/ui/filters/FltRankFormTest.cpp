// "首次末选过滤" and its compound-bet dialog, opened from the pane row.

#include "ui/filters/FltRankForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>

#include "RowEditorFixture.h"
#include "engine/filter/DllFilterHost.h"
#include "ui/common/LotFsChipFrame.h"
#include "ui/common/MTTZForm.h"
#include "ui/common/OddsFilePanel.h"
#include "ui/common/PLTZForm.h"
#include "ui/filters/ChipFsForm.h"

using namespace formtest;

namespace {

    const QString RankKind = QStringLiteral("首次末选过滤");

    QString captions(TfrmFltRank* form, int match)
    {
        QString s;
        for (int j = 1; j <= 3; ++j) {
            s += form->ChoiceBox(match, j)->text();
        }
        return s;
    }

    using FltRankFormTest = RowEditorTest;

} // namespace

TEST_F(FltRankFormTest, ChoicesFromTheBetMakeLinesThatFilterAsTheFileDoes)
{
    BetEntry().chipText = QStringLiteral("1(01)#33333333333");
    const QString text = editRow<TfrmFltRank>(RankKind, QString(), [this](TfrmFltRank* form) {
        EXPECT_EQ(form->HelpContext(), 476);
        // The outcomes picked come first, in the order written; "#" stands for all.
        EXPECT_EQ(captions(form, 1), QStringLiteral("130"));
        EXPECT_EQ(captions(form, 2), QStringLiteral("013"));
        EXPECT_EQ(captions(form, 3), QStringLiteral("310"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("14"));

        // Nothing ticked yet.
        click(form, QStringLiteral("btnAdd"));
        click(form, QStringLiteral("btnFirstChip"));
        // The history of the media tips proposes a range for the ticked choices.
        auto& assistant = m_test.ctx().addPart(std::make_unique<formtest::FakeAssistant>());
        assistant.answer = QStringLiteral("9~12");
        click(form, QStringLiteral("btnHisMedia"));
        EXPECT_EQ(assistant.asked, QStringList({"首次末选过滤|媒体|YYYYYYYYYYYYYY,nnnnnnnnnnnnnn,nnnnnnnnnnnnnn|476"}));
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("9"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("12"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("14"));
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("10"));
        click(form, QStringLiteral("btnAdd"));
        // The same ticks deleting.
        click(form, QStringLiteral("rdbDelete"));
        click(form, QStringLiteral("btnAdd"));
        // No odds for this issue.
        child<QAction>(form, "mnuFromOdds")->trigger();

        // A compound bet entered by hand reorders the choices; it can come from the odds of the
        // issue ("赔率回填"), and a cancelled "媒体回填" leaves it.
        whenModal<TfrmChipFs>([](TfrmChipFs* chip) {
            EXPECT_EQ(chip->windowTitle(), QStringLiteral("投注复式"));
            whenModal<TfrmPLTZ>([](TfrmPLTZ* odds) {
                odds->Panel()->SetOddsText(QStringLiteral("1.50#3.60#6.00#").repeated(14));
                child<QSlider>(odds, "tkbPL")->setValue(20);
                click(odds, QStringLiteral("btnTZ"));
            });
            click(chip, QStringLiteral("btnOddsFill"));
            EXPECT_EQ(chip->ChipFrame()->GetCode(), QStringLiteral("(31)").repeated(14));
            whenModal<TfrmMTTZ>([](TfrmMTTZ* media) {
                media->AddTips({QStringLiteral("00000000000000")});
                click(media, QStringLiteral("btnCancel"));
            });
            click(chip, QStringLiteral("btnMediaFill"));
            EXPECT_EQ(chip->ChipFrame()->GetCode(), QStringLiteral("(31)").repeated(14));
            grab(chip, QStringLiteral("ChipFs"));
            chip->ChipFrame()->SetCode(QStringLiteral("0(13)#33333333333"));
            click(chip, QStringLiteral("btnOK"));
        });
        child<QAction>(form, "mnuManual")->trigger();
        EXPECT_EQ(captions(form, 1), QStringLiteral("031"));
        EXPECT_EQ(captions(form, 2), QStringLiteral("130"));
        // Back to the bet; a line shows its own choices.
        child<QAction>(form, "mnuFromBet")->trigger();
        EXPECT_EQ(captions(form, 1), QStringLiteral("130"));
        grab(form, QStringLiteral("FltRank"));
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(prompter().texts(),
              QStringList({"对不起，请至少选择一个以上号码！", "对不起，本期赔率数据为空或数据错误，请检查！"}));
    const QString line = QStringLiteral("10333333333333,31111111111111,03000000000000:"
                                        "YYYYYYYYYYYYYY,nnnnnnnnnnnnnn,nnnnnnnnnnnnnn:10~14");
    const QStringList lines = {QStringLiteral("K|") + line, QStringLiteral("D|") + line};
    EXPECT_EQ(text, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Keeping and deleting the same bets leaves none; each alone splits the input.
    EXPECT_EQ(keptByRow(RankKind, text), 0);
    const int kept = keptByRow(RankKind, lines[0] + QStringLiteral("\r\n"));
    EXPECT_EQ(kept, keptByWrittenPlan(RankKind, {lines[0]}));
    EXPECT_GT(kept, 0);
    EXPECT_EQ(keptByWrittenPlan(RankKind, {lines[1]}), InputCount - kept);
}

TEST_F(FltRankFormTest, ALineShowsItsChoicesAndAColumnWithoutUsableBoxesGoesOff)
{
    // Only the first two matches are in the bet.
    BetEntry().selMask = QStringLiteral("YYnnnnnnnnnnnn");
    BetEntry().selCount = 2;
    const QString before = QStringLiteral("D|31000000000000,13111111111111,00333333333333:"
                                          "nnnnnnnnnnnnnn,nnnnnnnnnnnnnn,YYYYYYYYYYYYYY:0~1\r\n");
    const QString text = editRow<TfrmFltRank>(RankKind, before, [](TfrmFltRank* form) {
        EXPECT_FALSE(form->ChoiceBox(3, 1)->isEnabled());
        clickRow(child<QListView>(form, "lstFilter"), 0);
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());
        EXPECT_EQ(captions(form, 1), QStringLiteral("310"));
        EXPECT_EQ(captions(form, 3), QStringLiteral("013"));
        EXPECT_TRUE(form->ChoiceBox(14, 3)->isChecked());
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("1"));
        // "末": the usable boxes take the opposite of the first; the others go off.
        click(form, QStringLiteral("btnLastChip"));
        EXPECT_FALSE(form->ChoiceBox(1, 3)->isChecked());
        EXPECT_FALSE(form->ChoiceBox(14, 3)->isChecked());
        click(form, QStringLiteral("btnLastChip"));
        EXPECT_TRUE(form->ChoiceBox(2, 3)->isChecked());
        EXPECT_FALSE(form->ChoiceBox(3, 3)->isChecked());
        click(form, QStringLiteral("btnDeleteAll"));
        click(form, QStringLiteral("btnClose"));
    });
    EXPECT_EQ(text, before);

    // With no match in the bet, "末" unchecks the whole column.
    BetEntry().selMask = QStringLiteral("nnnnnnnnnnnnnn");
    BetEntry().selCount = 0;
    editRow<TfrmFltRank>(RankKind, before, [](TfrmFltRank* form) {
        clickRow(child<QListView>(form, "lstFilter"), 0);
        ASSERT_TRUE(form->ChoiceBox(1, 3)->isChecked());
        click(form, QStringLiteral("btnLastChip"));
        for (int i = 1; i <= 14; ++i) {
            EXPECT_FALSE(form->ChoiceBox(i, 3)->isChecked()) << i;
        }
        click(form, QStringLiteral("btnClose"));
    });
}
