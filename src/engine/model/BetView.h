#pragma once

// The per-bet view: everything the filters, indicators and hit kernels read from one single bet,
// computed once when the bet is taken up. The filter run keeps one per worker thread as its
// current bet and fills it before testing each bet.

#include <array>
#include <cstdint>

#include "engine/model/ChipTypes.h"

struct TBetView
{
    // Bet line in mask form.
    TBinChipF masks{};
    // The same bet in digit form: 0, 1 or 3, or 9 for a match outside the bet.
    TBinChipD digits{};
    // The mask line packed, match k in nibble k.
    uint64_t packed = 0;
    // Per digit 0..3: bit k set when match k has that digit.
    std::array<uint16_t, 4> pos{};
    // Bit k set when match k is inside the bet (digit not 9).
    uint16_t used = 0;

    // From a bet line. A compound match takes the digit that TAChipFunc::MaskToDigit gives it.
    void fill(const TBinChipF& line);
    // The same, straight from a 14-byte record of a list.
    void fill(const uint8_t* line);
    // From a digit bet. A byte other than 0..3 counts as outside the bet (9).
    void fillDigits(const TBinChipD& d);

private:
    void fillOddBytes();

public:
    static TBetView of(const TBinChipF& line)
    {
        TBetView v;
        v.fill(line);
        return v;
    }
    static TBetView ofDigits(const TBinChipD& d)
    {
        TBetView v;
        v.fillDigits(d);
        return v;
    }
};
