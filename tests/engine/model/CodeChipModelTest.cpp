/*
 * Checks a selection of outcomes for fourteen matches, where columns 1, 2 and 3 stand for the
 * outcomes 3, 1 and 0. Clicks, typed text, column commands and Reverse change which labels are
 * chosen, and the edit text of a match follows in the order of choosing. GetCode joins these
 * texts, with brackets around several outcomes and # for an empty match. LimitToBet decides which
 * labels are usable, so it has to run before the operations it should restrict.
 */
#include "engine/model/CodeChipModel.h"

#include <gtest/gtest.h>

namespace {

    // "310" style: the chosen labels of a match, "-" for those not chosen.
    QString chosen(const TCodeChipModel& m, int i)
    {
        QString s;
        for (int j = 1; j <= 3; ++j) {
            s.append(m.IsChosen(i, j) ? TCodeChipModel::Outcome(j) : QChar(u'-'));
        }
        return s;
    }

} // namespace

TEST(CodeChipModel, TogglesListOutcomesInTheOrderOfClicking)
{
    TCodeChipModel m;
    m.ToggleLabel(1, 2);
    // Column 1 is clicked second, so its outcome 3 is appended and the text reads 13, although the
    // labels read 31 from left to right.
    m.ToggleLabel(1, 1);
    EXPECT_EQ(chosen(m, 1), QStringLiteral("31-"));
    EXPECT_EQ(m.match(1).edit, QStringLiteral("13"));
    EXPECT_EQ(m.GetCode(), QStringLiteral("(13)#############"));
    m.ToggleLabel(1, 2);
    EXPECT_EQ(m.match(1).edit, QStringLiteral("3"));
    m.ToggleLabel(1, 1);
    EXPECT_EQ(m.match(1).edit, QString());
    EXPECT_FALSE(m.match(1).checked);
}

TEST(CodeChipModel, SetMatchClearsOnHashSelectsAllOnStarAndOtherwiseFollowsTheText)
{
    TCodeChipModel m;
    m.SetMatch(2, QStringLiteral("03"));
    EXPECT_EQ(chosen(m, 2), QStringLiteral("3-0"));
    EXPECT_EQ(m.match(2).edit, QStringLiteral("03"));
    m.SetMatch(2, QStringLiteral("*"));
    EXPECT_EQ(chosen(m, 2), QStringLiteral("310"));
    // The star keeps the order of what was already chosen, 03, and appends the missing 1.
    EXPECT_EQ(m.match(2).edit, QStringLiteral("031"));
    // A hash anywhere in the text clears the match, even next to an outcome.
    m.SetMatch(2, QStringLiteral("1#"));
    EXPECT_EQ(chosen(m, 2), QStringLiteral("---"));
    EXPECT_EQ(m.match(2).edit, QString());
    EXPECT_TRUE(m.SetCode(QStringLiteral("3(01)(310)###########")));
    EXPECT_EQ(m.GetCode(), QStringLiteral("3(01)(310)###########"));
}

TEST(CodeChipModel, LimitToBetLeavesOnlyTheOutcomesTheFlagAsksFor)
{
    TCodeChipModel m;
    // With false, the outcomes the bet does not hold stay usable; with true, as further below,
    // those it holds. A match without outcomes is therefore fully usable here and fully blocked
    // there.
    m.LimitToBet(QStringLiteral("3(01)#") + QString(11, u'1'), false);
    // Match 1 holds 3: only 1 and 0 stay usable; match 3 holds nothing: all usable.
    EXPECT_FALSE(m.IsUsable(1, 1));
    EXPECT_TRUE(m.IsUsable(1, 2));
    EXPECT_TRUE(m.IsUsable(1, 3));
    EXPECT_TRUE(m.IsUsable(2, 1));
    EXPECT_FALSE(m.IsUsable(2, 2));
    EXPECT_FALSE(m.IsUsable(2, 3));
    EXPECT_TRUE(m.IsUsable(3, 1) && m.IsUsable(3, 2) && m.IsUsable(3, 3));

    // The outcome of an unusable label leaves the text.
    m.SetMatch(1, QStringLiteral("31"));
    EXPECT_EQ(chosen(m, 1), QStringLiteral("-1-"));
    EXPECT_EQ(m.match(1).edit, QStringLiteral("1"));

    m.LimitToBet(QStringLiteral("3(01)#") + QString(11, u'1'), true);
    EXPECT_TRUE(m.IsUsable(1, 1));
    EXPECT_FALSE(m.IsUsable(1, 2));
    EXPECT_FALSE(m.IsUsable(3, 1) || m.IsUsable(3, 2) || m.IsUsable(3, 3));
}

TEST(CodeChipModel, ColumnCommandFollowsTheFirstUsableLabel)
{
    TCodeChipModel m;
    m.LimitToBet(QStringLiteral("1(01)") + QString(12, u'3'), true);
    // Column "3" is usable from match 3 on.
    EXPECT_TRUE(m.SelectColumn(1));
    EXPECT_EQ(m.GetCode(), QStringLiteral("##") + QString(12, u'3'));
    // Match 5 is now empty, but the first usable label, in match 3, is still chosen, so the
    // command clears the column.
    m.ToggleLabel(5, 1);
    EXPECT_TRUE(m.SelectColumn(1));
    EXPECT_EQ(m.GetCode(), QStringLiteral("##") + QString(12, u'#'));
    // The first usable label is not chosen: the whole column is chosen again.
    m.ToggleLabel(5, 1);
    EXPECT_TRUE(m.SelectColumn(1));
    EXPECT_EQ(m.GetCode(), QStringLiteral("##") + QString(12, u'3'));

    // Column "0" is usable in match 2 only; nothing is usable in column "0" of the bet "3".
    EXPECT_TRUE(m.SelectColumn(3));
    EXPECT_EQ(m.match(2).edit, QStringLiteral("0"));
    m.LimitToBet(QString(14, u'3'), true);
    // False reports that the column has no usable label to act on.
    EXPECT_FALSE(m.SelectColumn(3));
}

TEST(CodeChipModel, ReverseTurnsEveryUsableLabelOver)
{
    TCodeChipModel m;
    m.SetMatch(1, QStringLiteral("3"));
    // Match 1 may use 3 and 1, so 3 goes off and 1 comes on, while 0 stays off. Match 3 has no
    // usable label and stays empty.
    m.LimitToBet(QStringLiteral("(31)(310)############"), true);
    m.Reverse();
    EXPECT_EQ(chosen(m, 1), QStringLiteral("-1-"));
    EXPECT_EQ(m.match(1).edit, QStringLiteral("1"));
    EXPECT_EQ(chosen(m, 2), QStringLiteral("310"));
    EXPECT_EQ(m.match(2).edit, QStringLiteral("310"));
    EXPECT_EQ(chosen(m, 3), QStringLiteral("---"));
}
