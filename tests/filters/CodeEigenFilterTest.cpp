/*
 * Checks a filter that compares a bet with a 14-character feature, where each character demands a
 * big or small, or an odd or even, outcome, or leaves the match free. Hand-written cases fix the
 * meaning of the characters and of the keep and delete prefixes, and further tests cover refused
 * lines and the lines built from a last draw. The final test compares the filter with plainMatch,
 * a slow match-by-match form of the same rule, on random bets. Both sides must therefore change
 * together when the rule changes.
 */
#include "filters/kinds/CodeEigenFilter.h"

#include "FilterBets.h"
#include "engine/model/AChipFunc.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using CodeEigenFilter = Prepared<TCodeEigenFilter>;

    // The feature written out match by match.
    bool plainMatch(bool bigSmall, QStringView feature, const TBetView& b)
    {
        // The first match that fails decides. A feature shorter than 14 reads as "?" past its end,
        // which no picked outcome can satisfy.
        for (int k = 0; k < 14; ++k) {
            const int d = b.digits[size_t(k)];
            const QChar c = k < feature.size() ? feature[k] : QChar(u'?');
            const bool known = c == u'*' || c == u'0' || c == u'1';
            // A digit above 3 stands for a match without a pick. There "1" and "0" reject the bet,
            // since they demand an outcome, while "*" and unknown characters let it pass.
            if (d > 3) {
                if (c != u'*' && known) {
                    return false;
                }
                continue;
            }
            bool ok = c == u'*';
            if (c == u'1') {
                // Big is 3 alone and odd is 1 or 3, so a 1 counts as small and odd at once.
                ok = bigSmall ? d == 3 : (d == 1 || d == 3);
            } else if (c == u'0') {
                ok = bigSmall ? (d == 0 || d == 1) : d == 0;
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    }

} // namespace

TEST(CodeEigenFilter, KeepsOrDeletesTheBetsThatMatchTheFeature)
{
    struct Case
    {
        QString line;
        QString bet;
        bool match;
    };
    const std::vector<Case> cases = {
        {"K|数字大小特征:1*************", "30000000000000", true},
        {"K|数字大小特征:1*************", "10000000000000", false},
        {"K|数字大小特征:1*************", "00000000000000", false},
        // A match without pick needs "*".
        {"K|数字大小特征:1*************", "#0000000000000", false},
        {"K|数字大小特征:*1************", "#3000000000000", true},
        {"K|数字大小特征:0*************", "1#############", true},
        {"K|数字奇偶特征:0*************", "00000000000000", true},
        {"K|数字奇偶特征:0*************", "10000000000000", false},
        {"K|数字奇偶特征:1*************", "10000000000000", true},
        {"K|数字奇偶特征:1*************", "30000000000000", true},
        {"K|数字奇偶特征:1*************", "00000000000000", false},
        // A character that is none of "*", "1", "0" takes no outcome; a match outside passes it.
        {"K|数字奇偶特征:x*************", "00000000000000", false},
        {"K|数字奇偶特征:x*************", "#0000000000000", true},
        {"K|数字大小特征:11**00********", "3311001313####", true},
    };
    // Each case is run as a keep line, a delete line and a line without prefix. A keep line errs
    // on a bet that does not match; the other two err on one that does, so a missing prefix means
    // delete here.
    for (const Case& c : cases) {
        CodeEigenFilter keep(c.line);
        ASSERT_TRUE(keep.ok) << qPrintable(c.line);
        EXPECT_EQ(keep.f.Test(bet(c.bet)).Errors, c.match ? 0 : 1) << qPrintable(c.line) << " " << qPrintable(c.bet);
        EXPECT_EQ(TCodeEigenFilter::MatchesFeature(bet(c.bet).masks, keep.f.EigenSets[0].FeatureMasks), c.match);
        // The same line as a delete line, and without any prefix.
        const QString body = c.line.mid(2);
        EXPECT_EQ(CodeEigenFilter("D|" + body).f.Test(bet(c.bet)).Errors, c.match ? 1 : 0) << qPrintable(c.line);
        EXPECT_EQ(CodeEigenFilter(body).f.Test(bet(c.bet)).Errors, c.match ? 1 : 0) << qPrintable(c.line);
        const TDebugResult r = keep.f.Debug(bet(c.bet), true);
        ASSERT_EQ(r.Items.size(), 1);
        EXPECT_EQ(r.Items[0].Value, c.match ? QStringLiteral("匹配") : QStringLiteral("不匹配"));
        EXPECT_EQ(r.Errors, c.match ? 0 : 1);
    }
}

TEST(CodeEigenFilter, RefusesShortLinesAndUnknownTypesAndCountsEveryLine)
{
    // In turn: a feature of one character, no colon, two names that are no feature type, and an
    // empty text.
    EXPECT_FALSE(CodeEigenFilter("D|数字大小特征:1").ok);
    EXPECT_FALSE(CodeEigenFilter("数字大小特征1************").ok);
    EXPECT_FALSE(CodeEigenFilter("D|数字特征:11111111111111").ok);
    EXPECT_FALSE(CodeEigenFilter("D|胜场数:11111111111111").ok);
    EXPECT_FALSE(CodeEigenFilter("").ok);
    CodeEigenFilter lines(
        "D|数字大小特征:1*************\r\nk|数字奇偶特征:0*************\r\nD|数字奇偶特征:1*************");
    ASSERT_TRUE(lines.ok);
    EXPECT_TRUE(lines.f.EigenSets[0].Delete);
    EXPECT_FALSE(lines.f.EigenSets[1].Delete);
    // The 3 at match 1 is big and odd, so both delete lines match and err, and the keep line for
    // even fails to match and errs as well. Test returns all 3, so it does not stop at the first
    // error.
    EXPECT_EQ(lines.f.Test(bet("30000000000000")).Errors, 3);
    EXPECT_EQ(lines.f.Test(bet("00000000000000")).Errors, 0);
}

TEST(CodeEigenFilter, TheLinesOfTheLastDraw)
{
    const TBinChipD draw = TAChipFunc::MasksToDigits(TAChipFunc::BetStrToMasks(u"31031031031031"));
    // In the draw 3, 1, 0 repeated, the big/small line writes 1 for each 3 and 0 otherwise, and
    // the odd/even line writes 1 for 3 and 1.
    EXPECT_EQ(TCodeEigenFilter::LastDrawLines(draw, u"YYYYYYYYYYYYYY"),
              QStringList({"D|数字大小特征:10010010010010", "D|数字奇偶特征:11011011011011"}));
    // Only a capital "Y" keeps a match in the feature. The "n" at matches 4 and 5 and the small
    // "y" at match 14 all become "*".
    EXPECT_EQ(TCodeEigenFilter::LastDrawLines(draw, u"YYYnnYYYYYYYYy"),
              QStringList({"D|数字大小特征:100**01001001*", "D|数字奇偶特征:110**01101101*"}));
    // The draw itself is deleted by both lines.
    CodeEigenFilter p(TCodeEigenFilter::LastDrawLines(draw, u"YYYYYYYYYYYYYY").join("\r\n"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.f.Test(bet("31031031031031")).Errors, 2);
    // Match 2 changes from 1 to 0. Both are small, so the first line still deletes the bet, but 0
    // is even and the second line no longer matches.
    EXPECT_EQ(p.f.Test(bet("30031031031031")).Errors, 1);
}

TEST(CodeEigenFilter, AgreesWithAPlainMatchOnRandomBetsAndLines)
{
    // The fixed seeds make a failing round come back the same on the next run.
    std::mt19937 rng(53);
    const std::vector<TBetView> bets = randomBets(61, 3000, 2);
    for (int round = 0; round < 30; ++round) {
        QStringList lines;
        std::vector<std::tuple<bool, QString, bool>> plain;
        for (int i = 0; i < 1 + int(rng() % 5); ++i) {
            const bool bigSmall = rng() % 2 == 0;
            const bool del = rng() % 2 == 0;
            // Stars are repeated in the pool because a feature with few of them would hardly match
            // any bet. The "x" comes in for about one line in ten to exercise the unknown
            // character.
            const QString feature = randomText(rng, rng() % 10 == 0 ? "**10x" : "****10");
            lines.append((del ? "D|" : "K|") + (bigSmall ? TCodeEigenFilter::BigSmall : TCodeEigenFilter::OddEven) +
                         u':' + feature);
            plain.emplace_back(bigSmall, feature, del);
        }
        CodeEigenFilter p(lines.join("\r\n"));
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            int errors = 0;
            for (const auto& [bigSmall, feature, del] : plain) {
                // A delete line (del true) errs on a match and a keep line (del false) on a
                // mismatch, so an error is exactly the case where the two flags are equal.
                errors += plainMatch(bigSmall, feature, b) == del ? 1 : 0;
            }
            ASSERT_EQ(p.f.Test(b).Errors, errors) << qPrintable(lines.join(" / ")) << " " << qPrintable(text(b));
        }
    }
}
