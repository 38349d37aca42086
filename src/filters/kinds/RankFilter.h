#pragma once

// "首次末选过滤": the three outcomes of every match are ranked as first, second and third choice,
// and a line ticks which choices of which matches form a chip; it keeps (or deletes) the bets
// whose hits on that chip lie in a range. A condition line is
// "K|codes:flags:min~max": codes are three groups of 14 outcomes (the first, second and third
// choice of matches 1 to 14) joined by ",", flags three groups of 14 "Y"/"n" in the same order.
// Besides the filter, the rankings its editor takes from a bet, from odds and from media tips.

#include <QString>
#include <QStringList>

#include "engine/filter/SupFilter.h"
#include "filters/shared/ChipHitRows.h"

class TRankFilter : public TSupFilter
{
public:
    TRankFilter();

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line whose first ":" comes before its 14th character or whose range does not
    // convert. Codes and flags of different lengths give an empty chip, on which a bet has 0 hits.
    bool Prepare() override;

    const TChipHitRows& Rows() const
    {
        return m_rows;
    }

    // The choices of a bet text: per match the outcomes it holds in the order written ("#" holds
    // all), followed by the others in the order 3, 1, 0; returned as the codes of a line. Empty
    // unless the bet has 14 items.
    static QString CodesFromBet(QStringView bet);
    // The choices by odds: per match the outcomes from the lowest odds up. Empty, with the warning
    // in error, when the odds text is empty.
    static QString CodesFromOdds(const QString& oddsText, QString* error);
    // The choices by media tips: per match the outcomes from the most recommended down, ties going
    // to 0, then 1, then 3. Empty, with the warning in error, without tips.
    static QString CodesFromCommends(const QStringList& tips, QString* error);

private:
    TChipHitRows m_rows;
};
