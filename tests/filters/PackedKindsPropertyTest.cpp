// Every kind that compiles its lines into packed form against a plain evaluation of the same lines,
// match by match on the bet's mask line, over random lines and random bets: full single bets,
// bets of the matches chosen in the bet entry, bets of other matches and compound bets.

#include <QStringList>

#include <random>

#include "KindTestUtil.h"
#include "ListDrawSource.h"
#include "TestContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/CommGroupFilter.h"
#include "filters/kinds/CoolFilter.h"
#include "filters/kinds/FreeFilter.h"
#include "filters/kinds/FzDiffValFilter.h"
#include "filters/kinds/IntersectDeleteFilter.h"
#include "filters/kinds/IntersectKeepFilter.h"
#include "filters/kinds/KjRecFilter.h"
#include "filters/kinds/RankFilter.h"
#include "filters/kinds/ShotNumFilter.h"
#include "filters/shared/ConditionLine.h"

#include <gtest/gtest.h>

namespace {

    // Checks filters against slow reference counts. In each round a test draws random condition
    // lines, prepares the filter kind from them, then draws many bets and works out by simple
    // loops how many lines each bet breaks. That expected number goes to check(), which compares
    // it with the filter's several ways of counting. Bets are mask lines of 14 matches, where a
    // mask of 0 means the match is outside the bet. The random draws share one generator, so
    // adding or removing a draw changes the data that follows it.
    constexpr int BetCount = 3000;
    // Ten matches are chosen; indexes 3, 9, 12 and 13 are not. randomBet() uses the same text, so
    // its partial bets fit the selection set in the constructor.
    const QString Chosen = QStringLiteral("YYYnYYYYYnYYnn");

    // GoogleTest builds a new fixture for each test, so each test starts again from the same seed
    // and does not depend on which tests ran before it.
    class PackedKindsTest : public ::testing::Test
    {
    protected:
        PackedKindsTest()
        {
            // Set in the constructor so that the selection is in place before a test body prepares
            // its first filter.
            BetEntry().selMask = Chosen;
        }

        // Both ends are included and lo must not exceed hi. An index into a list therefore needs
        // size - 1 as its upper end, and an empty list cannot be picked from.
        int pick(int lo, int hi)
        {
            return std::uniform_int_distribution<int>(lo, hi)(m_rng);
        }
        // pick(0, 99) has 100 equally likely results, so 0 percent never holds and 100 percent
        // always does.
        bool chance(int percent)
        {
            return pick(0, 99) < percent;
        }
        // Gives a mask with exactly one bit set, never 0.
        uint8_t outcome()
        {
            static constexpr uint8_t Masks[3] = {1, 2, 8};
            return Masks[pick(0, 2)];
        }
        // A set of outcomes, sometimes empty.
        uint8_t outcomes(int emptyPercent)
        {
            // The seven non-empty unions of 1, 2 and 8, for example 10 = 2 | 8 and 11 = 1 | 2 | 8.
            static constexpr uint8_t Masks[7] = {1, 2, 8, 3, 9, 10, 11};
            return chance(emptyPercent) ? 0 : Masks[pick(0, 6)];
        }

        TBinChipF randomBet()
        {
            TBinChipF m{};
            // Ten equally likely values set the mix: 0-4 a full single bet, 5-6 a bet of the
            // chosen matches, 7-8 a single bet with random gaps, 9 a compound bet with occasional
            // gaps.
            const int kind = pick(0, 9);
            for (int k = 0; k < 14; ++k) {
                if (kind < 5) {
                    m[k] = outcome();
                } else if (kind < 7) {
                    m[k] = Chosen[k] == u'Y' ? outcome() : 0;
                } else if (kind < 9) {
                    m[k] = chance(30) ? 0 : outcome();
                } else {
                    m[k] = outcomes(10);
                }
            }
            return m;
        }
        QString randomMask(int yesPercent)
        {
            QString s;
            for (int k = 0; k < 14; ++k) {
                s += chance(yesPercent) ? u'Y' : u'n';
            }
            return s;
        }
        // The empty entry gives lines without an action letter, so the default action of a kind is
        // covered as well as both letters in both cases.
        QString prefix()
        {
            static const char* const Prefixes[] = {"K|", "D|", "d|", "k|", ""};
            return QString::fromLatin1(Prefixes[pick(0, 4)]);
        }
        QString range(int lo, int hi)
        {
            const int a = pick(lo, hi);
            const int b = pick(lo, hi);
            // The two picks come in any order, so they are sorted first; equal picks give a range
            // of one value.
            return TConditionLine::RangeText(std::min(a, b), std::max(a, b));
        }
        // Sometimes an own tolerance first.
        QStringList withTolerance(QStringList lines)
        {
            if (chance(40)) {
                const int lo = pick(0, 2);
                // The upper end is lo plus 0 to 2, so the line runs from "E|0-0" to "E|2-4". The
                // list is a copy, which leaves the caller's own list without this extra line.
                lines.prepend(QStringLiteral("E|%1-%2").arg(lo).arg(lo + pick(0, 2)));
            }
            return lines;
        }

