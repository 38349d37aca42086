/*
 * Checks a filter that counts how often a digit pattern occurs in a bet and judges the count
 * against a range, as a line to keep or a line to delete. Settings text goes through Prepared,
 * whose `ok` tells whether it was accepted and whose `f` is the filter to question. Fixed tables
 * pin down counting, verdicts and syntax, then come the generated pattern lines and the assist
 * that fits ranges to given draws. The last test compares the filter with a plain count in the bet
 * text over many random lines.
 */
#include "filters/kinds/CharacterFilter.h"

#include "FilterBets.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using CharacterFilter = Prepared<TCharacterFilter>;

} // namespace

TEST(CharacterFilter, CountsFromTheLeftWithoutOverlapAcrossMatchesOutsideTheBet)
{
    struct Case
    {
        QString pattern;
        QString bet;
        int count;
    };
    // Counting resumes behind the end of a hit: 010 in 01010101010101 is found at characters 1, 5
    // and 9, giving 3 where overlapping hits would give 6. Matches marked "#" are passed over, so
    // 3#1 holds one "31", and a pattern of "#" finds nothing.
    const std::vector<Case> cases = {
        {"31", "3#1###########", 1},
        {"31", "3#############", 0},
        {"33", "3333##########", 2},
        {"33", "33333#########", 2},
        {"333", "33333333333333", 4},
        {"010", "01010101010101", 3},
        {"0", "01010101010101", 7},
        {"13", "1##3#1#3#1#3#1", 3},
        {"31031031031031", "31031031031031", 1},
        {"310310310310310", "31031031031031", 0},
        {"3x", "33333333333333", 0},
        {"#", "3#############", 0},
    };
    for (const Case& c : cases) {
        CharacterFilter p("K|" + c.pattern + ":0~14");
        ASSERT_TRUE(p.ok) << qPrintable(c.pattern);
        EXPECT_EQ(p.f.Occurrences(0, bet(c.bet)), c.count) << qPrintable(c.pattern) << " in " << qPrintable(c.bet);
        // The text-based count must agree with the filter, as the random test at the end uses it
        // as its yardstick.
        EXPECT_EQ(TLotFunc::CountSubstr(c.bet, c.pattern), c.count) << qPrintable(c.pattern);
        EXPECT_EQ(p.f.Debug(bet(c.bet), true).Items[0].Value, QString::number(c.count));
    }
}

TEST(CharacterFilter, KeepLinesFailOutsideTheRangeAndDeleteLinesInsideIt)
{
    struct Case
    {
        QString line;
        QString bet;
        int errors;
    };
    // A range of 0~0 means the pattern is absent, so D|00:0~0 deletes bets without "00" and
    // K|00:0~0 deletes those with it. "31" occurs five times in 31031031031031, which is outside
    // 1~3 and just inside 1~5.
    const std::vector<Case> cases = {
        {"D|00:0~0", "31313131313131", 1},
        {"D|00:0~0", "00313131313131", 0},
        {"K|00:0~0", "31313131313131", 0},
        {"K|00:0~0", "00313131313131", 1},
        {"d|00:0~0", "31313131313131", 1},
        // Without the prefix a line keeps.
        {"00:0~0", "00313131313131", 1},
        {"K|31:1~3", "31031031031031", 1},
        {"K|31:1~5", "31031031031031", 0},
    };
    for (const Case& c : cases) {
        CharacterFilter p(c.line);
        ASSERT_TRUE(p.ok) << qPrintable(c.line);
        EXPECT_EQ(p.f.Test(bet(c.bet)).Errors, c.errors) << qPrintable(c.line) << " " << qPrintable(c.bet);
        const TDebugResult r = p.f.Debug(bet(c.bet), false);
        EXPECT_EQ(r.Errors, c.errors);
        // Without the second argument Debug lists only lines that failed, so the number of rows
        // equals the number of errors.
        EXPECT_EQ(r.Items.size(), c.errors);
    }
    // Every line counts: no early stop.
    CharacterFilter both("D|00:0~0\r\nD|11:0~0\r\nK|3:0~14");
    // Neither "00" nor "11" occurs, so both D lines err. The fourteen 3s are within 0~14 and the K
    // line passes.
    EXPECT_EQ(both.f.Test(bet("33333333333333")).Errors, 2);
}

