/*
 * Counts how many of a bet's outcomes fall on each condition's chip and reports an error for every
 * count outside that line's range. Prepare turns the condition lines into packed rows, which Test,
 * TestAll and Debug then read, so it has to succeed before a bet is judged.
 */
#include "filters/kinds/CoolFilter.h"

#include "engine/model/AChipFunc.h"
#include "filters/shared/ConditionLine.h"
#include "filters/shared/FilterKinds.h"

TCoolFilter::TCoolFilter()
{
    Name = TFilterKinds::NameOf<TCoolFilter>();
}

TFilterErrors TCoolFilter::Test(const TBetView& bet) const
{
    return {m_rows.CountBroken(bet, TConditionLine::StopAt(*this)), 0};
}

TFilterErrors TCoolFilter::TestAll(const TBetView& bet) const
{
    return {m_rows.CountBroken(bet, INT64_MAX), 0};
}

TDebugResult TCoolFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    m_rows.Explain(bet, showAll, Conditions, r);
    return r;
}

bool TCoolFilter::Prepare()
{
    TSupFilter::Prepare();
    m_rows.Clear();
    for (const QString& line : Conditions) {
        const qsizetype colon = line.indexOf(u':');
        int min = 0;
        int max = 0;
        if (colon < 1 || !TConditionLine::ParseRange(QStringView(line).mid(colon + 1, 100), min, max)) {
            // One bad line empties the rows, so a failed Prepare leaves no half-built set behind.
            m_rows.Clear();
            return false;
        }
        TBinChipF chip{};
        TAChipFunc::TextToMasks(QStringView(line).left(colon), chip);
        m_rows.Add(PackedLine::fromMasks(chip), min, max, false);
    }
    return true;
}

int TCoolFilter::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    return TChipHitRows::CoverLines(lines, set, false);
}