        // The filter's counts against the plain count of broken lines.
        void check(const TFilter& f, const TBinChipF& bet, int plain, const QString& what)
        {
            const TBetView v = TBetView::of(bet);
            const QString text = TAChipFunc::MasksToCompact(bet);
            ASSERT_EQ(f.TestAll(v).Errors, plain) << qPrintable(what) << " bet " << qPrintable(text);
            // Test() may stop early, so its count is capped: with 5 broken lines and a stop at 3
            // it must report 3, while TestAll() and Debug() must still report 5. The reference
            // cast throws if the filter is not a TSupFilter.
            const int64_t stopAt = TConditionLine::StopAt(dynamic_cast<const TSupFilter&>(f));
            ASSERT_EQ(f.Test(v).Errors, std::min<int64_t>(plain, stopAt))
                << qPrintable(what) << " " << qPrintable(text);
            ASSERT_EQ(f.CountErrors(v), f.CountAllErrors(v)) << qPrintable(what) << " " << qPrintable(text);
            ASSERT_EQ(f.Debug(v, false).Errors, plain) << qPrintable(what) << " " << qPrintable(text);
        }

        static int plainHits(const TBinChipF& bet, const TBinChipF& chip)
        {
            int hits = 0;
            for (int k = 0; k < 14; ++k) {
                // One shared outcome is enough and a match counts once at most: bet 3 and chip 9
                // share bit 1 and give one hit. An empty mask on either side gives none.
                hits += (bet[k] & chip[k]) != 0 ? 1 : 0;
            }
            return hits;
        }

        static TBinChipF masksOf(QStringView text)
        {
            TBinChipF m{};
            TAChipFunc::TextToMasks(text, m);
            return m;
        }

        static TMatchFlags flagsOf(QStringView mask)
        {
            TMatchFlags f{};
            TLotFuncBase::FlagStrToFlags(mask, f);
            return f;
        }

        // The indicator over the flagged matches, counting outcomes match by match.
        static int plainValue(int code, const TBinChipF& bet, const TMatchFlags& flags)
        {
            const TBinChipD d = TAChipFunc::MasksToDigits(bet);
            int n[4] = {0, 0, 0, 0};
            for (int k = 0; k < 14; ++k) {
                // The upper limit keeps the index inside n and drops digits that stand for no
                // single outcome, such as a match outside the bet.
                if (flags[k] != 0 && d[k] <= 3) {
                    ++n[d[k]];
                }
            }
            switch (code) {
            case 1:
                return n[0];
            case 2:
                return n[1];
            case 4:
                return n[3];
            case 5:
                return n[3] + n[1];
            case 6:
                return n[3] + n[0];
            case 7:
                return n[1] + n[0];
            case 8:
                return n[3] - n[1];
            case 9:
                return n[3] - n[0];
            case 10:
                return n[1] - n[0];
            case 21:
                return n[1] + 2 * n[2] + 3 * n[3];
            default:
                // For the remaining codes the expected value comes from the library's masked
                // evaluation, so the test then shows that the packed form agrees with that
                // function.
                return TLotFunc::GetValueMasked(code, d, flags);
            }
        }

        TestContext t;
        // The fixed seed makes a failure repeatable with the same standard library; the
        // distributions may give other numbers under another one.
        std::mt19937 m_rng{20240601};
    };

} // namespace

