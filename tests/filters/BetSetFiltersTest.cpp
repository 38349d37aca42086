/*
 * Tests filters that compare a bet with a stored set: positional patterns, compound lines and the
 * draws of past issues. Each test prepares a filter from its settings lines through preparedKind,
 * which reports a refused setting in the optional bool, and compares the error count of Test with
 * one worked out by hand; Debug has to tell the same story in rows. The draw tests need the draw
 * source and the current issue in place before a filter is prepared. The last test takes bets from
 * a file and feeds them to two of the filters.
 */
#include <QStringList>

#include "KindTestUtil.h"
#include "ListDrawSource.h"
#include "TestContext.h"
#include "engine/base/BetEntryState.h"
#include "filters/kinds/FreeFilter.h"
#include "filters/kinds/IntersectDeleteFilter.h"
#include "filters/kinds/IntersectKeepFilter.h"
#include "filters/kinds/KjRecFilter.h"
#include "filters/shared/BetFileLines.h"

#include <gtest/gtest.h>

TEST(FreeFilter, PatternsKeepOrDeleteTheBetsThatMatchThem)
{
    struct Case
    {
        QString line;
        QString bet;
        int errors;
    };
    // A star takes any character at its place, a digit only itself. In 3*******1***** the 1 stands
    // at match 9, where 31031031131031 has a 1 and 31031031031031 a 0. D errs on a match and K on
    // a miss, so the same pattern and bet give opposite results.
    const std::vector<Case> cases = {
        {"D|3*************", "31031031031031", 1},
        {"D|3*************", "01031031031031", 0},
        {"K|3*************", "31031031031031", 0},
        {"K|3*************", "01031031031031", 1},
        {"k|3*************", "01031031031031", 1},
        // Without a prefix, and with any other letter, a line deletes.
        {"3*************", "31031031031031", 1},
        {"x|3*************", "31031031031031", 1},
        {"D|3*******1*****", "31031031131031", 1},
        {"D|3*******1*****", "31031031031031", 0},
        // "#" stands for a match outside the bet.
        {"D|3#************", "3#031031031031", 1},
        {"D|3#************", "31031031031031", 0},
        // The texts are compared: a compound bet is longer than any pattern of 14.
        {"D|**************", "(31)1031031031031", 0},
        {"K|**************", "(31)1031031031031", 1},
        // A pattern of another length never matches.
        {"D|3**************", "31031031031031", 0},
        {"K|3**************", "31031031031031", 1},
    };
    for (const Case& c : cases) {
        auto f = preparedKind<TFreeFilter>({c.line});
        const TBetView b = betOf(c.bet);
        EXPECT_EQ(f->Test(b).Errors, c.errors) << qPrintable(c.line) << " " << qPrintable(c.bet);
        const TDebugResult r = f->Debug(b, true);
        ASSERT_EQ(r.Items.size(), 1);
        EXPECT_EQ(r.Items[0].Caption, c.line);
        // The row tells whether the pattern matched, not the verdict: a K line that shows "匹配" has
        // no error.
        EXPECT_EQ(r.Items[0].Value, f->Matches(0, b) ? QStringLiteral("匹配") : QStringLiteral("不匹配"));
        EXPECT_EQ(r.Errors, c.errors);
    }
    // Patterns that are too short fail the preparation, and spaces around one do not make up the
    // length. The 15-character pattern above does prepare and just never matches.
    for (const QStringList& bad : {QStringList{"D|3**********"}, QStringList{"  3***********  "}, QStringList{}}) {
        bool ok = true;
        preparedKind<TFreeFilter>(bad, &ok);
        EXPECT_FALSE(ok) << qPrintable(bad.join(u','));
    }
}

