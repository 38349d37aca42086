#pragma once

// The European odds of one issue in memory: per match the win, draw and loss odds as Currency,
// 0 meaning none. The sums and products of a bet's odds live here so that everything that keys
// bets by odds (the odds routines, the odds filters, the sort of a bet list) computes the very
// same values.

#include <array>
#include <cstdint>

#include "engine/ChipTypes.h"
#include "engine/CurLotDef.h"
#include "engine/Currency.h"
#include "engine/LotFuncBase.h"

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

class TOddsMath
{
public:
    TOddsMath() = delete;

    // No match of the table has its three odds.
    static bool IsEmpty(const TOddsTable& table);

    // Sum of the bet's odds; digits other than 0, 1 and 3 add nothing.
    static Currency Sum(const TOddsTable& table, const TBinChipD& bet);
    static Currency SumMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);

    // Product of the bet's odds in match order, each step rounded to 1/10000; 0 when no factor
    // was applied (or the product is exactly 1). Once a step leaves the range the product is the
    // largest value, whatever follows.
    static Currency Product(const TOddsTable& table, const TBinChipD& bet);
    static Currency ProductMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask);
};
