// "定位过滤", "交集滤除"/"交集保留" and "开奖历史过滤", opened from their pane rows.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

#include "RowEditorFixture.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/LotDsChipFrame.h"
#include "ui/filters/FltFreeForm.h"
#include "ui/filters/FltIntersectionForm.h"
#include "ui/filters/FltKjRecordForm.h"

using namespace formtest;

namespace {

    using BetSetFormsTest = RowEditorTest;

} // namespace

// Builds a row from three sources, a line picked in the lists, the drawn results and a bet file,
// then checks that the row and a plan written with the same lines keep equally many bets.
TEST_F(BetSetFormsTest, FreePatternsFromListsFilesAndDraws)
{
    const QString kind = QStringLiteral("定位过滤");
    // The last match is not in the bet: patterns leave it open.
    BetEntry().selMask = QStringLiteral("YYYYYYYYYYYYYn");
    BetEntry().selCount = 13;
    addIssue(QStringLiteral("2024001"), QStringLiteral("3103103103101"));
    const QString file = m_test.path(QStringLiteral("bets.txt"));
    // The second line is a compound of fourteen matches, with "(31)" giving two outcomes for match
    // 2. The import so has one line to take and one to drop.
    writeBets(file, "31031031031031\r\n3(31)333333333310\r\n");

    // Answers are used in the order of the questions: Yes lets the draws in, No keeps the lines
    // already in the list when the file is read.
    prompter().answer(Prompter::Yes);
    prompter().answer(Prompter::No);
    prompter().answerFiles({file});
    const QString text = editRow<TfrmFltFree>(kind, QString(), [](TfrmFltFree* form) {
        EXPECT_FALSE(form->ChipFrame()->CodeList(14)->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());
        // The lists take the user's choice: "*", "0", "1", "3".
        QTest::keyClick(form->ChipFrame()->CodeList(1), Qt::Key_End);
        click(form, QStringLiteral("btnAdd"));
        click(form, QStringLiteral("btnKjResult"));
        click(form, QStringLiteral("rdbKeep"));
        // The single bet 31031031031031 becomes 3103103103103*, because its last place belongs to
        // the match outside the bet. The "K" chosen just before applies to this line alone; the
        // two earlier ones stay "D".
        click(form, QStringLiteral("btnImport"));
        EXPECT_EQ(listLines(form), QStringList({"D|3*************", "D|3103103103101*", "K|3103103103103*"}));
        // A line shows in the lists again.
        clickRow(child<QListView>(form, "lstFilter"), 1);
        EXPECT_EQ(form->ChipFrame()->GetCode(), QStringLiteral("3103103103101*"));
        EXPECT_TRUE(child<QRadioButton>(form, "rdbDelete")->isChecked());
        grab(form, QStringLiteral("FltFree"));
        click(form, QStringLiteral("btnOK"));
    });
    // The question before the draws, then the compound of the file is left out with a warning.
    EXPECT_EQ(prompter().texts(),
              QStringList({"确实要导入全部历史开奖结果吗？",
                           "导入文件前需要先清空原有数据吗？",
                           "导入文件只支持单式投注结果的导入！\r\n文件中包含的复式投注结果已经被自动滤除。"}));
    const QStringList lines = {
        QStringLiteral("D|3*************"), QStringLiteral("D|3103103103101*"), QStringLiteral("K|3103103103103*")};
    EXPECT_EQ(text, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const int kept = keptByRow(kind, text);
    EXPECT_EQ(kept, keptByWrittenPlan(kind, lines));
    EXPECT_GE(kept, 0);
    EXPECT_LT(kept, InputCount);

    // Emptying the list and then closing must not reach the row; the text of the first edit comes
    // back whole, line ends included.
    EXPECT_EQ(editRow<TfrmFltFree>(kind,
                                   text,
                                   [](TfrmFltFree* form) {
                                       click(form, QStringLiteral("btnDeleteAll"));
                                       click(form, QStringLiteral("btnClose"));
                                   }),
              text);
}

// One form class serves both kinds: the same membership test either keeps a bet or removes it. The
// first half builds a set by mouse and saves it, the second reads one from a file.
TEST_F(BetSetFormsTest, IntersectionSetsPickedImportedAndSaved)
{
    const QString keep = QStringLiteral("交集保留");
    const QString saved = m_test.path(QStringLiteral("交集投注结果.txt"));
    const QString text = editRow<TfrmFltIntersection>(keep, QString(), [&](TfrmFltIntersection* form) {
        EXPECT_EQ(child<QLabel>(form, "lblInfo")->text(), QStringLiteral("注：跟以上投注相同的注将被保留"));
        // The set has no tolerance of its own.
        EXPECT_FALSE(child<QWidget>(form, "chkCanErr")->isVisibleTo(form));
        // Nothing to save yet.
        click(form, QStringLiteral("btnSaveFile"));
        click(form, QStringLiteral("btnSelectAllCode"));
        // Match 6 without "3"; matches 10 to 14 as 31013.
        const int off[][2] = {
            {6, 1}, {10, 2}, {10, 3}, {11, 1}, {11, 3}, {12, 1}, {12, 2}, {13, 1}, {13, 3}, {14, 2}, {14, 3}};
        // The button above selected every chip, so each click takes one outcome out. Match 11
        // loses columns 1 and 3, "3" and "0", and keeps "1".
        for (const auto& [i, j] : off) {
            QTest::mouseClick(child<QLabel>(form, QStringLiteral("lblChip%1%2").arg(i).arg(j)), Qt::LeftButton);
        }
        EXPECT_EQ(form->ChipFrame()->GetCode(), QStringLiteral("(013)(013)(013)(013)(013)(01)(013)(013)(013)31013"));
        click(form, QStringLiteral("btnAdd"));
        // The window tests the set as "交集保留" does.
        EXPECT_EQ(simulate(form, QStringLiteral("31031031031013")), QStringLiteral("保留"));
        // Match 6 is "3" here, which (01) does not contain; one such place is enough to put the
        // bet outside the set.
        EXPECT_EQ(simulate(form, QStringLiteral("31031331031013")), QStringLiteral("滤除"));
        // The file name is queued only now, since the earlier save of the empty set ends in a
        // message.
        prompter().answerFiles({saved});
        click(form, QStringLiteral("btnSaveFile"));
        grab(form, QStringLiteral("FltIntersection"));
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(prompter().texts(), QStringList({"对不起，投注集合为空！"}));
    const QString line = QStringLiteral("(013)(013)(013)(013)(013)(01)(013)(013)(013)31013");
    EXPECT_EQ(text, line + QStringLiteral("\r\n"));
    EXPECT_EQ(TShareFunc::LoadFileText(saved), line + QStringLiteral("\r\n"));
    const int kept = keptByRow(keep, text);
    EXPECT_EQ(kept, keptByWrittenPlan(keep, {line}));
    // Match 6 loses its "3": a third of the bets.
    EXPECT_EQ(kept, InputCount / 3 * 2);

    // "交集滤除" reads a file's bets, compounds included, and removes what the set holds.
    const QString remove = QStringLiteral("交集滤除");
    const QString file = m_test.path(QStringLiteral("bets.txt"));
    writeBets(file, "31031031031013\r\n(31)(31)333333331013\r\n");
    prompter().answerFiles({file});
    const QString removed = editRow<TfrmFltIntersection>(remove, QString(), [](TfrmFltIntersection* form) {
        EXPECT_EQ(child<QLabel>(form, "lblInfo")->text(), QStringLiteral("注：跟以上投注相同的注将被滤除"));
        click(form, QStringLiteral("btnImport"));
        EXPECT_EQ(simulate(form, QStringLiteral("31031031031013")), QStringLiteral("滤除"));
        EXPECT_EQ(simulate(form, QStringLiteral("31031331031013")), QStringLiteral("保留"));
        click(form, QStringLiteral("btnOK"));
    });
    // Outcomes in brackets come back in ascending order, (31) as (13), so the text is not a plain
    // copy of the file.
    EXPECT_EQ(removed.toStdString(), "31031031031013\r\n(13)(13)333333331013\r\n");
    // One single bet plus 2 x 2 from the compound make five different bets, as match 3 is "0" in
    // the first and "3" in the others.
    EXPECT_EQ(keptByRow(remove, removed), InputCount - 5);
    EXPECT_EQ(keptByWrittenPlan(remove, {"31031031031013", "(13)(13)333333331013"}), InputCount - 5);
}

// The filter removes a bet by the number of matches in which it differs from an earlier draw. Each
// ticked distance is written as "D", its number and a semicolon.
TEST_F(BetSetFormsTest, DrawHistoryDistances)
{
    const QString kind = QStringLiteral("开奖历史过滤");
    addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031013"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("3103103103101"));
    // The bet's own issue has no result yet, which keeps it out of the grid.
    addIssue(QStringLiteral("2024003"), QString());
    BetEntry().issue = QStringLiteral("2024003");

    QString text = editRow<TfrmFltKjRecord>(kind, QString(), [](TfrmFltKjRecord* form) {
        EXPECT_EQ(form->HelpContext(), 445);
        // The drawn issues, newest first.
        QTableWidget* grid = form->IssueGrid();
        // Asserted, because the item calls below would give null for a missing row.
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("2024002"));
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("31031031031013"));
        click(form, QStringLiteral("chkDis0"));
        // An earlier draw goes, a bet one match away stays.
        EXPECT_EQ(simulate(form, QStringLiteral("31031031031013")), QStringLiteral("滤除"));
        // This bet also agrees with all thirteen results of 2024002 and is still kept: a draw
        // without a fourteenth result does not count as distance 0.
        EXPECT_EQ(simulate(form, QStringLiteral("31031031031011")), QStringLiteral("保留"));
        grab(form, QStringLiteral("FltKjRecord"));
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(text, QStringLiteral("D0;"));
    const int exact = keptByRow(kind, text);
    EXPECT_EQ(exact, keptByWrittenPlan(kind, {QStringLiteral("D0")}));
    // The one draw of the input goes.
    EXPECT_EQ(exact, InputCount - 1);

    // The second edit starts from the text of the first, so "D0;" has to be read back into its box
    // before "D1;" joins it.
    text = editRow<TfrmFltKjRecord>(kind, text, [](TfrmFltKjRecord* form) {
        EXPECT_TRUE(child<QCheckBox>(form, "chkDis0")->isChecked());
        click(form, QStringLiteral("chkDis1"));
        click(form, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(text, QStringLiteral("D0;D1;"));
    // Also the 18 bets one match away (two other outcomes in each of nine open matches).
    EXPECT_EQ(keptByRow(kind, text), InputCount - 1 - 18);

    // Cancel leaves the row as it was.
    EXPECT_EQ(editRow<TfrmFltKjRecord>(kind,
                                       text,
                                       [](TfrmFltKjRecord* form) {
                                           click(form, QStringLiteral("chkDis0"));
                                           click(form, QStringLiteral("btnClose"));
                                       }),
              text);
}
