/*
 * Drives the frame of 14 matches through its child widgets, found by object name, and checks what
 * each change does to the labels, the edits, the boxes and the generated code. In a code, each
 * match is one group: a single outcome, several outcomes in brackets, or "#" for none. The fixture
 * starts each test from an initialised, visible and unlinked frame. Tests that link the shared bet
 * entry also check the mask, counts and texts the frame writes there. The last test steers a modal
 * input dialog from a timer, because the click that opens it does not return until the dialog
 * closes.
 */
#include "ui/common/LotFsChipFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BetEntryFixture.h"
#include "engine/base/BetEntryState.h"
#include "ui/common/InputForm.h"

namespace {

    class LotFsChipFrameTest : public BetEntryTest
    {
    protected:
        // The base set-up runs before the frame is initialised. If the window is not exposed, the
        // fatal assertion in SetUp makes the test framework skip the test body, so no test clicks
        // on a frame that is not on screen.
        void SetUp() override
        {
            BetEntryTest::SetUp();
            m_frame.Init(QString());
            m_frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        }

        // The match number and the column are joined without a separator, so match 14, column 2 is
        // "lblChip142". The event goes to the label itself, as a user's click would.
        void click(int i, int j, Qt::MouseButton button = Qt::LeftButton)
        {
            QTest::mouseClick(child<QLabel>(&m_frame, QStringLiteral("lblChip%1%2").arg(i).arg(j)), button);
        }
        QString chip(int i, int j)
        {
            return text(&m_frame, QStringLiteral("lblChip%1%2").arg(i).arg(j));
        }
        QString edit(int i)
        {
            return child<QLineEdit>(&m_frame, QStringLiteral("edtChip%1").arg(i))->text();
        }
        // Hands out the live widget, so a test can both read its state and click it by hand.
        QCheckBox* box(int i)
        {
            return child<QCheckBox>(&m_frame, QStringLiteral("chk%1").arg(i));
        }
        QString team(int i)
        {
            return text(&m_frame, QStringLiteral("lblTeam%1").arg(i));
        }
        QLabel* counter()
        {
            return child<QLabel>(&m_frame, QStringLiteral("lblSelCount"));
        }

        TfraLotFsChip m_frame;
    };

} // namespace

TEST_F(LotFsChipFrameTest, StartsEmptyWithPlaceholderTeams)
{
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("##############"));
    EXPECT_EQ(text(&m_frame, QStringLiteral("lblMatch1")), QStringLiteral("[01]"));
    EXPECT_EQ(text(&m_frame, QStringLiteral("lblMatch14")), QStringLiteral("[14]"));
    EXPECT_EQ(team(7), QStringLiteral("主队 VS 客队"));
    EXPECT_EQ(child<QPushButton>(&m_frame, QStringLiteral("btnInput310"))->text(), QStringLiteral("数字"));
    EXPECT_EQ(counter()->text(), QStringLiteral("0"));
    EXPECT_TRUE(child<QLineEdit>(&m_frame, QStringLiteral("edtChip1"))->isReadOnly());
}

TEST_F(LotFsChipFrameTest, ClicksCycleTheOutcomeLabelsAndFillTheEdit)
{
    // One column alone steps through 0, 1, 3 and empty. The fifth click checks that the cycle
    // wraps round to 0 again.
    const char16_t* first[] = {u"0", u"1", u"3", u"", u"0"};
    for (const char16_t* step : first) {
        click(1, 1);
        EXPECT_EQ(chip(1, 1), QString::fromUtf16(step));
        EXPECT_EQ(edit(1), QString::fromUtf16(step));
        // The box follows the outcomes: it is checked as long as the match has one and cleared on
        // the empty step.
        EXPECT_EQ(box(1)->isChecked(), !QString::fromUtf16(step).isEmpty());
    }
    click(1, 1); // "1"
    // The second column skips the outcome held by the first. With "1" in column 1 it goes from
    // empty to 0 and then straight to 3.
    click(1, 2);
    EXPECT_EQ(chip(1, 2), QStringLiteral("0"));
    click(1, 2);
    EXPECT_EQ(chip(1, 2), QStringLiteral("3"));
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("(13)#############"));
    // A match counts once, however many outcomes it has.
    EXPECT_EQ(counter()->text(), QStringLiteral("1"));

    // Column 2 of a match whose column 1 is empty: column 3 is emptied, nothing else changes.
    m_frame.SetMatch(2, QStringLiteral("#13"));
    click(2, 2);
    EXPECT_EQ(chip(2, 3), QString());
    EXPECT_EQ(chip(2, 2), QStringLiteral("1"));
    // The edit still holds the text from SetMatch, since this click does not rebuild it from the
    // columns.
    EXPECT_EQ(edit(2), QStringLiteral("13"));
    EXPECT_EQ(counter()->text(), QStringLiteral("2"));
}

