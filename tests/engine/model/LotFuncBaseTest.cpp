/*
 * Checks the helpers that turn text into value sets, flags and cover ranges, and those that
 * shuffle, sort and search lists of bet lines. Where many inputs share one check, the test walks a
 * table of cases, so a new edge case is one more row. The list tests build their input with two
 * small makers: one fills a line from a few bytes, the other makes a list whose lines differ in
 * the first byte and stand in ascending order. Shuffles are compared as whole lists, with fixed
 * seeds wherever a result must be repeatable.
 */
#include <algorithm>
#include <map>
#include <numeric>

#include "engine/model/LotFunc.h"

#include <gtest/gtest.h>

namespace {

    // The line starts zeroed, so matches beyond the given bytes stay 0: bet({8}) is 8 followed by
    // zeros. The index is not checked, so the list must not be longer than a line.
    TBinChipF bet(std::initializer_list<int> bytes)
    {
        TBinChipF m{};
        int k = 0;
        for (int b : bytes) {
            m[k++] = uint8_t(b);
        }
        return m;
    }

    // Lines numbered by their first byte, for following them through a shuffle.
    TArrBinChipF numbered(int n)
    {
        // The number is stored in one byte, so lines are distinct only up to n = 256.
        TArrBinChipF list(n);
        for (int i = 0; i < n; ++i) {
            list[i] = bet({i});
        }
        return list;
    }

} // namespace

// Text goes into a set and back, so the expected text shows the members in ascending order
// whatever the order of the input.
TEST(ValueSets, TextConversions)
{
    struct Case
    {
        QString text;
        // Added to each item before the range check: with offset 5, "-5" becomes 0 and is kept,
        // while "-6" becomes -1 and is dropped.
        int offset;
        QString members;
    };
    const Case cases[] = {
        {QStringLiteral("1,2,3"), 0, QStringLiteral("1,2,3")},
        {QStringLiteral("3, 1 ,255,256,-1"), 0, QStringLiteral("1,3,255")},
        {QStringLiteral("1,2"), 10, QStringLiteral("11,12")},
        {QStringLiteral("-5,-6"), 5, QStringLiteral("0")},
        // An item that is not an integer empties the set.
        {QStringLiteral("1,x,3"), 0, QString()},
        {QStringLiteral("1,2.5"), 0, QString()},
        // Empty items are skipped.
        {QStringLiteral("1,2,"), 0, QStringLiteral("1,2")},
        {QString(), 0, QString()},
    };
    for (const Case& c : cases) {
        const TValueSet s = TLotFuncBase::TextToValueSet(c.text, c.offset);
        EXPECT_EQ(TLotFuncBase::ValueSetToText(s), c.members) << c.text.toStdString();
    }
}

// Checks the bit layout of the set directly, then the queries that rest on it.
TEST(ValueSets, MembersAndRanges)
{
    const TValueSet s = TLotFuncBase::TextToValueSet(u"0,1,2,5,200,255", 0);
    EXPECT_EQ(s.count(), 6);
    // Bit v of byte v / 8.
    EXPECT_EQ(s.bytes[0], 0b00100111);
    // 200 = 25 * 8 + 0, so it is the lowest bit of byte 25.
    EXPECT_EQ(s.bytes[25], 0b00000001);
    // 255 = 31 * 8 + 7, the top bit of the last byte.
    EXPECT_EQ(s.bytes[31], 0b10000000);
    EXPECT_TRUE(s.contains(200));
    EXPECT_FALSE(s.contains(3));
    // Values outside 0..255 have no bit and must be answered with false instead of being used as
    // an index.
    EXPECT_FALSE(s.contains(-1));
    EXPECT_FALSE(s.contains(256));
    // Both ends belong to the range: 2, 5 and 200 are counted.
    EXPECT_EQ(TLotFuncBase::CountInSetRange(s, 2, 200), 3);
    // Bounds may lie outside 0..255; only the part inside can hold members.
    EXPECT_EQ(TLotFuncBase::CountInSetRange(s, -10, 1000), 6);
    EXPECT_EQ(TLotFuncBase::CountInSetRange(s, 5, 5), 1);
    // A range whose end is below its start is empty.
    EXPECT_EQ(TLotFuncBase::CountInSetRange(s, 5, 1), 0);
}

// A '*' on either side stands for exactly one character, so the lengths must agree. A '#' is an
// ordinary character here: it meets '*' or another '#', but not '0'.
TEST(TextHelpers, WildcardMatch)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        bool match;
    };
    const Case cases[] = {
        {u"1*0", u"110", true},
        {u"110", u"1*0", true},
        {u"1*0", u"1*1", false},
        {u"**", u"01", true},
        {u"10", u"100", false},
        {u"", u"", true},
        {u"1#0", u"1*0", true},
        {u"1#0", u"100", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLotFuncBase::WildcardMatch(c.a, c.b), c.match)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
    }
}

