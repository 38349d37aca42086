// The bet modes, each against the figures of its rule or a plain enumeration of the bets it must
// write.

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <set>
#include <tuple>

#include "data/EuroBet.h"
#include "engine/builder/ChipTestFixture.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"
#include "support/CurrencyText.h"

#include <gtest/gtest.h>

using namespace chiptest;

namespace {

    TArrBinChipF expand(const TBinChipF& line)
    {
        TArrBinChipF a;
        TChipStream::ExpandToArray(line, a, 14);
        return a;
    }

    // Compact text writes a match's outcomes in one fixed order, so (30) in an input reads (03)
    // here.
    QString compactOf(const TBinChipF& m)
    {
        return TAChipFunc::MasksToCompact(m);
    }

    // Each position is drawn on its own, and a value listed more than once is drawn more often. A
    // mask has bit 1 for outcome 0, bit 2 for outcome 1 and bit 8 for outcome 3; a mask of 0
    // leaves the match out of the bet.
    TBinChipF randomMasks(QRandomGenerator& rng, const std::vector<uint8_t>& choices)
    {
        TBinChipF m;
        for (uint8_t& b : m) {
            b = choices[rng.bounded(uint32_t(choices.size()))];
        }
        return m;
    }

    // The bets over first | second whose count of positions taking first lies in low..high: what the
    // row core must write for two sets without a shared outcome.
    TArrBinChipF referenceRows(const TBinChipF& first, const TBinChipF& second, int low, int high)
    {
        TArrBinChipF out;
        for (const TBinChipF& bet : expand(TAChipFunc::OrMasks(first, second))) {
            // Counts the positions on first. A position where first is empty cannot count, so a
            // low bound above the number of filled positions gives an empty list. With a shared
            // outcome one position would belong to both sets and the count would be wrong.
            int n = 0;
            for (int k = 0; k < 14; ++k) {
                n += (bet[k] & first[k]) != 0 ? 1 : 0;
            }
            if (n >= low && n <= high) {
                out.push_back(bet);
            }
        }
        return out;
    }

    // Rows come in ascending order of their subset, each row's bets in expansion order.
    bool inRowOrder(const TArrBinChipF& bets, const TBinChipF& first)
    {
        // The key is the set of positions on first, as bits, followed by the bet itself: positions
        // 0 and 2 on first give j = 1 + 4 = 5, and such bets must come after those with j = 3.
        const auto key = [&first](const TBinChipF& b) {
            uint32_t j = 0;
            for (int k = 0; k < 14; ++k) {
                j |= (b[k] & first[k]) != 0 ? 1u << k : 0u;
            }
            return std::make_tuple(j, b);
        };
        for (size_t i = 1; i < bets.size(); ++i) {
            // The comparison is strict, so a bet written twice in a row fails as well.
            if (!(key(bets[i - 1]) < key(bets[i]))) {
                return false;
            }
        }
        return true;
    }

    // Drops order and duplicates, so a test that compares sets must also compare the sizes to
    // notice a bet written twice.
    std::set<TBinChipF> asSet(const TArrBinChipF& a)
    {
        return {a.begin(), a.end()};
    }

    using TestCurrency::c;

    class GeneratorTest : public ChipFixture
    {
    };

} // namespace

TEST_F(GeneratorTest, FullPermutationWritesEveryBetOnce)
{
    // One, two and three outcomes at the first three matches give 1 × 2 × 3 = 6 bets.
    EXPECT_EQ(run(QStringLiteral("全排列"), QStringLiteral("3(01)(013)33333333333")), 6);
    EXPECT_EQ(texts(result()),
              QStringList({"31133333333333",
                           "31333333333333",
                           "30133333333333",
                           "30333333333333",
                           "31033333333333",
                           "30033333333333"}));

    // The fixed seed repeats the same forty lines in every run. Order is left out of this
    // comparison; equal sets together with a size equal to the bet count rule out both missing and
    // repeated bets.
    QRandomGenerator rng(11);
    for (int i = 0; i < 40; ++i) {
        const TBinChipF m = randomMasks(rng, {1, 2, 8, 3, 9, 10, 11, 0});
        const QString text = compactOf(m);
        const int64_t n = run(QStringLiteral("全排列"), text);
        ASSERT_EQ(n, TAChipFunc::BetCount(m)) << text.toStdString();
        const TArrBinChipF bets = records();
        EXPECT_EQ(asSet(bets), asSet(expand(m)));
        EXPECT_EQ(int64_t(bets.size()), n);
    }
}

