#pragma once

// Data shared by the benchmarks.

#include <QString>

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

// A compound bet text drawn from `seed`: each of the first `compoundMatches` matches takes one of
// 3, 1, 0, (31), (10), (310); the others a single outcome.
inline QString randomChipText(uint32_t& seed, int compoundMatches = 14)
{
    static const QString outcomes[] = {QStringLiteral("3"),
                                       QStringLiteral("1"),
                                       QStringLiteral("0"),
                                       QStringLiteral("(31)"),
                                       QStringLiteral("(10)"),
                                       QStringLiteral("(310)")};
    QString chip;
    for (int k = 0; k < 14; ++k) {
        seed = seed * 1103515245u + 12345u;
        chip += outcomes[(seed >> 16) % (k < compoundMatches ? 6 : 3)];
    }
    return chip;
}