TEST(TextHelpers, FlagStrToFlags)
{
    TMatchFlags f;
    // A value that no flag character produces, so entries the call leaves alone can be told from
    // those it writes.
    f.fill(7);
    // Only a capital 'Y' gives 1; 'y', 'n' and '1' give 0. The result is the number of flags set,
    // and entries past the end of the text keep their old value.
    EXPECT_EQ(TLotFuncBase::FlagStrToFlags(u"YyYn1", f), 2);
    const TMatchFlags expected = {1, 0, 1, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(f, expected);
    // Only the first 14 characters count.
    EXPECT_EQ(TLotFuncBase::FlagStrToFlags(u"YYYYYYYYYYYYYYYYYY", f), 14);
    EXPECT_EQ(f, CurLotDef::AllMatchFlags);
}

// Occurrences do not overlap and '#' is passed over: "1#1#1" reads as 111, which holds "11" once,
// and "3131#31" holds "31" three times.
TEST(TextHelpers, CountSubstr)
{
    struct Case
    {
        QString text;
        QString sub;
        int count;
    };
    const Case cases[] = {
        {QStringLiteral("1#1#1"), QStringLiteral("11"), 1},
        {QStringLiteral("3131#31"), QStringLiteral("31"), 3},
        {QStringLiteral("0000"), QStringLiteral("00"), 2},
        {QStringLiteral("0000"), QString(), 0},
        {QString(), QStringLiteral("1"), 0},
        // After an occurrence the search goes on in at most 500 characters.
        {QStringLiteral("1") + QString(600, u'0') + QStringLiteral("1"), QStringLiteral("1"), 1},
        {QStringLiteral("1") + QString(499, u'0') + QStringLiteral("1"), QStringLiteral("1"), 2},
        {QStringLiteral("1") + QString(600, u'#') + QStringLiteral("1"), QStringLiteral("1"), 2},
    };
    for (const Case& c : cases) {
        // The text is cut for the message because some cases are over 500 characters long.
        EXPECT_EQ(TLotFunc::CountSubstr(c.text, c.sub), c.count) << c.text.left(20).toStdString();
    }
}

TEST(CoverRange, KeepsNarrowestShare)
{
    struct Case
    {
        std::vector<int> hist;
        // Mode 0 writes the first and last index kept; mode 1 lists the kept indices that are not
        // empty, so {0, 3, 0, 4, 0} gives "1,3" without index 2.
        int mode;
        // In hundredths of a percent: 9000 is 90 %.
        int64_t percent;
        // Subtracted from the indices in the text, so index 2 with offset 1 is written as 1.
        int offset;
        QString range;
    };
    const Case cases[] = {
        // Drops index 1 (95 % left), then index 3 (exactly 90 %, still kept).
        {{0, 5, 90, 5}, 0, 9000, 0, QStringLiteral("2~2")},
        {{0, 5, 90, 5}, 1, 9000, 0, QStringLiteral("2")},
        {{0, 5, 90, 5}, 0, 9000, 1, QStringLiteral("1~1")},
        {{0, 5, 90, 5}, 0, 9600, 0, QStringLiteral("1~3")},
        // Nothing to drop at 100 %.
        {{0, 3, 0, 4, 0}, 0, 10000, 0, QStringLiteral("1~3")},
        {{0, 3, 0, 4, 0}, 1, 10000, 0, QStringLiteral("1,3")},
        // Empty cells at an end go without changing the share.
        {{5, 0, 0, 90, 5}, 0, 9000, 0, QStringLiteral("3~3")},
        // When the end whose turn it is cannot go, the other end is tried.
        {{30, 60, 5, 5}, 0, 9000, 0, QStringLiteral("0~1")},
        {{30, 60, 5, 5}, 1, 9000, 0, QStringLiteral("0,1")},
        // Neither end can go.
        {{50, 10, 40}, 0, 9000, 0, QStringLiteral("0~2")},
        {{2, 50, 48}, 0, 9500, 0, QStringLiteral("1~2")},
        {{-3, 4}, 0, 9000, 0, QStringLiteral("1~1")},
        {{}, 0, 9000, 0, QString()},
        {{0, 0, 0}, 0, 9000, 0, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLotFuncBase::CoverRange(c.hist, c.mode, c.percent, c.offset), c.range)
            << "percent " << c.percent << " size " << c.hist.size();
    }
}

TEST(ShuffleBets, SeededShuffleIsRepeatablePermutation)
{
    TArrBinChipF a = numbered(200);
    TArrBinChipF b = a;
    TLotFuncBase::ShuffleBets(a, 42);
    TLotFuncBase::ShuffleBets(b, 42);
    EXPECT_EQ(a, b);
    // A shuffle that did nothing would pass the comparison above, so the order must also differ
    // from the start.
    EXPECT_NE(a, numbered(200));
    TArrBinChipF sorted = a;
    // Sorting brings back the numbered list only if no line was lost, doubled or altered.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, numbered(200));

    TArrBinChipF c = numbered(200);
    TLotFuncBase::ShuffleBets(c, 43);
    EXPECT_NE(a, c);
    // Seed 0 draws a fresh seed each time.
    TArrBinChipF d = numbered(200);
    TArrBinChipF e = numbered(200);
    TLotFuncBase::ShuffleBets(d);
    TLotFuncBase::ShuffleBets(e);
    // Two fresh orders of 200 lines agree with a chance of 1 in 200!, so this does not fail by
    // accident in practice.
    EXPECT_NE(d, e);

    // Lists of no line and one line have nothing to swap and must come back unchanged.
    TArrBinChipF empty;
    TLotFuncBase::ShuffleBets(empty, 1);
    TArrBinChipF one = numbered(1);
    TLotFuncBase::ShuffleBets(one, 1);
    EXPECT_EQ(one, numbered(1));
}

TEST(ShuffleBets, EveryOrderIsEquallyLikely)
{
    // All 24 orders of 4 lines; drawing every partner from the same range 0..n-2 would make
    // some orders far more likely than others.
    constexpr int Runs = 48000;
    std::map<std::vector<int>, int> seen;
    // Seeds start at 1 because 0 would draw a fresh seed and make the outcome differ between runs.
    for (int run = 1; run <= Runs; ++run) {
        TArrBinChipF a = numbered(4);
        TLotFuncBase::ShuffleBets(a, uint64_t(run));
        std::vector<int> order;
        for (const TBinChipF& line : a) {
            order.push_back(line[0]);
        }
        ++seen[order];
    }
    // Must hold before the sum below, which visits only orders that occurred; an order never seen
    // would add nothing to it.
    ASSERT_EQ(seen.size(), 24u);
    const double expected = Runs / 24.0;
    double chi2 = 0;
    for (const auto& [order, n] : seen) {
        // Each order is expected 2000 times; one seen 2100 times adds 100 * 100 / 2000 = 5.
        chi2 += (n - expected) * (n - expected) / expected;
    }
    // 23 degrees of freedom: 49.7 is the 0.1 % point.
    EXPECT_LT(chi2, 49.7);
}

TEST(BetOrder, CompareSortAndFind)
{
    // The first bytes are equal, so the second decides: 2 against 8.
    const TBinChipF low = bet({1, 2, 8});
    const TBinChipF high = bet({1, 8, 2});
    EXPECT_EQ(TLotFunc::CompareBets(low, high), -1);
    EXPECT_EQ(TLotFunc::CompareBets(high, low), 1);
    EXPECT_EQ(TLotFunc::CompareBets(low, low), 0);
    EXPECT_EQ(TLotFunc::CompareBets(low, high, true), 1);

    TArrBinChipF list = {bet({8, 1}), bet({1, 8}), bet({2}), bet({1, 2}), bet({8}), bet({1, 2})};
    // Each tag starts as the index of its line, so the sorted tags tell where every line came
    // from.
    TIntArrayChip tags(list.size());
    std::iota(tags.begin(), tags.end(), 0u);
    TLotFunc::SortBetsWith(list, tags, false);
    const TArrBinChipF ascending = {bet({1, 2}), bet({1, 2}), bet({1, 8}), bet({2}), bet({8}), bet({8, 1})};
    EXPECT_EQ(list, ascending);
    // The two equal lines came from 3 and 5 and keep that order, so the sort has to be stable.
    EXPECT_EQ(tags, (TIntArrayChip{3, 5, 1, 2, 4, 0}));

    TArrBinChipF descending = ascending;
    TLotFunc::SortBets(descending, true);
    EXPECT_TRUE(std::equal(descending.begin(), descending.end(), ascending.rbegin()));
    TLotFunc::SortBets(descending);
    EXPECT_EQ(descending, ascending);

    // Tags follow the lines' length.
    TIntArrayChip shortTags = {7};
    // One tag for six lines: the tag list is brought to the length of the list. Only its size is
    // checked, not what the added tags hold.
    TLotFunc::SortBetsWith(list, shortTags, true);
    EXPECT_EQ(shortTags.size(), list.size());

    for (int i = 0; i < int(ascending.size()); ++i) {
        const int at = TLotFunc::FindBet(ascending, ascending[i]);
        ASSERT_GE(at, 0);
        // The line is compared, not the index, because the first two lines are equal and either
        // may be found.
        EXPECT_EQ(ascending[at], ascending[i]);
    }
    EXPECT_EQ(TLotFunc::FindBet(ascending, bet({3})), -1);
    // The line stands at index 5, outside the searched part.
    EXPECT_EQ(TLotFunc::FindBet(ascending, bet({8, 1}), 0, 4), -1);
    // An end beyond the list is allowed and means its last line.
    EXPECT_EQ(TLotFunc::FindBet(ascending, bet({8, 1}), 2, 100), 5);
    // The line stands at index 2, before the start of the search.
    EXPECT_EQ(TLotFunc::FindBet(ascending, bet({1, 8}), 3), -1);
    EXPECT_EQ(TLotFunc::FindBet(TArrBinChipF{}, bet({1})), -1);
}
