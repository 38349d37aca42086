#pragma once

// "平均命中过滤": the mean of a bet's hits on a list of media chips must lie in a decimal range. The
// first condition line is min "~" max; every further line is one chip.

#include <vector>

#include "engine/base/Currency.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

class TShotAvgFilter : public TSupFilter
{
public:
    TShotAvgFilter();

    // The bounds to 1/10000, both included.
    Currency AvgMin;
    Currency AvgMax;
    // The chips in line order.
    TArrBinChipF Chips;

    // One error when the average lies outside the bounds.
    TFilterErrors Test(const TBetView& bet) const override;
    // One item: the bounds with two decimals, the average with four.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False when the first line lacks "~" or a bound is no number, and when no chip line follows
    // (blank lines are no chips).
    bool Prepare() override;

    // The bet's hits on all chips, averaged and rounded to 1/10000 with ties to even.
    Currency Average(const TBetView& bet) const;

private:
    int hitSum(const TBetView& bet) const;

    std::vector<uint64_t> m_chips;
    // The sums of hits whose average lies within the bounds.
    int m_sumMin = 0;
    int m_sumMax = -1;
};
