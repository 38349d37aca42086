/*
 * Explains a bet against the compiled chip rows and refits the text lines to past draws. Both rest
 * on the same count, the matches a packed chip shares with a packed bet; Explain judges it with
 * Broken, while CoverLines collects it over all draws and derives a new range.
 */
#include "filters/shared/ChipHitRows.h"

#include <array>

#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFuncBase.h"
#include "filters/shared/ConditionLine.h"

void TChipHitRows::Explain(const TBetView& bet, bool showAll, const QStringList& lines, TDebugResult& r) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int hits = Hits(bet, m_rows[i].chip);
        const bool fails = Broken(m_rows[i], hits);
        if (fails) {
            ++r.Errors;
        }
        if (showAll || fails) {
            // Rows and lines are paired by index, so both must be in the same order; a row without
            // a line gets an empty caption.
            r.Items.append({lines.value(qsizetype(i)), QString::number(hits), fails ? 1 : 0});
        }
    }
}

int TChipHitRows::CoverLines(QStringList& lines, const TBatFltSet& set, bool prefixed)
{
    std::vector<uint64_t> draws;
    draws.reserve(set.BetMasks.size());
    for (const TBinChipF& m : set.BetMasks) {
        draws.push_back(PackedLine::fromMasks(m));
    }
    int changed = 0;
    // One cell for each possible hit count, 0 to 14.
    std::array<int, CurLotDef::MatchCount + 1> histogram;
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(u':');
        if (colon < 1) {
            continue;
        }
        const QString head = trimmed.left(colon);
        QStringView chipText(head);
        if (prefixed) {
            // Only the view moves past the prefix; head keeps it and is written back with it
            // below.
            TConditionLine::TakeActionPrefix(chipText);
        }
        TBinChipF chip{};
        TAChipFunc::TextToMasks(chipText, chip);
        const uint64_t packed = PackedLine::fromMasks(chip);
        histogram.fill(0);
        for (uint64_t draw : draws) {
            ++histogram[size_t(PackedLine::sharedMatches(packed, draw))];
        }
        const QString range = TLotFuncBase::CoverRange(histogram, 0, set.OverlayRate, 0);
        if (range.isEmpty()) {
            continue;
        }
        // Whatever stood behind the first colon gives way to the new range.
        line = head + u':' + range;
        ++changed;
    }
    return changed;
}
