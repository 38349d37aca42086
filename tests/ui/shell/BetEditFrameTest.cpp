/*
 * Drives the bet edit frame through its grid and its odds text. The fixture shows a frame without
 * an issue, and each test calls Init() before it reads cells or sets odds. The fixture names come
 * from the stored issue, the current match list or placeholders; the odds go in and out as one
 * string whose values end in "#", in the order of the grid's rows.
 */
#include "ui/common/BetEditFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "BetEntryFixture.h"
#include "engine/base/BetEntryState.h"

namespace {

    class BetEditFrameTest : public BetEntryTest
    {
    protected:
        void SetUp() override
        {
            // The base sets up first; the frame is then shown and waited for, since key presses
            // need a window that can take the focus.
            BetEntryTest::SetUp();
            m_frame.resize(480, 420);
            m_frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        }

        QString cell(int row, int col) const
        {
            return m_frame.Grid()->item(row, col)->text();
        }

        // Types into a cell with real key presses; the cell editor stays open.
        void typeInto(int row, int col, const QString& keys)
        {
            QTableWidget* grid = m_frame.Grid();
            grid->setCurrentCell(row, col);
            grid->setFocus();
            // Each key goes where the user's would: the grid, then the cell editor it opens.
            for (QChar c : keys) {
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
                QTest::keyClick(target, c.toLatin1());
            }
        }

        TfraBetEdit m_frame;
    };

    QString oddsText(int values)
    {
        QString text;
        for (int k = 1; k <= values; ++k) {
            // Value k is 1 + k % 4, a dot and k % 10: k = 1 gives "2.1#", k = 3 gives "4.3#". The
            // pattern repeats after 20, so value 41 is "2.1" again.
            text += QStringLiteral("%1.%2#").arg(1 + k % 4).arg(k % 10);
        }
        return text;
    }

} // namespace

TEST_F(BetEditFrameTest, ShowsTheHeaderAndTheStoredFixtureOfTheIssue)
{
    addFixture(QStringLiteral("2024001"), {QStringLiteral("曼联|利物浦"), QStringLiteral("皇马|巴萨")});
    m_frame.Init(QStringLiteral("2024001"));

    EXPECT_EQ(cell(0, 0), QStringLiteral("         对阵表"));
    EXPECT_EQ(cell(0, 1), QStringLiteral(" 主胜"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("  平"));
    EXPECT_EQ(cell(0, 3), QStringLiteral(" 客胜"));
    EXPECT_EQ(m_frame.Grid()->columnWidth(0), 200);
    EXPECT_EQ(cell(1, 0), QStringLiteral("1 曼联 VS 利物浦"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("2 皇马 VS 巴萨"));
    EXPECT_EQ(cell(3, 0), QStringLiteral("3 主队 VS 客队"));
    EXPECT_EQ(cell(14, 0), QStringLiteral("14 主队 VS 客队"));
    // Header and fixtures cannot be edited.
    EXPECT_FALSE(m_frame.Grid()->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(m_frame.Grid()->item(1, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(BetEditFrameTest, AnIssueWithoutFixtureShowsTheCurrentMatchListAndLeavesItAlone)
{
    addIssue(QStringLiteral("2024002"), QString());
    QJsonArray list = matches(2);
    // Replaces the second match: its rq flag brings the "[让]" prefix, its tags test the tooltip,
    // where the name has to arrive escaped or it would be read as markup.
    list[1] = match(QStringLiteral("2024002002"), QStringLiteral("<b>国米</b>"), QStringLiteral("米兰"), true);
    BetEntry().matchList = list;
    BetEntry().fixtureText = QStringLiteral("unchanged");

    m_frame.Init(QStringLiteral("2024002"));

    EXPECT_EQ(cell(1, 0), QStringLiteral("1 主1 VS 客1"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("2 [让]<b>国米</b> VS 米兰"));
    EXPECT_TRUE(m_frame.Grid()->item(2, 0)->toolTip().contains(QStringLiteral("&lt;b&gt;国米")));
    EXPECT_EQ(cell(3, 0), QStringLiteral("3 主队 VS 客队"));
    EXPECT_EQ(BetEntry().matchList, list);
    EXPECT_EQ(BetEntry().fixtureText, QStringLiteral("unchanged"));
}

TEST_F(BetEditFrameTest, OddsTextFillsTheCellsRowByRow)
{
    m_frame.Init(QString());
    const QString full = oddsText(42);
    m_frame.SetOddsText(full);
    EXPECT_EQ(m_frame.GetOddsText(), full);
    EXPECT_EQ(cell(1, 1), QStringLiteral("2.1"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("4.3"));

    // 41 values leave the last cell empty; a value without "#" is dropped with it.
    m_frame.SetOddsText(oddsText(41) + QStringLiteral("9.9"));
    // Value 41 falls in row 14, column 2, as 13 full rows take 39 values.
    EXPECT_EQ(cell(14, 2), QStringLiteral("2.1"));
    EXPECT_EQ(cell(14, 3), QString());
    EXPECT_TRUE(m_frame.GetOddsText().endsWith(QStringLiteral("2.1##")));

    m_frame.SetOddsText(QStringLiteral(" 1.5 #2#"));
    EXPECT_EQ(cell(1, 1), QStringLiteral(" 1.5 "));
    EXPECT_EQ(cell(1, 3), QString());
    // Spaces stay in the cell but are cut from the text read back; the 40 empty cells still add a
    // "#" each, which keeps 42 places.
    EXPECT_EQ(m_frame.GetOddsText(), QStringLiteral("1.5#2#") + QString(40, u'#'));
}

TEST_F(BetEditFrameTest, CellsTakeDigitsAndOneDotAndTheTextFollowsAtOnce)
{
    m_frame.Init(QString());
    typeInto(2, 2, QStringLiteral("1a.5.2x"));
    auto* editor = qobject_cast<QLineEdit*>(m_frame.Grid()->focusWidget());
    ASSERT_NE(editor, nullptr);
    // The "a", the second dot and the "x" are refused, which leaves 1, dot, 5, 2.
    EXPECT_EQ(editor->text(), QStringLiteral("1.52"));
    // Read while the cell is still being edited.
    EXPECT_TRUE(m_frame.GetOddsText().startsWith(QStringLiteral("####1.52#")));
}