TEST_F(PackedKindsTest, GroupCountKinds)
{
    QStringList items;
    for (int kind = 0; kind <= 5; ++kind) {
        items += TCommGroupFilter::Indicators(kind);
    }
    for (int round = 0; round < 20; ++round) {
        QStringList lines;
        for (int i = pick(1, 6); i > 0; --i) {
            const QString item = items[pick(0, int(items.size()) - 1)];
            // The range is dereferenced without a test, so each listed indicator must have one,
            // and its minimum must not exceed half its maximum for the pick below.
            const auto r = *TLotFunc::GetValueRange(TLotFunc::NameToCode(item));
            lines.append(prefix() + item + u':' + randomMask(50) + u':' + range(r.min, r.max / 2));
        }
        lines = withTolerance(lines);
        auto f = preparedKind<TCommGroupFilter>(lines);
        for (int i = 0; i < BetCount / 20; ++i) {
            const TBinChipF bet = randomBet();
            int plain = 0;
            // Reads the filter's own conditions because lines may now begin with a tolerance
            // entry, which has no ':' fields to split.
            for (const QString& text : f->Conditions) {
                QStringView line(text);
                // TakeActionPrefix() also moves line past the prefix, so the split has to come
                // afterwards or parts[0] would still carry the action letter.
                const bool del = TConditionLine::IsDeleteLetter(TConditionLine::TakeActionPrefix(line));
                const QStringList parts = line.toString().split(u':');
                int min = 0;
                int max = 0;
                TConditionLine::ParseRange(parts[2], min, max);
                const int v = plainValue(TLotFunc::NameToCode(parts[0]), bet, flagsOf(parts[1]));
                // A delete line is broken by a value inside the range, a keep line by one outside.
                // With range 2-4, value 3 breaks only the delete line and value 5 only the keep
                // line.
                plain += (min <= v && v <= max) == del ? 1 : 0;
            }
            check(*f, bet, plain, lines.join(u' '));
        }
    }
}

TEST_F(PackedKindsTest, GroupDifferenceKind)
{
    const QStringList items = TFzDiffValFilter::Indicators();
    for (int round = 0; round < 20; ++round) {
        QStringList lines;
        for (int i = pick(1, 4); i > 0; --i) {
            QString a = randomMask(40);
            QString b = randomMask(40);
            // Forces at least one flagged match into each group, so neither side of the difference
            // is empty.
            a[pick(0, 13)] = u'Y';
            b[pick(0, 13)] = u'Y';
            lines.append(prefix() + items[pick(0, int(items.size()) - 1)] + u':' + a + u'-' + b + u':' + range(-8, 8));
        }
        lines = withTolerance(lines);
        auto f = preparedKind<TFzDiffValFilter>(lines);
        for (int i = 0; i < BetCount / 20; ++i) {
            const TBinChipF bet = randomBet();
            int plain = 0;
            for (const QString& text : f->Conditions) {
                QStringView line(text);
                const bool del = TConditionLine::IsDeleteLetter(TConditionLine::TakeActionPrefix(line));
                const QStringList parts = line.toString().split(u':');
                // Only the mask field is split at '-', so the minus signs of a negative range in
                // parts[2] do no harm.
                const QStringList masks = parts[1].split(u'-');
                int min = 0;
                int max = 0;
                TConditionLine::ParseRange(parts[2], min, max);
                const int code = TLotFunc::NameToCode(parts[0]);
                // First group minus second, so the order of the masks decides the sign.
                const int d = plainValue(code, bet, flagsOf(masks[0])) - plainValue(code, bet, flagsOf(masks[1]));
                plain += (min <= d && d <= max) == del ? 1 : 0;
            }
            check(*f, bet, plain, lines.join(u' '));
        }
    }
}