TEST_F(GeneratorTest, RowCoreMatchesThePlainEnumeration)
{
    // 复式胆拖 hands the core a banker compound and the user's outcomes it lacks: two sets without
    // a shared outcome, with bounds anywhere, also beyond the positions there are.
    QRandomGenerator rng(5);
    for (int i = 0; i < 60; ++i) {
        const TBinChipF m = randomMasks(rng, {1, 2, 8, 3, 9, 10, 11, 0});
        // Three of the eight entries are 0, so many matches have no banker. A banker outcome need
        // not be among the user's own; it then widens the match.
        const TBinChipF banker = randomMasks(rng, {0, 0, 0, 1, 2, 8, 3, 10});
        // The bounds are drawn independently: low may exceed high or the 14 positions, and the
        // expected list is then empty.
        const int low = int(rng.bounded(16));
        const int high = int(rng.bounded(20));
        const QString settings = compactOf(banker) + QStringLiteral(":%1-%2").arg(low).arg(high);
        // Taking the banker outcomes away gives the two disjoint sets that referenceRows needs.
        const TBinChipF drag = TAChipFunc::SubtractMasks(m, banker);
        const TArrBinChipF expected = referenceRows(banker, drag, low, high);

        // Puts known content in the list first, so that a run without any bet can be shown to
        // leave it byte for byte as it was.
        const QByteArray before = seedList();
        const int64_t n = run(QStringLiteral("复式胆拖"), compactOf(m), settings);
        ASSERT_EQ(n, int64_t(expected.size())) << settings.toStdString();
        if (n == 0) {
            EXPECT_EQ(bytesOf(result()), before);
            continue;
        }
        const TArrBinChipF bets = records();
        EXPECT_EQ(asSet(bets), asSet(expected)) << settings.toStdString();
        EXPECT_EQ(bets.size(), expected.size());
        // The set comparison above ignores order, so the order of the rows is checked on its own.
        EXPECT_TRUE(inRowOrder(bets, banker)) << settings.toStdString();
        EXPECT_TRUE(hasCounts(result(), int32_t(n), int32_t(n), 0));
    }
}

TEST_F(GeneratorTest, BankerDragCountsBankerMatchesAmongTheUsedOnes)
{
    // Fourteen two-outcome matches, 10 to 12 of them on the banker: one single bet per choice.
    const QString twoEach = QStringLiteral("(31)").repeated(14);
    // Choosing 10, 11 or 12 banker positions out of 14 gives 1001 + 364 + 91 = 1456.
    EXPECT_EQ(run(QStringLiteral("普通胆拖"), twoEach, QStringLiteral("10-12")), 1456);
    EXPECT_TRUE(hasCounts(result(), 1456, 1456, 0));
    const TArrBinChipF bets = records();
    EXPECT_EQ(asSet(bets).size(), 1456u);
    for (const TBinChipF& b : bets) {
        // The value 8 is the mask of outcome 3, which is the banker here as the first outcome
        // written at each match.
        const int bankers = int(std::count(b.begin(), b.end(), uint8_t(8)));
        ASSERT_TRUE(bankers >= 10 && bankers <= 12);
    }

    // Two matches outside the bet count as banker positions: the bit range moves to 12..14.
    const QString twelve = QStringLiteral("(31)").repeated(12) + QStringLiteral("##");
    // The range still applies to the twelve matches in use: 66 ways to choose 10 of them, 12 ways
    // to choose 11 and one way to choose all 12.
    EXPECT_EQ(run(QStringLiteral("普通胆拖"), twelve, QStringLiteral("10-12")), 66 + 12 + 1);
    for (const TBinChipF& b : records()) {
        const int bankers = int(std::count(b.begin(), b.end(), uint8_t(8)));
        ASSERT_TRUE(bankers >= 10 && bankers <= 12);
        ASSERT_EQ(b[12], 0);
    }

    // A three-outcome match drags two outcomes: compound records, all counted as such.
    EXPECT_EQ(run(QStringLiteral("普通胆拖"), QStringLiteral("(310)(31)333333333333"), QStringLiteral("12-13")), 5);
    // The twelve fixed matches stay on the banker. With 12 on it both others drag, (01) and 1,
    // which makes 2 bets; with 13 just one drags, giving 1 bet for 31 and 2 for (01)3. Together
    // that is 5 bets in 3 records. The line with all 14 on the banker is outside the range.
    EXPECT_EQ(texts(result()), QStringList({"(01)1333333333333", "31333333333333", "(01)3333333333333"}));
    EXPECT_TRUE(hasCounts(result(), 5, 3, 3));
}

