#pragma once

// The packed form of a mask line: match k in nibble k (bits 4k..4k+3) of one 64-bit word.
// A single bet packed this way has at most one bit per nibble, so the matches where it hits a
// packed chip are popcount(bet & chip), and the matches where it misses are the nibbles of the
// bet that the AND clears.
//
// Lines hold masks 0..15; bits above the low nibble of a byte are not packed.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/model/ChipTypes.h"
#include "engine/model/CurLotDef.h"

namespace PackedLine {

    static_assert(std::endian::native == std::endian::little, "the byte-parallel packing assumes little endian");

    // The low bit of every used nibble; folding a nibble's four bits onto it gives "nibble not zero".
    inline constexpr uint64_t LowBits = 0x0011111111111111ull;
    inline constexpr uint64_t AllNibbles = 0x00FFFFFFFFFFFFFFull;
    // 1 in every byte, for byte-parallel arithmetic on eight bytes of a line or a text.
    inline constexpr uint64_t ByteOnes = 0x0101010101010101ull;
    // One bit per match, bit k for match k.
    inline constexpr uint32_t AllMatchBits = (1u << CurLotDef::MatchCount) - 1;

    namespace detail {

        inline uint64_t load8(const uint8_t* p)
        {
            uint64_t x;
            std::memcpy(&x, p, sizeof x);
            return x;
        }

        // The low nibbles of 8 bytes side by side in the low 32 bits.
        inline uint64_t packBytes(uint64_t x)
        {
            x &= 0x0F0F0F0F0F0F0F0Full;
            x = (x | (x >> 4)) & 0x00FF00FF00FF00FFull;
            x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
            x = (x | (x >> 16)) & 0x00000000FFFFFFFFull;
            return x;
        }

    } // namespace detail

    inline uint64_t fromMasks(const TBinChipF& m)
    {
        // Bytes 0..7 and 6..13 in two loads; the overlap (6, 7) is dropped from the second.
        const uint64_t low = detail::packBytes(detail::load8(m.data()));
        const uint64_t high = detail::packBytes(detail::load8(m.data() + 6)) >> 8;
        return low | (high << 32);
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

    // True when some nibble holds more than one outcome (a compound line).
    inline bool hasCompoundNibble(uint64_t w)
    {
        // Even and odd nibbles in byte lanes; a guard bit keeps n - 1 from borrowing across lanes.
        constexpr uint64_t Lanes = 0x0F0F0F0F0F0F0F0Full;
        constexpr uint64_t Guard = 0x8080808080808080ull;
        constexpr uint64_t Ones = 0x0101010101010101ull;
        const uint64_t even = w & Lanes;
        const uint64_t odd = (w >> 4) & Lanes;
        return ((((even | Guard) - Ones) & even) | (((odd | Guard) - Ones) & odd)) != 0;
    }

    // Bits at the nibbles' low bits (4k) gathered to bits k: the match bits of a nibble set.
    inline uint32_t lowBitsToMatchBits(uint64_t x)
    {
        x &= LowBits;
        x = (x | (x >> 3)) & 0x0303030303030303ull;
        x = (x | (x >> 6)) & 0x000F000F000F000Full;
        x = (x | (x >> 12)) & 0x000000FF000000FFull;
        x = (x | (x >> 24)) & 0x000000000000FFFFull;
        return uint32_t(x);
    }

    // The reverse: bit k to bit 4k.
    inline uint64_t matchBitsToLowBits(uint32_t bits)
    {
        uint64_t x = bits & AllMatchBits;
        x = (x | (x << 24)) & 0x000000FF000000FFull;
        x = (x | (x << 12)) & 0x000F000F000F000Full;
        x = (x | (x << 6)) & 0x0303030303030303ull;
        x = (x | (x << 3)) & 0x1111111111111111ull;
        return x;
    }

    // Whole nibbles of the flagged matches, to AND a packed line with.
    inline uint64_t matchBitsToNibbles(uint32_t bits)
    {
        return matchBitsToLowBits(bits) * 0x0F;
    }

    // Matches whose outcome set contains the outcome bit `bit` (0..3).
    inline uint32_t outcomeMatches(uint64_t w, int bit)
    {
        return lowBitsToMatchBits(w >> bit);
    }

    // 14 flag bytes (non-zero = take part) to match bits.
    inline uint32_t flagsToMatchBits(const std::array<uint8_t, CurLotDef::MatchCount>& f)
    {
        uint32_t bits = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            bits |= uint32_t(f[k] != 0) << k;
        }
        return bits;
    }

