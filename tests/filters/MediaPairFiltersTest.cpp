/*
 * Checks two filters that judge a bet by how two media predictions fare on it: one by the
 * difference of their hit counts, the other by the number of matches on which both are right, both
 * are wrong, or either of these. The settings text is first parsed into pair sets, and Test and
 * Debug then work on those sets. Hand-counted cases fix the meaning, and random cases compare Test
 * with a plain loop over the same sets. The rest covers refused text, the batch assistant that
 * rewrites ranges from the media history, and plans that are saved and loaded.
 */
#include "CancelAt.h"
#include "FilterBets.h"
#include "ListMediaSource.h"
#include "OddsMediaTestUtil.h"
#include "TestContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/MtSameHitFlt.h"
#include "filters/kinds/SupMCompFlt.h"
#include "filters/shared/FilterFactory.h"

#include <gtest/gtest.h>

using namespace OddsMediaTest;

namespace {

    const char* const AllThrees = "33333333333333";

    QString pair(const char* chipA, const char* chipB)
    {
        return QStringLiteral("体坛周报|%1-足彩310|%2").arg(QLatin1StringView(chipA), QLatin1StringView(chipB));
    }

    // Hits of all threes: 9 on the first chip, 7 on the second.
    const QString NineSeven = pair("33333333300000", "33333330000000");

    using FilterBets::Prepared;

} // namespace

TEST(SupMCompFlt, TheDifferenceOfTheHitsLiesInTheRange)
{
    struct Case
    {
        const char* what;
        QString settings;
        int errors;
        int supErrors;
        // Kept apart from supErrors because Debug reports a super error even without an S line,
        // where Test leaves the count at 0.
        int debugSupErrors;
        QString value;
    };
    // The E line tolerates the one error. Without it the evaluation would end at that error,
    // before the super range is looked at.
    const QString superOn = QStringLiteral("E|0-1\r\nS|0-1\r\n");
    // Behind the colon stand the allowed range and, after the bar, the super range. Against all
    // threes a chip's hits are its number of 3s: 9 - 7 = 2 passes -2~2, 10 - 7 = 3 is an error
    // still inside -4~4, and 12 - 7 = 5 leaves both ranges and is a super error too.
    const std::vector<Case> cases = {
        {"9 against 7 inside -2~2", ";" + NineSeven + ":-2~2|-4~4", 0, 0, 0, "2"},
        {"9 against 7 outside 3~5", ";" + NineSeven + ":3~5|-4~4", 1, 0, 0, "2"},
        {"5 with the super tolerance on",
         superOn + ";" + pair("33333333333300", "33333330000000") + ":-2~2|-4~4",
         1,
         1,
         1,
         "5"},
        {"3 with the super tolerance on",
         superOn + ";" + pair("33333333330000", "33333330000000") + ":-2~2|-4~4",
         1,
         0,
         0,
         "3"},
        {"5 with the super tolerance off", ";" + pair("33333333333300", "33333330000000") + ":-2~2|-4~4", 1, 0, 1, "5"},
        {"a media list line before the pairs",
         "体坛周报|33333333300000,足彩310|33333330000000;" + NineSeven + ":-2~2|-4~4\r\n",
         0,
         0,
         0,
         "2"},
    };
    for (const Case& c : cases) {
        Prepared<TSupMCompFlt> p(c.settings);
        ASSERT_TRUE(p.ok) << c.what;
        // The media list in front of the semicolon must not turn into pairs, so that case has to
        // give one set as well.
        ASSERT_EQ(p.f.PairSets.size(), 1u) << c.what;
        const TFilterErrors e = p.f.Test(bet(AllThrees));
        EXPECT_EQ(e.Errors, c.errors) << c.what;
        EXPECT_EQ(e.SupErrors, c.supErrors) << c.what;
        const TDebugResult r = p.f.Debug(bet(AllThrees), true);
        EXPECT_EQ(r.Errors, c.errors) << c.what;
        EXPECT_EQ(r.SupErrors, c.debugSupErrors) << c.what;
        ASSERT_EQ(r.Items.size(), 1) << c.what;
        EXPECT_EQ(r.Items[0].Value, c.value) << c.what;
        // Verdict 2 marks a super error and takes precedence over the plain error. Otherwise the
        // verdict equals the error count, which is 0 or 1 with a single pair.
        EXPECT_EQ(r.Items[0].Verdict, c.debugSupErrors > 0 ? 2 : c.errors) << c.what;
    }
    // Nothing behind the semicolon is a valid condition without pairs: it prepares, and the bet
    // has no error.
    Prepared<TSupMCompFlt> none(QStringLiteral(";"));
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.f.Test(bet(AllThrees)).Errors, 0);
}

