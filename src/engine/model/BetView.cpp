#include "engine/model/BetView.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"

namespace {

    constexpr uint64_t Ones = 0x0101010101010101ull;

    // Per byte (0..15): 1 when the byte is at least t.
    inline uint64_t atLeast(uint64_t x, unsigned t)
    {
        return ((x + (0x80u - t) * Ones) >> 7) & Ones;
    }

    // Eight mask bytes (0..15) to their digits by the mask-to-digit table: 0 -> 9, 1 -> 0,
    // 2..3 -> 1, 4..5 -> 2, 6..15 -> 3.
    inline uint64_t digitsOfLane(uint64_t x)
    {
        return atLeast(x, 2) + atLeast(x, 4) + atLeast(x, 6) + (Ones - atLeast(x, 1)) * 9;
    }

    // Per byte of a packed line (two matches): the matches of each digit, digit d in bits
    // 16d.. of the word, the byte's first match at bit 0 and its second at bit 1. A nibble with
    // several outcomes takes the digit of the mask-to-digit table.
    constexpr auto DigitLanes = [] {
        std::array<uint64_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            uint64_t lanes = 0;
            for (unsigned half = 0; half < 2; ++half) {
                const unsigned nibble = (b >> (4 * half)) & 15u;
                if (nibble != 0) {
                    lanes |= uint64_t(1) << (16 * CurLotDef::MaskToDigit[nibble] + half);
                }
            }
            t[b] = lanes;
        }
        return t;
    }();

    void positionsFromDigits(TBetView& v)
    {
        v.pos = {};
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            if (v.digits[k] <= 3) {
                v.pos[v.digits[k]] |= uint16_t(1u << k);
            }
        }
    }

    void positionsFromPacked(TBetView& v)
    {
        uint64_t lanes = 0;
        for (int j = 0; j < CurLotDef::MatchCount / 2; ++j) {
            lanes |= DigitLanes[(v.packed >> (8 * j)) & 0xFF] << (2 * j);
        }
        for (int d = 0; d < 4; ++d) {
            v.pos[d] = uint16_t((lanes >> (16 * d)) & PackedLine::AllMatchBits);
        }
    }

} // namespace

void TBetView::fill(const TBinChipF& line)
{
    fill(line.data());
}

void TBetView::fill(const uint8_t* line)
{
    std::memcpy(masks.data(), line, CurLotDef::MatchCount);
#if defined(__SSE2__)
    // Bytes 0..13 in one register, bytes 14 and 15 zero; read from the record itself, not from a
    // copy just stored, which the processor would have to gather from several stores.
    const __m128i m =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line)),
                           _mm_srli_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + 6)), 16));
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_andnot_si128(_mm_set1_epi8(0x0F), m), zero)) != 0xFFFF) {
        fillOddBytes();
        return;
    }
    // Two matches a 16-bit lane: the second's mask shifted onto the high nibble of the first's byte,
    // then the lanes' low bytes side by side.
    const __m128i pairs = _mm_and_si128(_mm_or_si128(m, _mm_srli_epi16(m, 4)), _mm_set1_epi16(0x00FF));
    packed = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, zero)));
    // The digits by comparisons, the match set of each digit by one byte compare and a move mask.
    // Bytes 14 and 15 are 0 and come out as 9.
    __m128i d = zero;
    d = _mm_sub_epi8(d, _mm_cmpgt_epi8(m, _mm_set1_epi8(1)));
    d = _mm_sub_epi8(d, _mm_cmpgt_epi8(m, _mm_set1_epi8(3)));
    d = _mm_sub_epi8(d, _mm_cmpgt_epi8(m, _mm_set1_epi8(5)));
    d = _mm_add_epi8(d, _mm_and_si128(_mm_cmpeq_epi8(m, zero), _mm_set1_epi8(9)));
    // Bytes 0..7 and 6..13 in two 8-byte stores.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(digits.data()), d);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(digits.data() + 6), _mm_srli_si128(d, 6));
    const auto matchesOf = [d](char digit) {
        return uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_set1_epi8(digit))));
    };
    pos[0] = matchesOf(0);
    pos[1] = matchesOf(1);
    pos[2] = matchesOf(2);
    pos[3] = matchesOf(3);
#else
    const uint64_t low = PackedLine::detail::load8(line);
    const uint64_t high = PackedLine::detail::load8(line + 6);
    if (((low | high) & 0xF0F0F0F0F0F0F0F0ull) != 0) {
        fillOddBytes();
        return;
    }
    packed = PackedLine::detail::packBytes(low) | ((PackedLine::detail::packBytes(high) >> 8) << 32);
    const uint64_t d0 = digitsOfLane(low);
    const uint64_t d1 = digitsOfLane(high);
    std::memcpy(digits.data(), &d0, 8);
    std::memcpy(digits.data() + 6, &d1, 8);
    positionsFromPacked(*this);
#endif
    used = pos[0] | pos[1] | pos[2] | pos[3];
}

void TBetView::fillOddBytes()
{
    // Bytes above 15 hold no valid mask: their low nibbles are packed, their digits read as the
    // codec reads them.
    packed = PackedLine::fromMasks(masks);
    digits = TAChipFunc::MasksToDigits(masks);
    positionsFromDigits(*this);
    used = pos[0] | pos[1] | pos[2] | pos[3];
}

void TBetView::fillDigits(const TBinChipD& d)
{
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        const bool inside = d[k] <= 3;
        digits[k] = inside ? d[k] : 9;
        masks[k] = inside ? uint8_t(1u << d[k]) : 0;
    }
    packed = PackedLine::fromMasks(masks);
    positionsFromPacked(*this);
    used = pos[0] | pos[1] | pos[2] | pos[3];
}
