/*
 * Checks a filter that counts the matches where a bet has the same outcome as a chip, or one of
 * the same odd/even or big/small class, and errs when the count leaves the line's range. Tables
 * fix the counting rule and the accepted line format, and one test separates the early stop of
 * Test from the full count of TestAll. The last test compares the filter with inherited, a plain
 * loop over the 14 matches, on random bets and lines.
 */
#include "filters/kinds/CodeInheritFilter.h"

#include "FilterBets.h"
#include "TestContext.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using CodeInheritFilter = Prepared<TCodeInheritFilter>;

    // The same count written out match by match: the bet's outcome equals the chip's, or is in its
    // odd/even or big/small class.
    int inherited(const QString& type, QStringView chip, const TBetView& b)
    {
        int n = 0;
        for (int k = 0; k < 14; ++k) {
            const int d = b.digits[size_t(k)];
            // This comes before the star check, so a match without a pick is no hit even under
            // "*".
            if (d > 3) {
                continue;
            }
            const QChar c = chip[k];
            if (c == u'*') {
                ++n;
                continue;
            }
            const int cd = c.unicode() - u'0';
            if (type == u"YC") {
                n += d == cd ? 1 : 0;
            } else if (type == u"JO") {
                // The lowest bit tells odd from even: 3 and 1 have it set, 0 has not.
                n += (d & 1) == (cd & 1) ? 1 : 0;
            } else {
                // With outcomes 0, 1 and 3, the limit 2 puts 3 alone in the big class.
                n += (d >= 2) == (cd >= 2) ? 1 : 0;
            }
        }
        return n;
    }

} // namespace

TEST(CodeInheritFilter, CountsTheSameOutcomesOrTheSameClassesAgainstTheRange)
{
    struct Case
    {
        const char* what;
        QString line;
        QString bet;
        int hits;
    };
    // The hits are given apart from the range. In the second case the chip has its 3s at matches
    // 1, 4, 7, 10 and 13, so a bet of all 3s gets 5 and stays within 3~6.
    const std::vector<Case> cases = {
        {"all 14 inherited", "YC0:31031031031031:3~6", "31031031031031", 14},
        {"the five 3s", "YC0:31031031031031:3~6", "33333333333333", 5},
        {"a 3 and the five 0s", "YC0:31031031031031:3~6", "30000000000000", 5},
        {"a star is any outcome", "YC0:**************:14~14", "01301301301301", 14},
        {"odd/even: 3 takes 1 and 3", "JO1:3*************:0~0", "1#############", 1},
        {"odd/even: 3 takes 1 and 3", "JO1:3*************:0~0", "3#############", 1},
        {"odd/even: 3 does not take 0", "JO1:3*************:0~0", "0#############", 0},
        {"big/small: 1 takes 1 and 0", "DX2:1*************:0~0", "0#############", 1},
        {"big/small: 1 does not take 3", "DX2:1*************:0~0", "3#############", 0},
        {"big/small: 3 takes only 3", "DX2:3*************:0~0", "1#############", 0},
        {"a match outside is no hit", "YC0:**************:0~0", "##############", 0},
    };
    for (const Case& c : cases) {
        CodeInheritFilter p(c.line);
        ASSERT_TRUE(p.ok) << c.what;
        const TDebugResult r = p.f.Debug(bet(c.bet), true);
        ASSERT_EQ(r.Items.size(), 1) << c.what;
        EXPECT_EQ(r.Items[0].Value, QString::number(c.hits)) << c.what;
        EXPECT_EQ(r.Items[0].Caption, c.line) << c.what;
        // The expected verdict is worked out from the bounds the filter parsed, and both ends
        // belong to the range. Test and the item's verdict must agree with it.
        const bool broken = c.hits < p.f.Conds[0].Min || c.hits > p.f.Conds[0].Max;
        EXPECT_EQ(p.f.Test(bet(c.bet)).Errors, broken ? 1 : 0) << c.what;
        EXPECT_EQ(r.Items[0].Verdict, broken ? 1 : 0) << c.what;
    }
    // The example: the drawn bet itself fails, a bet with 4 same outcomes does not.
    CodeInheritFilter example("YC0:31031031031031:3~6");
    EXPECT_EQ(example.f.Test(bet("31031031031031")).Errors, 1);
    // The bet agrees with the chip at matches 1 to 4 and nowhere after, and 4 lies within 3~6.
    EXPECT_EQ(example.f.Test(bet("31030100100100")).Errors, 0);
}