TEST(MtSameHitFlt, BothRightBothWrongAndBoth)
{
    // Match 1 in both chips, match 2 in neither, the others in the first chip only.
    const QString p = pair("30333333333333", "31000000000000");
    struct Case
    {
        QString line;
        int errors;
    };
    // TD counts the matches both chips have right, TC those both have wrong, and DC the two
    // together: here 1, 1 and 1 + 1 = 2. The twelve matches that only the first chip hits count in
    // none of them. The unknown code XX still prepares and passes 1~1, so it is not counted as DC,
    // which would give 2 and fail.
    const std::vector<Case> cases = {
        {"TD:" + p + ":1~1", 0},
        {"TC:" + p + ":1~1", 0},
        {"DC:" + p + ":2~2", 0},
        {"tc:" + p + ":1~1", 0},
        {"dc:" + p + ":3~14", 1},
        {"XX:" + p + ":1~1", 0},
        {"TD:" + p + ":2~14", 1},
    };
    for (const Case& c : cases) {
        Prepared<TMtSameHitFlt> f(";" + c.line);
        ASSERT_TRUE(f.ok) << qPrintable(c.line);
        EXPECT_EQ(f.f.Test(bet(AllThrees)).Errors, c.errors) << qPrintable(c.line);
        // A line of this kind has one range only, so a super error cannot arise, neither here nor
        // in Debug.
        EXPECT_EQ(f.f.Test(bet(AllThrees)).SupErrors, 0);
        const TDebugResult r = f.f.Debug(bet(AllThrees), true);
        EXPECT_EQ(r.Errors, c.errors);
        EXPECT_EQ(r.SupErrors, 0);
        EXPECT_EQ(r.Items[0].Verdict, c.errors);
    }
}

TEST(MediaPairFilters, LinesThatDoNotReadDoNotPrepare)
{
    // A line that cannot be read fails the whole preparation instead of being skipped. This kind
    // needs name|chip-name|chip, a colon and two integer ranges parted by a bar.
    const std::vector<std::pair<const char*, QString>> compare = {
        {"no bar", ";33333333300000-33333330000000:-2~2|-4~4"},
        {"no dash", ";a|33333333300000:-2~2|-4~4"},
        {"no colon", ";" + NineSeven},
        {"no tolerance range", ";" + NineSeven + ":-2~2"},
        {"no ~", ";" + NineSeven + ":-2|-4~4"},
        {"a bound that is no integer", ";" + NineSeven + ":-2~2.5|-4~4"},
    };
    for (const auto& [what, settings] : compare) {
        Prepared<TSupMCompFlt> p(settings);
        EXPECT_FALSE(p.ok) << what;
    }
    // This kind needs a code of two letters and a colon before the pair, and one integer range
    // after it.
    const std::vector<std::pair<const char*, QString>> sameHit = {
        {"no code", ";" + NineSeven + ":1~2"},
        {"a code of three letters", ";TDX:" + NineSeven + ":1~2"},
        {"no bar after the code", ";TD:33333333300000-33333330000000:1~2"},
        {"no ~", ";TD:" + NineSeven + ":1"},
        {"a bound that is no integer", ";TD:" + NineSeven + ":x~2"},
    };
    for (const auto& [what, settings] : sameHit) {
        Prepared<TMtSameHitFlt> p(settings);
        EXPECT_FALSE(p.ok) << what;
    }
}