TEST_F(PackedKindsTest, ChipHitKinds)
{
    for (int round = 0; round < 30; ++round) {
        QStringList cool;
        QStringList shot;
        QStringList rank;
        for (int i = pick(1, 6); i > 0; --i) {
            TBinChipF chip{};
            for (uint8_t& m : chip) {
                m = outcomes(25);
            }
            const QString r = range(0, 14);
            // The three kinds share one range per line, and the first two share the chip too. The
            // comparison below relies on this when it parses the range once, from the cool line.
            cool.append(TAChipFunc::MasksToCompact(chip) + u':' + r);
            shot.append(prefix() + TAChipFunc::MasksToCompact(chip) + u':' + r);
            QString codes[3];
            QString flags[3];
            for (int k = 0; k < 14; ++k) {
                QString order = QStringLiteral("310");
                // Each match deals its three outcomes out to the three columns, so no outcome
                // appears twice at a match across the columns.
                std::shuffle(order.begin(), order.end(), m_rng);
                for (int j = 0; j < 3; ++j) {
                    codes[j] += order[j];
                    flags[j] += chance(40) ? u'Y' : u'n';
                }
            }
            rank.append(prefix() + codes[0] + u',' + codes[1] + u',' + codes[2] + u':' + flags[0] + u',' + flags[1] +
                        u',' + flags[2] + u':' + r);
        }
        // withTolerance() works on copies, so cool, shot and rank keep matching indexes for the
        // loop over j.
        auto c = preparedKind<TCoolFilter>(withTolerance(cool));
        auto s = preparedKind<TShotNumFilter>(withTolerance(shot));
        auto k = preparedKind<TRankFilter>(withTolerance(rank));
        for (int i = 0; i < BetCount / 30; ++i) {
            const TBinChipF bet = randomBet();
            int plainCool = 0;
            int plainShot = 0;
            int plainRank = 0;
            for (qsizetype j = 0; j < cool.size(); ++j) {
                const QStringList parts = cool[j].split(u':');
                int min = 0;
                int max = 0;
                TConditionLine::ParseRange(parts[1], min, max);
                const int hits = plainHits(bet, masksOf(parts[0]));
                const bool outside = hits < min || hits > max;
                plainCool += outside ? 1 : 0;
                QStringView shotLine(shot[j]);
                const bool del = TConditionLine::IsDeleteLetter(TConditionLine::TakeActionPrefix(shotLine));
                // Keep lines break outside the range and delete lines inside it: with 3-5 and 4
                // hits, outside is false, so only a delete line counts. The cool line has no
                // action and always breaks outside.
                plainShot += outside != del ? 1 : 0;

                QStringView rankLine(rank[j]);
                const bool rankDel = TConditionLine::IsDeleteLetter(TConditionLine::TakeActionPrefix(rankLine));
                const QStringList fields = rankLine.toString().split(u':');
                const QStringList codes = fields[0].split(u',');
                const QStringList flags = fields[1].split(u',');
                TBinChipF chip{};
                for (int g = 0; g < 3; ++g) {
                    for (int m = 0; m < 14; ++m) {
                        if (flags[g][m] == u'Y') {
                            // The flagged columns are merged into one chip. A match dealt "130"
                            // with flags Y, n, Y accepts outcomes 1 and 0; with no flag set it
                            // stays empty and can never be hit.
                            chip[m] |= CurLotDef::charToMask(codes[g][m].unicode());
                        }
                    }
                }
                const int rankHits = plainHits(bet, chip);
                plainRank += (rankHits < min || rankHits > max) != rankDel ? 1 : 0;
            }
            check(*c, bet, plainCool, cool.join(u' '));
            check(*s, bet, plainShot, shot.join(u' '));
            check(*k, bet, plainRank, rank.join(u' '));
        }
    }
}

TEST_F(PackedKindsTest, PositionalPatterns)
{
    // Eleven characters, picked by index 0 to 10 so that the terminator is left out. The repeated
    // star makes up 5 of the 11.
    static const char16_t Chars[] = u"*****310#2x";
    for (int round = 0; round < 30; ++round) {
        QStringList lines;
        for (int i = pick(1, 5); i > 0; --i) {
            QString pattern;
            // A few patterns get up to two characters more than there are matches, to cover
            // overlong lines.
            const int length = chance(90) ? 14 : pick(14, 16);
            for (int k = 0; k < length; ++k) {
                pattern += QChar(Chars[pick(0, 10)]);
            }
            // Most patterns should match some bets.
            if (chance(60)) {
                pattern.replace(u'x', u'*').replace(u'2', u'*').replace(u'#', u'*');
            }
            lines.append(prefix() + pattern);
        }
        auto f = preparedKind<TFreeFilter>(withTolerance(lines));
        for (int i = 0; i < BetCount / 30; ++i) {
            const TBinChipF bet = randomBet();
            const QString text = TAChipFunc::MasksToCompact(bet);
            int plain = 0;
            for (const QString& line : lines) {
                QStringView rest = QStringView(line).trimmed();
                const QChar action = TConditionLine::TakeActionPrefix(rest);
                // For this kind a line without an action letter counts as delete; only K and k
                // keep.
                const bool del = action != u'K' && action != u'k';
                plain += TLotFuncBase::WildcardMatch(text, rest) == del ? 1 : 0;
            }
            check(*f, bet, plain, lines.join(u' '));
        }
    }
}

