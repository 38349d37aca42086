#pragma once

// "合并投注" without its window: gathers bet lists, counts for every single bet how often it occurs
// among them (a compound counts as its single bets), and returns the bets whose count lies in a
// range: 1..n is the union of n lists. A bet that one list holds twice counts twice there, so n..n
// keeps the bets counted n times, which need not all be in every list.
//
// A single bet is kept as a 28-bit key, two bits a match ("#" 0, "0" 1, "1" 2, "3" 3, match 1 the
// most significant), so the key order is the text order and millions of bets sort in one radix
// pass per byte.

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/model/ChipTypes.h"

class TChipStream;

class TMerger
{
public:
    enum class SortColumn
    {
        Text,
        Count,
    };
    // One distinct single bet and how often it was gathered.
    struct Entry
    {
        uint32_t key;
        uint32_t count;
    };

    // ---- the gathered lists: records as they were read, compounds not split

    // Appends every record of the stream.
    void AddStream(const TChipStream& list);
    void ClearSource();
    int64_t SourceCount() const
    {
        return int64_t(m_source.size());
    }
    QString SourceText(int64_t i) const;
    // Every gathered record as text, one a line (CR LF).
    QString SourceAllText() const;

    // ---- merging

    // Splits the gathered records into single bets, sorts them and counts the runs of equal bets;
    // the merged entries come in text order. Reports progress and stops on the stop flag: false,
    // the merged entries empty, when cancelled (error empty) or out of memory.
    bool Merge(QString* error);
    // Merge in two halves, for a worker: the entries built from the gathered records alone (which
    // stay unchanged meanwhile), then put in place on the thread that owns the merger.
    bool BuildMerged(std::vector<Entry>& merged, QString* error) const;
    void TakeMerged(std::vector<Entry> merged);
    int64_t MergedCount() const
    {
        return int64_t(m_merged.size());
    }
    QString MergedText(int64_t i) const;
    uint32_t MergedBetCount(int64_t i) const
    {
        return m_merged[size_t(i)].count;
    }
    void ClearMerged();
    // Sorts the merged entries by text (byte order) or count; ties keep their order.
    void SortMerged(SortColumn column, bool descending);

    // The merged entries whose count lies in min..max, in their current order, as single bets
    // into out (built beside the current list). False, out untouched, when out of memory.
    bool Return(int64_t min, int64_t max, TChipStream& out, QString* error) const;

    static QString KeyText(uint32_t key);
    static TBinChipF KeyMasks(uint32_t key);

private:
    std::vector<TBinChipF> m_source;
    std::vector<Entry> m_merged;
};
