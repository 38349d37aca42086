// "数字特征过滤" through its window.

#include "ui/filters/FltCodeEigenForm.h"

#include <QComboBox>
#include <QListView>
#include <QRadioButton>

#include "KindEditorFixture.h"
#include "ui/common/ChipEigenFrame.h"

using namespace formtest;

namespace {

    // Sets one feature per match in the embedded frame, turns the choices into keep and delete
    // lines, and checks those lines both as text and by the number of bets they let through. A
    // line holds fourteen characters, one per match: the first entry of a list gives *, the second
    // 1 and the third 0. The feature type decides which outcomes 1 and 0 stand for, so the type
    // and the pattern have to be read together. The second test derives such patterns from the
    // previous draw, which depends on the issue set in BetEntry().
    class FltCodeEigenFormTest : public KindEditorTest
    {
    protected:
        // Copies the entry texts in display order, so one comparison covers both the wording and
        // the order, on which the index-based selections below rely.
        static QStringList choices(QComboBox* list)
        {
            QStringList items;
            for (int i = 0; i < list->count(); ++i) {
                items.append(list->itemText(i));
            }
            return items;
        }
    };

} // namespace

TEST_F(FltCodeEigenFormTest, AFeatureSetInTheFrameKeepsTheBetsThatMatchIt)
{
    TFilter* filter = rowFilter(9);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltCodeEigen>([](TfrmFltCodeEigen* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("数字特征过滤"));
        EXPECT_EQ(form->HelpContext(), 471);
        auto* frame = child<TfraChipEigen>(form, "fraChipEigen1");
        EXPECT_EQ(choices(frame->ChipList(1)), QStringList({"任意", "大号(3)", "小号(0,1)"}));
        choose(child<QComboBox>(form, "cbxFltType"), QStringLiteral("数字奇偶特征"));
        EXPECT_EQ(choices(frame->ChipList(14)), QStringList({"任意", "奇号(1,3)", "偶号(0)"}));
        choose(child<QComboBox>(form, "cbxFltType"), QStringLiteral("数字大小特征"));
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());

        frame->ChipList(1)->setCurrentIndex(1);
        // In Qt, setCurrentIndex does not emit activated, which is reserved for user action. The
        // signal is sent by hand so that the frame reacts as it would to a click.
        emit frame->ChipList(1)->activated(1);
        click(form, "rdbKeep");
        click(form, "btnAdd");
        auto* list = child<QListView>(form, "lstFilter");
        EXPECT_EQ(rows(list), QStringList{"K|数字大小特征:1*************"});

        // An odd/even delete line, then the first line back in the controls.
        choose(child<QComboBox>(form, "cbxFltType"), QStringLiteral("数字奇偶特征"));
        frame->ChipList(2)->setCurrentIndex(2);
        emit frame->ChipList(2)->activated(2);
        click(form, "rdbDelete");
        click(form, "btnAdd");
        // Match 1 is * again although the first line had set it, so a choice already added does
        // not leak into the next line. Index 2 at match 2 became 0, here the even outcome.
        EXPECT_EQ(rows(list)[1], QStringLiteral("D|数字奇偶特征:*0************"));
        clickRow(list, 0);
        EXPECT_EQ(child<QComboBox>(form, "cbxFltType")->currentText(), QStringLiteral("数字大小特征"));
        EXPECT_EQ(frame->ChipList(1)->currentText(), QStringLiteral("大号(3)"));
        // Match 2 was last set for the second line; loading the first line must put it back to 任意
        // and not leave the old choice standing.
        EXPECT_EQ(frame->ChipList(2)->currentText(), QStringLiteral("任意"));
        EXPECT_TRUE(child<QRadioButton>(form, "rdbKeep")->isChecked());
        grab(form, QStringLiteral("数字特征过滤"));
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(TFilterPane::EditText(*filter),
              QStringLiteral("K|数字大小特征:1*************\r\nD|数字奇偶特征:*0************\r\n"));
    // A 3 at match 1 and no 0 at match 2: a third of a third of the bets go, the others stay.
    EXPECT_EQ(kept(filter->Name, filter->Settings), 6561 / 3 * 2 / 3);
}

TEST_F(FltCodeEigenFormTest, TheLastDrawAddsItsTwoDeleteLinesAndCancelKeepsTheFilter)
{
    // The issue before 2024007 drew 31031031031031.
    BetEntry().issue = QStringLiteral("2024007");
    TFilter* filter = rowFilter(9, QStringLiteral("K|数字大小特征:**************"));
    whenModal<TfrmFltCodeEigen>([](TfrmFltCodeEigen* form) {
        click(form, "btnDeleteLastIssueAll");
        // The draw 310 repeated reads 100 by size, as only 3 is large, and 110 by parity, as 3 and
        // 1 are odd. Both patterns follow from that one draw.
        EXPECT_EQ(
            rows(child<QListView>(form, "lstFilter")),
            QStringList(
                {"K|数字大小特征:**************", "D|数字大小特征:10010010010010", "D|数字奇偶特征:11011011011011"}));
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("K|数字大小特征:**************"));

    // Without a draw before the current issue.
    BetEntry().issue = QStringLiteral("2024008");
    whenModal<TfrmFltCodeEigen>([](TfrmFltCodeEigen* form) {
        click(form, "btnDeleteLastIssueAll");
        // The line from the filter's own Settings is still the only one: a missing draw adds
        // neither of the two lines.
        EXPECT_EQ(child<QListView>(form, "lstFilter")->model()->rowCount(), 1);
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(messages(), QStringList{"上期开奖号码为空，请录入上期开奖号码后再试！"});
}
