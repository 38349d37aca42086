#pragma once

// "命中组合过滤": for every hit count the user ticks (0 to 14), at least one media chip must meet the
// bet with exactly that many hits; each ticked count that no chip meets is one error. The one
// condition line is the chips, each ended by "|" and a blank, then ":", then the counts joined by
// ",".

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/LotFuncBase.h"

class THitCombFilter : public TSupFilter
{
public:
    THitCombFilter();

    // The text after ":", trimmed.
    QString ValuesText;
    // The ticked counts.
    TValueSet KeepValues;
    TArrBinChipF Chips;

    // The ticked counts from 0 to 14 that no chip meets; the chips are looked at until every
    // ticked count is met.
    TFilterErrors Test(const TBetView& bet) const override;
    // One item, the counts missed after "未命中：", with as many errors as Test counts.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False when the line has no ":" at its third character or later, no chip before it, or a
    // count that is not an integer.
    bool Prepare() override;

    // The chips of the text before ":": every "|" ends a chip and a blank right after it is
    // dropped; empty pieces are no chips.
    static QStringList SplitChips(QStringView text);

private:
    // Bit h set for a ticked count h that no chip meets.
    uint32_t missed(const TBetView& bet) const;

    std::vector<uint64_t> m_chips;
    // The ticked counts 0..14, bit h for count h.
    uint32_t m_ticked = 0;
};