TEST_F(GeneratorTest, GroupedBankerDragHoldsEveryGroupInItsRange)
{
    const QString twoEach = QStringLiteral("(31)").repeated(14);
    // Y marks the matches of a group and the numbers bound its banker count. The second group
    // allows none (1 way) or one (3 ways), and the nine matches in neither group give 2^9 = 512.
    // Blanks around the numbers and a closing semicolon are accepted.
    const QString settings = QStringLiteral("YYnnnnnnnnnnnn:1-1;nnYYYnnnnnnnnn : 0 - 1 ;");
    // One of matches 1-2 on the banker (2 ways), at most one of matches 3-5 (4 ways), the rest free.
    EXPECT_EQ(run(QStringLiteral("分组胆拖"), twoEach, settings), 2 * 4 * 512);
    for (const TBinChipF& b : records()) {
        ASSERT_EQ((b[0] == 8) + (b[1] == 8), 1);
        ASSERT_LE((b[2] == 8) + (b[3] == 8) + (b[4] == 8), 1);
    }

    // Without any group no row is used.
    const QByteArray before = seedList();
    // Blank pieces between the semicolons form no group, and that means no bet at all rather than
    // no restriction.
    EXPECT_EQ(run(QStringLiteral("分组胆拖"), twoEach, QStringLiteral(" ; ;")), 0);
    EXPECT_EQ(bytesOf(result()), before);
}

TEST_F(GeneratorTest, StandardWaterFillKeepsOrFillsThePickedOutcomes)
{
    const QString compound = QStringLiteral("3(01)(013)1(30)033333333");
    const TBinChipF m = masks(compound);
    // All fourteen keep their picks: the compound's own bets.
    EXPECT_EQ(run(QStringLiteral("标准注水"), compound, QStringLiteral("14-14")), TAChipFunc::BetCount(m));
    // Compared as lists, so with all picks kept the bets must also come in expansion order.
    EXPECT_EQ(records(), expand(m));

    // Thirteen keep, one takes what was not picked; the match of three outcomes always keeps them.
    const TBinChipF rest = TAChipFunc::XorMasks(m, TAChipFunc::FillAllMasks(), false);
    // The full match has nothing left to take, so it counts as kept in every bet. The picks alone
    // make 12 bets. Moving one of the 11 single picks gives 24, as it has two other outcomes, and
    // moving one of the 2 double picks gives 6: 11 × 24 + 2 × 6 = 276.
    const TArrBinChipF expected = referenceRows(m, rest, 13, 13);
    EXPECT_EQ(run(QStringLiteral("标准注水"), compound, QStringLiteral("13-13")), int64_t(expected.size()));
    EXPECT_EQ(asSet(records()), asSet(expected));
    EXPECT_TRUE(inRowOrder(records(), m));
    for (const TBinChipF& b : records()) {
        // A mask of 0 would mean that the full match had been moved to its empty remainder and had
        // dropped out of the bet.
        ASSERT_NE(b[2], 0);
    }
}

