// "特征串过滤" through its window.

#include "ui/filters/FltCharacterForm.h"

#include <QComboBox>
#include <QListView>
#include <QRadioButton>

#include "KindEditorFixture.h"

using namespace formtest;

namespace {

    // Opens the pattern filter's editor the way a row of the filter pane does and works it through
    // its controls. A handler prepared with whenModal fills in the dialog while RunEdit() blocks,
    // and the checks after it look at the filter that was edited. OK hands the lines back to the
    // filter; closing leaves its settings as they were. One test goes further and compares the
    // number of bets the filter keeps with a count made independently.
    class FltCharacterFormTest : public KindEditorTest
    {
    };

} // namespace

TEST_F(FltCharacterFormTest, ADeleteLineSetInTheWindowFiltersAsItsPlanDoes)
{
    TFilter* filter = rowFilter(10);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltCharacter>([](TfrmFltCharacter* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("特征串过滤"));
        EXPECT_EQ(form->HelpContext(), 332);
        auto* patterns = child<QComboBox>(form, "cbxCharacter");
        // Patterns are built from 0, 1 and 3: 9 of length two and 27 of length three make 36. The
        // lengths are mixed, as "000" comes directly after "00".
        ASSERT_EQ(patterns->count(), 36);
        EXPECT_EQ(patterns->currentText(), QStringLiteral("00"));
        EXPECT_EQ(patterns->itemText(1), QStringLiteral("000"));
        EXPECT_EQ(patterns->itemText(35), QStringLiteral("333"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("0"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("2"));
        EXPECT_TRUE(child<QRadioButton>(form, "rdbKeep")->isChecked());

        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("0"));
        click(form, "rdbDelete");
        click(form, "btnAdd");
        auto* list = child<QListView>(form, "lstFilter");
        EXPECT_EQ(rows(list), QStringList{"D|00:0~0"});

        // An empty pattern is refused.
        patterns->setCurrentText(QStringLiteral("  "));
        // The range is still valid here, so the blank pattern alone causes the refusal. Its
        // message is checked after the dialog has closed.
        click(form, "btnAdd");
        EXPECT_EQ(rows(list), QStringList{"D|00:0~0"});

        // A typed pattern, and the line back in the controls.
        patterns->setCurrentText(QStringLiteral(" 31 "));
        // The spaces typed around the pattern do not reach the line, which ends up as "K|31:1~3".
        click(form, "rdbKeep");
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("1"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("3"));
        click(form, "btnAdd");
        // Selecting the first line only loads it into the controls; both lines come back unchanged
        // after OK.
        clickRow(list, 0);
        EXPECT_EQ(patterns->currentText(), QStringLiteral("00"));
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("0"));
        grab(form, QStringLiteral("特征串过滤"));
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(TFilterPane::EditText(*filter), QStringLiteral("D|00:0~0\r\nK|31:1~3\r\n"));
    EXPECT_EQ(messages(), QStringList{"对不起，请正确设置特征串！"});

    // A delete line 00:0~0 removes the bets without "00"; 31:1~3 keeps those with one to three.
    TBinChipF compound{};
    TAChipFunc::TextToMasks(DefaultBets, compound);
    TArrBinChipF singles;
    // The compound bet is expanded into single bets so that each can be tested as plain text.
    TChipStream::ExpandToArray(compound, singles, 0);
    int expected = 0;
    for (const TBinChipF& line : singles) {
        const QString bet = TAChipFunc::MasksToCompact(line);
        const qsizetype n31 = bet.count(QStringLiteral("31"));
        // A bet counts only if it passes both lines, as no tolerance is set. The conjunction binds
        // tighter than the conditional operator, so the whole test decides between 1 and 0.
        // Occurrences of "31" cannot overlap, so the count is exact.
        expected += bet.contains(QStringLiteral("00")) && n31 >= 1 && n31 <= 3 ? 1 : 0;
    }
    EXPECT_EQ(kept(filter->Name, filter->Settings), expected);
}

TEST_F(FltCharacterFormTest, AllPatternsOfALengthAreAddedWithTheRangeShownAndCancelKeepsTheFilter)
{
    TFilter* filter = rowFilter(10, QStringLiteral("K|01:0~1"));
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltCharacter>([](TfrmFltCharacter* form) {
        auto* list = child<QListView>(form, "lstFilter");
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("1"));
        click(form, "btnAddAll");
        // The line already there plus 9 patterns of length two make 10 rows; the 27 of length
        // three bring them to 37.
        ASSERT_EQ(list->model()->rowCount(), 10);
        EXPECT_EQ(rows(list)[1], QStringLiteral("K|00:1~2"));
        EXPECT_EQ(rows(list)[9], QStringLiteral("K|33:1~2"));
        click(form, "btnAddAll3");
        ASSERT_EQ(list->model()->rowCount(), 37);
        EXPECT_EQ(rows(list)[10], QStringLiteral("K|000:1~2"));
        EXPECT_EQ(rows(list)[36], QStringLiteral("K|333:1~2"));
        EXPECT_EQ(list->currentIndex().row(), 36);
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    // None of the 36 added lines reaches the filter, since the dialog was closed without OK.
    EXPECT_EQ(filter->Settings, QStringLiteral("K|01:0~1"));
}

TEST_F(FltCharacterFormTest, TheFilterAssistantOfThePatternSetsTheRange)
{
    // The assistant with its fixed answer is installed before the dialog opens and asks it.
    RangeAssistant& assistant = installAssistant(QStringLiteral("1~4"));
    TFilter* filter = rowFilter(10);
    whenModal<TfrmFltCharacter>([](TfrmFltCharacter* form) {
        child<QComboBox>(form, "cbxCharacter")->setCurrentText(QStringLiteral("31"));
        click(form, "btnHisFlt");
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("1"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("4"));
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    // The question carries the pattern typed in the box, not the one first selected, together with
    // the dialog's help number 332.
    EXPECT_EQ(assistant.asked, QStringList{"特征串过滤|31|332"});
}
