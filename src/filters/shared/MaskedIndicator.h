#pragma once

// Indicators of a bet over a group of matches as functions settled once per condition line, so
// that the per-bet test of the group kinds calls one function without looking the code up. The
// counts of outcomes are bit counts of the bet's position masks; the other indicators go to the
// masked forms of TLotFunc.

#include <cstdint>

#include "engine/model/BetView.h"

class TMaskedIndicator
{
public:
    TMaskedIndicator() = delete;

    // The value of the indicator over the flagged matches (bit k for match k).
    using TFunc = int (*)(const TBetView& bet, uint32_t flags);

    // Never null: a code without a masked form gives a function whose value is always 0.
    static TFunc Function(int code);
};
