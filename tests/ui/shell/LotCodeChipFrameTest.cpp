/*
 * Clicks through a frame of 14 matches with three outcome labels each and checks the code string,
 * the per-match edits, the summary label and the change callback. A chosen label is recognised by
 * its fuchsia background. The tests cover single clicks, a whole-column button, reversing the
 * choice, and limiting the labels to those a given bet leaves usable.
 */
#include "ui/common/LotCodeChipFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "BetEntryFixture.h"

namespace {

    class LotCodeChipFrameTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            BetEntryTest::SetUp();
            // The frame is initialised before the summary label and the callback are attached, and
            // all three are in place before it is shown.
            m_frame.Init(QString());
            m_frame.LinkLabel(&m_summary);
            m_frame.SetOnChange([this] {
                ++m_calls;
            });
            m_frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        }

        QLabel* label(int i, int j)
        {
            // The match and the outcome column are joined without a separator, so match 14, column
            // 3 is lblChip143.
            return child<QLabel>(&m_frame, QStringLiteral("lblChip%1%2").arg(i).arg(j));
        }
        void click(int i, int j)
        {
            QTest::mouseClick(label(i, j), Qt::LeftButton);
        }
        void press(const QString& button)
        {
            QTest::mouseClick(child<QPushButton>(&m_frame, button), Qt::LeftButton);
        }
        bool fuchsia(int i, int j)
        {
            // The choice is read from the palette's window colour, so a different highlight colour
            // would break these checks.
            return label(i, j)->palette().color(QPalette::Window) == QColor(255, 0, 255);
        }
        QString edit(int i)
        {
            return child<QLineEdit>(&m_frame, QStringLiteral("edtChip%1").arg(i))->text();
        }

        TfraLotCodeChip m_frame;
        QLabel m_summary;
        int m_calls = 0;
    };

} // namespace

TEST_F(LotCodeChipFrameTest, ShowsFixedOutcomesAndHidesTheBoxesAndCounter)
{
    EXPECT_EQ(label(1, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(label(1, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(label(14, 3)->text(), QStringLiteral("0"));
    EXPECT_TRUE(child<QCheckBox>(&m_frame, QStringLiteral("chk1"))->isHidden());
    EXPECT_TRUE(child<QLabel>(&m_frame, QStringLiteral("lblSelCount"))->isHidden());
    EXPECT_TRUE(child<QPushButton>(&m_frame, QStringLiteral("btnInput310"))->isHidden());
    EXPECT_EQ(text(&m_frame, QStringLiteral("lblCodeHead")), QStringLiteral("[号码选择]"));
    EXPECT_FALSE(fuchsia(1, 1));
}

TEST_F(LotCodeChipFrameTest, ClicksToggleOutcomesInTheOrderOfClicking)
{
    click(2, 3);
    click(2, 1);
    EXPECT_TRUE(fuchsia(2, 3));
    EXPECT_TRUE(fuchsia(2, 1));
    EXPECT_FALSE(fuchsia(2, 2));
    // Outcomes are kept in click order: 0 was clicked before 3, so the edit reads 03 and not 30.
    EXPECT_EQ(edit(2), QStringLiteral("03"));
    // A match without a choice is written as #, and several outcomes are put in brackets, so the
    // code still covers 14 matches.
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("#(03)############"));
    // One double choice counts as 2 bets although the other 13 matches are empty.
    EXPECT_EQ(m_summary.text(), QStringLiteral("0 个三选，1 个双选，共 2 注"));
    click(2, 3);
    EXPECT_FALSE(fuchsia(2, 3));
    EXPECT_EQ(edit(2), QStringLiteral("3"));
    // Two choices and one withdrawal make three callbacks.
    EXPECT_EQ(m_calls, 3);
}

TEST_F(LotCodeChipFrameTest, ColumnButtonGivesUpAColumnWhoseFirstLabelIsChosen)
{
    m_frame.SetCode(QStringLiteral("(31)(30)3#1##########"));
    // Zeroed here so that the count below covers only the button press.
    m_calls = 0;
    press(QStringLiteral("btnSelectAll1"));
    for (int i = 1; i <= 14; ++i) {
        EXPECT_FALSE(fuchsia(i, 1)) << i;
    }
    // Losing the 3 turns 31 into 1, 30 into 0 and a lone 3 into #. The whole column makes one
    // callback.
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("10##1#########"));
    EXPECT_EQ(m_calls, 1);
    press(QStringLiteral("btnSelectAll1"));
    // Label 1 is now clear, so the column is filled. The 3 goes behind what was already chosen: 1
    // becomes (13) and 0 becomes (03).
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("(13)(03)33(13)333333333"));
}

TEST_F(LotCodeChipFrameTest, ReverseAndLimitToBetWorkOnUsableLabelsOnly)
{
    // With false as the second argument, the outcomes in the bet are the ones disabled: match 1
    // keeps only 0, and the other 13 keep 3 and 1.
    m_frame.LimitToBet(QStringLiteral("(31)") + QString(13, u'0'), false);
    EXPECT_FALSE(label(1, 1)->isEnabled());
    EXPECT_FALSE(label(1, 2)->isEnabled());
    EXPECT_TRUE(label(1, 3)->isEnabled());
    EXPECT_FALSE(label(2, 3)->isEnabled());
    click(1, 1);
    EXPECT_EQ(edit(1), QString());

    press(QStringLiteral("btnRevCode"));
    // Nothing was chosen before, so reversing picks each usable label: 0 for match 1 and (31) for
    // the rest. Disabled labels stay unchosen.
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("0") + QStringLiteral("(31)").repeated(13));
    EXPECT_TRUE(fuchsia(2, 1));
    EXPECT_FALSE(fuchsia(2, 3));
}
