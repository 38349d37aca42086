#pragma once

// Data shared by the benchmarks.

#include "engine/model/ChipTypes.h"
#include "engine/model/LotChip.h"

// All 4,782,969 single bets in mask form, counting through outcomes 0, 1, 3 from the last match.
inline const TArrBinChipF& allBets()
{
    static const TArrBinChipF bets = [] {
        TArrBinChipF list;
        list.reserve(TLotChip::AllBets);
        TBinChipF line;
        line.fill(1);
        static constexpr uint8_t Next[16] = {0, 2, 8, 0, 0, 0, 0, 0, 1};
        for (int n = 0; n < TLotChip::AllBets; ++n) {
            list.push_back(line);
            for (int k = 13; k >= 0; --k) {
                line[k] = Next[line[k]];
                if (line[k] != 1) {
                    break;
                }
            }
        }
        return list;
    }();
    return bets;
}