TEST(CodeInheritFilter, RefusesUnknownTypesAndRangesThatDoNotRead)
{
    struct Case
    {
        QString settings;
        bool ok;
    };
    // The type must be in capitals and a range needs "~" with a number on both sides, while the
    // "E|" line writes its own range with "-". The empty text is refused too.
    const std::vector<Case> cases = {
        {"YC0:31031031031031:3~6", true},
        {"E|0-1\r\nJO3:31031031031031:0~14\r\nDX0:**************:1~2", true},
        {"yc0:31031031031031:3~6", false},
        {"XX0:31031031031031:3~6", false},
        {"YC0:31031031031031", false},
        {"YC0:31031031031031:3-6", false},
        {"YC0:31031031031031:a~6", false},
        {"YC0:31031031031031:3~", false},
        {"", false},
    };
    for (const Case& c : cases) {
        CodeInheritFilter p(c.settings);
        EXPECT_EQ(p.ok, c.ok) << qPrintable(c.settings);
    }
}

TEST(CodeInheritFilter, StopsAtTheToleranceButTestAllCountsEveryLine)
{
    // The bet breaks all three lines.
    const QString lines = "YC0:33333333333333:0~0\r\nYC0:33333333333333:1~2\r\nJO0:11111111111111:0~3";
    // On each line the bet has 14 hits: twice because 3 equals 3, and on the third line because 3
    // and 1 are both odd. No range reaches that far.
    const TBetView b = bet("33333333333333");
    CodeInheritFilter strict(lines);
    ASSERT_TRUE(strict.ok);
    EXPECT_EQ(strict.f.Test(b).Errors, 1);
    EXPECT_EQ(strict.f.TestAll(b).Errors, 3);
    EXPECT_EQ(strict.f.Debug(b, false).Errors, 3);
    CodeInheritFilter tolerant("E|0-1\r\n" + lines);
    // "E|0-1" tolerates one broken line, so Test stops at the second and returns 2. CountErrors
    // reports the same verdict as a single error.
    EXPECT_EQ(tolerant.f.Test(b).Errors, 2);
    EXPECT_EQ(tolerant.f.CountErrors(b), 1);
}

TEST(CodeInheritFilter, AgreesWithAPlainCountOnRandomBetsAndLines)
{
    std::mt19937 rng(11);
    static const QString Types[3] = {"YC", "JO", "DX"};
    const std::vector<TBetView> bets = randomBets(5, 3000);
    for (int round = 0; round < 20; ++round) {
        QStringList lines;
        // The lists plain and ranges run parallel to lines: entry i of each describes the same
        // line, which the reference loop relies on.
        std::vector<std::pair<QString, QString>> plain;
        std::vector<std::pair<int, int>> ranges;
        const int count = 1 + int(rng() % 5);
        for (int i = 0; i < count; ++i) {
            const QString type = Types[rng() % 3];
            const QString chip = randomText(rng, "3103103*");
            const int lo = int(rng() % 10);
            // The upper bound is lo plus 0 to 5, so a range is never empty and ends at 14 at the
            // latest.
            const int hi = lo + int(rng() % 6);
            // The digit after the type varies from 0 to 4 but is not handed to the reference, so
            // agreement also shows that it has no influence on the count.
            lines.append(QStringLiteral("%1%2:%3:%4~%5").arg(type).arg(rng() % 5).arg(chip).arg(lo).arg(hi));
            plain.push_back({type, chip});
            ranges.push_back({lo, hi});
        }
        CodeInheritFilter p(lines.join("\r\n"));
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            int errors = 0;
            for (size_t i = 0; i < plain.size(); ++i) {
                const int h = inherited(plain[i].first, plain[i].second, b);
                errors += h < ranges[i].first || h > ranges[i].second ? 1 : 0;
            }
            ASSERT_EQ(p.f.TestAll(b).Errors, errors) << qPrintable(lines.join(" / ")) << " " << qPrintable(text(b));
            // The lines hold no "E|" line, so Test stops at the first broken one and returns 0 or
            // 1.
            ASSERT_EQ(p.f.Test(b).Errors, std::min(errors, 1));
        }
    }
}