TEST_F(GeneratorTest, ColdWaterFillTakesColdOutcomesAtSomeMatches)
{
    const QString compound = QStringLiteral("3(01)(01)1(30)03333####");
    const TBinChipF m = masks(compound);
    // Seven of the ten selected matches have a cold outcome, and none of these is also a pick. The
    // three without one cannot move, so they count as keeping their picks in every bet.
    const QString cold = QStringLiteral("0(3)3##(1)1#00####");
    const TBinChipF c = masks(cold);
    // Between 1 and 2 matches take their cold outcomes: 10 selected, so 8..9 keep their picks.
    const TArrBinChipF oneOrTwo = referenceRows(m, c, 8, 9);
    EXPECT_EQ(run(QStringLiteral("冷号注水"), compound, cold + QStringLiteral(":1-2")), int64_t(oneOrTwo.size()));
    EXPECT_EQ(asSet(records()), asSet(oneOrTwo));
    // The total includes 48 bets with one cold outcome and 122 with two, 170 in all, so both ends
    // of the range really occur.
    for (const TBinChipF& b : records()) {
        int colds = 0;
        for (int k = 0; k < 14; ++k) {
            colds += (b[k] & c[k]) != 0 ? 1 : 0;
        }
        ASSERT_TRUE(colds == 1 || colds == 2);
    }

    // A range past the selected count takes every mix.
    EXPECT_EQ(run(QStringLiteral("冷号注水"), compound, cold + QStringLiteral(":0-12")),
              TAChipFunc::BetCount(TAChipFunc::OrMasks(m, c)));
}

TEST_F(GeneratorTest, BankerPermutationKeepsABankerOutcomeInEveryBet)
{
    const QString compound = QStringLiteral("(31)(310)(10)1(30)(31)(13)(01)1(03)(310)(31)(13)(30)");
    const TBinChipF m = masks(compound);
    TArrBinChipF withThree;
    TArrBinChipF withThreeAndOne;
    for (const TBinChipF& b : expand(m)) {
        // The union over all matches tells which outcomes occur anywhere in the bet.
        const uint8_t all = TAChipFunc::MasksUnion(b);
        if (all & 8) {
            withThree.push_back(b);
        }
        // 10 is 8 + 2, the bits of outcomes 3 and 1. Comparing with 10 demands both; a mere
        // non-zero test would accept either.
        if ((all & 10) == 10) {
            withThreeAndOne.push_back(b);
        }
    }
    EXPECT_EQ(run(QStringLiteral("设胆全排"), compound, QStringLiteral("3")), int64_t(withThree.size()));
    EXPECT_EQ(asSet(records()), asSet(withThree));
    EXPECT_EQ(records().size(), withThree.size());

    // Further characters name digits every bet must hold.
    EXPECT_EQ(run(QStringLiteral("设胆全排"), compound, QStringLiteral("3:1")), int64_t(withThreeAndOne.size()));
    EXPECT_EQ(asSet(records()), asSet(withThreeAndOne));

    // With matches outside the bet, a bet may hold no banker outcome at all.
    const QString partial = QStringLiteral("(31)(10)0####(31)(10)(03)(13)(01)(03)1");
    // Eight matches with two outcomes make 2^8 = 256 bets, and all of them are written, also those
    // without a single 3.
    EXPECT_EQ(run(QStringLiteral("设胆全排"), partial, QStringLiteral("3")), TAChipFunc::BetCount(masks(partial)));
}

TEST_F(GeneratorTest, PermuteConvertWritesOneRecordPerSetOfMatches)
{
    const QString compound = QStringLiteral("3(01)(013)3103103103(30)");
    EXPECT_EQ(run(QStringLiteral("全排转换"), compound, QStringLiteral("9")), [&] {
        int64_t total = 0;
        TArrArrFlag sets;
        // Asks for every set of 9 positions out of the 14 allowed by 0x3FFF, with none required.
        TChip::ListPositionSets(sets, 9, 0x3FFF, 0);
        const TBinChipF m = masks(compound);
        for (const TArrFlag& f : sets) {
            TBinChipF row{};
            for (int k = 0; k < 14; ++k) {
                // The flags count matches from 1 while masks count from 0, hence the shift by one.
                row[k] = f[k + 1] ? m[k] : 0;
            }
            total += TAChipFunc::BetCount(row);
        }
        return total;
    }());
    const QStringList lines = texts(result());
    // Choosing 9 of 14 matches gives 2002 sets, with one record for each.
    ASSERT_EQ(lines.size(), 2002);
    EXPECT_EQ(lines.first(), QStringLiteral("#####03103103(03)"));
    EXPECT_EQ(lines.last(), QStringLiteral("3(01)(013)310310#####"));
    // Every record counts as compound, also the 55 that avoid matches 2, 3 and 14 and so hold one
    // outcome per match (9 chosen from the other 11).
    EXPECT_EQ(result().CompoundCount(), 2002);

    EXPECT_EQ(run(QStringLiteral("全排转换"), compound, QStringLiteral("14")), TAChipFunc::BetCount(masks(compound)));
    EXPECT_EQ(texts(result()), QStringList({QStringLiteral("3(01)(013)3103103103(03)")}));

    // More matches than the bet uses: nothing.
    const QByteArray before = seedList();
    EXPECT_EQ(run(QStringLiteral("全排转换"), QStringLiteral("3(01)(013)3103103103#"), QStringLiteral("14")), 0);
    EXPECT_EQ(bytesOf(result()), before);

    // The list starts with one entry to show that new sets are appended behind it. Of the pairs
    // within positions 1 to 3, those with the required position 1 are 011 and 101; 110 lacks it.
    TArrArrFlag a(1);
    EXPECT_EQ(TChip::ListPositionSets(a, 2, 0b0111, 0b0001), 2);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1], TAChipFuncBase::IntToFlags(0b011));
    EXPECT_EQ(a[2], TAChipFuncBase::IntToFlags(0b101));
}

