/*
 * Checks a selection for fourteen matches in which each match has three ordered labels, an edit
 * text and a check box. Typed text, clicks, whole codes and random draws fill the labels, and the
 * box normally follows whether there are outcomes. GetCode reads the checked matches, while
 * GetPrimaryBet takes the first outcome regardless of the box. Box and outcomes can drift apart
 * through SetChecked; SyncChecks, GetSelMask and StoreIn bring them back in line. StoreIn finally
 * copies the code, mask and counts into a BetEntryState.
 */
#include "engine/model/FsChipModel.h"

#include <QRandomGenerator>

#include "engine/base/BetEntryState.h"

#include <gtest/gtest.h>

namespace {

    // Shows the three label slots with bars between them, so an empty slot stays visible: 3|1| has
    // nothing in the third.
    QString labels(const TFsChipModel& m, int i)
    {
        const auto& l = m.match(i).labels;
        return l[0] + u'|' + l[1] + u'|' + l[2];
    }

} // namespace

TEST(FsChipModel, CodeOfNothingChosenAndOfAMatchWithTwoOutcomes)
{
    TFsChipModel m;
    EXPECT_EQ(m.GetCode(), QStringLiteral("##############"));
    EXPECT_EQ(m.GetPrimaryBet(), QStringLiteral("##############"));
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("nnnnnnnnnnnnnn"));
    EXPECT_EQ(m.GetSelCount(), 0);
    EXPECT_EQ(m.GetUnselCount(), 14);

    m.SetMatch(1, QStringLiteral("31"));
    m.SetMatch(3, QStringLiteral("0"));
    EXPECT_EQ(labels(m, 1), QStringLiteral("3|1|"));
    EXPECT_EQ(m.GetCode(), QStringLiteral("(31)#0###########"));
    EXPECT_EQ(m.GetPrimaryBet(), QStringLiteral("3#0###########"));
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("YnYnnnnnnnnnnn"));
    EXPECT_EQ(m.GetSelCount(), 2);
    EXPECT_EQ(m.GetUnselCount(), 12);

    // An unchecked box leaves the match out of the bet but not out of the first choices.
    m.SetChecked(1, false);
    EXPECT_EQ(m.GetCode(), QStringLiteral("##0###########"));
    EXPECT_EQ(m.GetPrimaryBet(), QStringLiteral("3#0###########"));
    EXPECT_EQ(m.GetSelCount(), 1);
    // Match 1 still has outcomes, so its box is checked again and the call reports a change. The
    // second call finds nothing to correct and returns false.
    EXPECT_TRUE(m.SyncChecks());
    EXPECT_EQ(m.GetSelCount(), 2);
    EXPECT_FALSE(m.SyncChecks());
}

TEST(FsChipModel, ABoxCheckedWithoutOutcomesDoesNotCountAndTheMaskClearsIt)
{
    TFsChipModel m;
    m.SetChecked(2, true);
    // The count needs both a checked box and an outcome. It is read before the mask because
    // GetSelMask changes state: it unchecks the empty match.
    EXPECT_EQ(m.GetSelCount(), 0);
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("nnnnnnnnnnnnnn"));
    EXPECT_FALSE(m.match(2).checked);
}

TEST(FsChipModel, SetCodeFillsUpTo14GroupsAndSaysWhetherThereWereExactly14)
{
    TFsChipModel m;
    // The text has 15 groups: 3, (01), # and twelve times 3. The first 14 are stored all the same,
    // so false does not mean that nothing changed.
    EXPECT_FALSE(m.SetCode(QStringLiteral("3(01)#") + QString(12, u'3')));
    EXPECT_EQ(m.GetCode(), QStringLiteral("3(01)#") + QString(11, u'3'));
    EXPECT_EQ(m.match(2).edit, QStringLiteral("01"));
    EXPECT_EQ(labels(m, 2), QStringLiteral("0|1|"));

    EXPECT_TRUE(m.SetCode(QStringLiteral("(310)1#0") + QString(10, u'1')));
    EXPECT_EQ(m.GetCode(), QStringLiteral("(310)1#0") + QString(10, u'1'));

    // Fewer groups change only their matches; an empty text changes nothing.
    EXPECT_FALSE(m.SetCode(QStringLiteral("0,13")));
    EXPECT_EQ(m.GetCode(), QStringLiteral("0(13)#0") + QString(10, u'1'));
    EXPECT_FALSE(m.SetCode(QStringLiteral("   ")));
    EXPECT_EQ(m.GetCode(), QStringLiteral("0(13)#0") + QString(10, u'1'));
}

TEST(FsChipModel, SingleMatchOperationsSayWhenTheBoxChanged)
{
    TFsChipModel m;
    EXPECT_TRUE(m.SetMatch(5, QStringLiteral("3")));
    // The outcome changes from 3 to 1, yet the result is false because the box was already
    // checked.
    EXPECT_FALSE(m.SetMatch(5, QStringLiteral("1")));
    EXPECT_FALSE(m.SelectAllMatch(5));
    // The outcome already held keeps its place; the missing ones follow in the order 0, 1, 3.
    EXPECT_EQ(m.match(5).edit, QStringLiteral("103"));
    EXPECT_TRUE(m.ClearMatch(5));
    EXPECT_EQ(labels(m, 5), QStringLiteral("||"));
    // Matches are numbered from 1 to 14, so 0 and 15 are refused with false.
    EXPECT_FALSE(m.ClearMatch(0));
    EXPECT_FALSE(m.SelectAllMatch(15));

    m.SelectAll();
    EXPECT_EQ(m.GetCode(), QString(14, u'x').replace(u'x', QStringLiteral("(013)")));
    m.ClearAll();
    EXPECT_EQ(m.GetCode(), QStringLiteral("##############"));
}