namespace {

    // Reference for TSupMCompFlt::Test as a straight loop. It reads the filter's own parsed sets
    // and tolerances, so it checks the evaluation and not the parsing.
    TFilterErrors plainCompare(const TSupMCompFlt& f, const TBetView& b)
    {
        TFilterErrors e;
        for (const TSupMPairSet& s : f.PairSets) {
            const int d = TLotFunc::Hits(b.masks, s.Chip1) - TLotFunc::Hits(b.masks, s.Chip2);
            // A difference inside the allowed range is finished here, even if it lies outside the
            // super range. A super error therefore comes only on top of an error.
            if (d >= s.RangeMin && d <= s.RangeMax) {
                continue;
            }
            ++e.Errors;
            // The tolerance is checked before the super range, so the line that exceeds it adds an
            // error but no super error. The other order would change SupErrors for bets that stop
            // here.
            if (f.IsOverTolerance(e.Errors)) {
                break;
            }
            if (f.SupTolEnabled && (d < s.ErrMin || d > s.ErrMax)) {
                ++e.SupErrors;
                // Passing the super tolerance ends the bet too, with the excess one counted: a
                // maximum of 1 stops at SupErrors 2.
                if (e.SupErrors > f.SupTolMax) {
                    break;
                }
            }
        }
        return e;
    }

    // Reference for TMtSameHitFlt::Test. PairKind selects which matches HitCountByType counts, and
    // the loop stops at the error that exceeds the tolerance, with that error included in the
    // result.
    int plainSameHit(const TMtSameHitFlt& f, const TBetView& b)
    {
        int errors = 0;
        for (const TSameHitSet& s : f.PairSets) {
            const int c = TLotFunc::HitCountByType(b.masks, s.Chip1, s.Chip2, s.PairKind);
            if (c >= s.RangeMin && c <= s.RangeMax) {
                continue;
            }
            ++errors;
            if (f.IsOverTolerance(errors)) {
                break;
            }
        }
        return errors;
    }

    // Now and then a tolerance wide enough for bets to get to the last lines.
    QString header(Bets& r)
    {
        QString h;
        // There are three outcomes: a limit of 30 errors, a small limit of 0 to 4, or no E line at
        // all.
        if (r.pick(3) == 0) {
            h += QStringLiteral("E|0-30\r\n");
        } else if (r.pick(2) == 0) {
            h += QStringLiteral("E|0-%1\r\n").arg(r.pick(5));
        }
        // Without an S line SupErrors has to stay 0 even for differences outside the super range,
        // so settings with and without it are both needed.
        if (r.pick(2) == 0) {
            h += QStringLiteral("S|0-%1\r\n").arg(r.pick(3));
        }
        return h;
    }

} // namespace

