#include "engine/model/LotChip.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/model/CurLotDef.h"

namespace {

    // Weights of the matches of a 7-bit half of a match set: bit i of the first half is match i
    // (weight 3^(13 - i)), bit i of the second half is match 7 + i (weight 3^(6 - i)).
    constexpr auto halfWeights(int firstPower)
    {
        std::array<int, 128> t{};
        for (int x = 0; x < 128; ++x) {
            int sum = 0;
            for (int i = 0; i < 7; ++i) {
                if ((x >> i) & 1) {
                    int w = 1;
                    for (int p = 0; p < firstPower - i; ++p) {
                        w *= 3;
                    }
                    sum += w;
                }
            }
            t[x] = sum;
        }
        return t;
    }

    constexpr auto FirstHalfWeights = halfWeights(13);
    constexpr auto SecondHalfWeights = halfWeights(6);

    inline int weightOf(uint32_t matches)
    {
        return FirstHalfWeights[matches & 127u] + SecondHalfWeights[(matches >> 7) & 127u];
    }

} // namespace

TLotChip::TLotChip(int size)
    : m_size(size > 0 ? size : 0)
    , m_words((size_t(m_size) + 63) / 64, 0)
{
}

void TLotChip::ClearAll()
{
    Fill(false);
}

void TLotChip::Fill(bool value)
{
    std::fill(m_words.begin(), m_words.end(), value ? ~uint64_t(0) : 0);
    if (value && (m_size & 63) != 0) {
        // Bits past the last index stay clear so that Count and the words agree.
        m_words.back() &= (uint64_t(1) << (m_size & 63)) - 1;
    }
}

int TLotChip::Count() const
{
    int n = 0;
    for (uint64_t w : m_words) {
        n += std::popcount(w);
    }
    return n;
}

int TLotChip::BetIndex(const TBinChipD& d)
{
    // Two independent halves shorten the chain of multiply-adds.
    int first = 0;
    int second = 0;
    for (int k = 0; k < 7; ++k) {
        first = first * 3 + DigitCode(d[k]);
        second = second * 3 + DigitCode(d[k + 7]);
    }
    return first * 2187 + second;
}

int TLotChip::BetIndex(const TBetView& v)
{
    return weightOf(v.pos[1]) + 2 * weightOf(v.pos[3]);
}