TEST_F(GeneratorTest, StackingKeepsTheBetsWithinEveryGroupsHits)
{
    const QString compound = QStringLiteral("(31)(310)(10)3(30)(31)(13)0(01)1(03)(310)(31)(13)");
    // Keeps each match's outcomes as text, because the flags of a group refer to the place of an
    // outcome within its match and not to its value.
    QStringList items = TAChipFunc::TextToStrArray(TAChipFuncBase::CompactToCommaText(compound));
    // Group 1: the first outcome written at every match; group 2: the second and third outcomes of
    // matches 1 to 5.
    const QString firsts = QStringLiteral("Ynn").repeated(14);
    const QString laters = QStringLiteral("nYY").repeated(5) + QStringLiteral("nnn").repeated(9);
    // Each match takes three flags, so a group is 42 characters long before its colon.
    const QString settings = firsts + QStringLiteral(":9-11;") + laters + QStringLiteral(": 1 - 2");
    TBinChipF g1{};
    TBinChipF g2{};
    // Turns the two groups into masks. Match 2, written (310), puts outcome 3 into the first group
    // (mask 8) and outcomes 1 and 0 into the second (2 + 1 = 3).
    for (int k = 0; k < 14; ++k) {
        g1[k] = CurLotDef::charToMask(items[k][0].unicode());
        for (int l = 1; l < items[k].size() && k < 5; ++l) {
            g2[k] |= CurLotDef::charToMask(items[k][l].unicode());
        }
    }
    QStringList singles;
    ASSERT_TRUE(TChipStream::ExpandTextList({compound}, singles, false));
    QStringList expected;
    for (const QString& s : std::as_const(singles)) {
        const TBinChipF b = masks(s);
        const int h1 = TLotFunc::Hits(g1, b);
        const int h2 = TLotFunc::Hits(g2, b);
        // A bet must meet both ranges; 10 hits in the first group do not help if the second has
        // none.
        if (h1 >= 9 && h1 <= 11 && h2 >= 1 && h2 <= 2) {
            expected.append(s);
        }
    }
    // Keeps the comparison from passing on settings that no bet meets.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(run(QStringLiteral("分组叠加"), compound, settings), expected.size());
    // Compared as lists, so the order of the text expansion is part of the check.
    EXPECT_EQ(texts(result()), expected);
    EXPECT_TRUE(hasCounts(result(), int32_t(expected.size()), int32_t(expected.size()), 0));

    // The bets come from the bet entry's text, in its order; blanks in a group are skipped.
    BetEntryState e = entryOf(compound);
    e.chipText = QStringLiteral("( 1 3)0333333333333");
    EXPECT_EQ(runWith(QStringLiteral("标准叠加"), compound, QStringLiteral("Y:0-14"), e), 2);
    // The 1 comes before the 3 because the entry's text has them so. The range 0-14 admits any
    // number of hits, so both bets pass.
    EXPECT_EQ(texts(result()), QStringList({"10333333333333", "30333333333333"}));
}