TEST(MediaPairFilters, TestAgreesWithThePlainEvaluation)
{
    Bets r(99);
    const QStringList codes = {"TD", "TC", "DC", "td", "XY"};
    for (int round = 0; round < 300; ++round) {
        // Few media, so lines share their chips as pairs of a media list do.
        std::vector<QString> chips;
        // Now and then many media and lines: chips counted as needed, lines past the first 32.
        const int mode = round % 10;
        // Of ten rounds, one has 300 media and 400 lines, two have 40 media and 60 lines, and
        // seven have 2 to 9 media and 1 to 20 lines.
        const int media = mode == 0 ? 300 : mode < 3 ? 40 : 2 + r.pick(8);
        for (int i = 0; i < media; ++i) {
            chips.push_back(TAChipFunc::MasksToCompact(r.chip()));
        }
        QString compare = header(r) + ";";
        QString sameHit = header(r) + ";";
        const int lines = mode == 0 ? 400 : mode < 3 ? 60 : 1 + r.pick(20);
        for (int i = 0; i < lines; ++i) {
            const QString p =
                QStringLiteral("a|%1-b|%2").arg(chips[size_t(r.pick(media))], chips[size_t(r.pick(media))]);
            // The difference of two hit counts out of 14 lies between -14 and 14, which these 29
            // values cover exactly.
            const int a = r.pick(29) - 14;
            const int b = r.pick(29) - 14;
            const int c = r.pick(29) - 14;
            // Both ranges keep their minimum at or below their maximum, but the super range may
            // end before the allowed one. With a = 5, b = -3 and c = -6 the allowed range is -3~5
            // while the super range ends at -3, and a difference of 4 is still no error.
            compare += QStringLiteral("%1:%2~%3|%4~%5\r\n")
                           .arg(p)
                           .arg(std::min(a, b))
                           .arg(std::max(a, b))
                           .arg(std::min(a, b) - r.pick(3))
                           .arg(std::max(b, c));
            const int lo = r.pick(15);
            const int hi = r.pick(15);
            sameHit +=
                QStringLiteral("%1:%2:%3~%4\r\n").arg(codes[r.pick(5)], p).arg(std::min(lo, hi)).arg(std::max(lo, hi));
        }
        Prepared<TSupMCompFlt> pc(compare);
        Prepared<TMtSameHitFlt> ps(sameHit);
        ASSERT_TRUE(pc.ok) << qPrintable(compare);
        ASSERT_TRUE(ps.ok) << qPrintable(sameHit);
        for (int i = 0; i < 100; ++i) {
            // Every tenth bet is made from the masks of a chip instead of by single. Both forms
            // fit because hits are counted on the masks.
            const TBetView b = i % 10 == 9 ? TBetView::of(r.chip(4)) : r.single(3);
            const TFilterErrors got = pc.f.Test(b);
            const TFilterErrors want = plainCompare(pc.f, b);
            ASSERT_EQ(got.Errors, want.Errors) << qPrintable(compare);
            ASSERT_EQ(got.SupErrors, want.SupErrors) << qPrintable(compare);
            ASSERT_EQ(ps.f.Test(b).Errors, plainSameHit(ps.f, b)) << qPrintable(sameHit);
        }
    }
}

