#pragma once

// "超级媒体对比过滤": a bet judged by the recommendations of two media at once. The condition text is
// the media list line (the editor's media, name "|" chip items joined by ","; the filter does not
// read it), ";", then one line per pair:
//   name A "|" chip A "-" name B "|" chip B ":" min "~" max "|" tolerance min "~" max
// The bet's hits on chip A minus its hits on chip B must lie in min..max; a failed line whose
// difference is also outside the tolerance range is a super error when the super tolerance is on.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

struct TSupMPairSet
{
    TBinChipF Chip1{};
    TBinChipF Chip2{};
    int RangeMin = 0;
    int RangeMax = 0;
    int ErrMin = 0;
    int ErrMax = 0;
};

class TSupMCompFlt : public TSupFilter
{
public:
    TSupMCompFlt();
    ~TSupMCompFlt() override;

    std::vector<TSupMPairSet> PairSets;

    TFilterErrors Test(const TBetView& bet) const override;
    // Counts the super errors of failed lines whatever the super tolerance says, never stops.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line that lacks one of its separators or whose bounds are not integers. The
    // media list line is dropped; without further lines no bet fails.
    bool Prepare() override;
    // Each line's ranges from the history of its two media (MediaSource) up to the issue before
    // the current one: the range covering the set's share, and the whole span as the tolerance.
    // Stops at Cancel of the progress window. Returns the number of lines rewritten.
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;

private:
    // The distinct chips of the lines, packed; each line names two of them by index.
    std::vector<uint64_t> m_chips;
    struct TLine
    {
        uint32_t chip1;
        uint32_t chip2;
        // Bit d + 14 set when the difference d fails the line, or also fails its tolerance range.
        uint32_t fails;
        uint32_t beyond;
    };
    std::vector<TLine> m_lines;
};