TEST_F(LotFsChipFrameTest, RightClickOnTheFirstColumnEmptiesTheMatch)
{
    m_frame.SetMatch(3, QStringLiteral("310"));
    click(3, 1, Qt::RightButton);
    // An empty and a null QString compare equal, so joining the three texts checks in one step
    // that no column holds anything.
    EXPECT_EQ(chip(3, 1) + chip(3, 2) + chip(3, 3), QString());
    EXPECT_EQ(edit(3), QString());
    EXPECT_FALSE(box(3)->isChecked());
}

TEST_F(LotFsChipFrameTest, CounterIsRedAtNineAndFourteenSelectedMatches)
{
    // The values lie on both sides of each limit: 8 and 10 around 9, and 13 below 14.
    for (int n : {1, 8, 9, 10, 13, 14}) {
        // For n = 9 this is nine 3s followed by five "#". Each pass replaces the whole code, so
        // nothing carries over from the pass before.
        EXPECT_TRUE(m_frame.SetCode(QString(n, u'3') + QString(14 - n, u'#')));
        EXPECT_EQ(counter()->text(), QString::number(n));
        const QColor expected = (n == 9 || n == 14) ? QColor(Qt::red) : QColor(Qt::blue);
        EXPECT_EQ(counter()->palette().color(QPalette::WindowText), expected) << n;
    }
}

TEST_F(LotFsChipFrameTest, TheLinkedBetEntryLabelAndCallbackFollowEveryChange)
{
    QLabel summary;
    int calls = 0;
    // Linking writes the frame's current state to the bet entry at once, which is why the mask and
    // the count can be checked before the first click.
    m_frame.LinkBetEntry(BetEntry());
    m_frame.LinkLabel(&summary);
    // The counter and the label are locals, while the frame is a fixture member that outlives
    // them. The Init near the end drops both.
    m_frame.SetOnChange([&calls] {
        ++calls;
    });
    EXPECT_EQ(BetEntry().selMask, QStringLiteral("nnnnnnnnnnnnnn"));
    EXPECT_EQ(BetEntry().selCount, 0);

    click(2, 1);
    click(2, 2);
    // Match 2 gets 0 in its first column; the second column skips that and takes 1, giving "(01)".
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("#(01)############"));
    EXPECT_EQ(BetEntry().selMask, QStringLiteral("nYnnnnnnnnnnnn"));
    EXPECT_EQ(BetEntry().selCount, 1);
    EXPECT_EQ(BetEntry().unselCount, 13);
    // One match with two outcomes makes 2 bets; matches without outcomes do not multiply the
    // number.
    EXPECT_EQ(summary.text(), QStringLiteral("0 个三选，1 个双选，共 2 注"));
    EXPECT_EQ(calls, 2);

    // A box ticked by hand on a match without outcomes is cleared again by the change step.
    QTest::mouseClick(box(5), Qt::LeftButton);
    EXPECT_FALSE(box(5)->isChecked());
    EXPECT_EQ(BetEntry().selCount, 1);
    // The callback runs for this click too, although the tick itself was undone.
    EXPECT_EQ(calls, 3);

    // Clearing the box of a chosen match takes it out of the bet.
    QTest::mouseClick(box(2), Qt::LeftButton);
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("##############"));
    EXPECT_EQ(BetEntry().selCount, 0);

    m_frame.SelectAll();
    EXPECT_EQ(BetEntry().selCount, 14);
    // Three outcomes in each of 14 matches make 3 to the power of 14, or 4782969 bets.
    EXPECT_EQ(summary.text(), QStringLiteral("14 个三选，0 个双选，共 4782969 注"));
    m_frame.ClearAll();
    EXPECT_EQ(BetEntry().selMask, QStringLiteral("nnnnnnnnnnnnnn"));
    m_frame.RandomSelect();
    // The outcomes are random, so the test checks just that each match has one and that the entry
    // agrees with the frame.
    EXPECT_EQ(BetEntry().selCount, 14);
    EXPECT_EQ(BetEntry().chipText, m_frame.GetCode());

    // Init forgets the label, the callback and the link.
    const int before = calls;
    const QString shown = summary.text();
    m_frame.Init(QString());
    m_frame.ClearAll();
    EXPECT_EQ(calls, before);
    // The 14 is left over from RandomSelect: ClearAll empties the frame but no longer reaches the
    // bet entry.
    EXPECT_EQ(BetEntry().selCount, 14);
    EXPECT_EQ(summary.text(), shown);
}