TEST(MediaPairFilters, TheBatchAssistantTakesTheRangesFromTheMediaHistory)
{
    TestContext t;
    ListMediaSource& source = ListMediaSource::install();
    BetEntry().issue = QStringLiteral("2024050");
    TBatFltSet set;
    // The rate is in hundredths of a percent, so 9000 asks for 90 %.
    set.OverlayRate = 9000;
    set.BetMasks.push_back(TBinChipF{});

    // Differences -1, 0 and 1 seen 5, 90 and 5 times: 90 % is covered by 0 alone.
    source.histogram.assign(29, 0);
    // A slot is the difference plus 14: slot 13 stands for -1, 14 for 0 and 15 for 1.
    source.histogram[13] = 5;
    source.histogram[14] = 90;
    source.histogram[15] = 5;
    TSupMCompFlt compare;
    QStringList lines = {NineSeven + ":-2~2|-4~4", QStringLiteral("no pair here"), NineSeven + ":3~5|-4~4"};
    EXPECT_EQ(compare.RunBatchAssist(lines, set), 2);
    // The allowed range becomes the covered 0~0, the super range the whole span seen, -1~1. The
    // line without a pair stays as it was and is left out of the returned count.
    EXPECT_EQ(lines, QStringList({NineSeven + ":0~0|-1~1", QStringLiteral("no pair here"), NineSeven + ":0~0|-1~1"}));
    // The bet is for issue 2024050, and the history is asked with the issue before it.
    EXPECT_EQ(source.calls.first(), QStringLiteral("matchnum 体坛周报 足彩310 2024049"));

    // With matches left out of the bet the hits are recounted over the chosen matches.
    source.calls.clear();
    // This entry is shared state and stays set for the blocks below, where the same-hit query
    // carries it too. The hitdiff query passes Y and n as 1 and 0.
    BetEntry().selMask = QStringLiteral("YYYYYYYnnnnnnn");
    lines = QStringList{NineSeven + ":-2~2|-4~4"};
    EXPECT_EQ(compare.RunBatchAssist(lines, set), 1);
    EXPECT_EQ(source.calls, QStringList(QStringLiteral("hitdiff 体坛周报 足彩310 2024049 11111110000000")));

    // The same-hit kind: counts 1, 2 and 3 seen 5, 90 and 5 times.
    source.calls.clear();
    // Here a slot is the count itself, 0 to 14, so 15 slots are enough and nothing is shifted.
    source.histogram.assign(15, 0);
    source.histogram[1] = 5;
    source.histogram[2] = 90;
    source.histogram[3] = 5;
    TMtSameHitFlt sameHit;
    lines = QStringList{"tc:" + NineSeven + ":0~14", QStringLiteral("T:broken")};
    EXPECT_EQ(sameHit.RunBatchAssist(lines, set), 1);
    // The code is written back in upper case. The range is 2~2 because 90 of the 100 counts are 2.
    EXPECT_EQ(lines, QStringList({"TC:" + NineSeven + ":2~2", QStringLiteral("T:broken")}));
    EXPECT_EQ(source.calls, QStringList(QStringLiteral("samehit 体坛周报 足彩310 2024049 1 YYYYYYYnnnnnnn")));

    // No common issue: nothing to cover, the line stays.
    source.histogram.assign(29, 0);
    lines = QStringList{NineSeven + ":-2~2|-4~4"};
    EXPECT_EQ(compare.RunBatchAssist(lines, set), 0);
    EXPECT_EQ(lines, QStringList(NineSeven + ":-2~2|-4~4"));

    // Cancel stops at once and keeps the lines already done.
    source.histogram.assign(29, 0);
    source.histogram[14] = 1;
    t.ctx().setProgressFactory([] {
        return std::make_unique<CancelAt>(2);
    });
    lines = QStringList{NineSeven + ":-2~2|-4~4", NineSeven + ":-2~2|-4~4", NineSeven + ":-2~2|-4~4"};
    EXPECT_EQ(compare.RunBatchAssist(lines, set), 1);
    // Slot 14 alone holds a count, so the span seen is 0~0 as well.
    EXPECT_EQ(lines[0], NineSeven + ":0~0|0~0");
    EXPECT_EQ(lines[1], NineSeven + ":-2~2|-4~4");
}

TEST(MediaPairFilters, PlansHoldingThemLoadAndRun)
{
    TestContext t;
    TFilterFactory plan;
    TFilter* compare = plan.FindOrCreate(QStringLiteral("超级媒体对比过滤"));
    TFilter* sameHit = plan.FindOrCreate(QStringLiteral("媒体同对同错过滤"));
    // The Chinese kind name alone decides which class the plan makes.
    ASSERT_NE(dynamic_cast<TSupMCompFlt*>(compare), nullptr);
    ASSERT_NE(dynamic_cast<TMtSameHitFlt*>(sameHit), nullptr);
    compare->Settings = "体坛周报|33333333300000,足彩310|33333330000000;" + NineSeven + ":-2~2|-4~4\r\n";
    // Both chips have a 3 in matches 1 to 7, so seven matches are right in both, and the compare
    // difference is 9 - 7 = 2. Both filters therefore pass all threes.
    sameHit->Settings = ";TD:" + NineSeven + ":7~7\r\n";
    const QString file = t.path("plan.zcp");
    ASSERT_TRUE(plan.SaveToIni(file));
    TFilterFactory loaded;
    ASSERT_TRUE(loaded.LoadFromIni(file));
    ASSERT_EQ(loaded.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(loaded.GetItem(i)->ParseAndPrepare());
        EXPECT_EQ(loaded.GetItem(i)->CountErrors(bet(AllThrees)), 0);
        EXPECT_EQ(loaded.GetItem(i)->DebugWithTolerance(bet(AllThrees), true).Items.size(), 1);
    }
    const QString again = t.path("again.zcp");
    ASSERT_TRUE(loaded.SaveToIni(again));
    // Saving the loaded plan has to give the same bytes, so a round trip neither loses nor
    // rewrites anything.
    EXPECT_EQ(readFile(again), readFile(file));
}
