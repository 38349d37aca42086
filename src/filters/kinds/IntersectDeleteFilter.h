#pragma once

// "交集滤除": a set of bets, one bet text (single or compound) per line; a bet that lies in the
// set is removed: at every match where the bet has an outcome, some line of the set holds that
// outcome. "交集保留" (TIntersectKeepFilter) keeps exactly those bets instead.
//
// A set can hold a million lines. Prepare marks, for every match set a run's bets are expected to
// cover (all 14 matches, and the matches chosen in the bet entry), the single bets the lines cover
// in a bit table, so the per-bet test is one look-up; other bets are checked line by line.

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"
#include "filters/shared/SingleBetSpace.h"

class TIntersectDeleteFilter : public TSupFilter
{
public:
    TIntersectDeleteFilter();
    ~TIntersectDeleteFilter() override;

    // True for "交集滤除", false for "交集保留".
    bool DeleteMode = true;

    // 1 when the bet lies in the set and the filter deletes, or lies outside it and the filter keeps.
    TFilterErrors Test(const TBetView& bet) const override;
    // A single item, kept without showAll only when the bet fails.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    bool Prepare() override;

    // Whether some line covers the bet.
    bool InSet(const TBetView& bet) const;
    // The number of distinct lines.
    int ChipCount() const
    {
        return int(m_chips.size());
    }

protected:
    TIntersectDeleteFilter(const QString& name, bool deleteMode);

private:
    struct TTable
    {
        TSingleBetSpace space;
        std::vector<uint64_t> bits;
    };

    void buildTable(TTable& table) const;

    // The lines packed, without repeats.
    std::vector<uint64_t> m_chips;
    std::vector<TTable> m_tables;
};
