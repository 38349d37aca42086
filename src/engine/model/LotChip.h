#pragma once

// A set of single bets, indexed by the bet's base-3 number (the first match most significant;
// digit 0 -> 0, 1 -> 1, 3 -> 2). Created with 3^14 entries it holds any set of 14-match bets,
// and membership is one bit test.

#include <cstdint>
#include <vector>

#include "engine/model/BetView.h"
#include "engine/model/ChipTypes.h"

class TLotChip
{
public:
    // Every single bet of 14 matches.
    static constexpr int AllBets = 4782969;

    explicit TLotChip(int size = AllBets);

    // Indices outside 0..High are never members; including or excluding them does nothing.
    bool Contains(int index) const
    {
        return unsigned(index) < unsigned(m_size) && ((m_words[unsigned(index) >> 6] >> (index & 63)) & 1u) != 0;
    }
    void Include(int index)
    {
        if (unsigned(index) < unsigned(m_size)) {
            m_words[unsigned(index) >> 6] |= uint64_t(1) << (index & 63);
        }
    }
    void Exclude(int index)
    {
        if (unsigned(index) < unsigned(m_size)) {
            m_words[unsigned(index) >> 6] &= ~(uint64_t(1) << (index & 63));
        }
    }
    void ClearAll();
    void Fill(bool value);

    // The last index.
    int High() const
    {
        return m_size - 1;
    }
    int Size() const
    {
        return m_size;
    }
    int Count() const;

    // 1 -> 1, 3 -> 2, any other digit -> 0.
    static int DigitCode(uint8_t digit)
    {
        return digit == 1 ? 1 : (digit == 3 ? 2 : 0);
    }
    static int BetIndex(const TBinChipD& d);
    // The same from the per-digit match sets of a filled view.
    static int BetIndex(const TBetView& v);

    bool ContainsBet(const TBinChipD& d) const
    {
        return Contains(BetIndex(d));
    }
    void IncludeBet(const TBinChipD& d)
    {
        Include(BetIndex(d));
    }
    bool ContainsBet(const TBetView& v) const
    {
        return Contains(BetIndex(v));
    }

private:
    int m_size;
    std::vector<uint64_t> m_words;
};
