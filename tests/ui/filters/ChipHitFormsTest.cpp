// "冷门过滤" and "命中场次过滤", opened from their pane rows.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "RowEditorFixture.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/UserShotSetForm.h"
#include "ui/filters/FltCoolForm.h"
#include "ui/filters/FltShotNumForm.h"

using namespace formtest;

namespace {

    // Presses the label of match i, column j (1 "3", 2 "1", 3 "0").
    void pick(QWidget* form, int i, int j)
    {
        // The column is a single digit, so the joined names stay unique: lblChip111 is match 11,
        // column 1.
        auto* label = child<QLabel>(form, QStringLiteral("lblChip%1%2").arg(i).arg(j));
        QTest::mouseClick(label, Qt::LeftButton);
    }

    using ChipHitFormsTest = RowEditorTest;

} // namespace

// Checks that the chips on offer follow the bet's own outcomes and that a line carries the chosen
// range. The "E" line at the head of the row does not appear in the list, yet it must survive the
// edit unchanged.
TEST_F(ChipHitFormsTest, CoolChipsComeFromTheBetsOutcomes)
{
    const QString kind = QStringLiteral("冷门过滤");
    // Matches 1 to 4 offer "3" and "1", the other ten just "3", which is why the press on "0"
    // further down has no effect.
    BetEntry().chipText = QStringLiteral("(31)(31)(31)(31)3333333333");
    const QString text = editRow<TfrmFltCool>(kind, QStringLiteral("E|1-2\r\n"), [](TfrmFltCool* form) {
        EXPECT_EQ(child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("0"));
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("2"));
        for (int i = 1; i <= 4; ++i) {
            pick(form, i, 1);
        }
        // "0" is no outcome of the bet's first match.
        pick(form, 1, 3);
        EXPECT_EQ(form->ChipFrame()->GetCode(), QStringLiteral("3333##########"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("1"));
        // With the maximum lowered from 2 to 1 the four chips give 3333##########:0~1, "#" filling
        // the places without a choice.
        click(form, QStringLiteral("btnAdd"));
        // The same line again asks first; No keeps one.
        click(form, QStringLiteral("btnAdd"));
        // Clears the chips but not the range, so 0~1 goes into the next line as well.
        click(form, QStringLiteral("btnClearAllCode"));
        pick(form, 1, 2);
        pick(form, 2, 2);
        click(form, QStringLiteral("btnAdd"));
        EXPECT_EQ(listLines(form), QStringList({"3333##########:0~1", "11############:0~1"}));
        // Picking a line puts its chips back into the frame, in place of the two "1" chips left
        // from the last entry.
        clickRow(child<QListView>(form, "lstFilter"), 0);
        EXPECT_EQ(form->ChipFrame()->GetCode(), QStringLiteral("3333##########"));
        grab(form, QStringLiteral("FltCool"));
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(prompter().texts(), QStringList({"当前过滤条件已经存在，确实需要再次添加吗？"}));
    const QStringList lines = {
        QStringLiteral("E|1-2"), QStringLiteral("3333##########:0~1"), QStringLiteral("11############:0~1")};
    EXPECT_EQ(text, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const int kept = keptByRow(kind, text);
    EXPECT_EQ(kept, keptByWrittenPlan(kind, lines));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, InputCount);

    // Cancel keeps the row as it was.
    EXPECT_EQ(editRow<TfrmFltCool>(kind,
                                   text,
                                   [](TfrmFltCool* form) {
                                       click(form, QStringLiteral("btnDeleteAll"));
                                       click(form, QStringLiteral("btnClose"));
                                   }),
              text);
}

// Fills one list from chips, draws and a file. The keep or delete mode and the range are taken
// from the controls at the moment a source is added, so changing them later leaves the earlier
// lines alone.
TEST_F(ChipHitFormsTest, ShotNumLinesFromControlsFilesAndDraws)
{
    const QString kind = QStringLiteral("命中场次过滤");
    addIssue(QStringLiteral("2024001"), QStringLiteral("3103103103101"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("33333333333333"));
    // An issue without a result adds no line, so the draws give two lines and not three.
    addIssue(QStringLiteral("2024003"), QString());
    const QString file = m_test.path(QStringLiteral("bets.txt"));
    writeBets(file, "31031031031031\r\n3(31)3333333333##\r\n");

    prompter().answer(Prompter::Yes);
    const QString text = editRow<TfrmFltShotNum>(kind, QString(), [&](TfrmFltShotNum* form) {
        EXPECT_EQ(child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("14"));
        pick(form, 1, 1);
        pick(form, 2, 1);
        pick(form, 2, 2);
        // The maximum is left at its starting 14, so this line becomes 3(31)############:1~14.
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("1"));
        click(form, QStringLiteral("btnAdd"));
        // Every drawn result, padded to 14 matches; then the bets of a file.
        click(form, QStringLiteral("rdbDelete"));
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("0"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("2"));
        click(form, QStringLiteral("btnKjResult"));
        // Going from 0~2 to 2~9 by the minimum first passes through 2~2, so the lower bound does
        // not exceed the upper on the way.
        choose(child<QComboBox>(form, "cbxMin"), QStringLiteral("2"));
        choose(child<QComboBox>(form, "cbxMax"), QStringLiteral("9"));
        click(form, QStringLiteral("rdbKeep"));
        prompter().answerFiles({file});
        // "SYSTEM"/"ClearFlt4Load" is unset: the question; No keeps the list.
        prompter().answer(Prompter::No);
        // Both lines of the file go in, the compound too, with (31) rewritten as (13) and its two
        // open places kept. The line made from chips keeps the order (31).
        click(form, QStringLiteral("btnImport"));
        EXPECT_EQ(listLines(form),
                  QStringList({"K|3(31)############:1~14",
                               "D|3103103103101#:0~2",
                               "D|33333333333333:0~2",
                               "K|31031031031031:2~9",
                               "K|3(13)3333333333##:2~9"}));
        grab(form, QStringLiteral("FltShotNum"));
        click(form, QStringLiteral("btnOK"));
    });
    const QStringList lines = {QStringLiteral("K|3(31)############:1~14"),
                               QStringLiteral("D|3103103103101#:0~2"),
                               QStringLiteral("D|33333333333333:0~2"),
                               QStringLiteral("K|31031031031031:2~9"),
                               QStringLiteral("K|3(13)3333333333##:2~9")};
    EXPECT_EQ(text, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const int kept = keptByRow(kind, text);
    EXPECT_EQ(kept, keptByWrittenPlan(kind, lines));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, InputCount);
}

// The batch setting derives new bounds from the number of places where a line agrees with the
// entered code; the old bounds 5~6 and 0~1 play no part in the result. The modes "K" and "D" stay.
TEST_F(ChipHitFormsTest, ShotNumBatchSettingKeepsBoundsWithin0To14)
{
    const QString kind = QStringLiteral("命中场次过滤");
    const QString before = QStringLiteral("K|33333333333333:5~6\r\nD|3###########3#:0~1\r\n");
    const QString text = editRow<TfrmFltShotNum>(kind, before, [](TfrmFltShotNum* form) {
        // Registered before the button is pressed, since the press opens the modal window and the
        // test has to act while it is open.
        whenModal<TfrmUserShotSet>([](TfrmUserShotSet* set) {
            set->SetCode(QStringLiteral("33333333333333"));
            // The first value is subtracted from the expected hits and the second added: 14 - 3 =
            // 11 for the first line, 2 + 5 = 7 for the second.
            typeInto(child<QLineEdit>(set, "edtMinVal"), QStringLiteral("3"));
            typeInto(child<QLineEdit>(set, "edtMaxVal"), QStringLiteral("5"));
            click(set, QStringLiteral("btnOK"));
        });
        click(form, QStringLiteral("btnBatchSet"));
        click(form, QStringLiteral("btnOK"));
    });
    // 14 expected hits + 5 stays at 14; 2 expected hits - 3 stays at 0.
    EXPECT_EQ(text, QStringLiteral("K|33333333333333:11~14\r\nD|3###########3#:0~7\r\n"));
    // The count covers both lines, although each had one bound cut off at 0 or 14.
    EXPECT_EQ(prompter().texts(), QStringList({"批量设置完成，本次成功更新 2 条过滤条件的参数值！"}));

    // Cancel keeps the row byte for byte.
    EXPECT_EQ(editRow<TfrmFltShotNum>(kind,
                                      before,
                                      [](TfrmFltShotNum* form) {
                                          click(form, QStringLiteral("btnDeleteAll"));
                                          click(form, QStringLiteral("btnClose"));
                                      }),
              before);
}
