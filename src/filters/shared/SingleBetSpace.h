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

    // The number of slot rows, and of places in a row that hold a bet (the rest is padding).
    int Rows() const
    {
        return m_rows;
    }
    int Places() const
    {
        return m_places;
    }
    // The nibbles of the matches that pick the row, and of those that pick the place.
    uint64_t RowNibbles() const;
    uint64_t PlaceNibbles() const;
    // The single bets of the row matches by row number, and of the place matches by place, as
    // packed lines (the other matches empty).
    std::vector<uint64_t> RowLines() const;
    std::vector<uint64_t> PlaceLines() const;

    // The number of single bets of the space that miss the line in at most maxMisses matches (a
    // miss: the bet's outcome is not one of the line's there); stops counting above limit.
    int64_t CountNear(uint64_t packed, int maxMisses, int64_t limit) const;

    // The match sets worth a space during a filter run: every match, and the matches chosen in
    // the bet entry when they are fewer.
    static std::vector<uint32_t> RunMatchSets();

private:
    // The packed single bet of the matches order[from..to) whose codes, read as a number in base 3
    // with the last match lowest, make n.
    uint64_t lineOf(int from, int to, int64_t n) const;

    uint32_t m_matches = 0;
    int m_rows = 1;
    int m_places = 1;
    int m_rowBits = 64;
    // The slot weight of outcome code 1 (outcome "1") at each match; code 2 (outcome "3") weighs twice.
    std::array<int64_t, 14> m_weight{};
    // Per 7-match chunk of a match set, the sum of the weights of its matches.
    std::array<std::array<uint32_t, 128>, 2> m_weights{};
    // The matches of the set, first half first.
    std::vector<int> m_order;
    int m_firstHalf = 0;
};