// The mask decides for each match whether its outcome is copied (Y) or becomes a star (n). The
// compound and the four-character text yield no line and raise `skipped`. The bet ending in "#" is
// accepted, and as match 14 is masked out it gives the same line as the first bet; both lines
// stay.
TEST(FreeFilter, LinesFromBetsAndDraws)
{
    bool skipped = false;
    EXPECT_EQ(TFreeFilter::LinesFromBets(
                  {"31031031031031", "3(10)031031031031", "3103", "3103103103103#"}, "D|", "YYYYYYYYYnnnnn", &skipped),
              QStringList({"D|310310310*****", "D|310310310*****"}));
    EXPECT_TRUE(skipped);
    // `skipped` is still true from the call before, so this also shows that the function sets it
    // back to false when nothing is left out.
    EXPECT_EQ(TFreeFilter::LinesFromBets({"31031031031031"}, "K|", "YYYYYYYYYYYYYY", &skipped),
              QStringList({"K|31031031031031"}));
    EXPECT_FALSE(skipped);
    // A draw is trimmed first. This one has 13 outcomes and the mask drops match 14, so the
    // missing outcome is not needed.
    EXPECT_EQ(TFreeFilter::LinesFromDraws({" 3103103103103 "}, "", "YYYYYYYYYYYYYn"), QStringList({"3103103103103*"}));
    EXPECT_FALSE(TFreeFilter::SinglesOnlyWarning().isEmpty());
}

TEST(IntersectFilters, OneCompoundLineDeletesOrKeepsTheBetsItHolds)
{
    TestContext t;
    BetEntry().selMask = QStringLiteral("YYYYYYYYYnnnnn");
    // Match 1 must be 3, match 2 is 3 or 1, match 3 is free, match 4 is 1 or 0, and the other ten
    // are 0. That is why 3331... is in the set while 3333... fails at match 4 and 1331... at match
    // 1.
    const QString line = QStringLiteral("3(31)(310)(10)0000000000");
    auto del = preparedKind<TIntersectDeleteFilter>({line});
    auto keep = preparedKind<TIntersectKeepFilter>({line});
    EXPECT_EQ(del->Name, QStringLiteral("交集滤除"));
    EXPECT_EQ(keep->Name, QStringLiteral("交集保留"));
    struct Case
    {
        const char* bet;
        bool inSet;
    };
    // Sharing is judged match by match: (31) at match 1 passes through its 3 although the line has
    // no 1 there, whereas (01) shares nothing with the 3.
    const Case cases[] = {
        {"33310000000000", true},
        {"31000000000000", true},
        {"33330000000000", false},
        {"13310000000000", false},
        // Only the matches where the bet has an outcome count: the chosen nine, and any other set.
        {"333100000#####", true},
        {"333300000#####", false},
        {"3#############", true},
        {"1#############", false},
        {"##3###########", true},
        // A compound bet: every outcome it holds must share one with the line.
        {"3(31)310000000000", true},
        {"(31)3310000000000", true},
        {"(01)3310000000000", false},
    };
    for (const Case& c : cases) {
        const TBetView b = betOf(QString::fromLatin1(c.bet));
        EXPECT_EQ(del->InSet(b), c.inSet) << c.bet;
        // Both filters rest on the same membership test and read it in opposite ways, so one of
        // them errs on each bet.
        EXPECT_EQ(del->Test(b).Errors, c.inSet ? 1 : 0) << c.bet;
        EXPECT_EQ(keep->Test(b).Errors, c.inSet ? 0 : 1) << c.bet;
    }

    const TBetView in = betOf("33310000000000");
    const TBetView out = betOf("33330000000000");
    const TDebugResult removed = del->Debug(in, false);
    ASSERT_EQ(removed.Items.size(), 1);
    EXPECT_EQ(removed.Errors, 1);
    EXPECT_EQ(removed.Items[0].Value, QStringLiteral("存在"));
    EXPECT_EQ(removed.Items[0].Verdict, 1);
    EXPECT_EQ(keep->Debug(out, false).Items[0].Value, QStringLiteral("不存在"));
    // Without the second argument a bet that passes yields no rows. With it, a single placeholder
    // row appears and the error count stays 0.
    EXPECT_TRUE(del->Debug(out, false).Items.isEmpty());
    const TDebugResult shown = del->Debug(out, true);
    ASSERT_EQ(shown.Items.size(), 1);
    EXPECT_EQ(shown.Items[0].Caption, QStringLiteral("..."));
    EXPECT_EQ(shown.Items[0].Value, QStringLiteral("保留"));
    EXPECT_EQ(shown.Errors, 0);
}

