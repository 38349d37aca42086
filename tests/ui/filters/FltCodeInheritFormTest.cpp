// "号码遗传过滤" through its window.

#include "ui/filters/FltCodeInheritForm.h"

#include <QComboBox>
#include <QListView>
#include <QListWidget>

#include "KindEditorFixture.h"
#include "ui/common/LotDsChipFrame.h"

using namespace formtest;

namespace {

    // Compares bets with an earlier draw, match by match, and checks that the window writes lines
    // which keep a bet only if its number of agreeing matches lies in a range. The script picks an
    // issue, whose draw fills the chip frame, then a comparison type and the bounds, and adds the
    // line. The kept bets are then checked against expected(), which repeats the count without the
    // filter. The second test covers cancelling and the window's simulation page, where a single
    // test bet is judged against the lines.
    class FltCodeInheritFormTest : public KindEditorTest
    {
    protected:
        // The bets of DefaultBets whose outcomes share the class of the draw's at count matches
        // within min..max; `same` compares two outcomes.
        int expected(const QString& draw, bool (*same)(QChar, QChar), int min, int max)
        {
            TBinChipF compound{};
            TAChipFunc::TextToMasks(DefaultBets, compound);
            TArrBinChipF singles;
            TChipStream::ExpandToArray(compound, singles, 0);
            int n = 0;
            for (const TBinChipF& line : singles) {
                const QString bet = TAChipFunc::MasksToCompact(line);
                int hits = 0;
                for (int i = 0; i < 14; ++i) {
                    // With oddEven and the draw 31031031031031, a bet of fourteen 1s agrees at the
                    // ten matches drawn 3 or 1 and differs at the four drawn 0. Its 10 hits lie
                    // within 9..12, so it is counted.
                    hits += same(bet[i], draw[i]) ? 1 : 0;
                }
                n += hits >= min && hits <= max ? 1 : 0;
            }
            return n;
        }
    };

    // Only 0 is even, so 3 and 1 fall into one class: the comparison holds when both outcomes are
    // 0 or neither is.
    bool oddEven(QChar a, QChar b)
    {
        return (a == u'0') == (b == u'0');
    }

} // namespace

TEST_F(FltCodeInheritFormTest, ALineSetInTheWindowFiltersAsItsPlanDoes)
{
    TFilter* filter = rowFilter(16);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltCodeInherit>([this](TfrmFltCodeInherit* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("号码遗传过滤"));
        EXPECT_EQ(form->HelpContext(), 1017);
        auto* issues = child<QComboBox>(form, "cbxHisIssue");
        ASSERT_EQ(issues->count(), 7);
        // The issues run from newest to oldest, so moving down the list goes back in time, and the
        // list index is the distance from the newest entry.
        EXPECT_EQ(issues->itemText(0), QStringLiteral("2024007"));
        EXPECT_EQ(issues->itemText(6), QStringLiteral("2024001"));
        EXPECT_EQ(issues->currentIndex(), 0);
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("0"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("14"));

        // The issue before: its draw fills the chip frame.
        issues->setFocus();
        // A key press reaches the combo box as user input, so the window responds to the new
        // issue; setting the index in code would not emit activated.
        QTest::keyClick(issues, Qt::Key_Down);
        auto* frame = child<TfraLotDsChip>(form, "fraChip");
        EXPECT_EQ(frame->GetCode(), QStringLiteral("31031031031031"));
        choose(child<QComboBox>(form, "cbxFzType"), QStringLiteral("同位奇偶遗传"));
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("9"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("12"));
        click(form, "btnAdd");
        // The same draw, one match set to any outcome, counting the same outcomes.
        choose(child<QComboBox>(form, "cbxFzType"), QStringLiteral("往期留号个数"));
        // Entry 0 stands for any outcome and is written as *. Only thirteen matches are then left
        // to compare, so no bet can exceed the upper bound of 13 chosen below.
        frame->CodeList(14)->setCurrentIndex(0);
        emit frame->CodeList(14)->activated(0);
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("0"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("13"));
        click(form, "btnAdd");
        auto* list = child<QListView>(form, "lstFilter");
        // The digit after the letters is the index of the chosen issue, here 1 for 2024006.
        // Clicking the line later uses it to select the issue again.
        EXPECT_EQ(rows(list), QStringList({"JO1:31031031031031:9~12", "YC1:3103103103103*:0~13"}));

        // A line back in the controls.
        clickRow(list, 0);
        EXPECT_EQ(child<QComboBox>(form, "cbxFzType")->currentText(), QStringLiteral("同位奇偶遗传"));
        EXPECT_EQ(issues->currentIndex(), 1);
        EXPECT_EQ(frame->GetCode(), QStringLiteral("31031031031031"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("9"));
        grab(form, QStringLiteral("号码遗传过滤"));
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(TFilterPane::EditText(*filter), QStringLiteral("JO1:31031031031031:9~12\r\nYC1:3103103103103*:0~13\r\n"));
    // The second line holds every bet; the first keeps what its classes say.
    EXPECT_EQ(kept(filter->Name, filter->Settings), expected(QStringLiteral("31031031031031"), oddEven, 9, 12));
    // An equality of two zeros would also pass above, so the count must be shown to be positive.
    EXPECT_GT(kept(filter->Name, filter->Settings), 0);
}

TEST_F(FltCodeInheritFormTest, CancelKeepsTheLinesAndTheSimulationCountsTheBrokenLine)
{
    TFilter* filter = rowFilter(16, QStringLiteral("YC0:31031031031031:3~6"));
    ASSERT_NE(filter, nullptr);
    // Settings is copied after rowFilter has set it up, so the comparison uses the text the filter
    // really holds and not the literal passed in.
    const QString before = filter->Settings;
    whenModal<TfrmFltCodeInherit>([](TfrmFltCodeInherit* form) {
        click(form, "btnDeleteAll");
        EXPECT_TRUE(rows(child<QListView>(form, "lstFilter")).isEmpty());
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, before);

    whenModal<TfrmFltCodeInherit>([](TfrmFltCodeInherit* form) {
        // 14 same outcomes break 3~6.
        child<QTabWidget>(form, "pageFlt")->setCurrentIndex(1);
        typeInto(child<QLineEdit>(form, "edtAChip"), QStringLiteral("31031031031031"));
        click(form, "btnFltValidate");
        auto* results = child<QListWidget>(form, "lstResult");
        ASSERT_EQ(results->count(), 1);
        // The result row shows the number of agreeing matches, not a verdict. The test bet equals
        // the draw, so all 14 agree, which is above the upper bound of 6.
        EXPECT_EQ(results->item(0)->text(), QStringLiteral("14"));
        EXPECT_EQ(child<QLabel>(form, "lblFltResult")->text(), QStringLiteral("滤除"));
        // A test bet too short is refused.
        typeInto(child<QLineEdit>(form, "edtAChip"), QStringLiteral("3103"));
        click(form, "btnFltValidate");
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    // last() needs a non-empty list, so the test stops here if no message came.
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("对不起，所设置的投注结果错误")));
}
