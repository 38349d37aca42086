/*
 * Pins down the indicators of a digit bet and the hit counts between mask lines with values worked
 * out by hand. One example bet runs through the indicator tests, first whole, then cut down by
 * match flags. Random bets then tie the forms together: the masked value must equal the plain
 * value of a bet whose unflagged matches are set to 9, and the function looked up for a code must
 * give what the direct call gives. The hit tests write their lines in compact text, which the chip
 * codec turns into masks, so a fault in that codec shows up here too.
 */
#include "engine/model/LotFunc.h"

#include <random>

#include "engine/model/AChipFunc.h"
#include "engine/model/SupLotFunc.h"

#include <gtest/gtest.h>

namespace {

    // Seven 0s, three 1s and four 3s with sum 15. No match is 9, so every match is inside the bet.
    const TBinChipD kExampleDigits = {3, 3, 1, 0, 0, 0, 3, 1, 1, 3, 0, 0, 0, 0};

    TMatchFlags flagsOf(const char* yn)
    {
        // Must start zeroed: the parser leaves entries past the end of the text alone, so
        // "YYYnnnn" relies on this for matches 8 to 14.
        TMatchFlags f{};
        TLotFuncBase::FlagStrToFlags(QString::fromLatin1(yn), f);
        return f;
    }

    // One item per match: a digit, a group in brackets such as (01), or # for an empty match.
    // Digit d becomes bit d, so 0, 1 and 3 are the masks 1, 2 and 8.
    TBinChipF line(const char* compact)
    {
        TBinChipF m{};
        TAChipFunc::CompactToMasks(QString::fromLatin1(compact), m);
        return m;
    }

    // Codes whose masked twin is the indicator of the bet with 9 at every unflagged match.
    const int kTwinCodes[] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 21, 25, 27, 41, 42, 44, 45, 51, 53, 54, 62, 81, 82, 84};

} // namespace

TEST(Indicators, ValuesOfExampleBet)
{
    struct Case
    {
        int code;
        int value;
    };
    // Some values traced: code 6 counts 0s and 3s, 7 + 4 = 11. Code 9 is 3s less 0s, 4 - 7 = -3.
    // Code 26 weighs each digit by its place, 3 + 6 + 3 + 21 + 8 + 9 + 30 = 80. Code 27 adds
    // products of neighbours, 9 + 3 + 3 + 1 + 3 = 19. Code 48 is the longest stretch of only 3s
    // and 0s that holds both, matches 10 to 14. Code 81 is the gap between the 0s at matches 6 and
    // 11.
    const Case cases[] = {
        {1, 7},
        {2, 3},
        {4, 4},
        {5, 7},
        {6, 11},
        {7, 10},
        {8, 1},
        {9, -3},
        {10, -4},
        {21, 15},
        {25, 13},
        {26, 80},
        {27, 19},
        {41, 4},
        {42, 2},
        {44, 2},
        {45, 7},
        {47, 4},
        {48, 5},
        {49, 4},
        {51, 6},
        {53, 3},
        {54, 5},
        {61, 3},
        {62, 0},
        {63, 4},
        {81, 4},
        {82, 4},
        {84, 4},
        // Codes without a value here.
        {3, 0},
        {72, 0},
        {73, 0},
        {91, 0},
        {100, 0},
        {0, 0},
        {-1, 0},
        {501, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLotFunc::GetValue(c.code, kExampleDigits), c.value) << "code " << c.code;
    }
    EXPECT_EQ(TLotFunc::DigitSum(kExampleDigits), 15);
}