TEST(CharacterFilter, RefusesLinesWithoutPatternColonOrRange)
{
    struct Case
    {
        QString settings;
        bool ok;
    };
    // An E line sets a tolerance and is not read as a pattern, which is why its hyphen is accepted
    // while a pattern line needs "~" between its bounds.
    const std::vector<Case> cases = {
        {"K|31:1~3\r\nD|013:0~1", true},
        {"E|0-1\r\nK|31:1~3", true},
        {"K|:1~3", false},
        {":1~3", false},
        {"K|31", false},
        {"K|31:1-3", false},
        {"K|31:1~x", false},
        {"K|31:~3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterFilter(c.settings).ok, c.ok) << qPrintable(c.settings);
    }
    CharacterFilter p("D|013:2~4");
    ASSERT_EQ(p.f.ZoneSets.size(), 1u);
    EXPECT_EQ(p.f.ZoneSets[0].Pattern, QStringLiteral("013"));
    EXPECT_TRUE(p.f.ZoneSets[0].Delete);
    EXPECT_EQ(p.f.ZoneSets[0].ValMin, 2);
    EXPECT_EQ(p.f.ZoneSets[0].ValMax, 4);
}

TEST(CharacterFilter, ThePatternListAndTheLinesOfAllTwoAndThreeDigitPatterns)
{
    const QStringList& patterns = TCharacterFilter::Patterns();
    // Three outcomes give 9 patterns of two digits and 27 of three. They are sorted as text, so
    // "00" comes directly before "000", and 003 follows 001 because 2 is no outcome.
    ASSERT_EQ(patterns.size(), 36);
    EXPECT_EQ(patterns.mid(0, 6), QStringList({"00", "000", "001", "003", "01", "010"}));
    EXPECT_EQ(patterns.mid(32), QStringList({"33", "330", "331", "333"}));

    // The arguments are the pattern length, keep (K) or delete (D), and the two bounds written
    // into each line.
    const QStringList two = TCharacterFilter::PatternLines(2, true, 0, 2);
    ASSERT_EQ(two.size(), 9);
    EXPECT_EQ(two.first(), QStringLiteral("K|00:0~2"));
    EXPECT_EQ(two.last(), QStringLiteral("K|33:0~2"));
    const QStringList three = TCharacterFilter::PatternLines(3, false, 1, 3);
    ASSERT_EQ(three.size(), 27);
    EXPECT_EQ(three[1], QStringLiteral("D|001:1~3"));
    EXPECT_TRUE(CharacterFilter(three.join("\r\n")).ok);
}

TEST(CharacterFilter, BatchAssistNarrowsEachRangeToTheDraws)
{
    TBatFltSet set;
    // 7500 stands for three draws out of four, the share a narrowed range has to cover.
    set.OverlayRate = 7500;
    for (const char* draw : {"31031031031031", "31031031031031", "33333333333333", "31000000000000"}) {
        // Text and masks are filled side by side, one entry per draw in both lists.
        set.Bets.append(draw);
        set.BetMasks.push_back(TAChipFunc::BetStrToMasks(QString::fromLatin1(draw)));
    }
    // "31" occurs 5, 5, 0 and 1 times: three draws of four are 1 to 5. "11" never occurs.
    QStringList lines = {"K|31:0~14", "D|11:3~5"};
    TCharacterFilter f;
    // The lines are rewritten in place and the result is the number changed. Leaving out the draw
    // with no "31" still covers three of four, which gives 1~5.
    EXPECT_EQ(f.RunBatchAssist(lines, set), 2);
    EXPECT_EQ(lines, QStringList({"K|31:1~5", "D|11:0~0"}));

    // Without draws no histogram gives a range: the lines stay.
    QStringList kept = {"K|31:0~14"};
    EXPECT_EQ(f.BatchAssist(kept, TBatFltSet()), 0);
    EXPECT_EQ(kept, QStringList({"K|31:0~14"}));
    QStringList broken = {"K|31"};
    // A line without a colon and range cannot be narrowed, and none is counted as changed.
    EXPECT_EQ(f.RunBatchAssist(broken, set), 0);
}

TEST(CharacterFilter, AgreesWithCountingInTheBetTextOnRandomBetsAndLines)
{
    // A fixed seed repeats the same lines on each run, so a failure can be reproduced.
    std::mt19937 rng(41);
    const std::vector<TBetView> bets = randomBets(17, 3000, 2);
    for (int round = 0; round < 60; ++round) {
        QStringList lines;
        struct Plain
        {
            QString pattern;
            int min;
            int max;
            bool del;
        };
        std::vector<Plain> plain;
        // The bound is drawn anew on each pass, so a round has one to six lines.
        for (int i = 0; i < 1 + int(rng() % 6); ++i) {
            // About one pattern in twenty draws from an alphabet that includes 2, which is not an
            // outcome digit.
            Plain l{randomText(rng,
                               rng() % 20 == 0  ? "0132"
                               : rng() % 3 == 0 ? "01"
                                                : "013",
                               1 + int(rng() % 6)),
                    int(rng() % 5),
                    0,
                    rng() % 2 == 0};
            // Set after the minimum is known, so the range is never reversed; it spans one to four
            // counts.
            l.max = l.min + int(rng() % 4);
            plain.push_back(l);
            lines.append(
                QStringLiteral("%1%2:%3~%4").arg(QString(l.del ? "D|" : "K|"), l.pattern).arg(l.min).arg(l.max));
        }
        CharacterFilter p(lines.join("\r\n"));
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            const QString t = text(b);
            int errors = 0;
            for (const Plain& l : plain) {
                const int n = TLotFunc::CountSubstr(t, l.pattern);
                // A delete line errs when the count is inside its range, a keep line when it is
                // outside, hence the comparison with `del`.
                errors += (l.min <= n && n <= l.max) == l.del ? 1 : 0;
            }
            ASSERT_EQ(p.f.Test(b).Errors, errors) << qPrintable(lines.join(" / ")) << " " << qPrintable(t);
        }
    }
}
