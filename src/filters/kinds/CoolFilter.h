#pragma once

// "冷门过滤": each condition is a chip of unlikely outcomes and the range of how many of them a
// bet may hit, "chip:min~max" with the chip as a compact bet text; for example
// "3(01)#1########0:0~2". A bet whose hits on a chip lie outside the range breaks the line.

#include <QStringList>

#include "engine/filter/SupFilter.h"
#include "filters/shared/ChipHitRows.h"

class TCoolFilter : public TSupFilter
{
public:
    TCoolFilter();

    // The broken lines; stops once the bet fails anyway.
    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    // One item per broken line, or per line when showAll: the line and the bet's hits.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line without a chip before its first ":" or whose range does not convert.
    bool Prepare() override;
    // The ranges of the lines from the hits of the draws; the filter's own settings stay as they are.
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;

    const TChipHitRows& Rows() const
    {
        return m_rows;
    }

private:
    TChipHitRows m_rows;
};
