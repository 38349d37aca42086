// "分组场次差值过滤", opened from its pane row.

#include "ui/filters/FltFzDiffValForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

#include "RowEditorFixture.h"

using namespace formtest;

namespace {

    // Compares an indicator between two groups of matches and checks that the window keeps the
    // groups apart, offers the right range and writes lines that filter like a plan file. A line
    // carries two masks joined by a hyphen, group A first, and a range for the value of A minus
    // that of B. The scripts tick group A in the fraCheck frame and group B on the form itself,
    // and ticking a match in A takes it away from B. Which matches can be used at all comes from
    // the selection in BetEntry().
    const QString DiffValKind = QStringLiteral("分组场次差值过滤");

    class FltFzDiffValFormTest : public RowEditorTest
    {
    protected:
        // The click toggles the box, so a second call for the same match releases it again; the
        // first test uses this to give match 3 back to group B.
        static void tickA(QWidget* form, int match)
        {
            click(child<QWidget>(form, QStringLiteral("fraCheck")), QStringLiteral("chkTeam%1").arg(match));
        }
        static void tickB(QWidget* form, int match)
        {
            click(form, QStringLiteral("chkTeamB%1").arg(match));
        }
    };

} // namespace

TEST_F(FltFzDiffValFormTest, TheGroupsNeverShareAMatchAndTheLinesFilterAsTheFileDoes)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("33310000000031"));
    addIssue(QStringLiteral("2024002"), QString());
    BetEntry().issue = QStringLiteral("2024002");

    const QString text = editRow<TfrmFltFzDiffVal>(DiffValKind, QString(), [](TfrmFltFzDiffVal* form) {
        // Nothing ticked at first; the range of the first indicator runs from -42 to 42.
        EXPECT_EQ(form->GetGroupMask(), QStringLiteral("nnnnnnnnnnnnnn"));
        EXPECT_EQ(child<QComboBox>(form, "cbxFZType")->currentText(), QStringLiteral("积分和"));
        // The largest points sum of fourteen matches is 14 * 3 = 42, and the difference can take
        // either sign.
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("-42"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("42"));

        tickB(form, 3);
        ASSERT_TRUE(form->GroupBBox(3)->isChecked());
        tickA(form, 3);
        EXPECT_FALSE(form->GroupBBox(3)->isEnabled());
        EXPECT_FALSE(form->GroupBBox(3)->isChecked());
        tickA(form, 3);
        EXPECT_TRUE(form->GroupBBox(3)->isEnabled());
        // Releasing the match in group A makes the box usable again but does not bring back its
        // old tick.
        EXPECT_FALSE(form->GroupBBox(3)->isChecked());

        for (int i = 1; i <= 7; ++i) {
            tickA(form, i);
        }
        // "B组" takes the matches group A left.
        click(form, QStringLiteral("btnGroupB"));
        EXPECT_EQ(form->GetGroupBMask(), QStringLiteral("nnnnnnnYYYYYYY"));
        choose(child<QComboBox>(form, "cbxFZType"), QStringLiteral("胜场数"));
        // A new indicator brings its own limits. They come from all fourteen matches and not from
        // the group size, so they are -14 to 14 although each group holds seven.
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("-14"));
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("-2"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("2"));
        click(form, QStringLiteral("btnAdd"));
        // The last draw has three wins in group A and one in group B.
        click(form, QStringLiteral("btnDeleteLastIssueAll"));
        const QStringList lines = listLines(form);
        ASSERT_EQ(lines.size(), 8);
        // Row 0 is the added line and the other seven are exclusions, one per indicator. For wins
        // the draw gives 3 - 1 = 2, hence 2~2.
        EXPECT_EQ(lines[2], QStringLiteral("D|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:2~2"));
        grab(form, QStringLiteral("FltFzDiffVal"));
        // Going from the bottom up keeps the remaining indexes stable. Once row 1 is gone as well,
        // only the original rows 0 and 2 are left.
        for (int row = 7; row >= 3; --row) {
            clickRow(child<QListView>(form, "lstFilter"), row);
            click(form, QStringLiteral("btnDelete"));
        }
        clickRow(child<QListView>(form, "lstFilter"), 1);
        click(form, QStringLiteral("btnDelete"));
        // A line shows its groups again.
        clickRow(child<QListView>(form, "lstFilter"), 0);
        EXPECT_EQ(form->GetGroupMask(), QStringLiteral("YYYYYYYnnnnnnn"));
        EXPECT_EQ(form->GetGroupBMask(), QStringLiteral("nnnnnnnYYYYYYY"));
        click(form, QStringLiteral("btnOK"));
    });
    const QStringList lines = {QStringLiteral("K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2~2"),
                               QStringLiteral("D|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:2~2")};
    EXPECT_EQ(text, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const int kept = keptByRow(DiffValKind, text);
    EXPECT_EQ(kept, keptByWrittenPlan(DiffValKind, lines));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, InputCount);
}

TEST_F(FltFzDiffValFormTest, BadInputWarnsAndCancelKeepsTheRow)
{
    // The mask and the count describe the same selection and are set together: four usable
    // matches, 1 to 4.
    BetEntry().selMask = QStringLiteral("YYYYnnnnnnnnnn");
    BetEntry().selCount = 4;
    const QString before = QStringLiteral("K|积分和:YYnnnnnnnnnnnn-nnYYnnnnnnnnnn:-3~3\r\n");
    const QString text = editRow<TfrmFltFzDiffVal>(DiffValKind, before, [](TfrmFltFzDiffVal* form) {
        // Group A only: both groups need a match.
        tickA(form, 1);
        click(form, QStringLiteral("btnAdd"));
        // The list still holds only the line the row came with, so the refused one was not added.
        EXPECT_EQ(listLines(form).size(), 1);
        // Only matches of the bet are usable; with all of them in group A, "B组" unchecks all.
        EXPECT_FALSE(form->GroupBBox(5)->isEnabled());
        for (int i = 2; i <= 4; ++i) {
            tickA(form, i);
        }
        click(form, QStringLiteral("btnGroupB"));
        EXPECT_EQ(form->GetGroupBMask(), QStringLiteral("nnnnnnnnnnnnnn"));
        // Four matches: the range of 积分和 is -12..12.
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("-12"));
        click(form, QStringLiteral("btnDeleteAll"));
        click(form, QStringLiteral("btnClose"));
    });
    // Exactly one message is expected, so the B组 button stayed silent although no match was left
    // for it.
    EXPECT_EQ(prompter().texts(), QStringList({"对不起，每个分组至少选择一场以上比赛！"}));
    EXPECT_EQ(text, before);
}