TEST_F(LotFsChipFrameTest, SetCodeOfFifteenGroupsFillsFourteenMatches)
{
    // Three groups plus twelve 3s make 15. The return value reports the wrong length, yet the
    // first 14 groups are still taken over.
    EXPECT_FALSE(m_frame.SetCode(QStringLiteral("3(01)#") + QString(12, u'3')));
    EXPECT_EQ(edit(2), QStringLiteral("01"));
    EXPECT_EQ(chip(2, 2), QStringLiteral("1"));
    EXPECT_EQ(edit(14), QStringLiteral("3"));
    EXPECT_EQ(m_frame.GetSelCount(), 13);
    // The primary bet takes the first outcome of each match, so "(01)" becomes 0 and the
    // unselected match stays "#".
    EXPECT_EQ(m_frame.GetPrimaryBet(), QStringLiteral("30#") + QString(11, u'3'));
}

TEST_F(LotFsChipFrameTest, LoadingMatchesNeedsAnArrayAndFillsAtMost14Rows)
{
    m_frame.LinkBetEntry(BetEntry());
    m_frame.SetCode(QStringLiteral("3#############"));
    // An object in place of an array is ignored, and the placeholder teams stay.
    m_frame.LoadMatches(QJsonValue(QJsonObject{{QStringLiteral("matchid"), 1}}));
    EXPECT_EQ(team(1), QStringLiteral("主队 VS 客队"));

    QJsonArray twenty = matches(20);
    twenty[0] = match(QStringLiteral("2024001001"), QStringLiteral("<i>曼联</i>"), QStringLiteral("利物浦"), true);
    BetEntry().matchList = twenty;
    m_frame.LoadMatches(twenty);
    EXPECT_EQ(team(1), QStringLiteral("<i>曼联</i> VS 利物浦"));
    // Team names are data, so the label must show markup as typed. The tooltip gets the name
    // escaped, which keeps its tags from being rendered there.
    EXPECT_EQ(child<QLabel>(&m_frame, QStringLiteral("lblTeam1"))->textFormat(), Qt::PlainText);
    EXPECT_TRUE(
        child<QLabel>(&m_frame, QStringLiteral("lblTeam1"))->toolTip().contains(QStringLiteral("&lt;i&gt;曼联")));
    EXPECT_EQ(team(14), QStringLiteral("主14 VS 客14"));
    EXPECT_EQ(child<QLabel>(&m_frame, QStringLiteral("lblMatch14"))->property("tag").toInt(), 2024001014);
    // The fixture text keeps the handicap mark of the team refresh.
    EXPECT_TRUE(BetEntry().fixtureText.startsWith(QStringLiteral("[让]<i>曼联</i> VS 利物浦\r\n主2 VS 客2\r\n")));
    // Loading 14 matches does not select them: match 1 still is the one match with an outcome.
    EXPECT_EQ(BetEntry().selCount, 1);
}