// A 9 is taken out of the sequence, and the matches on both sides of it become neighbours.
TEST(Indicators, SkippedMatchesNeitherBreakNorExtendRuns)
{
    struct Case
    {
        TBinChipD bet;
        int code;
        int value;
    };
    // For 3, 0, 1, 3 the neighbour differences are 3 + 1 + 2 = 6, the places give 3 * 1 + 0 * 2 +
    // 1 * 3 + 3 * 4 = 18, and the products 0 + 0 + 3 = 3. With only match 1 inside, code 61 keeps
    // its starting values, highest 0 and lowest 3, hence -3.
    const Case cases[] = {
        // Matches 5 to 14 outside the bet: ignored by the neighbour sums, places 1 to 4 kept.
        {{3, 0, 1, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 25, 6},
        {{3, 0, 1, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 26, 18},
        {{3, 0, 1, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 27, 3},
        // A 9 inside a run of wins joins its two halves.
        {{3, 3, 9, 3, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 44, 3},
        {{3, 3, 9, 3, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 45, 2},
        // Code 26 counts places among the matches inside the bet.
        {{9, 9, 3, 9, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 26, 3 * 1 + 1 * 2},
        // Match 1 is not looked at by code 61.
        {{3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 61, 0},
        {{3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 61, -3},
        // A single counted match has no neighbour: distance 1000.
        {{9, 9, 9, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 62, 1000},
        {{0, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 62, 3},
        // A run of one digit of a pair does not count for the pair.
        {{3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 47, 0},
        {{3, 3, 3, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 47, 4},
        // The gap of code 81 needs two losses around it.
        {{0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 81, 0},
        {{0, 3, 3, 9, 0, 3, 3, 3, 3, 3, 3, 3, 3, 0}, 81, 8},
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 63, 0},
        {{1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}, 63, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLotFunc::GetValue(c.code, c.bet), c.value) << "code " << c.code;
    }
}

TEST(Indicators, MaskedTwinIsIndicatorWithUnflaggedMatchesOutside)
{
    // A fixed seed gives the same engine sequence each run, so a failure can be reproduced.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, 3);
    std::bernoulli_distribution flagged(0.6);
    static constexpr uint8_t Digits[] = {0, 1, 3, 9};
    for (int i = 0; i < 2000; ++i) {
        TBinChipD d;
        TMatchFlags f;
        TBinChipD cut;
        for (int k = 0; k < 14; ++k) {
            d[k] = Digits[pick(rng)];
            f[k] = flagged(rng) ? 1 : 0;
            // The cut bet carries the flags in its digits: an unflagged match becomes 9, just like
            // one outside the bet.
            cut[k] = f[k] ? d[k] : 9;
        }
        for (int code : kTwinCodes) {
            ASSERT_EQ(TLotFunc::GetValueMasked(code, d, f), TLotFunc::GetValue(code, cut)) << "code " << code;
        }
        // Unflagged matches still advance the places of code 26.
        int expected26 = 0;
        int place = 0;
        for (int k = 0; k < 14; ++k) {
            if (d[k] != 9) {
                // The place moves on before the flag is looked at, which is why code 26 is not
                // among the twin codes. For digits 3, 1 with only match 2 flagged the masked value
                // is 1 * 2 = 2, while the cut bet would give 1 * 1 = 1.
                ++place;
                expected26 += f[k] ? d[k] * place : 0;
            }
        }
        ASSERT_EQ(TLotFunc::GetValueMasked(26, d, f), expected26);
    }
}

TEST(Indicators, ValueFunctionIsGetValueOfItsCode)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, 3);
    static constexpr uint8_t Digits[] = {0, 1, 3, 9};
    for (int i = 0; i < 500; ++i) {
        TBinChipD d;
        for (int k = 0; k < 14; ++k) {
            d[k] = Digits[pick(rng)];
        }
        const TBetView v = TBetView::ofDigits(d);
        // Every code a name can give, and codes that no indicator has.
        for (int code = -1; code <= 120; ++code) {
            // The result is called at once, so a code without an indicator must still yield a
            // callable function, one that returns 0.
            ASSERT_EQ(TLotFunc::ValueFunction(code)(v), TLotFunc::GetValue(code, d)) << "code " << code;
        }
    }
}

TEST(Indicators, MaskedFormsOfExampleBet)
{
    // Leaves 3, 3, 1, 0, 0, 0, 3: three 3s, three 0s in one run, and sum 10.
    const TMatchFlags firstSeven = flagsOf("YYYYYYYnnnnnnn");
    EXPECT_EQ(TLotFunc::GetValueMasked(4, kExampleDigits, firstSeven), 3);
    EXPECT_EQ(TLotFunc::GetValueMasked(1, kExampleDigits, firstSeven), 3);
    EXPECT_EQ(TLotFunc::GetValueMasked(21, kExampleDigits, firstSeven), 10);
    EXPECT_EQ(TLotFunc::DigitSumMasked(kExampleDigits, firstSeven), 10);
    EXPECT_EQ(TLotFunc::GetValueMasked(41, kExampleDigits, firstSeven), 3);
    // Flags over all matches give the indicator itself.
    for (int code : kTwinCodes) {
        // No match is cut away here, so this also covers the case of flags that change nothing.
        EXPECT_EQ(TLotFunc::GetValueMasked(code, kExampleDigits, CurLotDef::AllMatchFlags),
                  TLotFunc::GetValue(code, kExampleDigits))
            << "code " << code;
    }
    // Codes without a masked twin give 0 whatever the bet.
    for (int code : {47, 48, 49, 61, 63, 72, 73, 91}) {
        // The same codes have values other than 0 for this bet in the plain form, at least 47, 48,
        // 49, 61 and 63, so the 0 comes from the missing twin.
        EXPECT_EQ(TLotFunc::GetValueMasked(code, kExampleDigits, CurLotDef::AllMatchFlags), 0) << "code " << code;
    }
}

// The bounds follow from the number of matches n, where 0 or less stands for 14. Code 21 reaches 3
// * 14 = 42, code 25 has 13 neighbours at 3 each = 39, code 26 reaches 3 * (1 + ... + 14) = 315,
// and code 27 reaches 13 * 9 = 117. Code 51 with n = 8 has 7 neighbours.
TEST(Indicators, ValueRanges)
{
    struct Case
    {
        int code;
        // Values of 0 and below are replaced by 14, as the row with -3 shows.
        int matchCount;
        // Changes the lower bound of code 63 from 0 to 1.
        bool flag;
        TValueRange range;
    };
    const Case cases[] = {
        {1, 0, false, {0, 14}},   {4, 9, false, {0, 9}},   {8, 0, false, {-14, 14}}, {10, 6, false, {-6, 6}},
        {21, 0, false, {0, 42}},  {25, 0, false, {0, 39}}, {26, 0, false, {0, 315}}, {27, 0, false, {0, 117}},
        {45, 0, false, {0, 13}},  {51, 8, false, {0, 7}},  {53, 0, false, {0, 13}},  {54, 0, false, {0, 13}},
        {61, 5, false, {0, 3}},   {62, 0, false, {0, 3}},  {63, 0, false, {0, 4}},   {63, 0, true, {1, 4}},
        {47, -3, false, {0, 14}}, {81, 0, false, {0, 14}}, {91, 0, false, {0, 14}},  {501, 3, false, {0, 3}},
    };
    for (const Case& c : cases) {
        const auto r = TLotFunc::GetValueRange(c.code, c.matchCount, c.flag);
        // Stops the test before an empty result is dereferenced. Positive codes without an
        // indicator, such as 91 and 501, still get the range 0 to n.
        ASSERT_TRUE(r.has_value()) << "code " << c.code;
        EXPECT_EQ(*r, c.range) << "code " << c.code << " n " << c.matchCount;
    }
    // Codes of 0 and below have no range at all, unlike unknown positive ones.
    EXPECT_FALSE(TLotFunc::GetValueRange(0).has_value());
    EXPECT_FALSE(TLotFunc::GetValueRange(-5).has_value());
}

// An unknown name gives -1, a code for which GetValue returns 0, so a misspelt name does not fail
// later on but quietly yields 0.
TEST(Indicators, NameToCode)
{
    struct Case
    {
        QString name;
        int code;
    };
    const Case cases[] = {
        {QStringLiteral("负场数"), 1},
        {QStringLiteral("胜场数"), 4},
        {QStringLiteral("邻号乘积和"), 27},
        {QStringLiteral("数字AC值"), 63},
        {QStringLiteral("最大胜间隔"), 84},
        {QStringLiteral("概率积"), 100},
        {QStringLiteral("分组sp过滤"), 640},
        {QStringLiteral("理论奖金区间"), 902},
        // Exact and case-sensitive: no trimming, no case folding.
        {QStringLiteral("胜场数 "), -1},
        {QStringLiteral(" 胜场数"), -1},
        {QStringLiteral("数字ac值"), -1},
        {QStringLiteral("分组SP过滤"), -1},
        {QString(), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLotFunc::NameToCode(c.name), c.code) << c.name.toStdString();
    }
}

TEST(Indicators, DigitHelpers)
{
    // Match 1 is left out and 9s are skipped, so only the two 1s remain.
    EXPECT_EQ(TLotFunc::MaxDigitFrom2({0, 1, 9, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}), 1);
    EXPECT_EQ(TLotFunc::MinDigitFrom2({0, 1, 9, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}), 1);
    const TBinChipD outside = {3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // With nothing inside the bet after match 1, the search returns its starting values, 0 for the
    // highest and 3 for the lowest.
    EXPECT_EQ(TLotFunc::MaxDigitFrom2(outside), 0);
    EXPECT_EQ(TLotFunc::MinDigitFrom2(outside), 3);

    // The set is a bit mask over digits: 10 has bits 1 and 3, so three 1s and four 3s are counted.
    // A set of 1 has only bit 0, the seven 0s.
    EXPECT_EQ(TLotFunc::DigitSetCount(kExampleDigits, 10), 7);
    EXPECT_EQ(TLotFunc::DigitSetCount(kExampleDigits, 1), 7);
    // Set 8 is digit 3 alone. Flagged are matches 1, 2 and 14, and the last one is a 0.
    EXPECT_EQ(TLotFunc::DigitSetCountMasked(kExampleDigits, 8, flagsOf("YYnnnnnnnnnnnY")), 2);
    // Matches 2, 4 and 14 differ, which leaves 11.
    EXPECT_EQ(TLotFunc::SameDigits(kExampleDigits, {3, 1, 1, 9, 0, 0, 3, 1, 1, 3, 0, 0, 0, 3}), 11);
    EXPECT_EQ(TLotFunc::SameDigitsMasked(kExampleDigits, kExampleDigits, flagsOf("YYYnnnn")), 3);

    // Pairs: (3,3) = 33, (1,0) = 10, (0,0) = 0, (3,1) = 31, (1,3) = 13, (0,0), (0,0).
    const TValueSet set = TLotFuncBase::TextToValueSet(u"0,13,33", 0);
    // A pair is read as ten times its first digit plus its second. Of the seven, 33, 0, 13, 0 and
    // 0 are in the set; 10 and 31 are not.
    EXPECT_EQ(TLotFunc::PairsInSet(kExampleDigits, set, {1, 1, 1, 1, 1, 1, 1}), 5);
    // Only pairs 1, 5 and 7 are switched on: 33, 13 and 0.
    EXPECT_EQ(TLotFunc::PairsInSet(kExampleDigits, set, {1, 0, 0, 0, 1, 0, 1}), 3);
}

TEST(HitKernels, CountsOnBetLines)
{
    const TBinChipF chip = line("3(01)(013)#3103133(13)11");
    const TBinChipF bet = line("33103131333311");
    // Hits are matches 1, 3, 5, 6 and 10 to 14. With four misses and one empty match they make up
    // all 14.
    EXPECT_EQ(TLotFunc::Hits(chip, bet), 9);
    EXPECT_EQ(TLotFunc::HitsMasked(chip, bet, flagsOf("YYYYYYYnnnnnnn")), 4);
    // Misses in matches 2, 7, 8 and 9; match 4 of the chip is empty and neither hits nor misses.
    EXPECT_EQ(TLotFunc::Misses(chip, bet), 4);
    EXPECT_FALSE(TLotFunc::ChipContainsBet(chip, bet));
    // Match 4 holds a 3 where the chip is empty; that does not stop the chip from containing the
    // bet.
    EXPECT_TRUE(TLotFunc::ChipContainsBet(chip, line("31033103133311")));
    EXPECT_EQ(TSupLotFunc::HitCount(chip, bet), 9);
}

TEST(HitKernels, EarlyStoppingCountsAreCapped)
{
    // Five misses: matches 1 to 5.
    const TBinChipF chip = line("33333111111111");
    const TBinChipF bet = line("11111111111111");
    struct Case
    {
        int limit;
        int misses;
        int missCount;
    };
    // Counting stops once the limit is passed, so the result is at most limit + 1: five misses
    // with limit 2 give 3. With limit -1 the first miss already passes it.
    const Case cases[] = {{2, 3, 3}, {0, 1, 1}, {4, 5, 5}, {5, 5, 5}, {13, 5, 5}, {-1, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(TLotFunc::MissesUpTo(chip, bet, c.limit), c.misses) << "limit " << c.limit;
        EXPECT_EQ(TSupLotFunc::MissCountUpTo(chip, bet, c.limit), c.missCount) << "limit " << c.limit;
    }
    // Empty matches count as misses for MissCountUpTo only.
    const TBinChipF partial = line("3333311111####");
    EXPECT_EQ(TLotFunc::MissesUpTo(partial, bet, 13), 5);
    // Five real misses and four empty matches; the limit of 6 below cuts these nine to 7.
    EXPECT_EQ(TSupLotFunc::MissCountUpTo(partial, bet, 13), 9);
    EXPECT_EQ(TSupLotFunc::MissCountUpTo(partial, bet, 6), 7);
}

TEST(HitKernels, AtMostOneMissAndSameBet)
{
    const TBinChipF a = line("31031031031031");
    TBinChipF b = a;
    EXPECT_TRUE(TLotFunc::AtMostOneMiss(a, b));
    EXPECT_TRUE(TLotFunc::SameBet(a, b));
    // Match 4 changes from digit 3 (mask 8) to digit 1 (mask 2), the first miss.
    b[3] = 2;
    EXPECT_TRUE(TLotFunc::AtMostOneMiss(a, b));
    EXPECT_FALSE(TLotFunc::SameBet(a, b));
    // An outcome on one side only is a miss too.
    b[5] = 0;
    EXPECT_FALSE(TLotFunc::AtMostOneMiss(a, b));
    EXPECT_EQ(TSupLotFunc::CopyBet(a), a);
    const TArrBinChipF list = {a, b};
    EXPECT_EQ(TSupLotFunc::CopyBets(list), list);
}

TEST(HitKernels, ThreeLineCountsAndScore)
{
    const TBinChipF a = line("3310##########");
    const TBinChipF b = line("3013##########");
    const TBinChipF c = line("1310##########");
    // Only match 3 has the same outcome on all three lines.
    EXPECT_EQ(TLotFunc::HitAll(a, b, c), 1);
    // In every used match the first line agrees with the second or the third.
    EXPECT_EQ(TLotFunc::MissBoth(a, b, c), 0);
    // Type 1 counts matches where the first line hits neither of the others: match 2 (3 against 0
    // and 0) and match 4 (0 against 3 and 3).
    EXPECT_EQ(TLotFunc::HitCountByType(a, b, line("1013##########"), 1), 2);
    // Type 2 adds both counts, 1 + 0; a type such as 7 falls back to the matches hit by all.
    EXPECT_EQ(TLotFunc::HitCountByType(a, b, c, 2), 1);
    EXPECT_EQ(TLotFunc::HitCountByType(a, b, c, 7), 1);

    // One outcome of three: 3333; two of three: 6667; fully covered: 10000; an empty chip match: 0.
    EXPECT_EQ(TLotFunc::HitScore(line("(013)(013)3###########"), line("(01)3313333333333")), 6667 + 3333 + 10000);
    // The share is measured against the chip's own outcomes: one of two is 5000.
    EXPECT_EQ(TLotFunc::HitScore(line("(01)"), line("0")), 5000);
}

TEST(HitKernels, ChipTextHits)
{
    // Matches 1 and 2 hit, the empty third cannot, and match 4 has 3 against 0.
    EXPECT_EQ(TLotFuncBase::ChipTextHits(u"3(01)#3", u"3,1,1,0"), 2);
    EXPECT_EQ(TLotFuncBase::ChipTextHits(u"", u"33333333333333"), 0);
}
