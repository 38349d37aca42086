#pragma once

// Indicators of a single bet and the hit kernels on bet lines.
//
// An indicator is a number computed from a digit bet, identified by its code (NameToCode). Every
// indicator has a form over all matches and, for most codes, a masked twin that looks only at
// the flagged matches. A "counted" match is one inside the bet (digit 0..3) whose flag is set;
// matches that are not counted are skipped, so they neither break nor extend a run.
//
// Every routine here is free of allocation and locks. The forms on TBetView and on match bits
// are the ones for per-bet loops: the view is filled once per bet, the flags are turned into
// match bits once per condition (PackedLine::flagsToMatchBits). The forms on 14-byte arrays are
// for callers that test a few bets.

#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>

#include "engine/model/BetView.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/LotFuncBase.h"
#include "engine/model/PackedLine.h"

struct TValueRange
{
    int min = 0;
    int max = 0;

    bool operator==(const TValueRange&) const = default;
};

class TLotFunc : public TLotFuncBase
{
public:
    TLotFunc() = delete;

    // The code of an indicator, odds indicator or filter kind name (exact, case-sensitive, not
    // trimmed); -1 for an unknown name.
    static int NameToCode(QStringView name);
    // The values an indicator can take over matchCount matches (14 when below 1); nothing for a
    // code below 1. flag raises the minimum of code 63 to 1.
    static std::optional<TValueRange> GetValueRange(int code, int matchCount = 0, bool flag = false);

    // The indicator over all matches; 0 for a code without a definition.
    static int GetValue(int code, const TBinChipD& d);
    static int GetValue(int code, const TBetView& v);
    // GetValue of one code as a function of the view, for loops that take the same indicator of
    // many bets: the code is settled once, not on every bet. Never null.
    using TValueFunc = int (*)(const TBetView& v);
    static TValueFunc ValueFunction(int code);
    // The masked twin over the flagged matches; 0 for a code without a masked twin.
    static int GetValueMasked(int code, const TBinChipD& d, const TMatchFlags& f);
    static int GetValueMasked(int code, const TBetView& v, uint32_t flagBits);

    static int DigitSum(const TBinChipD& d);
    static int DigitSumMasked(const TBinChipD& d, const TMatchFlags& f);

    // Matches where the lines share an outcome.
    static int Hits(const TBinChipF& a, const TBinChipF& b)
    {
        return PackedLine::sharedMatches(PackedLine::fromMasks(a), PackedLine::fromMasks(b));
    }
    static int HitsMasked(const TBinChipF& a, const TBinChipF& b, const TMatchFlags& f)
    {
        const uint64_t flags = PackedLine::matchBitsToNibbles(PackedLine::flagsToMatchBits(f));
        return PackedLine::sharedMatches(PackedLine::fromMasks(a) & flags, PackedLine::fromMasks(b));
    }
    // Matches where the chip has outcomes and shares none with the bet.
    static int Misses(const TBinChipF& chip, const TBinChipF& bet)
    {
        return PackedLine::misses(PackedLine::fromMasks(chip), PackedLine::fromMasks(bet));
    }
    // Misses, counted only up to limit + 1: what a loop that stops above the limit returns.
    static int MissesUpTo(const TBinChipF& chip, const TBinChipF& bet, int limit)
    {
        return PackedLine::missesUpTo(PackedLine::fromMasks(chip), PackedLine::fromMasks(bet), limit);
    }
    // At most one match where either line has outcomes and they share none.
    static bool AtMostOneMiss(const TBinChipF& a, const TBinChipF& b)
    {
        return PackedLine::atMostOneMiss(PackedLine::fromMasks(a), PackedLine::fromMasks(b));
    }
    static bool SameBet(const TBinChipF& a, const TBinChipF& b)
    {
        return a == b;
    }
    // Every match where the chip has outcomes shares an outcome with the bet.
    static bool ChipContainsBet(const TBinChipF& chip, const TBinChipF& bet)
    {
        return PackedLine::containsBet(PackedLine::fromMasks(chip), PackedLine::fromMasks(bet));
    }

    // Non-overlapping occurrences of sub in text once every "#" is taken out of the text.
    static int CountSubstr(QStringView text, QStringView sub);

    // Byte-wise from the first byte: -1, 0 or 1; the sign reversed when descending.
    static int CompareBets(const TBinChipF& a, const TBinChipF& b, bool descending = false)
    {
        const int c = a < b ? -1 : (b < a ? 1 : 0);
        return descending ? -c : c;
    }
    // Binary search of a list sorted ascending, within low..high (low < 0: from the first,
    // high < 0: to the last); the index found or -1.
    static int FindBet(std::span<const TBinChipF> bets, const TBinChipF& bet, int low = -1, int high = -1);
    static void SortBets(std::span<TBinChipF> bets, bool descending = false);
    // Sorts the lines and moves each tag with its line; tags are resized to the list's length.
    static void SortBetsWith(std::span<TBinChipF> bets, TIntArrayChip& tags, bool descending = false);

    // Per pair i = 0..6 with f7[i] set: the number 10 x digit(2i) + digit(2i+1) is counted when
    // it is in the set.
    static int PairsInSet(const TBinChipD& d, const TValueSet& s, const std::array<uint8_t, 7>& f7);
    // Counted matches of A where B has the same digit.
    static int SameDigits(const TBinChipD& a, const TBinChipD& b);
    static int SameDigitsMasked(const TBinChipD& a, const TBinChipD& b, const TMatchFlags& f);
    // Sum over the chip's matches of the share of its outcomes that the bet holds, 10000 a match.
    static int64_t HitScore(const TBinChipF& chip, const TBinChipF& bet);
    // Matches where A has outcomes and shares none with B and none with C.
    static int MissBoth(const TBinChipF& a, const TBinChipF& b, const TBinChipF& c)
    {
        return PackedLine::missBoth(PackedLine::fromMasks(a), PackedLine::fromMasks(b), PackedLine::fromMasks(c));
    }
    // Matches where the three lines share an outcome.
    static int HitAll(const TBinChipF& a, const TBinChipF& b, const TBinChipF& c)
    {
        return PackedLine::hitAll(PackedLine::fromMasks(a), PackedLine::fromMasks(b), PackedLine::fromMasks(c));
    }
    // Kind 1: MissBoth; 2: HitAll + MissBoth; any other: HitAll.
    static int HitCountByType(const TBinChipF& a, const TBinChipF& b, const TBinChipF& c, int kind);
    // Counted matches whose digit d has bit 2^d in setBits.
    static int DigitSetCount(const TBinChipD& d, uint8_t setBits);
    static int DigitSetCountMasked(const TBinChipD& d, uint8_t setBits, const TMatchFlags& f);
    static int DigitSetCount(const TBetView& v, uint8_t setBits, uint32_t flagBits = PackedLine::AllMatchBits);
    // The largest (from 0) or smallest (from 3) digit of matches 2 to 14 inside the bet.
    static uint8_t MaxDigitFrom2(const TBinChipD& d);
    static uint8_t MinDigitFrom2(const TBinChipD& d);
};
