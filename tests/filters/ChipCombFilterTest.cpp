/*
 * Checks a filter that deletes a bet when the sum of its digits is odd or even, or when the counts
 * of two outcomes stand in a given relation. Each part of the settings is judged separately and
 * adds one error when its condition holds. Tables fix the verdicts, the decoded fields and the
 * refused texts, and a random test then recounts the bet text and compares the totals.
 */
#include "filters/kinds/ChipCombFilter.h"

#include <array>

#include "FilterBets.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using ChipCombFilter = Prepared<TChipCombFilter>;

} // namespace

TEST(ChipCombFilter, DeletesByParityOfTheDigitSumAndByRelationsOfCounts)
{
    struct Case
    {
        QString part;
        QString bet;
        bool deleted;
        QString value;
    };
    // The value shows both counts in the order of the key: 33333311100000 has six 3s and five 0s,
    // hence "6-5". Matches marked "#" add nothing, so a bet without outcomes has the sum 0, which
    // is even. Equal counts of zero also satisfy "等于".
    const std::vector<Case> cases = {
        {"C3C0:大于", "33333311100000", true, "6-5"},
        {"C3C0:大于", "33333111000000", false, "5-6"},
        {"C3C0:等于", "33333111100000", true, "5-5"},
        {"C3C0:等于", "11111111111111", true, "0-0"},
        {"C3C0:不等于", "11111111111111", false, "0-0"},
        {"C3C1:大于等于", "3311##########", true, "2-2"},
        {"C1C0:小于", "1000##########", true, "1-3"},
        {"C1C0:小于等于", "1100##########", true, "2-2"},
        {"C0C3:小于", "3###0#########", false, "1-1"},
        // A word outside the six reads as "大于".
        {"C3C0:多于", "33000000000000", false, "2-12"},
        {"C3C0:多于", "33300#########", true, "3-2"},
        // Two 3s and no 1: the sum 6 is even.
        {"SUM:偶数", "33000000000000", true, "6"},
        {"SUM:偶数", "31100000000000", false, "5"},
        {"SUM:奇数", "33100000000000", true, "7"},
        {"SUM:奇数", "##############", false, "0"},
        {"SUM:双数", "##############", true, "0"},
    };
    for (const Case& c : cases) {
        ChipCombFilter p(c.part);
        ASSERT_TRUE(p.ok) << qPrintable(c.part);
        // A part describes what to delete, so a condition that holds is the error.
        EXPECT_EQ(p.f.Test(bet(c.bet)).Errors, c.deleted ? 1 : 0) << qPrintable(c.part) << " " << qPrintable(c.bet);
        const TDebugResult r = p.f.Debug(bet(c.bet), true);
        ASSERT_EQ(r.Items.size(), 1);
        EXPECT_EQ(r.Items[0].Value, c.value) << qPrintable(c.part) << " " << qPrintable(c.bet);
        EXPECT_EQ(r.Items[0].Verdict, c.deleted ? 1 : 0);
    }
}

TEST(ChipCombFilter, ReadsTheEditorsPartsAndRefusesKeysThatCountNothing)
{
    // The editor's text: every part ended by ";", one line each once decoded.
    ChipCombFilter p("SUM:奇数;C3C0:大于;C3C1:等于;C1C0:不等于;");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.f.CombParts.size(), 4u);
    // Kind 0 is the digit sum, where code 1 means odd; kind 1 compares the counts of DigitA and
    // DigitB, and there the code selects the relation.
    EXPECT_EQ(p.f.CombParts[0].PartKind, 0);
    EXPECT_EQ(p.f.CombParts[0].RelCode, 1);
    EXPECT_EQ(p.f.CombParts[1].PartKind, 1);
    EXPECT_EQ(p.f.CombParts[1].DigitA, u'3');
    EXPECT_EQ(p.f.CombParts[1].DigitB, u'0');
    EXPECT_EQ(p.f.CombParts[2].RelCode, 4);
    EXPECT_EQ(p.f.CombParts[3].RelCode, 5);
    // Sum 19 is odd, five 3s against five 0s, five 3s against four 1s, four 1s against five 0s.
    EXPECT_EQ(p.f.Test(bet("33333111100000")).Errors, 2);
    EXPECT_EQ(p.f.Debug(bet("33333111100000"), false).Errors, 2);

    // Refused are digits that are no outcome (2, 9), a second half that is not C and one digit, a
    // key that is too short or too long, a sum without its colon, and an empty text.
    for (const char* bad : {"C3C2:大于", "C3C:大于", "C3X0:大于", "C3C00:大于", "SUM", "SUM奇数;", "C9C0:等于", ""}) {
        EXPECT_FALSE(ChipCombFilter(QString::fromUtf8(bad)).ok) << bad;
    }
    EXPECT_EQ(TChipCombFilter::RelationCode(u"小于等于"), 3);
    // An unknown word falls back to code 0, the code of "大于", which is what the "多于" rows in the
    // table above rely on.
    EXPECT_EQ(TChipCombFilter::RelationCode(u"其他"), 0);
}

TEST(ChipCombFilter, AgreesWithCountingInTheBetTextOnRandomBetsAndParts)
{
    std::mt19937 rng(71);
    // C1C1 compares a count with itself, so it holds for the three relations that include equality
    // and fails for the others.
    static const char* const Keys[] = {"C3C0", "C3C1", "C1C0", "C0C3", "C1C1"};
    // In the order of the relation codes 0 to 5.
    static const char* const Words[] = {"大于", "大于等于", "小于", "小于等于", "等于", "不等于"};
    const std::vector<TBetView> bets = randomBets(73, 3000, 2);
    for (int round = 0; round < 30; ++round) {
        QStringList parts;
        // Drawn again on each pass, which gives one to four parts a round.
        for (int i = 0; i < 1 + int(rng() % 4); ++i) {
            if (rng() % 4 == 0) {
                parts.append(rng() % 2 == 0 ? "SUM:奇数" : "SUM:偶数");
            } else {
                parts.append(QString::fromUtf8(Keys[rng() % 5]) + u':' + QString::fromUtf8(Words[rng() % 6]));
            }
        }
        ChipCombFilter p(parts.join(u';') + u';');
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            const QString t = text(b);
            int errors = 0;
            for (const QString& part : parts) {
                const QString value = part.mid(part.indexOf(u':') + 1);
                if (part.startsWith("SUM")) {
                    const int sum = int(t.count(u'1') + 3 * t.count(u'3'));
                    // A part errs when the parity found agrees with the parity asked for: sum 7
                    // with "奇数" and sum 6 with "偶数" both count.
                    errors += (sum % 2 == 1) == (value == "奇数") ? 1 : 0;
                    continue;
                }
                // In a key such as C3C0 the digits stand at positions 1 and 3.
                const int a = int(t.count(part[1]));
                const int c = int(t.count(part[3]));
                const int code = TChipCombFilter::RelationCode(value);
                // All six relations are worked out and the code picks one, so their order here has
                // to match RelationCode: code 3 takes a <= c.
                const bool holds = std::array<bool, 6>{a > c, a >= c, a < c, a <= c, a == c, a != c}[size_t(code)];
                errors += holds ? 1 : 0;
            }
            ASSERT_EQ(p.f.Test(b).Errors, errors) << qPrintable(parts.join(" / ")) << " " << qPrintable(t);
        }
    }
}