TEST(IntersectFilters, RepeatedAndEmptyLinesAndAnEmptySettingsText)
{
    TestContext t;
    // The first three lines are one bet written plainly, with spaces and with commas, so they
    // collapse into one chip; the compound is the second. 11031031031031 is in the set only
    // through the compound's 1 at match 1.
    auto f = preparedKind<TIntersectDeleteFilter>(
        {"31031031031031", " 31031031031031 ", "3,1,0,3,1,0,3,1,0,3,1,0,3,1", "(31)1031031031031"});
    EXPECT_EQ(f->ChipCount(), 2);
    EXPECT_TRUE(f->InSet(betOf("11031031031031")));
    EXPECT_FALSE(f->InSet(betOf("01031031031031")));
    bool ok = true;
    preparedKind<TIntersectKeepFilter>({}, &ok);
    EXPECT_FALSE(ok);
}

namespace {

    // Sets up a history of five draws, with the fifth belonging to the current issue. The third
    // has only 13 characters, which lets the tests cover a draw without match 14. Source and issue
    // are set here because preparing a filter fills its Conditions and Draws from them.
    class KjRecFilterTest : public ::testing::Test
    {
    protected:
        KjRecFilterTest()
        {
            m_source = &ListDrawSource::install({{"2024001", "33333333333333"},
                                                 {"2024002", "11111111111111"},
                                                 {"2024003", "3333333333333"},
                                                 {"2024004", "00000000000000"},
                                                 {"2024005", "31031031031031"}});
            BetEntry().issue = QStringLiteral("2024005");
        }

        TestContext t;
        // Kept so that a test can make the source fail after it has been installed.
        ListDrawSource* m_source = nullptr;
    };

} // namespace

TEST_F(KjRecFilterTest, DistanceZeroRemovesTheDrawsOfEarlierIssuesOnly)
{
    auto f = preparedKind<TKjRecFilter>({"D0;"});
    // One bit per distance: D0 gives 1, and D0 with D1 gives 3 in the next test.
    EXPECT_EQ(f->Distances, 1);
    // The current issue's draw and later ones are not history.
    EXPECT_EQ(f->Conditions, QStringList({"33333333333333", "11111111111111", "3333333333333", "00000000000000"}));
    EXPECT_EQ(f->Draws.size(), 4u);
    EXPECT_EQ(f->Test(betOf("11111111111111")).Errors, 1);
    EXPECT_EQ(f->Test(betOf("31031031031031")).Errors, 0);
    EXPECT_EQ(f->Test(betOf("33333333333331")).Errors, 0);
    // The 13-character draw has no outcome at match 14: a bet of 14 matches misses it there, a bet
    // without match 14 equals it.
    EXPECT_EQ(f->TestAll(betOf("33333333333333")).Errors, 1);
    EXPECT_EQ(f->TestAll(betOf("3333333333333#")).Errors, 2);
    // Test stops once the verdict is settled, while TestAll goes through the whole history: the
    // same bet equals the first and the third draw, giving 2 there and 1 here.
    EXPECT_EQ(f->Test(betOf("3333333333333#")).Errors, 1);
}

TEST_F(KjRecFilterTest, DistanceOneAddsTheBetsThatDifferInOneMatch)
{
    auto f = preparedKind<TKjRecFilter>({"D0;D1;"});
    EXPECT_EQ(f->Distances, 3);
    // This bet differs from the first draw at match 14 only, and from the 13-character draw there
    // too, because a missing outcome counts as a difference. Changing match 13 as well makes both
    // distances 2, out of reach of D0 and D1.
    EXPECT_EQ(f->Test(betOf("33333333333331")).Errors, 1);
    EXPECT_EQ(f->TestAll(betOf("33333333333331")).Errors, 2);
    EXPECT_EQ(f->Test(betOf("33333333333311")).Errors, 0);

    // With an own tolerance of 0 to 1 the count goes on to the second draw.
    auto tolerant = preparedKind<TKjRecFilter>({"E|0-1", "D1"});
    const TBetView b = betOf("33333333333331");
    EXPECT_EQ(tolerant->Test(b).Errors, 2);
    // Two raw hits lie outside the filter's own tolerance of 0 to 1, so the filter as a whole
    // counts as one error. Test may not stop at the first hit here, since one hit is still
    // tolerated.
    EXPECT_EQ(tolerant->CountErrors(b), 1);
    EXPECT_EQ(tolerant->CountRawErrors(b, 1), 2);
    EXPECT_EQ(tolerant->CountErrors(betOf("33333333333311")), 0);

    // The value of a row is the distance to that draw. Without the second argument only the two
    // draws that hit are listed, with it all four of the history.
    const TDebugResult r = f->Debug(b, false);
    EXPECT_EQ(r.Errors, 2);
    ASSERT_EQ(r.Items.size(), 2);
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("33333333333333"));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("1"));
    EXPECT_EQ(r.Items[1].Caption, QStringLiteral("3333333333333"));
    EXPECT_EQ(f->Debug(b, true).Items.size(), 4);
}