TEST_F(GeneratorTest, ProbabilityRangeRoundsEveryStepTiesToEven)
{
    TOddsTable table{};
    table[0].Odds = {c("2.5"), c("2.5003"), c("9")};
    table[1].Odds = {c("1.0001"), c("1"), c("9")};
    // The odds of a match stand in the order 3, 1, 0, so 2.5 belongs to a 3 at the first match.
    odds->odds[QStringLiteral("2024001")] = oddsOf(QStringLiteral("2.50#2.50#9.00#"), table);
    const QString compound = QStringLiteral("(310)(310)############");
    // Products: 31 2.5, 33 2.50025 -> 2.5002 (a tie, to even), 11 2.5003, 13 2.50055003 -> 2.5006.
    EXPECT_EQ(run(QStringLiteral("概率区间"), compound, QStringLiteral("排名|2~2;")), 1);
    // Rank 1 is the smallest product. Rounding the tie up would turn 2.50025 into 2.5003, the same
    // as for 11, and ranks 2 and 3 could no longer tell the two bets apart.
    EXPECT_EQ(texts(result()), QStringList({"33############"}));
    EXPECT_EQ(run(QStringLiteral("概率区间"), compound, QStringLiteral("排名|3~3;")), 1);
    EXPECT_EQ(texts(result()), QStringList({"11############"}));
    EXPECT_EQ(run(QStringLiteral("概率区间"), compound, QStringLiteral("排名|1~4;")), 4);
    // The bets come in the order of the compound's outcomes and not by rank.
    EXPECT_EQ(texts(result()), QStringList({"33############", "31############", "13############", "11############"}));

    // Without odds for the issue nothing is written.
    const QByteArray before = seedList();
    BetEntryState e = entryOf(compound, QStringLiteral("2099001"));
    EXPECT_EQ(runWith(QStringLiteral("概率区间"), compound, QStringLiteral("排名|1~4;"), e), 0);
    EXPECT_EQ(bytesOf(result()), before);
}

