// "平均命中过滤" through its window.

#include "ui/filters/FltShotAvgForm.h"

#include <QCheckBox>
#include <QListView>

#include "KindEditorFixture.h"
#include "engine/base/ExtIniFile.h"
#include "ui/common/LotCodeChipFrame.h"

using namespace formtest;

namespace {

    // Sets a range for the mean number of hits over a list of chips, and checks the settings text,
    // the bets kept and the values an assistant proposes. Settings begin with the range as
    // "min~max", followed by the chips. The window steps are registered before RunEdit and run
    // while the window is open; files and assistant answers are prepared earlier still, because
    // the clicks use them at once. OK writes the new text to the filter, and Close leaves the old
    // one untouched.
    class FltShotAvgFormTest : public KindEditorTest
    {
    };

} // namespace

TEST_F(FltShotAvgFormTest, ChipsAndARangeSetInTheWindowFilterAsTheirPlanDoes)
{
    TFilter* filter = rowFilter(15);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltShotAvg>([](TfrmFltShotAvg* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("平均命中过滤"));
        EXPECT_EQ(form->HelpContext(), 459);
        EXPECT_EQ(child<QLineEdit>(form, "edtMinVal")->text(), QStringLiteral("7.8"));
        EXPECT_EQ(child<QLineEdit>(form, "edtMaxVal")->text(), QStringLiteral("11.2"));
        // The filter has no tolerance of its own.
        EXPECT_FALSE(child<QCheckBox>(form, "chkCanErr")->isVisible());

        // Every outcome of every match, then one single bet.
        click(form, "btnCodeAll");
        click(form, "btnAdd");
        auto* frame = child<TfraLotCodeChip>(form, "fraChip");
        // Empties the frame, which still has every outcome chosen from the first line, before the
        // single bet is set.
        click(form, "btnCodeClear");
        frame->SetCode(QStringLiteral("31031031031031"));
        click(form, "btnAdd");
        auto* list = child<QListView>(form, "lstFilter");
        ASSERT_EQ(list->model()->rowCount(), 2);
        EXPECT_EQ(rows(list)[1], QStringLiteral("31031031031031"));
        clickRow(list, 0);
        // The frame held the single bet until the click, so equality with row 0 shows that the
        // line was loaded.
        EXPECT_EQ(frame->GetCode(), rows(list)[0]);

        // Keys other than a decimal number are not taken; an empty bound keeps the window open.
        typeInto(child<QLineEdit>(form, "edtMinVal"), QStringLiteral("9a"));
        EXPECT_EQ(child<QLineEdit>(form, "edtMinVal")->text(), QStringLiteral("9"));
        typeInto(child<QLineEdit>(form, "edtMaxVal"), QString());
        click(form, "btnOK");
        // The refused OK gives the one message checked after RunEdit; the steps below can go on
        // only because the window is still there.
        EXPECT_TRUE(form->isVisible());
        typeInto(child<QLineEdit>(form, "edtMaxVal"), QStringLiteral("11"));
        grab(form, QStringLiteral("平均命中过滤"));
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(messages(), QStringList{"对不起，请输入正确的平均命中范围值！"});
    // The bounds are stored as typed, "9" and "11", without decimals being added.
    ASSERT_TRUE(filter->Settings.startsWith(QStringLiteral("9~11\r\n")));
    EXPECT_TRUE(filter->Settings.endsWith(QStringLiteral("\r\n31031031031031\r\n")));

    // The first chip hits 14 everywhere: the mean lies in 9~11 for 4 to 8 hits on the second.
    TBinChipF compound{};
    TAChipFunc::TextToMasks(DefaultBets, compound);
    TArrBinChipF singles;
    TChipStream::ExpandToArray(compound, singles, 0);
    const QString second = QStringLiteral("31031031031031");
    int expected = 0;
    for (const TBinChipF& line : singles) {
        const QString bet = TAChipFunc::MasksToCompact(line);
        int hits = 0;
        for (int i = 0; i < 14; ++i) {
            hits += bet[i] == second[i] ? 1 : 0;
        }
        // The mean is (14 + hits) / 2: 4 hits give 9 and 8 give 11, both still inside since the
        // bounds count. 3 hits give 8.5 and 9 give 11.5, both outside.
        expected += hits >= 4 && hits <= 8 ? 1 : 0;
    }
    EXPECT_EQ(kept(filter->Name, filter->Settings), expected);
}

TEST_F(FltShotAvgFormTest, ABetFileReplacesTheChipsAndCancelKeepsTheFilter)
{
    // With this value at 1 the load replaces the old chip without a question, which the empty
    // message list at the end confirms. It must be set before the load.
    MainIni().WriteInteger(QStringLiteral("SYSTEM"), QStringLiteral("ClearFlt4Load"), 1);
    const QString file = m_test.path(QStringLiteral("user/media.txt"));
    writeFile(file, "3(31)031031031031\r\n33333333333333\r\n");
    m_test.prompter().answerFiles({file});
    // Here ";" separates the parts, where the window itself writes line breaks; the editor reads
    // this form as well.
    TFilter* filter = rowFilter(15, QStringLiteral("7.5~10.5;00000000000000;"));
    whenModal<TfrmFltShotAvg>([](TfrmFltShotAvg* form) {
        EXPECT_EQ(child<QLineEdit>(form, "edtMinVal")->text(), QStringLiteral("7.5"));
        EXPECT_EQ(child<QLineEdit>(form, "edtMaxVal")->text(), QStringLiteral("10.5"));
        auto* list = child<QListView>(form, "lstFilter");
        EXPECT_EQ(rows(list), QStringList{"00000000000000"});
        click(form, "btnLoadFile");
        // The bets as the bet file holds them, in its order.
        QStringList chips = rows(list);
        // Sorted so that the comparison does not depend on the order of the rows.
        chips.sort();
        // The outcomes of a compound match come back in ascending order: (31) in the file is (13)
        // in the list.
        EXPECT_EQ(chips, QStringList({"3(13)031031031031", "33333333333333"}));
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("7.5~10.5;00000000000000;"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FltShotAvgFormTest, TheAssistantsFillTheRange)
{
    // The blanks around the numbers are deliberate: the fields must show 8.5 and 10.25 without
    // them.
    RangeAssistant& assistant = installAssistant(QStringLiteral(" 8.5 ~ 10.25 "));
    TFilter* filter = rowFilter(15, QStringLiteral("7.8~11.2;33333333333333;"));
    whenModal<TfrmFltShotAvg>([](TfrmFltShotAvg* form) {
        click(form, "btnHisStat");
        EXPECT_EQ(child<QLineEdit>(form, "edtMinVal")->text(), QStringLiteral("8.5"));
        EXPECT_EQ(child<QLineEdit>(form, "edtMaxVal")->text(), QStringLiteral("10.25"));
        click(form, "btnHisFlt");
        click(form, "btnDeleteAll");
        // Without a chip the assistant is not asked.
        click(form, "btnHisFlt");
        click(form, "btnClose");
    });
    EXPECT_FALSE(filter->RunEdit());
    // The first button asks with a fixed text, the second with the chips of the list. The click on
    // the emptied list adds no third request and gives the message below instead.
    EXPECT_EQ(assistant.asked,
              QStringList({"历史媒体平均命中统计|历史开奖-历史媒体|459", "平均命中过滤|33333333333333|459"}));
    EXPECT_EQ(messages(), QStringList{"对不起，媒体推荐投注不能为空！"});
}
