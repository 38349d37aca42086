// "命中组合过滤" through its window.

#include "ui/filters/FltHitCombForm.h"

#include <QCheckBox>
#include <QListWidget>

#include "KindEditorFixture.h"
#include "ui/common/InputForm.h"

using namespace formtest;

namespace {

    // Fills the window with chips and ticked hit counts, by typing, from a file and from stored
    // settings, and compares the outcome with a count made by hand. The helpers work on the open
    // window: one passes a text through the nested input box, the other reads the chip list from
    // top to bottom. Answers for file dialogs and questions are queued before RunEdit, so the
    // order of the clicks in the window must match the order of the queue. Settings hold each chip
    // followed by "| ", then a colon and the counts.
    class FltHitCombFormTest : public KindEditorTest
    {
    protected:
        // "录入" with the text typed into the input box.
        static void input(QWidget* form, const QString& text)
        {
            // The handler has to be in place before the click below, because that click opens the
            // box as a modal window and the text is typed while it is open.
            whenModal<TfrmInput>([text](TfrmInput* box) {
                typeInto(child<QLineEdit>(box, "edtVal"), text);
                click(box, "btnOK");
            });
            click(form, "btnInput1");
        }
        static QStringList items(QWidget* form)
        {
            QStringList list;
            auto* l = child<QListWidget>(form, "lstMT");
            for (int i = 0; i < l->count(); ++i) {
                list.append(l->item(i)->text());
            }
            return list;
        }
    };

} // namespace

TEST_F(FltHitCombFormTest, ChipsAndTickedCountsSetInTheWindowFilterAsTheirPlanDoes)
{
    const QString in = m_test.path(QStringLiteral("user/media.txt"));
    writeFile(in, "33333333333333\r\n00000000000000\r\n");
    const QString out = m_test.path(QStringLiteral("user/投注结果.txt"));
    // The first file answer serves btnLoadChip and the second btnSaveChip; swapping those clicks
    // would read from the output path.
    m_test.prompter().answerFiles({in});
    m_test.prompter().answerFiles({out});
    // The refusal of a text that is no bet, then the import into a list that holds a chip: keep it.
    m_test.prompter().answer(Prompter::Ok);
    m_test.prompter().answer(Prompter::No);

    TFilter* filter = rowFilter(25);
    ASSERT_NE(filter, nullptr);
    whenModal<TfrmFltHitComb>([](TfrmFltHitComb* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("命中组合过滤"));
        EXPECT_EQ(form->HelpContext(), 31022);
        EXPECT_EQ(child<QLabel>(form, "lblMTInfo")->text(), QStringLiteral("0/0"));
        // A text that is no bet is refused.
        input(form, QStringLiteral("31031"));
        EXPECT_TRUE(items(form).isEmpty());
        input(form, QStringLiteral("31031031031031"));
        EXPECT_EQ(items(form), QStringList{"31031031031031"});
        click(form, "btnLoadChip");
        // The chip already there stays first because the question was answered No, and those of
        // the file follow in file order.
        EXPECT_EQ(items(form), QStringList({"31031031031031", "33333333333333", "00000000000000"}));
        EXPECT_EQ(child<QLabel>(form, "lblMTInfo")->text(), QStringLiteral("1/3"));
        click(form, "btnSaveChip");

        // Without a ticked count OK keeps the window open.
        click(form, "btnOK");
        EXPECT_TRUE(form->isVisible());
        click(form, "chkVal3");
        click(form, "chkVal5");
        grab(form, QStringLiteral("命中组合过滤"));
        click(form, "btnOK");
    });
    ASSERT_TRUE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, QStringLiteral("31031031031031| 33333333333333| 00000000000000| :3,5"));
    // The size is asserted first since the lines below index the list directly, and an index past
    // its end is not allowed.
    ASSERT_EQ(messages().size(), 3);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("对不起，所输入的投注结果错误，请重新输入！")));
    EXPECT_EQ(messages()[1], QStringLiteral("导入文件前需要先清空原有数据吗？"));
    EXPECT_EQ(messages()[2], QStringLiteral("对不起，请至少选择一个以上保留值！"));
    EXPECT_EQ(readFile(out), QByteArray("31031031031031\r\n33333333333333\r\n00000000000000\r\n"));

    // A bet stays when some chip meets it with 3 hits and some with 5.
    TBinChipF compound{};
    TAChipFunc::TextToMasks(DefaultBets, compound);
    TArrBinChipF singles;
    TChipStream::ExpandToArray(compound, singles, 0);
    int expected = 0;
    for (const TBinChipF& line : singles) {
        const QString bet = TAChipFunc::MasksToCompact(line);
        QList<qsizetype> hits;
        for (const QString chip : {"31031031031031", "33333333333333", "00000000000000"}) {
            qsizetype h = 0;
            for (int i = 0; i < 14; ++i) {
                // A hit is a match where bet and chip have the same outcome, so h runs from 0 to
                // 14.
                h += bet[i] == chip[i] ? 1 : 0;
            }
            hits.append(h);
        }
        // Both counts must occur, on different chips. Hits of 5, 3 and 7 keep the bet; 3, 3 and 8
        // do not, as no chip gives 5.
        expected += hits.contains(3) && hits.contains(5) ? 1 : 0;
    }
    // Without this, a filter that removes everything would agree with a hand count of 0.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(kept(filter->Name, filter->Settings), expected);
}

TEST_F(FltHitCombFormTest, APlanShowsItsChipsAndCountsAndCancelKeepsIt)
{
    // A group in brackets or a "#" takes one match, so each of these chips covers 14 matches
    // although its text is longer.
    const QString text = QStringLiteral("3(01)1#0313(13)0#013| 31(03)0133(01)01#310| :8,9,10");
    TFilter* filter = rowFilter(25, text);
    whenModal<TfrmFltHitComb>([](TfrmFltHitComb* form) {
        EXPECT_EQ(items(form), QStringList({"3(01)1#0313(13)0#013", "31(03)0133(01)01#310"}));
        // Fourteen matches allow 0 to 14 hits, one box for each; the stored 8,9,10 must tick those
        // three and no other.
        for (int v = 0; v <= 14; ++v) {
            EXPECT_EQ(child<QCheckBox>(form, QStringLiteral("chkVal%1").arg(v))->isChecked(), v >= 8 && v <= 10) << v;
        }
        child<QListWidget>(form, "lstMT")->selectAll();
        click(form, "btnDeleteChip");
        EXPECT_TRUE(items(form).isEmpty());
        click(form, "btnSaveChip");
        click(form, "btnClose");
    });
    // The chips were deleted only in the window; closing it leaves the stored text as it was.
    EXPECT_FALSE(filter->RunEdit());
    EXPECT_EQ(filter->Settings, text);
    EXPECT_EQ(messages(), QStringList{"对不起，媒体投注为空，保存失败！"});
}
