/*
 * Runs a filter that takes a list of chips and a set of ticked hit counts, and that gives one
 * error for each ticked count from 0 to 14 which no chip reaches on the bet. Every case goes in as
 * one settings text, chips closed by bars, then a colon and the counts, and `ok` tells whether
 * that text was accepted. Fixed cases pin the error count, the explanation and the parsing. A last
 * test compares the filter with a plain search over random input, so both the fast path and the
 * explanation must agree with the definition.
 */
#include "filters/kinds/HitCombFilter.h"

#include "FilterBets.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using HitCombFilter = Prepared<THitCombFilter>;

    // CombChips on which the bet of 3s has 8, 10 and 10 hits.
    const QString CombChips = "33333333000000| (31)(31)3333333310(01)0| 3,3,3,3,3,3,3,3,3,3,0,0,0,0| ";

} // namespace

TEST(HitCombFilter, EachTickedCountThatNoChipMeetsIsOneError)
{
    // `missed` is the whole explanation value, prefix included. It can name a count that gives no
    // error: with 8 and 20 ticked the text lists 20 while `errors` stays 0.
    struct Case
    {
        QString settings;
        int errors;
        QString missed;
    };
    const std::vector<Case> cases = {
        {CombChips + ":8,9,10", 1, "未命中：9"},
        {CombChips + ":8,10", 0, "未命中："},
        {CombChips + ":8,9,11", 2, "未命中：9,11"},
        {CombChips + ": 8 , 10 ,, ", 0, "未命中："},
        // Counts above 14 cannot be met and do not count.
        {CombChips + ":8,20", 0, "未命中：20"},
        {CombChips + ":0", 1, "未命中：0"},
        {CombChips + "00000000000000|:0", 0, "未命中："},
        // No ticked count: nothing to miss.
        {CombChips + ":", 0, "未命中："},
        // One chip can meet one count only.
        {"33333333000000|:8,9", 1, "未命中：9"},
    };
    for (const Case& c : cases) {
        HitCombFilter p(c.settings);
        ASSERT_TRUE(p.ok) << qPrintable(c.settings);
        EXPECT_EQ(p.f.Test(bet(Threes)).Errors, c.errors) << qPrintable(c.settings);
        // The explanation counts as the test does.
        const TDebugResult r = p.f.Debug(bet(Threes), true);
        EXPECT_EQ(r.Errors, c.errors) << qPrintable(c.settings);
        // Must stop the test here on failure, because the next checks index the first item.
        ASSERT_EQ(r.Items.size(), 1);
        EXPECT_EQ(r.Items[0].Caption, p.f.ValuesText);
        EXPECT_EQ(r.Items[0].Value, c.missed) << qPrintable(c.settings);
        EXPECT_EQ(r.Items[0].Verdict, c.errors > 0 ? 1 : 0);
    }
    // With the own tolerance 0-1 one missed count passes, two do not.
    HitCombFilter tolerant("E|0-1\r\n" + CombChips + ":8,9,10");
    // `CountErrors` and `DebugWithTolerance` work after the tolerance, unlike `Test`. For 8,9,11
    // `Test` gives 2 errors, which lies outside 0-1, and the filter as a whole then counts as 1,
    // not 2.
    EXPECT_EQ(tolerant.f.CountErrors(bet(Threes)), 0);
    EXPECT_EQ(tolerant.f.DebugWithTolerance(bet(Threes), false).Total, 0);
    HitCombFilter two("E|0-1\r\n" + CombChips + ":8,9,11");
    EXPECT_EQ(two.f.CountErrors(bet(Threes)), 1);
    EXPECT_EQ(two.f.DebugWithTolerance(bet(Threes), false).Total, 1);
}

TEST(HitCombFilter, ReadsChipsAndCountsAndRefusesWhatItCannotUse)
{
    HitCombFilter p("3(01)1#0313(13)0#013| 31(03)0133(01)01#310| :8,9,10");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.f.Chips.size(), 2u);
    // The chip is compared in compact form, which also shows that the blank after the bar did not
    // become part of it.
    EXPECT_EQ(TAChipFunc::MasksToCompact(p.f.Chips[1]), QStringLiteral("31(03)0133(01)01#310"));
    EXPECT_EQ(p.f.ValuesText, QStringLiteral("8,9,10"));
    EXPECT_EQ(TLotFuncBase::ValueSetToText(p.f.KeepValues), QStringLiteral("8,9,10"));
    EXPECT_TRUE(p.f.Conditions.isEmpty());

    // Just one blank after a bar is dropped, so "  D" keeps its second one. Pieces that are then
    // empty vanish, as the last one here does.
    EXPECT_EQ(THitCombFilter::SplitChips(u"A| B|C|  D| "), QStringList({"A", "B", "C", " D"}));
    EXPECT_EQ(THitCombFilter::SplitChips(u"A||B"), QStringList({"A", "B"}));

    struct Case
    {
        QString settings;
        bool ok;
    };
    // At least one chip, the colon and plain numbers are required. A range such as 8-9 is refused,
    // though blanks and empty items between commas are accepted in the cases above.
    const std::vector<Case> cases = {
        {"33333333333333| :8", true},
        {"3:8", false},
        {":8", false},
        {"33333333333333| 8", false},
        {"| | :8", false},
        {"33333333333333| :8,x", false},
        {"33333333333333| :8-9", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitCombFilter(c.settings).ok, c.ok) << qPrintable(c.settings);
    }
}

TEST(HitCombFilter, AgreesWithAPlainSearchOnRandomBetsAndChips)
{
    // A fixed seed gives the same chips and counts on each run, so a failure can be repeated.
    std::mt19937 rng(97);
    const std::vector<TBetView> bets = randomBets(101, 2000, 2);
    static const char* const Items[] = {"3", "1", "0", "(31)", "(30)", "(10)", "(310)", "#"};
    for (int round = 0; round < 30; ++round) {
        QStringList chips;
        TArrBinChipF masks;
        // The smallest bound is 1, so a round has at least one chip, and at most ten.
        for (int i = 0; i < 1 + int(rng() % 10); ++i) {
            QString chip;
            for (int k = 0; k < 14; ++k) {
                chip += QString::fromLatin1(Items[rng() % 8]);
            }
            chips.append(chip);
            masks.push_back(TBinChipF{});
            TAChipFuncBase::TextToMasks(QStringView(chip), masks.back());
        }
        QStringList values;
        std::vector<int> ticked;
        // Each count is ticked with a chance of about one in four. A round may tick none, and then
        // the settings end in the bare colon and no bet has errors.
        for (int h = 0; h <= 14; ++h) {
            if (rng() % 4 == 0) {
                values.append(QString::number(h));
                ticked.push_back(h);
            }
        }
        HitCombFilter p(chips.join("| ") + "| :" + values.join(u','));
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            int errors = 0;
            // The definition spelled out: a count is met as soon as one chip has exactly that many
            // hits, and several chips with the same hits change nothing.
            for (int h : ticked) {
                bool met = false;
                for (const TBinChipF& m : masks) {
                    met = met || TLotFunc::Hits(b.masks, m) == h;
                }
                errors += met ? 0 : 1;
            }
            ASSERT_EQ(p.f.Test(b).Errors, errors) << qPrintable(text(b));
            ASSERT_EQ(p.f.Debug(b, false).Errors, errors);
        }
    }
}
