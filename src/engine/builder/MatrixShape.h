#pragma once

// The shape of a compound for the matrix shrinking modes. Every match gets slots: a kept match one
// slot with all its outcomes; otherwise one slot per character of an item of up to three characters
// ("#" an empty slot), or three slots cut from a longer item. The matches are numbered (order 1
// first) three-slot matches first, then two-slot, then one-slot ones, each group in match order, and
// the shape key is 2^(two-slot matches) x 3^(three-slot matches). A row of a covering table picks
// one slot per match: the 2-bit field (row >> 2(order - 1)) & 3 holds the slot number from 1, 0
// for no outcome.

#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

#include "engine/model/ChipTypes.h"
#include "engine/model/CurLotDef.h"

class TMatrixShape
{
public:
    struct Match
    {
        // The outcome masks of the slots; slotCount of them are used.
        std::array<uint8_t, 3> outcomes{};
        int slotCount = 1;
        // A kept match takes its whole single slot in every row.
        bool kept = false;
        // 1 to 14.
        int order = 0;
    };

    // The shape of 14 comma items under a keep mask ("Y" keeps a match); the items are trimmed.
    static TMatrixShape FromItems(const QStringList& items, QStringView keepMask);

    const Match& match(int k) const
    {
        return m_matches[size_t(k)];
    }
    int32_t key() const
    {
        return m_key;
    }
    int ternaryMatches() const
    {
        return m_ternary;
    }
    int binaryMatches() const
    {
        return m_binary;
    }

    // The bet line of a row. False when a field names a slot that the match does not have.
    bool RowToMasks(uint32_t row, TBinChipF& line) const;

private:
    std::array<Match, CurLotDef::MatchCount> m_matches{};
    int32_t m_key = 1;
    int m_ternary = 0;
    int m_binary = 0;
};
