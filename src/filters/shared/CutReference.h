#pragma once

// The value of an indicator over a reference bet (a drawn result, a chosen single bet) cut to the
// matches of the bet under test: the reference keeps its digits where the bet has a pick and is
// outside the bet elsewhere.
//
// The value depends on the bet's set of matches only, so it is kept per set. The set of every
// match, which nearly every bet of a 14-match run has, is computed at construction; the others
// are computed by the first test that meets them and stored for the later ones. A cell is written
// once with the one value it can hold, through an atomic reference, so tests on several threads
// share the store without a lock; it is allocated once, and its pages are taken by the system only
// where a set is met.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/model/BetView.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/PackedLine.h"

class TCutReference
{
public:
    // code: an indicator code; reference: a digit bet, 9 outside it.
    TCutReference(int code, const TBinChipD& reference);

    int code() const
    {
        return m_code;
    }
    const TBinChipD& reference() const
    {
        return m_reference;
    }

    // The indicator over the reference cut to the bet's matches.
    int valueFor(const TBetView& bet) const
    {
        if (bet.used == PackedLine::AllMatchBits) {
            return m_full;
        }
        return stored(bet);
    }

private:
    struct TFree
    {
        void operator()(int16_t* p) const
        {
            std::free(p);
        }
    };

    int stored(const TBetView& bet) const;

    int m_code;
    TBinChipD m_reference;
    int m_full;
    // Per set of matches: the value plus Bias, 0 while not yet computed.
    std::unique_ptr<int16_t[], TFree> m_cells;
};
