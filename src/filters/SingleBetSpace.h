#pragma once

// The single bets over one set of matches, each numbered by a slot: the bets whose matches
// inside are exactly the set, each with outcome 0, 1 or 3. Filters that compare a bet with a large
// set of lines keep one table entry (a bit, a count) per slot, built in Prepare, so the per-bet
// test is one look-up instead of a scan of every line.
//
// Slots come in rows: the first half of the matches picks the row, the second half the place in
// it; rows are padded to whole 64-bit words, so a row is a run of words that a set of second
// halves can be ORed into. Consecutive single bets of a list mostly differ in the last matches
// and share a row.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"

class TSingleBetSpace
{
public:
    // The outcomes of the game as bits of a mask nibble: 0, 1 and 3.
    static constexpr uint64_t OutcomeBits = 0x0BBBBBBBBBBBBBBull;

    explicit TSingleBetSpace(uint32_t matches);

    uint32_t Matches() const
    {
        return m_matches;
    }
    // The number of slots, padding included.
    int64_t SlotCount() const
    {
        return int64_t(m_rows) * m_rowBits;
    }
    int RowBits() const
    {
        return m_rowBits;
    }

    // The slot of the bet, or -1 when the bet is not a single bet over exactly these matches.
    int64_t SlotOf(const TBetView& bet) const
    {
        if (bet.used != m_matches || bet.pos[2] != 0 || PackedLine::hasCompoundNibble(bet.packed)) {
            return -1;
        }
        const uint32_t ones = bet.pos[1];
        const uint32_t threes = bet.pos[3];
        return int64_t(m_weights[0][ones & 127u]) + m_weights[1][(ones >> 7) & 127u] +
               2 * (int64_t(m_weights[0][threes & 127u]) + m_weights[1][(threes >> 7) & 127u]);
    }

    // The slots of the single bets of a line: row offsets (slots of the first half) and places
    // (slots of the second half); every row offset plus every place is a slot of the line. Each
    // match takes the outcomes 0, 1 and 3 of its nibble; a match without one of them gives none.
    void Split(uint64_t packed, std::vector<int64_t>& rows, std::vector<int32_t>& places) const;

    // Calls f(slot, misses) for every single bet of the space that misses the line in at most
    // maxMisses matches (a miss: the bet's outcome is not one of the line's there).
    template <typename F> void ForEachNear(uint64_t packed, int maxMisses, F&& f) const
    {
        near(packed, maxMisses, 0, 0, 0, f);
    }

    // The number of single bets ForEachNear visits; stops counting above limit.
    int64_t CountNear(uint64_t packed, int maxMisses, int64_t limit) const;

    // The match sets worth a space during a filter run: every match, and the matches chosen in
    // the bet entry when they are fewer.
    static std::vector<uint32_t> RunMatchSets();

private:
    template <typename F> void near(uint64_t packed, int maxMisses, int index, int64_t slot, int misses, F& f) const
    {
        if (index == int(m_order.size())) {
            f(slot, misses);
            return;
        }
        const int k = m_order[size_t(index)];
        const unsigned nibble = unsigned(packed >> (4 * k)) & 0x0Bu;
        for (int code = 0; code < 3; ++code) {
            static constexpr unsigned Bits[3] = {1u, 2u, 8u};
            const bool miss = (nibble & Bits[code]) == 0;
            if (miss && misses == maxMisses) {
                continue;
            }
            near(packed, maxMisses, index + 1, slot + code * m_weight[size_t(k)], misses + (miss ? 1 : 0), f);
        }
    }

    uint32_t m_matches = 0;
    int m_rows = 1;
    int m_rowBits = 64;
    // The slot weight of outcome code 1 (outcome "1") at each match; code 2 (outcome "3") weighs twice.
    std::array<int64_t, 14> m_weight{};
    // Per 7-match chunk of a match set, the sum of the weights of its matches.
    std::array<std::array<uint32_t, 128>, 2> m_weights{};
    // The matches of the set, first half first.
    std::vector<int> m_order;
    int m_firstHalf = 0;
};