TEST_F(PackedKindsTest, BetSets)
{
    for (int round = 0; round < 12; ++round) {
        QStringList lines;
        std::vector<TBinChipF> chips;
        for (int i = pick(1, 400); i > 0; --i) {
            TBinChipF chip{};
            for (uint8_t& m : chip) {
                m = chance(70) ? outcome() : outcomes(5);
            }
            chips.push_back(chip);
            // lines and chips are filled in step, so the plain search covers the same set that
            // both filters are given.
            lines.append(TAChipFunc::MasksToCompact(chip));
        }
        auto del = preparedKind<TIntersectDeleteFilter>(lines);
        auto keep = preparedKind<TIntersectKeepFilter>(lines);
        for (int i = 0; i < BetCount / 6; ++i) {
            TBinChipF bet = randomBet();
            // Half the bets are taken from the set, so both answers occur.
            if (chance(50)) {
                const TBinChipF& chip = chips[size_t(pick(0, int(chips.size()) - 1))];
                for (int k = 0; k < 14; ++k) {
                    if (bet[k] != 0 && chip[k] != 0) {
                        uint8_t single = 0;
                        do {
                            // Draws again until the outcome lies in the chip. This ends because
                            // the chip's mask was checked to be non-empty.
                            single = outcome();
                        } while ((single & chip[k]) == 0);
                        bet[k] = single;
                    }
                }
            }
            bool in = false;
            for (const TBinChipF& chip : chips) {
                bool covers = true;
                for (int k = 0; k < 14 && covers; ++k) {
                    // Matches outside the bet put no demand on the chip, and for a compound bet
                    // one shared outcome is enough. An empty chip mask fails for any match in the
                    // bet.
                    covers = bet[k] == 0 || (bet[k] & chip[k]) != 0;
                }
                in = in || covers;
            }
            // The two kinds are exact opposites on the same set, so each bet breaks exactly one of
            // them.
            check(*del, bet, in ? 1 : 0, QStringLiteral("交集滤除"));
            check(*keep, bet, in ? 0 : 1, QStringLiteral("交集保留"));
        }
    }
}

TEST_F(PackedKindsTest, DrawHistory)
{
    ListDrawSource& source = ListDrawSource::install();
    for (int round = 0; round < 8; ++round) {
        TArrDrawnIssue draws;
        std::vector<TBinChipF> masks;
        for (int i = pick(1, 300); i > 0; --i) {
            TBinChipF m{};
            // About one draw in ten lacks its last result. Its mask stays 0, so a bet that
            // includes that match always counts a miss there.
            const int length = chance(90) ? 14 : 13;
            for (int k = 0; k < length; ++k) {
                m[k] = outcome();
            }
            masks.push_back(m);
            draws.push_back({QStringLiteral("2023%1").arg(draws.size(), 3, 10, QChar(u'0')),
                             TAChipFunc::MasksToCompact(m).left(length)});
        }
        // The draws are replaced before the round's filter is prepared, so that filter works with
        // the same history as masks.
        source.setDraws(draws);
        QString settings;
        uint16_t distances = 0;
        for (int d = 0; d <= 9; ++d) {
            if (chance(d < 3 ? 50 : 10)) {
                settings += QStringLiteral("D%1;").arg(d);
                // Bit d stands for distance d, so D1 and D3 give 2 + 8 = 10.
                distances |= uint16_t(1u << d);
            }
        }
        // Happens in about 6 percent of rounds (0.5 cubed times 0.9 to the seventh). The text and
        // the bit value 2 must name the same distance.
        if (distances == 0) {
            settings = QStringLiteral("D1;");
            distances = 2;
        }
        auto f = preparedKind<TKjRecFilter>(withTolerance({settings}));
        for (int i = 0; i < BetCount / 8; ++i) {
            TBinChipF bet = randomBet();
            // Bets near a draw, so that the chosen distances occur.
            if (chance(50)) {
                const TBinChipF& draw = masks[size_t(pick(0, int(masks.size()) - 1))];
                for (int k = 0; k < 14; ++k) {
                    if (bet[k] != 0 && draw[k] != 0 && chance(85)) {
                        // For a full single bet about 15 percent of matches keep their random
                        // outcome and two thirds of those miss, which leaves roughly 1.4 misses on
                        // average.
                        bet[k] = draw[k];
                    }
                }
            }
            int plain = 0;
            for (const TBinChipF& draw : masks) {
                int misses = 0;
                for (int k = 0; k < 14; ++k) {
                    misses += bet[k] != 0 && (bet[k] & draw[k]) == 0 ? 1 : 0;
                }
                // Each draw at a chosen distance adds one error, and repeated draws count again.
                // With distances 10, 3 misses give 10 >> 3 = 1 and count, while 2 misses give 2,
                // whose low bit is 0. Ten or more misses reach only clear bits.
                plain += (distances >> misses) & 1u;
            }
            check(*f, bet, plain, settings);
        }
    }
}
