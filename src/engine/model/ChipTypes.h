#pragma once

// The bet forms shared by the whole engine.

#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// Bet line in mask form: byte k is the outcome mask of match k+1 ("0" = 1, "1" = 2, "3" = 8, 0 = no choice).
using TBinChipF = std::array<uint8_t, 14>;
// Single bet in digit form: byte k is 0, 1 or 3, or 9 for a match outside the bet.
using TBinChipD = std::array<uint8_t, 14>;

using TArrBinChipF = std::vector<TBinChipF>;
using TArrBinChipD = std::vector<TBinChipD>;

// 15 bytes of 0 or 1; byte k (1..14) stands for match k.
using TArrFlag = std::array<uint8_t, 15>;
using TArrArrFlag = std::vector<TArrFlag>;

using TStrArrayChip = QStringList;
using TIntArrayChip = std::vector<uint32_t>;
using TByteArrayChip = std::vector<uint8_t>;
