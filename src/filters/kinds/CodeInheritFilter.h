#pragma once

// "号码遗传过滤": how many outcomes a bet inherits from an earlier draw must lie in a range. A line
// is "YC", "JO" or "DX", the history index, ":", the chip (the draw, "*" for any outcome), ":",
// min "~" max. "YC" counts the same outcomes; "JO" and "DX" widen the chip to the odd/even or
// big/small class of each outcome, so that a hit means the same class.

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

class TCodeInheritFilter : public TSupFilter
{
public:
    TCodeInheritFilter();

    struct TShotNumSet
    {
        // The chip as mask bytes, widened for "JO" and "DX".
        TBinChipF Chip{};
        int Min = 0;
        int Max = 0;
    };
    // One per condition line, after Prepare.
    std::vector<TShotNumSet> Conds;

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a type other than "YC", "JO" and "DX", a line without its two ":" or without "~",
    // and a bound that is not a decimal integer.
    bool Prepare() override;

private:
    template <bool EarlyStop> int countErrors(const TBetView& bet) const;

    struct TPacked
    {
        uint64_t chip;
        int min;
        int max;
    };
    std::vector<TPacked> m_packed;
};