TEST(FsChipModel, FirstColumnCyclesThroughTheOutcomesAndEmpty)
{
    TFsChipModel m;
    // Starting from an empty label, each click moves one step on, and after 3 the label becomes
    // empty and its box is unchecked.
    const char16_t* steps[] = {u"0", u"1", u"3", u"", u"0"};
    for (const char16_t* step : steps) {
        EXPECT_TRUE(m.ClickLabel(1, 1, false));
        EXPECT_EQ(m.match(1).labels[0], QString::fromUtf16(step));
        EXPECT_EQ(m.match(1).edit, QString::fromUtf16(step));
        EXPECT_EQ(m.match(1).checked, !QString::fromUtf16(step).isEmpty());
    }
}

TEST(FsChipModel, LaterColumnsSkipWhatEarlierColumnsHold)
{
    TFsChipModel m;
    m.SetMatch(4, QStringLiteral("1"));
    // Column 1 holds 1, so column 2 goes through 0, 3 and empty. After the fourth click it is back
    // at 0, which leaves 3 as the first outcome free for column 3.
    const char16_t* second[] = {u"10", u"13", u"1", u"10"};
    for (const char16_t* step : second) {
        EXPECT_TRUE(m.ClickLabel(4, 2, false));
        EXPECT_EQ(m.match(4).edit, QString::fromUtf16(step));
    }
    EXPECT_TRUE(m.ClickLabel(4, 3, false));
    EXPECT_EQ(labels(m, 4), QStringLiteral("1|0|3"));
    EXPECT_EQ(m.match(4).edit, QStringLiteral("103"));

    // A click on the first column empties the columns right of it.
    EXPECT_TRUE(m.ClickLabel(4, 1, false));
    EXPECT_EQ(labels(m, 4), QStringLiteral("3||"));
    EXPECT_EQ(m.match(4).edit, QStringLiteral("3"));
}

TEST(FsChipModel, AColumnRightOfAnEmptyOneChangesNothingButTheColumnsRightOfIt)
{
    TFsChipModel m;
    // The # keeps the first slot empty and does not appear in the edit text.
    m.SetMatch(2, QStringLiteral("#13"));
    ASSERT_EQ(labels(m, 2), QStringLiteral("|1|3"));
    // False refers to the clicked label, which keeps its 1; the third slot is emptied even so. The
    // edit text is not rebuilt here and still reads 13.
    EXPECT_FALSE(m.ClickLabel(2, 2, false));
    EXPECT_EQ(labels(m, 2), QStringLiteral("|1|"));
    EXPECT_EQ(m.match(2).edit, QStringLiteral("13"));
}

TEST(FsChipModel, RightClickEmptiesTheLabelAndEverythingRightOfIt)
{
    TFsChipModel m;
    m.SetMatch(7, QStringLiteral("310"));
    EXPECT_TRUE(m.ClickLabel(7, 2, true));
    EXPECT_EQ(labels(m, 7), QStringLiteral("3||"));
    EXPECT_EQ(m.match(7).edit, QStringLiteral("3"));
    EXPECT_TRUE(m.ClickLabel(7, 1, true));
    EXPECT_EQ(labels(m, 7), QStringLiteral("||"));
    EXPECT_EQ(m.match(7).edit, QString());
    EXPECT_FALSE(m.match(7).checked);
}

TEST(FsChipModel, RandomMatchesHoldOneToThreeDistinctOutcomes)
{
    TFsChipModel m;
    // The fixed seed makes the 700 drawn matches repeatable, so finding both a single and a triple
    // among them does not vary between runs.
    QRandomGenerator rng(19);
    bool sawSingle = false;
    bool sawTriple = false;
    for (int round = 0; round < 50; ++round) {
        m.RandomSelect(rng);
        for (int i = 1; i <= 14; ++i) {
            const QString t = m.match(i).edit;
            ASSERT_GE(t.size(), 1);
            ASSERT_LE(t.size(), 3);
            for (QChar c : t) {
                EXPECT_TRUE(QStringLiteral("013").contains(c)) << t.toStdString();
                EXPECT_EQ(t.count(c), 1) << t.toStdString();
            }
            sawSingle |= t.size() == 1;
            sawTriple |= t.size() == 3;
        }
        // Random outcomes also check the box, so each round ends with 14 counted matches.
        EXPECT_EQ(m.GetSelCount(), 14);
    }
    EXPECT_TRUE(sawSingle);
    EXPECT_TRUE(sawTriple);
    EXPECT_FALSE(m.RandomMatch(15, rng));
}

TEST(FsChipModel, CounterIsHighlightedAtNineAndFourteenOnly)
{
    for (int n = 0; n <= 14; ++n) {
        EXPECT_EQ(TFsChipModel::IsCountHighlighted(n), n == 9 || n == 14) << n;
    }
}

TEST(FsChipModel, StoresTheSelectionInTheBetEntryState)
{
    TFsChipModel m;
    m.SetCode(QStringLiteral("3(01)############"));
    // This box has no outcomes behind it. Storing leaves it out of the mask and the count, and
    // also unchecks it in the model.
    m.SetChecked(5, true);
    BetEntryState state;
    m.StoreIn(state);
    EXPECT_EQ(state.chipText, QStringLiteral("3(01)############"));
    EXPECT_EQ(state.selMask, QStringLiteral("YYnnnnnnnnnnnn"));
    EXPECT_EQ(state.selCount, 2);
    EXPECT_EQ(state.unselCount, 12);
    EXPECT_FALSE(m.match(5).checked);
}