    // Bit count of a word whose bits sit at the nibbles' low bits: the running sums of the
    // nibbles (at most 14, no carry) meet in nibble 13. One multiply, no popcount instruction.
    inline int countLowBits(uint64_t x)
    {
        return int(((x & LowBits) * LowBits) >> 52) & 0x0F;
    }

    namespace detail {

        // Bit counts of 0..127, for counting a set of matches in two halves.
        inline constexpr auto HalfCounts = [] {
            std::array<uint8_t, 128> t{};
            for (unsigned x = 0; x < 128; ++x) {
                t[x] = uint8_t(std::popcount(x));
            }
            return t;
        }();

    } // namespace detail

    // Bit count of a set of matches (below 2^14). Baseline x86-64 has no popcount instruction
    // and std::popcount becomes a library call there, too slow for the per-bet kernels.
    inline int countMatches(uint32_t x)
    {
#if defined(__x86_64__) && !defined(__POPCNT__)
        return detail::HalfCounts[x & 127u] + detail::HalfCounts[(x >> 7) & 127u];
#else
        return std::popcount(x & AllMatchBits);
#endif
    }

    // Number of matches that hold a choice.
    inline int usedMatches(uint64_t w)
    {
        return countLowBits(nonZeroNibbles(w));
    }

    // Matches where the two lines share an outcome.
    inline int sharedMatches(uint64_t a, uint64_t b)
    {
        return usedMatches(a & b);
    }

    // Matches where the chip has outcomes and the bet shares none of them.
    inline uint64_t missNibbles(uint64_t chip, uint64_t bet)
    {
        return nonZeroNibbles(chip) & ~nonZeroNibbles(chip & bet);
    }

    inline int misses(uint64_t chip, uint64_t bet)
    {
        return countLowBits(missNibbles(chip, bet));
    }

    // The count of an early-stopping miss loop: it stops at the first count above the limit.
    inline int cappedCount(int count, int limit)
    {
        const int cap = limit < 0 ? 1 : limit + 1;
        return count < cap ? count : cap;
    }

    inline int missesUpTo(uint64_t chip, uint64_t bet, int limit)
    {
        return cappedCount(misses(chip, bet), limit);
    }

    inline bool containsBet(uint64_t chip, uint64_t bet)
    {
        return missNibbles(chip, bet) == 0;
    }

    // At most one match where either side has outcomes and they share none.
    inline bool atMostOneMiss(uint64_t a, uint64_t b)
    {
        const uint64_t m = nonZeroNibbles(a | b) & ~nonZeroNibbles(a & b);
        return (m & (m - 1)) == 0;
    }

    // Matches where A has outcomes and shares none with B and none with C.
    inline int missBoth(uint64_t a, uint64_t b, uint64_t c)
    {
        return countLowBits(nonZeroNibbles(a) & ~nonZeroNibbles(a & b) & ~nonZeroNibbles(a & c));
    }

    // Matches where all three lines share an outcome.
    inline int hitAll(uint64_t a, uint64_t b, uint64_t c)
    {
        return usedMatches(a & b & c);
    }

    // Matches where the lines share no outcome, an empty byte on either side counting as a miss.
    inline int missCount(uint64_t a, uint64_t b)
    {
        return CurLotDef::MatchCount - sharedMatches(a, b);
    }

} // namespace PackedLine