TEST_F(GeneratorTest, ProbabilityRangeSelectsByZoneOrRankLikeTheProductList)
{
    QRandomGenerator rng(3);
    // Five values for 42 odds make equal products likely, so shared ranks and zone edges get
    // tested.
    static const char* const values[] = {"1.5", "2", "3", "1.25", "4.1"};
    TOddsTable table{};
    for (TOddsEntry& e : table) {
        for (Currency& o : e.Odds) {
            o = c(values[rng.bounded(5)]);
        }
    }
    odds->odds[QStringLiteral("2024001")] = oddsOf(QStringLiteral("x"), table);
    const QString compound = QStringLiteral("(31)(013)0(13)(30)##(103)(10)#####");
    BetEntryState entry = entryOf(compound, QStringLiteral("2024001"));
    // A counted match without outcomes adds no factor, so its products are not in the list.
    BetEntryState withGap = entry;
    withGap.selMask[6] = u'Y';

    for (const BetEntryState& e : {entry, withGap}) {
        TMatchFlags flags{};
        TLotFuncBase::FlagStrToFlags(e.selMask, flags);
        // The list is built from the odds of the flagged matches alone, whatever the compound
        // picks there; ranks and zones are positions in this full list.
        const TArrCurrency products = TEuroBet::BuildProductListMasked(table, flags);
        TZoneBounds bounds;
        TEuroBet::GetZoneBounds(products, bounds);
        const QStringList items = TAChipFunc::TextToStrArray(TAChipFuncBase::CompactToCommaText(compound));

        // Every bet in walk order with its product.
        std::vector<std::pair<TBinChipF, Currency>> all;
        TBinChipF bet{};
        // Goes through the matches recursively, in the written order of their outcomes. It
        // overwrites one bet in place and stores a copy at depth 14; the lambda receives itself as
        // an argument because it cannot name itself.
        const auto walk = [&](auto& self, int k, Currency p) -> void {
            if (k == 14) {
                all.emplace_back(bet, p);
                return;
            }
            // A match that is not flagged counts as left out, even if the compound has outcomes
            // there.
            const QString item = flags[k] ? items[k] : QStringLiteral("#");
            for (const QChar ch : item) {
                bet[k] = CurLotDef::charToMask(ch.unicode());
                Currency next = p;
                // An empty match leaves the product as it is. A product too large for the type
                // becomes the largest value, so the bet stays in the list and ranks at the top.
                if (ch != u'#' && flags[k] &&
                    !Currency::mulChecked(p, table[k].OfDigit(uint8_t(ch.digitValue())), next)) {
                    next = Currency::max();
                }
                self(self, k + 1, next);
            }
        };
        walk(walk, 0, Currency::fromInt(1));

        // Covers zone numbers with and without a leading zero, an empty zone list, blanks around
        // the rank numbers, a missing last semicolon and a reversed range. No rank is both at
        // least 200 and at most 100, so the reversed range selects nothing.
        const QString settingsList[] = {
            QStringLiteral("区间|01,02,05"),
            QStringLiteral("区间|0,13,14,27"),
            QStringLiteral("区间|"),
            QStringLiteral("排名|1~5;8~9;"),
            QStringLiteral("排名| 40 ~ 400 ;3~3"),
            QStringLiteral("排名|200~100;"),
        };
        for (const QString& settings : settingsList) {
            const QString tail = settings.mid(settings.indexOf(u'|') + 1);
            const bool byRank = settings.startsWith(QStringLiteral("排名"));
            const TValueSet zones = TLotFuncBase::TextToValueSet(tail, 0);
            std::vector<std::pair<int, int>> ranks;
            for (const QString& r : byRank ? tail.split(u';', Qt::SkipEmptyParts) : QStringList()) {
                const QStringList ends = r.split(u'~');
                ranks.emplace_back(ends[0].trimmed().toInt(), ends[1].trimmed().toInt());
            }
            QStringList expected;
            for (const auto& [b, p] : all) {
                bool take;
                if (byRank) {
                    const int rank = TEuroBet::GetProbRank(products, p);
                    // One matching range is enough, so a bet inside two ranges is still taken
                    // once.
                    take = std::any_of(ranks.begin(), ranks.end(), [rank](const auto& r) {
                        return rank >= r.first && rank <= r.second;
                    });
                } else {
                    take = zones.contains(TEuroBet::GetZoneIndex(bounds, p));
                }
                if (take) {
                    expected.append(compactOf(b));
                }
            }
            const int64_t n = runWith(QStringLiteral("概率区间"), compound, settings, e);
            ASSERT_EQ(n, expected.size()) << settings.toStdString();
            if (n > 0) {
                // The expected list is in walk order, so this checks the order of the bets as well
                // as the selection.
                EXPECT_EQ(texts(result()), expected) << settings.toStdString();
                EXPECT_TRUE(hasCounts(result(), int32_t(n), int32_t(n), 0));
            }
        }
    }
}

TEST_F(GeneratorTest, RandomCompoundsDrawZeroOneAndThree)
{
    int firstIsThree = 0;
    constexpr int Draws = 3000;
    for (int seed = 1; seed <= Draws; ++seed) {
        const QString s = TChip::RandomCompound(uint64_t(seed));
        ASSERT_FALSE(s.contains(u'2')) << s.toStdString();
        const QStringList items = TAChipFunc::TextToStrArray(TAChipFuncBase::CompactToCommaText(s));
        ASSERT_EQ(items.size(), 14) << s.toStdString();
        for (const QString& item : items) {
            ASSERT_TRUE(item.size() >= 1 && item.size() <= 3);
            // Equal sizes mean that no outcome occurs twice within a match.
            ASSERT_EQ(std::set<QChar>(item.begin(), item.end()).size(), size_t(item.size()));
        }
        firstIsThree += items[0][0] == u'3' ? 1 : 0;
    }
    // With 3000 draws the share has a standard deviation of about 0.009, so 0.04 leaves ample room
    // while still exposing a biased draw. The seeds are fixed, so the share is the same in every
    // run.
    EXPECT_NEAR(double(firstIsThree) / Draws, 1.0 / 3, 0.04);
    // Without a seed the text cannot be foretold, so just the number of matches is checked.
    EXPECT_EQ(TAChipFunc::TextToStrArray(TAChipFuncBase::CompactToCommaText(chip->RandomCompound())).size(), 14);
}
