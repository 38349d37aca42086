#pragma once

// The two hit kernels of the covering and matrix loops, and bet copies.

#include <span>

#include "engine/model/ChipTypes.h"
#include "engine/model/PackedLine.h"

class TSupLotFunc
{
public:
    TSupLotFunc() = delete;

    static TBinChipF CopyBet(const TBinChipF& src)
    {
        return src;
    }
    static TArrBinChipF CopyBets(std::span<const TBinChipF> src)
    {
        return TArrBinChipF(src.begin(), src.end());
    }
    // Matches where the lines share no outcome (an empty byte on either side is a miss), counted
    // only up to limit + 1: what a loop that stops above the limit returns.
    static int MissCountUpTo(const TBinChipF& a, const TBinChipF& b, int limit)
    {
        return PackedLine::cappedCount(PackedLine::missCount(PackedLine::fromMasks(a), PackedLine::fromMasks(b)),
                                       limit);
    }
    // Matches where the lines share an outcome.
    static int HitCount(const TBinChipF& a, const TBinChipF& b)
    {
        return PackedLine::sharedMatches(PackedLine::fromMasks(a), PackedLine::fromMasks(b));
    }
};