TEST_F(LotFsChipFrameTest, LoadingAOneMatchListCountsIt)
{
    m_frame.LinkBetEntry(BetEntry());
    m_frame.SetCode(QStringLiteral("31############"));
    ASSERT_EQ(BetEntry().selCount, 2);

    // The list unchecks every box but those of its matches.
    BetEntry().matchList = matches(1);
    m_frame.LoadMatches(*BetEntry().matchList);
    EXPECT_TRUE(box(1)->isChecked());
    EXPECT_FALSE(box(2)->isChecked());
    EXPECT_EQ(counter()->text(), QStringLiteral("1"));
    EXPECT_EQ(BetEntry().selCount, 1);
    EXPECT_EQ(BetEntry().selMask, QStringLiteral("Ynnnnnnnnnnnnn"));
    EXPECT_EQ(BetEntry().chipText, QStringLiteral("3#############"));
}

TEST_F(LotFsChipFrameTest, OnlyTheLinkedFrameReplacesTheMatchListWithTheIssues)
{
    // The stored list differs from the picked one in length and in match 2, so the checks can tell
    // which of them is in use.
    QJsonArray stored = matches(2);
    stored[1] = match(QStringLiteral("2024001002"), QStringLiteral("国米"), QStringLiteral("米兰"), true);
    addIssue(QStringLiteral("2024001"), QString());
    setMatchList(QStringLiteral("2024001"), stored);
    const QJsonArray picked = matches(3);
    BetEntry().matchList = picked;

    TfraLotFsChip other;
    other.Init(QStringLiteral("2024001"));
    // An unlinked frame fills its own labels from the issue but leaves the shared list alone.
    EXPECT_EQ(text(&other, QStringLiteral("lblTeam2")), QStringLiteral("[让]国米 VS 米兰"));
    EXPECT_EQ(text(&other, QStringLiteral("lblTeam3")), QStringLiteral("主队 VS 客队"));
    EXPECT_EQ(BetEntry().matchList, picked);

    m_frame.LinkBetEntry(BetEntry());
    // Linking publishes the teams this frame shows, which are still placeholders, not those of the
    // shared list.
    EXPECT_TRUE(BetEntry().fixtureText.startsWith(QStringLiteral("主队 VS 客队\r\n")));
    m_frame.RefreshTeams(QStringLiteral("2024001"));
    EXPECT_EQ(team(2), QStringLiteral("[让]国米 VS 米兰"));
    EXPECT_EQ(BetEntry().matchList, stored);
    // The text has one line for each of the 14 rows: two stored matches and twelve placeholders.
    EXPECT_EQ(BetEntry().fixtureText,
              QStringLiteral("主1 VS 客1\r\n[让]国米 VS 米兰\r\n") + QStringLiteral("主队 VS 客队\r\n").repeated(12));
}

TEST_F(LotFsChipFrameTest, TheDigitButtonTakesABetTypedAsDigitGroups)
{
    m_frame.SetCode(QStringLiteral("3#############"));
    QString prefilled;
    // The timer must be set before the click, as it fires inside the dialog's own event loop while
    // that click is still waiting.
    QTimer::singleShot(0, [&] {
        auto* input = qobject_cast<TfrmInput*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), QStringLiteral("输入投注"));
        auto* edit = input->findChild<QLineEdit*>(QStringLiteral("edtVal"));
        prefilled = edit->text();
        // One Delete has to empty the field, so this relies on the prefilled text being selected
        // when the dialog opens.
        QTest::keyClick(edit, Qt::Key_Delete);
        // Space, "-" and "_" each end a group. The groups 310, 30, 0 and 1 fill matches 1 to 4,
        // and the other ten become "#".
        QTest::keyClicks(edit, QStringLiteral("310 30-0_1"));
        QTest::mouseClick(input->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&m_frame, QStringLiteral("btnInput310")), Qt::LeftButton);
    EXPECT_EQ(prefilled, QStringLiteral("3#############"));
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("(310)(30)01##########"));

    // Cancelled: nothing changes.
    QTimer::singleShot(0, [&] {
        auto* input = qobject_cast<TfrmInput*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        QTest::keyClicks(input->findChild<QLineEdit*>(QStringLiteral("edtVal")), QStringLiteral("1"));
        QTest::mouseClick(input->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&m_frame, QStringLiteral("btnInput310")), Qt::LeftButton);
    EXPECT_EQ(m_frame.GetCode(), QStringLiteral("(310)(30)01##########"));
}
