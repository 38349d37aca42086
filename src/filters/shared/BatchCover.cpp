/*
 * Gives condition lines new ranges fitted to past draws. For each line CoverLines counts the
 * values its callback returns for the draws, lets CoverRange choose a range from those counts, and
 * writes it behind the colon. The callback usually needs the draws as views, which DrawViews
 * supplies in the order of the masks.
 */
#include "filters/shared/BatchCover.h"

#include <algorithm>

#include "engine/filter/Filter.h"
#include "engine/model/LotFuncBase.h"

int TBatchCover::CoverLines(QStringList& lines,
                            qsizetype first,
                            qsizetype count,
                            const TBatFltSet& set,
                            qsizetype draws,
                            const TShape& shape,
                            const TValueOf& value)
{
    int changed = 0;
    std::vector<int> histogram(size_t(shape.Cells));
    for (qsizetype i = 0; i < count; ++i) {
        std::fill(histogram.begin(), histogram.end(), 0);
        for (qsizetype d = 0; d < draws; ++d) {
            // With Offset 14 and 29 cells, values -14 to 14 land in cells 0 to 28; a 15 would be
            // cell 29 and is skipped.
            const int cell = shape.Offset + value(i, d);
            if (cell >= 0 && cell < shape.Cells) {
                ++histogram[size_t(cell)];
            }
        }
        const QString range = TLotFuncBase::CoverRange(histogram, 0, set.OverlayRate, shape.Offset);
        if (range.isEmpty()) {
            continue;
        }
        QString& line = lines[first + i];
        const qsizetype colon = shape.At == TRangeAt::FirstColon ? line.indexOf(u':') : line.lastIndexOf(u':');
        // Everything behind the chosen colon is replaced.
        line = line.left(colon + 1) + range;
        ++changed;
    }
    return changed;
}

std::vector<TBetView> TBatchCover::DrawViews(const TBatFltSet& set)
{
    std::vector<TBetView> draws;
    draws.reserve(set.BetMasks.size());
    for (const TBinChipF& m : set.BetMasks) {
        draws.push_back(TBetView::of(m));
    }
    return draws;
}
