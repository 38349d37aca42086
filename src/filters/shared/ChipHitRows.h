#pragma once

// The compiled lines of the kinds that judge a bet by its hits on chips: per line the chip packed,
// the hit range and whether the line deletes. A line is broken when the hits lie outside the range
// on a keep line, inside it on a delete line.

#include <QStringList>

#include <cstdint>
#include <vector>

#include "engine/filter/Filter.h"
#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"

class TChipHitRows
{
public:
    struct TRow
    {
        uint64_t chip = 0;
        int min = 0;
        int max = 0;
        bool del = false;
    };

    void Clear()
    {
        m_rows.clear();
    }
    void Add(uint64_t chip, int min, int max, bool del)
    {
        m_rows.push_back({chip, min, max, del});
    }
    const std::vector<TRow>& Rows() const
    {
        return m_rows;
    }

    // The matches where the bet has an outcome of the chip.
    static int Hits(const TBetView& bet, uint64_t chip)
    {
        return PackedLine::sharedMatches(bet.packed, chip);
    }
    static bool Broken(const TRow& row, int hits)
    {
        return (hits < row.min || hits > row.max) != row.del;
    }

    // The broken lines, counted up to stopAt (the first count at which the bet fails anyway).
    int CountBroken(const TBetView& bet, int64_t stopAt) const
    {
        int errors = 0;
        for (const TRow& row : m_rows) {
            if (Broken(row, Hits(bet, row.chip)) && ++errors >= stopAt) {
                break;
            }
        }
        return errors;
    }

    // An explanation item per broken row, or per row when showAll, captioned by its line.
    void Explain(const TBetView& bet, bool showAll, const QStringList& lines, TDebugResult& r) const;

    // The batch assistant of the chip-hit kinds: every line "head:range" whose first ":" is not its
    // first character gets the narrowest range of hits that covers the set's share of the draws;
    // the chip is the head, without its "X|" prefix when prefixed. Lines come out trimmed. Returns
    // the number of lines changed.
    static int CoverLines(QStringList& lines, const TBatFltSet& set, bool prefixed);

private:
    std::vector<TRow> m_rows;
};
