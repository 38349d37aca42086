#pragma once

// The packed form of a mask line: match k in nibble k (bits 4k..4k+3) of one 64-bit word.
// A single bet packed this way has at most one bit per nibble, so the matches where it hits a
// packed chip are popcount(bet & chip), and the matches where it misses are the nibbles of the
// bet that the AND clears.

#include <bit>
#include <cstdint>

#include "engine/ChipTypes.h"
#include "engine/CurLotDef.h"

namespace PackedLine {

    // The low bit of every used nibble; folding a nibble's four bits onto it gives "nibble not zero".
    inline constexpr uint64_t LowBits = 0x0011111111111111ull;
    inline constexpr uint64_t AllNibbles = 0x00FFFFFFFFFFFFFFull;

    inline uint64_t fromMasks(const TBinChipF& m)
    {
        uint64_t w = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            w |= uint64_t(m[k] & 0x0F) << (4 * k);
        }
        return w;
    }

    inline TBinChipF toMasks(uint64_t w)
    {
        TBinChipF m;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            m[k] = uint8_t((w >> (4 * k)) & 0x0F);
        }
        return m;
    }

    // Digit bet to packed masks: digit d becomes bit 2^d of its nibble, 9 (outside the bet) stays 0.
    inline uint64_t fromDigits(const TBinChipD& d)
    {
        uint64_t w = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            if (d[k] <= 3) {
                w |= uint64_t(1u << d[k]) << (4 * k);
            }
        }
        return w;
    }

    // One bit per non-zero nibble, at the nibble's low bit.
    inline uint64_t nonZeroNibbles(uint64_t w)
    {
        w |= w >> 2;
        w |= w >> 1;
        return w & LowBits;
    }

    // Number of matches that hold a choice.
    inline int usedMatches(uint64_t w)
    {
        return std::popcount(nonZeroNibbles(w));
    }

    // Matches where the two lines share an outcome.
    inline int sharedMatches(uint64_t a, uint64_t b)
    {
        return usedMatches(a & b);
    }

} // namespace PackedLine
