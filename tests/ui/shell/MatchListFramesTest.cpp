/*
 * Drives three frames that hold one control per match with simulated clicks and keys, and compares
 * the strings they give back. A full string has 14 characters, one per match, and a disabled
 * position stays as it is when a later call sets the whole row. The tests go through open() first,
 * which gives the shared bet entry two matches, initialises and shows the frame, and lets its
 * change callback count into m_calls.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "BetEntryFixture.h"
#include "ui/common/ChipEigenFrame.h"
#include "ui/common/LotCodeCheckFrame.h"
#include "ui/common/LotDsChipFrame.h"

namespace {

    class MatchListFramesTest : public BetEntryTest
    {
    protected:
        template <typename F> void open(F& frame)
        {
            // The matches go in before Init, so that they are there when the frame fills its team
            // labels.
            BetEntry().matchList = matches(2);
            frame.Init(QString());
            // Registered after Init, so m_calls counts only changes made once the frame is set up.
            frame.SetOnChange([this] {
                ++m_calls;
            });
            frame.show();
            // A failed ASSERT returns from this helper only; the calling test goes on.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        }

        // Moves a list one item down or up with the keyboard, as a user would.
        static void step(QComboBox* list, Qt::Key key)
        {
            list->setFocus();
            // Key_End is sent through here too and jumps to the last item instead of moving by
            // one.
            QTest::keyClick(list, key);
        }

        int m_calls = 0;
    };

} // namespace

TEST_F(MatchListFramesTest, CodeCheckBoxesGiveTheMaskAndCallBack)
{
    TfraLotCodeCheck frame;
    open(frame);
    EXPECT_EQ(text(&frame, QStringLiteral("lblTeam1")), QStringLiteral("主1 VS 客1"));
    EXPECT_EQ(frame.TeamBox(1)->text(), QStringLiteral("01"));
    EXPECT_EQ(frame.GetSelMask(), QStringLiteral("YYYYYYYYYYYYYY"));

    QTest::mouseClick(child<QCheckBox>(&frame, QStringLiteral("chkTeam3")), Qt::LeftButton);
    EXPECT_EQ(frame.GetSelMask(), QStringLiteral("YYnYYYYYYYYYYY"));
    EXPECT_EQ(m_calls, 1);

    frame.EnableByMask(QStringLiteral("nYYYYYYYYYYYYY"));
    EXPECT_FALSE(frame.TeamBox(1)->isEnabled());
    EXPECT_FALSE(frame.TeamBox(1)->isChecked());
    // "全" follows the first usable box, which is checked: everything is cleared.
    QTest::mouseClick(child<QPushButton>(&frame, QStringLiteral("btnSelectAll")), Qt::LeftButton);
    EXPECT_EQ(frame.GetSelMask(), QStringLiteral("nnnnnnnnnnnnnn"));
    // Box 2 is now unchecked, so this click checks every usable box; box 1 is disabled and stays
    // n.
    QTest::mouseClick(child<QPushButton>(&frame, QStringLiteral("btnSelectAll")), Qt::LeftButton);
    EXPECT_EQ(frame.GetSelMask(), QStringLiteral("nYYYYYYYYYYYYY"));
    // Position 1 asks for Y, but its box is disabled, so the mask read back still starts with n.
    frame.SetSelMask(QStringLiteral("YYYnnnnnnnnnnn"));
    EXPECT_EQ(frame.GetSelMask(), QStringLiteral("nYYnnnnnnnnnnn"));
    EXPECT_TRUE(frame.TeamBox(2)->isChecked());
    EXPECT_EQ(m_calls, 5);
}

TEST_F(MatchListFramesTest, DsChipListsGiveASingleBet)
{
    TfraLotDsChip frame;
    open(frame);
    EXPECT_EQ(frame.GetCode(), QString(14, u'*'));
    EXPECT_EQ(frame.CodeList(1)->count(), 4);

    step(frame.CodeList(1), Qt::Key_Down);
    step(frame.CodeList(2), Qt::Key_End);
    EXPECT_EQ(frame.GetCode(), QStringLiteral("03") + QString(12, u'*'));
    EXPECT_EQ(m_calls, 2);

    frame.EnableByMask(QStringLiteral("nYYYYYYYYYYYYY"));
    EXPECT_FALSE(frame.CodeList(1)->isEnabled());
    // List 1 was disabled with 0 chosen and keeps it, while the last item of AllList puts 3 into
    // the other 13.
    step(frame.AllList(), Qt::Key_End);
    EXPECT_EQ(frame.GetCode(), QStringLiteral("0") + QString(13, u'3'));
    // Changing 13 lists at once adds a single call.
    EXPECT_EQ(m_calls, 3);

    // Position 1 is disabled and keeps 0, position 2 takes 1, position 3 has no item for 2 and
    // loses its selection, position 4 takes 0. A list without a selection adds no character, so
    // the code is 13 long: 010 and the ten untouched 3s.
    EXPECT_TRUE(frame.SetCode(QStringLiteral("1120")));
    EXPECT_EQ(frame.GetCode(), QStringLiteral("010") + QString(10, u'3'));
    EXPECT_EQ(frame.CodeList(3)->currentIndex(), -1);
}

TEST_F(MatchListFramesTest, EigenListsTakeTheOwnersChoices)
{
    TfraChipEigen frame;
    open(frame);
    EXPECT_EQ(text(&frame, QStringLiteral("lblEigen")), QStringLiteral("过滤类型："));
    EXPECT_EQ(frame.ChipList(1)->currentText(), QStringLiteral("*"));

    // Each line is one choice, and the text read back codes it by position: the first gives *, the
    // second 1, the third 0.
    frame.SetChoices(QStringLiteral("首选\r\n次选\r\n末选"));
    EXPECT_EQ(frame.ChipList(14)->count(), 3);
    EXPECT_EQ(frame.GetEigenText(), QString(14, u'*'));
    step(frame.ChipList(2), Qt::Key_Down);
    step(frame.ChipList(3), Qt::Key_End);
    EXPECT_EQ(frame.GetEigenText(), QStringLiteral("*10") + QString(11, u'*'));

    frame.EnableByMask(QStringLiteral("YYYYYYYYYYYYYn"));
    // List 14 is disabled on *, so the fourteen 1s reach only the first 13 lists.
    frame.SetEigenText(QString(14, u'1'));
    EXPECT_FALSE(frame.ChipList(14)->isEnabled());
    EXPECT_EQ(frame.GetEigenText(), QString(13, u'1') + u'*');
}