TEST_F(KjRecFilterTest, SettingsThatCannotBeUsedFailThePreparation)
{
    // An empty text, a letter, a missing number and a full-width digit are refused, and so is a
    // tolerance line that comes without any distance.
    for (const QString& bad : {QStringLiteral(""),
                               QStringLiteral("Dx;"),
                               QStringLiteral("D0;D;"),
                               QStringLiteral("D0;D１;"),
                               QStringLiteral("E|0-1")}) {
        bool ok = true;
        preparedKind<TKjRecFilter>({bad}, &ok);
        EXPECT_FALSE(ok) << qPrintable(bad);
    }
    // The setting used below is valid, so the failure can come only from the source that cannot be
    // read.
    m_source->failure = QStringLiteral("读不出来");
    bool ok = true;
    preparedKind<TKjRecFilter>({"D0;"}, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(KjRecFilterTest, WideDistancesAndBetsOutsideTheTablesCompareDrawByDraw)
{
    // Distances up to 9 are too many bets to count ahead, so each bet goes through the draws.
    auto wide = preparedKind<TKjRecFilter>({"D9;"});
    // Nine zeros against the all-3 draw make distance 9. The 13-character draw gives 8 differences
    // plus the missing match 14, again 9. The all-1 draw is 14 away and the all-0 draw 5, so two
    // draws hit.
    EXPECT_EQ(wide->TestAll(betOf("33333000000000")).Errors, 2);
    // A bet of nine matches when the bet entry chose other matches.
    auto near = preparedKind<TKjRecFilter>({"D0;D1;"});
    EXPECT_EQ(near->TestAll(betOf("333333333#####")).Errors, 2);
    // Only matches 10 to 14 count here. The first draw agrees on all five (D0); the third lacks
    // match 14 and is at distance 1 (D1).
    EXPECT_EQ(near->TestAll(betOf("#########33333")).Errors, 2);
}

TEST(BetImports, ABetFileComesInThroughTheBetStreams)
{
    TestContext t;
    const QString file = t.path(QStringLiteral("user/bets.txt"));
    writeFile(file, QByteArray("31031031031031\r\n3(10)031031031031\r\n33333333333333\r\n"));
    QStringList bets;
    QString error;
    ASSERT_TRUE(TBetFileLines::Read(file, bets, &error)) << qPrintable(error);
    EXPECT_EQ(bets.size(), 3);
    // The stream writes outcomes in ascending order.
    EXPECT_TRUE(bets.contains(QStringLiteral("3(01)031031031031")));

    // The bet-set kinds take every bet; positional patterns only the singles.
    auto set = preparedKind<TIntersectDeleteFilter>(bets);
    // This single bet is one of the two held by the compound line, so the compound has survived
    // the import.
    EXPECT_TRUE(set->InSet(betOf("30031031031031")));
    bool skipped = false;
    EXPECT_EQ(TFreeFilter::LinesFromBets(bets, "D|", "YYYYYYYYYYYYYY", &skipped).size(), 2);
    EXPECT_TRUE(skipped);

    // `bets` still holds the three bets read above; a failed read must empty it and fill in the
    // error text.
    EXPECT_FALSE(TBetFileLines::Read(t.path(QStringLiteral("user/none.txt")), bets, &error));
    EXPECT_TRUE(bets.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
