#pragma once

// "命中场次过滤": each condition is a chip, a range of hits and an action, "K|chip:min~max" keeps
// the bets whose hits on the chip lie in the range, "D|chip:min~max" deletes them. Besides the
// filter, the line builders of its editor: lines from a bet file's bets, from every drawn result,
// and the batch setting of every range from a bet of expected outcomes.

#include <QString>
#include <QStringList>

#include <cstdint>

#include "engine/filter/SupFilter.h"
#include "filters/shared/ChipHitRows.h"

class TShotNumFilter : public TSupFilter
{
public:
    TShotNumFilter();

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // A line deletes when its prefix letter is "D" in either case; a line without a "X|" prefix
    // keeps and is read whole. False for a line without ":" or whose range does not convert.
    bool Prepare() override;
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;

    const TChipHitRows& Rows() const
    {
        return m_rows;
    }

    // prefix + bet + ":" + min~max for every bet ("导入文件").
    static QStringList LinesFromBets(const QStringList& bets, const QString& prefix, int min, int max);
    // The same for drawn results, each trimmed and padded with "#" to 14 characters ("开奖结果").
    static QStringList LinesFromDraws(const QStringList& results, const QString& prefix, int min, int max);
    // "批量设置": the range of every line with a chip becomes the chip's expected hits on the bet
    // of expected outcomes, less `below` and plus `above` (both scaled by 10000), rounded halves to
    // even and kept within 0..14. Returns the number of lines changed.
    static int BatchSetRanges(QStringList& lines, const QString& expected, int64_t below, int64_t above);

private:
    TChipHitRows m_rows;
};
