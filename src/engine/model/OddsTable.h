#pragma once

// The European odds of one issue in memory: per match the win, draw and loss odds as Currency,
// 0 meaning none. The sums and products of a bet's odds live here so that everything that keys
// bets by odds (the odds routines, the odds filters, the sort of a bet list) computes the very
// same values.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Currency.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFuncBase.h"

struct TOddsEntry
{
    // Kept for the callers that store a value of their own beside the odds; the parser leaves it.
    Currency Spare;
    // The odds of outcome 3, 1 and 0, in this order.
    std::array<Currency, 3> Odds{};

    // The odds of outcome 3, 1 or 0; nothing (0) for any other digit.
    Currency OfDigit(uint8_t digit) const
    {
        switch (digit) {
        case 3:
            return Odds[0];
        case 1:
            return Odds[1];
        case 0:
            return Odds[2];
        default:
            return Currency();
        }
    }
    // All three odds are there.
    bool HasOdds() const
    {
        return !Odds[0].isZero() && !Odds[1].isZero() && !Odds[2].isZero();
    }
};

using TOddsTable = std::array<TOddsEntry, CurLotDef::MatchCount>;
using TArrCurrency = std::vector<Currency>;
using TZoneBounds = std::array<Currency, 27>;

class TOddsMath
{
public:
    TOddsMath() = delete;

    // No match of the table has its three odds.
    static bool IsEmpty(const TOddsTable& table);
    // Odds beyond this (and below 0) are no odds any bookmaker gives; sums and products of such
    // values leave 64 bits, so the filters refuse them as the issue import does.
    static constexpr int64_t MaxOdds = 10000;
    // Every odds of the table lies in 0 (none) .. below MaxOdds.
    static bool IsSane(const TOddsTable& table);

    // Sum of the bet's odds; digits other than 0, 1 and 3 add nothing.
    static Currency Sum(const TOddsTable& table, const TBinChipD& bet);
    static Currency SumMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);

    // Product of the bet's odds in match order, each step rounded to 1/10000; 0 when no factor
    // was applied (or the product is exactly 1). Once a step leaves the range the product is the
    // largest value, whatever follows.
    static Currency Product(const TOddsTable& table, const TBinChipD& bet);
    static Currency ProductMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);

    // The odds products of all bets, ascending. A product that leaves the range, and so every
    // product of its branch, is the largest value.
    static TArrCurrency BuildProductList(const TOddsTable& table);
    // The same into a list whose memory is kept between calls.
    static void BuildProductList(const TOddsTable& table, TArrCurrency& list);
    // Over the masked matches only: 3^k products for k masked matches.
    static TArrCurrency BuildProductListMasked(const TOddsTable& table, const TMatchFlags& mask);
    // 1 + the number of smaller products when the product is in the list; otherwise the number of
    // smaller products, but at least 1.
    static int GetProbRank(const TArrCurrency& list, Currency product);
    // Bound i (from 0) is the element at (length div 27) x i; all 0 for an empty list.
    static void GetZoneBounds(const TArrCurrency& list, TZoneBounds& bounds);
    // The number of leading bounds below the product, 0 to 27.
    static int GetZoneIndex(const TZoneBounds& bounds, Currency product);
    // Rank and zone of a product among all bets of the table, as GetProbRank and GetZoneIndex
    // over the sorted list would give them, without sorting. scratch keeps its memory between calls.
    static void RankAndZone(const TOddsTable& table, Currency product, TArrCurrency& scratch, int& rank, int& zone);
};
