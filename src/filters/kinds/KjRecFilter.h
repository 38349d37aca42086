#pragma once

// "开奖历史过滤": removes the bets that lie within chosen distances of a drawn result of an
// earlier issue. The settings are "D0;" to "D9;" for the chosen distances (the number of
// matches where the bet's outcome is not the draw's); Prepare reads the draws of every issue
// before the current one from the draw source, and the condition lines become those results.
//
// With thousands of draws a bet would be compared with each. Prepare instead counts, for every
// single bet of the match sets a run's bets are expected to cover, the draws within a chosen
// distance, as long as the bets near the draws are few enough to visit; the per-bet test is then
// one look-up. Other bets, and distances too wide to visit, compare draw by draw with an early stop.

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"
#include "filters/shared/SingleBetSpace.h"

class TKjRecFilter : public TSupFilter
{
public:
    TKjRecFilter();
    ~TKjRecFilter() override;

    // Bit d for a chosen distance d.
    uint16_t Distances = 0;
    // The drawn results as mask lines, oldest first.
    TArrBinChipF Draws;

    // The draws within a chosen distance of the bet; stops once the bet fails anyway.
    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    // One item per draw within a chosen distance, or per draw when showAll: the result and the
    // distance.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False when a settings line's second character is no digit or the draws cannot be read.
    bool Prepare() override;

    // The matches where the bet has an outcome the draw lacks.
    static int Distance(const TBetView& bet, uint64_t draw)
    {
        return PackedLine::misses(bet.packed, draw);
    }
    // How many bets Prepare may visit to build its counts; wider settings compare draw by draw.
    static constexpr int64_t VisitBudget = int64_t(1) << 27;

private:
    struct TTable
    {
        TSingleBetSpace space;
        // Draws within a chosen distance, up to Saturated.
        std::vector<uint8_t> counts;
    };
    static constexpr uint8_t Saturated = 255;

    int scan(const TBetView& bet, int64_t stopAt) const;
    int count(const TBetView& bet, int64_t stopAt) const;
    bool buildTable(TTable& table, int64_t& budget) const;

    std::vector<uint64_t> m_draws;
    std::vector<TTable> m_tables;
};
