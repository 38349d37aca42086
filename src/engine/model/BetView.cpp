#include "engine/model/BetView.h"

#include <array>
#include <cstring>

#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"

namespace {

    // Per byte (0..15): 1 when the byte is at least t.
    inline uint64_t atLeast(uint64_t x, unsigned t)
    {
        return ((x + (0x80u - t) * PackedLine::ByteOnes) >> 7) & PackedLine::ByteOnes;
    }

    // Eight mask bytes (0..15) to their digits by the mask-to-digit table: 0 -> 9, 1 -> 0,
    // 2..3 -> 1, 4..5 -> 2, 6..15 -> 3.
    inline uint64_t digitsOfLane(uint64_t x)
    {
        return atLeast(x, 2) + atLeast(x, 4) + atLeast(x, 6) + (PackedLine::ByteOnes - atLeast(x, 1)) * 9;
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

void TBetView::fillPlain(const uint8_t* line)
{
    std::memcpy(masks.data(), line, CurLotDef::MatchCount);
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
